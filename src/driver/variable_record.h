// The record that carries one captured process-image entry from the
// configuration reader to the header writer, and the list built of them.
#ifndef PIDEFGEN_DRIVER_VARIABLE_RECORD_H
#define PIDEFGEN_DRIVER_VARIABLE_RECORD_H

#include <cstdint>

// Field widths, NUL included.
enum {
  element_path_size = 64,
  name_size = 64,
  short_text_size = 12,
};

// One entry of the process image, and the node of the variable list.
// Text fields always end with a NUL inside the field once set (the one
// exception is element_path after a refused path update; readers of that
// field stop at its end as well as at a NUL).
struct variable_record {
  variable_record *next;
  char element_path[element_path_size];
  char byte_size_text[short_text_size];
  char name[name_size];
  char data_type[short_text_size];
  char bit_size_text[short_text_size];
  char bit_offs_text[short_text_size];
  char *comment;       // heap copy of the Comment text, or null
  int32_t bit_size;    // value of bit_size_text
  int32_t bit_offs;    // value of bit_offs_text less 208
  int32_t byte_size;   // value of byte_size_text less 26
};

// BitOffs counts from 26 bytes before the start of the process image.
constexpr int32_t bit_offs_origin = 208;
constexpr int32_t byte_size_origin = 26;

// Empties the five texts and the comment pointer (without releasing the
// text), nulls next, and sets the numbers to what empty texts convert to,
// so that a variable without BitOffs never inherits its predecessor's
// offset. element_path is kept: the scratch record carries the live path.
variable_record *clear_record(variable_record *record);

// Copies at most size - 1 bytes of source into the field and fills the
// rest of the field with NULs. Writes nothing for a size below 1.
void copy_bounded(char *field, int size, const char *source);

// The records after the head are allocated in blocks, filled in list
// order: one allocation per block rather than per record. The first block
// is small, so that short lists stay small; every later one is 2 MB, and on
// Linux backed by huge pages.
enum { first_block_size = 1 << 16, record_block_size = 2 << 20 };
constexpr int32_t first_block_records = first_block_size / sizeof(variable_record);
constexpr int32_t records_per_block = record_block_size / sizeof(variable_record);

// Opens a new empty tail after *list_tail and counts it. *record_count must
// be the number of records after the head, as it is when it starts at 0
// with the head as tail: it tells whether the tail's block has room. Does
// not return when memory is exhausted.
void append_record(variable_record **list_tail, int32_t *record_count);

// Releases every record after head, with their blocks, and every comment
// text of the list. The head itself belongs to the caller and is left empty.
void release_list(variable_record *head);

// Prints the out-of-memory message on standard output and ends the process
// with status -1, as every allocation failure of the tool does.
[[noreturn]] void exit_out_of_memory();
[[noreturn]] void exit_out_of_text_memory();

#endif
