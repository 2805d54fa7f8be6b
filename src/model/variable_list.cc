#include "model/variable_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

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

int64_t image_bytes(const variable_list &list, direction kind) {
  int64_t end = 0;
  for (const process_variable &variable : list.variables)
    if (variable.kind == kind && variable.has_bit_length && variable.bit_length >= 1)
      end = std::max(end, int64_t{variable.bit_offset} + variable.bit_length);
  return (end + 7) / 8;
}

void add_name_entry(variable_list *list, std::string_view name, bool has_data_type, std::string_view data_type) {
  // The reader keeps at most 1023 bytes of a text, far below the lengths'
  // limit; a longer text could not be held anyway.
  if (name.size() > UINT32_MAX || data_type.size() > UINT32_MAX) throw std::bad_alloc();
  char *texts = text_room(&list->texts, name.size() + data_type.size());
  if (!name.empty()) std::memcpy(texts, name.data(), name.size());
  if (!data_type.empty()) std::memcpy(texts + name.size(), data_type.data(), data_type.size());
  list->names.push_back(name_entry{texts, static_cast<uint32_t>(name.size()),
                                   static_cast<uint32_t>(data_type.size()), has_data_type});
}
