/*
 * Turns the texts of one variable's elements into fields and, at its end, into an entry of the
 * list. The capture functions parse and store each text as it comes; commit_variable() then notes
 * number problems, takes the origin off the offset, lists the variable or counts it as left out,
 * and empties the fields for the next one.
 */
#include "reader/variable_capture.h"

#include <algorithm>
#include <limits>

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void trim_blanks(const char *text, size_t *begin, size_t *end) {
  while (*begin < *end && is_blank(text[*begin])) ++*begin;
  while (*end > *begin && is_blank(text[*end - 1])) --*end;
}

// Absent is no fault, so a missing or blank element goes unreported; code that needs a value has
// to test for number itself.
std::optional<number_fault> reading_fault(number_reading reading) {
  switch (reading) {
    case number_reading::not_whole: return number_fault::not_whole;
    case number_reading::out_of_range: return number_fault::out_of_range;
    case number_reading::too_long: return number_fault::too_long;
    case number_reading::absent:
    case number_reading::number: break;
  }
  return std::nullopt;
}

whole_number read_whole_number(const char *text, size_t length, bool cut) {
  size_t begin = 0, end = length;
  trim_blanks(text, &begin, &end);
  // Tested before the empty case: a cut text that holds only blanks is too long, not absent, since
  // more followed it.
  if (cut) return {number_reading::too_long, 0};
  if (begin == end) return {number_reading::absent, 0};
  const bool negative = text[begin] == '-';
  if (text[begin] == '-' || text[begin] == '+') ++begin;
  if (begin == end) return {number_reading::not_whole, 0};
  // Counted in int64, which no int32 overflows before the range check stops it.
  int64_t value = 0;
  bool in_range = true;
  // Goes on after the range is passed, because a later character can still make the text
  // not_whole, as in 99999999999x.
  for (size_t at = begin; at < end; ++at) {
    if (text[at] < '0' || text[at] > '9') return {number_reading::not_whole, 0};
    if (in_range) value = value * 10 + (text[at] - '0');
    // One more than the int32 maximum is let through for -2147483648, whose digits are counted
    // before the sign applies. The test after the loop turns away 2147483648 without a sign.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) in_range = false;
  }
  if (negative) value = -value;
  if (!in_range || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return {number_reading::out_of_range, 0};
  return {number_reading::number, static_cast<int32_t>(value)};
}

// The int64 difference cannot overflow: -2147483648 minus 1 stays at -2147483648 instead of
// wrapping to a large positive offset.
int32_t subtract_saturated(int32_t a, int32_t b) {
  int64_t difference = int64_t{a} - int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

static void clear_number(captured_number *number) {
  number->number = {number_reading::absent, 0};
  number->text.clear();
  number->where = {0, 0};
}

void clear_fields(variable_fields *fields) {
  fields->name.clear();
  fields->has_data_type = false;
  fields->data_type.clear();
  clear_number(&fields->bit_size);
  clear_number(&fields->bit_offs);
}

void capture_name(variable_fields *fields, const char *text, int32_t length) {
  fields->name.assign(text, static_cast<size_t>(length));
}

void capture_data_type(variable_fields *fields, const char *text, int32_t length) {
  fields->has_data_type = length > 0;
  fields->data_type.assign(text, static_cast<size_t>(length));
}

static void capture_number(captured_number *number, const char *text, int32_t length, bool cut) {
  number->number = read_whole_number(text, static_cast<size_t>(length), cut);
  number->where = {0, 0};
  // Kept for a report only: a number below 1 is no BitSize.
  if (number->number.reading == number_reading::number && number->number.value >= 1)
    number->text.clear();
  else
    number->text.assign(text, static_cast<size_t>(length));
}

void capture_bit_size(variable_fields *fields, const char *text, int32_t length, bool cut) {
  capture_number(&fields->bit_size, text, length, cut);
}

void capture_bit_offs(variable_fields *fields, const char *text, int32_t length, bool cut) {
  capture_number(&fields->bit_offs, text, length, cut);
}

// The fault of a captured number, or none when it is a number or absent.
static std::optional<number_fault> fault_of(const captured_number &number, number_field field) {
  // A BitSize of 0 or -8 reads as a number, so reading_fault() alone would pass it.
  if (field == number_field::bit_size && number.number.reading == number_reading::number && number.number.value < 1)
    return number_fault::below_one;
  return reading_fault(number.number.reading);
}

bool is_reported(const captured_number &number, number_field field) { return fault_of(number, field).has_value(); }

static void note_problem(direction kind, number_field field, const captured_number &number,
                         const variable_fields &fields, variable_list *list) {
  std::optional<number_fault> fault = fault_of(number, field);
  if (!fault) return;
  list->number_problems.push_back(
      number_problem{kind, field, *fault, fields.name, number.text, number.where.line, number.where.column});
}

// Lists the variable, or counts it as left out when it has no offset in
// the process image.
static void add_variable(direction kind, variable_fields *fields, const read_options &options,
                         variable_list *list) {
  // Both are noted before the variable can be left out, so its bad numbers are reported even when
  // it is not listed.
  note_problem(kind, number_field::bit_size, fields->bit_size, *fields, list);
  note_problem(kind, number_field::bit_offs, fields->bit_offs, *fields, list);
  const whole_number &offs = fields->bit_offs.number;
  // With an origin of 100, BitOffs 108 becomes 8, and 92 becomes -8 and is left out. Without a
  // number the result is not used.
  int32_t offset = subtract_saturated(offs.value, options.bitoffs_origin);
  if (offs.reading != number_reading::number || offset < 0) {
    ++(kind == direction::input ? list->inputs_left_out : list->outputs_left_out);
    return;
  }
  const whole_number &size = fields->bit_size.number;
  // A missing or bad BitSize does not leave the variable out: it is listed without a length.
  const bool has_length = size.reading == number_reading::number && size.value >= 1;
  list->variables.push_back(make_variable(kind, fields->name, offset, has_length, has_length ? size.value : 0));
  if (options.with_names)
    add_name_entry(list, fields->name, fields->has_data_type, fields->data_type);
}

void commit_variable(variable_fields *fields, std::optional<direction> kind, const read_options &options,
                     variable_list *list) {
  // Without a kind the fields are dropped, and their bad numbers add no problem.
  if (kind) add_variable(*kind, fields, options, list);
  clear_fields(fields);
}
