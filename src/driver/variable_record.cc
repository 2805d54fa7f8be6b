#include "driver/variable_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

variable_record *clear_record(variable_record *record) {
  record->name[0] = '\0';
  record->byte_size_text[0] = '\0';
  record->bit_offs_text[0] = '\0';
  record->bit_size_text[0] = '\0';
  record->data_type[0] = '\0';
  record->comment = nullptr;
  record->next = nullptr;
  record->bit_size = 0;
  record->bit_offs = -bit_offs_origin;
  record->byte_size = -byte_size_origin;
  return record;
}

void copy_bounded(char *field, int size, const char *source) {
  if (size < 1) return;
  field[size - 1] = '\0';
  // strncpy pads with NULs, so every byte of the field is written.
  std::strncpy(field, source, static_cast<size_t>(size - 1));
}

void append_record(variable_record **list_tail, int32_t *record_count) {
  auto *record = static_cast<variable_record *>(std::malloc(sizeof(variable_record)));
  if (record == nullptr) exit_out_of_memory();
  clear_record(record);
  record->element_path[0] = '\0';
  (*list_tail)->next = record;
  *list_tail = record;
  ++*record_count;
}

void release_list(variable_record *head) {
  variable_record *record = head->next;
  std::free(head->comment);
  clear_record(head);
  while (record != nullptr) {
    variable_record *next = record->next;
    std::free(record->comment);
    std::free(record);
    record = next;
  }
}

void exit_out_of_memory() {
  std::printf("new alloc space error no room!!!\n");
  std::exit(-1);
}

void exit_out_of_text_memory() {
  std::printf("new char alloc space error no room!!!\n");
  std::exit(-1);
}
