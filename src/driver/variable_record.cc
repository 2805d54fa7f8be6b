#include "driver/variable_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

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

// Whether the record with this number after the head (from 0) is the first
// of its block.
static bool starts_block(int32_t number) {
  if (number < first_block_records) return number == 0;
  return (number - first_block_records) % records_per_block == 0;
}

// A block of record_block_size bytes, or null without the memory.
static variable_record *allocate_block() {
#ifdef __linux__
  // Aligned to its size, the block can be backed by one huge page: one
  // page fault per 2 MB of records instead of one per 4 KB. With 100,000
  // variables those faults took close to a tenth of the run. The advice is
  // only a hint; where huge pages are off it changes nothing.
  void *block = nullptr;
  if (posix_memalign(&block, record_block_size, record_block_size) != 0) return nullptr;
  madvise(block, record_block_size, MADV_HUGEPAGE);
  return static_cast<variable_record *>(block);
#else
  return static_cast<variable_record *>(std::malloc(record_block_size));
#endif
}

void append_record(variable_record **list_tail, int32_t *record_count) {
  // The new record's number is the count. Unless it starts a block, it
  // follows the tail in the tail's block; with a count of 0 the tail is the
  // head, which is in no block.
  variable_record *record;
  if (*record_count == 0)
    record = static_cast<variable_record *>(std::malloc(first_block_size));
  else if (starts_block(*record_count))
    record = allocate_block();
  else
    record = *list_tail + 1;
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
  // The records fill their blocks in list order, as append_record made them.
  variable_record *block = record;
  for (int32_t number = 0; record != nullptr; ++number) {
    variable_record *next = record->next;
    std::free(record->comment);
    if (next == nullptr || starts_block(number + 1)) {
      std::free(block);
      block = next;
    }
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
