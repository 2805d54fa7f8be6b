/*
 * Turns the text gathered for one element into fields of a scratch record, and moves finished
 * records into a linked list. The parse context holds all the shared state: the text buffer, the
 * scratch record and the list's tail. Captures may come in any order and a repeated one overwrites
 * the earlier value, until a commit passes on whatever has gathered.
 */
#include "reader/field_capture.h"

#include <cstdlib>
#include <cstring>
#include <limits>

int32_t parse_number(const char *text) {
  const char *p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  // Steps past one sign at most, so "+-5" stops at the '-' and gives 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulate towards the sign's side; past the int32 range the value
  // only saturates, so more digits cannot overflow the accumulator.
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                 : int64_t{std::numeric_limits<int32_t>::max()};
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // At the limit 2147483647 a further 9 makes 21474836479, which fits 64 bits and is cut back to
    // the limit.
    value = value * 10 + (*p - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t subtract_saturated(int32_t a, int32_t b) {
  int64_t difference = int64_t{a} - int64_t{b};
  if (difference < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (difference > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(difference);
}

static void capture_comment(variable_record *record, const char *text) {
  // A second Comment in one variable replaces the first; release the first
  // so that nothing leaks.
  std::free(record->comment);
  record->comment = nullptr;
  size_t size = std::strlen(text) + 1;
  auto *copy = static_cast<char *>(std::malloc(size));
  if (copy == nullptr) exit_out_of_text_memory();
  std::memcpy(copy, text, size);
  record->comment = copy;
}

void capture_field(parse_context *context, variable_field field) {
  variable_record *record = context->scratch_record;
  const char *text = context->text_buffer;
  switch (field) {
    case variable_field::name:
      copy_bounded(record->name, name_size, text);
      break;
    case variable_field::data_type:
      copy_bounded(record->data_type, short_text_size, text);
      break;
    case variable_field::bit_size:
      copy_bounded(record->bit_size_text, short_text_size, text);
      // Parsed from the stored copy, so that the number and the kept text agree.
      record->bit_size = parse_number(record->bit_size_text);
      break;
    case variable_field::bit_offs:
      copy_bounded(record->bit_offs_text, short_text_size, text);
      record->bit_offs = subtract_saturated(parse_number(record->bit_offs_text), bit_offs_origin);
      break;
    case variable_field::comment:
      capture_comment(record, text);
      break;
  }
}

void capture_byte_size(parse_context *context) {
  variable_record *record = context->scratch_record;
  copy_bounded(record->byte_size_text, short_text_size, context->text_buffer);
  record->byte_size = subtract_saturated(parse_number(record->byte_size_text), byte_size_origin);
}

void commit_scratch_record(parse_context *context) {
  *context->list_tail = *context->scratch_record;
  // The assignment also overwrote the tail's own link with the scratch record's.
  context->list_tail->next = nullptr;
  // Both records hold the same comment pointer until here; left in place, the next capture_comment
  // would free the listed text.
  clear_record(context->scratch_record);
  append_record(&context->list_tail, &context->record_count);
}
