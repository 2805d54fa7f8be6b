#include "reader/variable_capture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

// The two paths whose variables the header lists; nothing else is.
static const char input_variable_path[] = "/EtherCATConfig/Config/ProcessImage/Inputs/Variable";
static const char output_variable_path[] = "/EtherCATConfig/Config/ProcessImage/Outputs/Variable";

number_text read_number(const char *text) {
  // strtoll takes the same white space, sign and digits as atoi, and leaves
  // end at the start when it finds no digits; on overflow it saturates.
  char *end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  return number_text{end != text, static_cast<int32_t>(std::clamp<long long>(
                                      value, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()))};
}


int32_t subtract_saturated(int32_t a, int32_t b) {
  int64_t difference = int64_t{a} - int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void clear_fields(variable_fields *fields) {
  fields->name.clear();
  fields->has_data_type = false;
  fields->data_type.clear();
  fields->has_bit_size = false;
  fields->bit_size = 0;
  fields->has_bit_offs = false;
  fields->bit_offs = 0;
}

void capture_name(variable_fields *fields, const char *text, int32_t length) {
  fields->name.assign(text, static_cast<size_t>(length));
}

void capture_data_type(variable_fields *fields, const char *text, int32_t length) {
  fields->has_data_type = length > 0;
  fields->data_type.assign(text, static_cast<size_t>(length));
}

// The number of a text cut to number_length_limit bytes.
static number_text cut_number(const char *text, int32_t length) {
  char cut[number_length_limit + 1];
  size_t kept = static_cast<size_t>(std::min<int32_t>(length, number_length_limit));
  std::memcpy(cut, text, kept);
  cut[kept] = '\0';
  return read_number(cut);
}

void capture_bit_size(variable_fields *fields, const char *text, int32_t length) {
  fields->has_bit_size = length > 0;
  fields->bit_size = cut_number(text, length).value;
}

void capture_bit_offs(variable_fields *fields, const char *text, int32_t length) {
  number_text number = cut_number(text, length);
  fields->has_bit_offs = number.has_digits;
  fields->bit_offs = number.value;
}

// Lists the variable, or counts it as left out when it has no offset in
// the process image.
static void add_variable(direction kind, variable_fields *fields, const read_options &options,
                         variable_list *list) {
  int32_t offset = subtract_saturated(fields->bit_offs, options.bitoffs_origin);
  if (!fields->has_bit_offs || offset < 0) {
    ++(kind == direction::input ? list->inputs_left_out : list->outputs_left_out);
    return;
  }
  list->variables.push_back(make_variable(kind, fields->name, offset, fields->has_bit_size, fields->bit_size));
  if (options.keep_details)
    list->details.push_back(
        variable_details{std::move(fields->name), fields->has_data_type, std::move(fields->data_type)});
}

void commit_variable(variable_fields *fields, const element_path &path, const read_options &options,
                     variable_list *list) {
  if (path_is(path, input_variable_path))
    add_variable(direction::input, fields, options, list);
  else if (path_is(path, output_variable_path))
    add_variable(direction::output, fields, options, list);
  clear_fields(fields);
}
