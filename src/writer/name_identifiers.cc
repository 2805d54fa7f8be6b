#include "writer/name_identifiers.h"

#include <unordered_map>

std::string identifier_of(std::string_view name) {
  std::string identifier;
  bool pending_separator = false;
  for (char c : name) {
    bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!kept) {
      pending_separator = !identifier.empty();
      continue;
    }
    if (pending_separator) identifier += '_';
    pending_separator = false;
    identifier += c;
  }
  return identifier;
}

const char *c_type_of(std::string_view data_type, bool has_bit_length, int32_t bit_length) {
  struct iec_type {
    const char *name;
    int32_t bits;
    const char *c_type;
  };
  static const iec_type types[] = {
      {"BOOL", 1, "uint8_t"},   {"BIT", 1, "uint8_t"},    {"SINT", 8, "int8_t"},
      {"USINT", 8, "uint8_t"},  {"BYTE", 8, "uint8_t"},   {"INT", 16, "int16_t"},
      {"UINT", 16, "uint16_t"}, {"WORD", 16, "uint16_t"}, {"DINT", 32, "int32_t"},
      {"UDINT", 32, "uint32_t"}, {"DWORD", 32, "uint32_t"}, {"LINT", 64, "int64_t"},
      {"ULINT", 64, "uint64_t"}, {"LWORD", 64, "uint64_t"}, {"REAL", 32, "float"},
      {"LREAL", 64, "double"},
  };
  if (!has_bit_length) return nullptr;
  for (const iec_type &type : types)
    if (data_type == type.name) return bit_length == type.bits ? type.c_type : nullptr;
  return nullptr;
}

access_type access_type_of(std::string_view data_type, bool has_data_type, int32_t bit_length) {
  const char *known = has_data_type ? c_type_of(data_type, true, bit_length) : nullptr;
  const std::string_view c_type = known != nullptr ? known : "";
  if (c_type == "float" || c_type == "double") return {std::string(c_type), value_kind::real, bit_length};
  if (c_type.substr(0, 3) == "int") return {std::string(c_type), value_kind::signed_integer, bit_length};
  if (!c_type.empty() && bit_length == 1) return {std::string(c_type), value_kind::boolean, 8};
  const int32_t width = bit_length <= 8 ? 8 : bit_length <= 16 ? 16 : bit_length <= 32 ? 32 : 64;
  return {"uint" + std::to_string(width) + "_t", value_kind::unsigned_integer, width};
}

name_identifiers name_variables(const variable_list &list) {
  name_identifiers names;
  names.identifiers.resize(list.variables.size());
  // The first variable of each direction that took an identifier, with its
  // number.
  std::unordered_map<std::string, std::pair<size_t, int32_t>> taken[2];
  int32_t next_number[2] = {0, 0};
  std::vector<bool> collided(list.variables.size(), false);
  for (size_t i = 0; i < list.variables.size() && i < list.names.size(); ++i) {
    const direction kind = list.variables[i].kind;
    const int side = kind == direction::input ? 0 : 1;
    const int32_t number = next_number[side]++;
    std::string identifier = identifier_of(list.names[i].name);
    if (identifier.empty()) continue;
    auto [first, is_new] = taken[side].emplace(identifier, std::make_pair(i, number));
    if (is_new) {
      names.identifiers[i] = std::move(identifier);
      continue;
    }
    const auto [first_index, first_number] = first->second;
    names.collisions.push_back(name_collision{kind, identifier, first_index, i, first_number, number});
    collided[first_index] = collided[i] = true;
  }
  for (size_t i = 0; i < collided.size(); ++i)
    if (collided[i]) names.identifiers[i].clear();
  return names;
}
