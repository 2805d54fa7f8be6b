#include "model/variable_list.h"

#include <algorithm>
#include <cstring>

std::string_view variable_name(const process_variable &variable) {
  return std::string_view(variable.name, variable.name_length);
}

process_variable make_variable(direction kind, std::string_view name, int32_t bit_offset,
                               bool has_bit_length, int32_t bit_length) {
  process_variable variable;
  variable.kind = kind;
  variable.has_bit_length = has_bit_length;
  variable.name_length = static_cast<uint8_t>(std::min<size_t>(name.size(), name_capacity));
  std::memcpy(variable.name, name.data(), variable.name_length);
  variable.bit_offset = bit_offset;
  variable.bit_length = bit_length;
  return variable;
}
