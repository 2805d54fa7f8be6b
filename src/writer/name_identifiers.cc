#include "writer/name_identifiers.h"

#include <algorithm>
#include <functional>
#include <new>

void make_identifier(std::string_view name, std::string *identifier) {
  // An identifier is never longer than its name: written in place, then cut.
  identifier->resize(name.size());
  char *out = identifier->data();
  size_t length = 0;
  bool pending_separator = false;
  for (char c : name) {
    bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!kept) {
      pending_separator = length > 0;
      continue;
    }
    if (pending_separator) out[length++] = '_';
    pending_separator = false;
    out[length++] = c;
  }
  identifier->resize(length);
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

namespace {

// The first variable of each direction that took an identifier, as an
// open-addressing table: one small slot per entry and no allocation per
// identifier, where a map of strings took one each.
struct first_takers {
  struct slot {
    uint32_t index_plus_one;  // 0 for an empty slot
    int32_t number;           // among the variables of its direction
  };
  std::vector<slot> slots;
  size_t mask;
};

first_takers make_first_takers(size_t count) {
  // Indexes are kept in 32 bits: a list of 4 G variables could not be held
  // anyway.
  if (count >= UINT32_MAX) throw std::bad_alloc();
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  return first_takers{std::vector<first_takers::slot>(size, first_takers::slot{0, 0}), size - 1};
}

// The slot that holds the identifier for variables of kind, or the empty
// slot where it goes.
first_takers::slot *find_slot(first_takers *table, const variable_list &list, const name_identifiers &names,
                              direction kind, std::string_view identifier) {
  for (size_t at = std::hash<std::string_view>{}(identifier) & table->mask;; at = (at + 1) & table->mask) {
    first_takers::slot &slot = table->slots[at];
    if (slot.index_plus_one == 0) return &slot;
    const size_t taker = slot.index_plus_one - 1;
    if (list.variables[taker].kind == kind && names.identifiers[taker] == identifier) return &slot;
  }
}

}  // namespace

name_identifiers name_variables(const variable_list &list) {
  name_identifiers names;
  const size_t count = std::min(list.variables.size(), list.names.size());
  names.identifiers.resize(list.variables.size());
  first_takers taken = make_first_takers(count);
  int32_t next_number[2] = {0, 0};
  std::vector<bool> collided(list.variables.size(), false);
  std::string identifier;
  for (size_t i = 0; i < count; ++i) {
    const direction kind = list.variables[i].kind;
    const int32_t number = next_number[kind == direction::input ? 0 : 1]++;
    make_identifier(list.names[i].name(), &identifier);
    if (identifier.empty()) continue;
    first_takers::slot *slot = find_slot(&taken, list, names, kind, identifier);
    if (slot->index_plus_one == 0) {
      names.identifiers[i] = keep_text(&names.texts, identifier);
      *slot = first_takers::slot{static_cast<uint32_t>(i + 1), number};
      continue;
    }
    const size_t first = slot->index_plus_one - 1;
    names.collisions.push_back(name_collision{kind, identifier, first, i, slot->number, number});
    collided[first] = collided[i] = true;
  }
  for (size_t i = 0; i < collided.size(); ++i)
    if (collided[i]) names.identifiers[i] = {};
  return names;
}
