#include "model/variable_list.h"

#include <cstring>

std::string_view variable_name(const process_variable &variable) {
  return std::string_view(variable.name, variable.name_length);
}

size_t utf8_cut_length(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // Back over continuation bytes (10xxxxxx) to the start of the character
  // that does not fit whole.
  size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80) --length;
  return length;
}

process_variable make_variable(direction kind, std::string_view name, int32_t bit_offset,
                               bool has_bit_length, int32_t bit_length) {
  process_variable variable;
  variable.kind = kind;
  variable.has_bit_length = has_bit_length;
  variable.name_length = static_cast<uint8_t>(cut_name_length(name));
  std::memcpy(variable.name, name.data(), variable.name_length);
  variable.bit_offset = bit_offset;
  variable.bit_length = bit_length;
  return variable;
}
