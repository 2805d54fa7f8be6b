#include "writer/name_identifiers.h"

#include <algorithm>
#include <functional>
#include <new>
#include <unordered_map>

namespace {

// The ASCII spelling of the letters U+00C0 to U+017F (the Latin-1
// Supplement's letters and Latin Extended-A), one entry each; null for the
// two signs among them, which separate words. A capital's entry starts
// with a capital; its second letter, if any, is upper-cased before another
// capital. A fixed table, so that identifiers are the same on every
// platform and in every locale.
const char *const latin_letters[0x180 - 0xc0] = {
    // U+00C0
    "A", "A", "A", "A", "Ae", "A", "Ae", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "Oe", nullptr, "O", "U", "U", "U", "Ue", "Y", "Th", "ss",
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "oe", nullptr, "o", "u", "u", "u", "ue", "y", "th", "y",
    // U+0100
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "Ij", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "Ng", "ng", "O", "o", "O", "o",
    "O", "o", "Oe", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

bool is_ascii_letter_or_digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The ASCII spelling of the character that starts text when it is one of
// the table's letters or U+00B5 (the micro sign, "u"); null otherwise.
// *length is set to the character's length in bytes, 2.
const char *latin_letter(std::string_view text, size_t *length) {
  if (text.size() < 2) return nullptr;
  const auto lead = static_cast<unsigned char>(text[0]), next = static_cast<unsigned char>(text[1]);
  if ((next & 0xc0) != 0x80) return nullptr;
  const unsigned code = (lead & 0x1fu) << 6 | (next & 0x3fu);
  if ((lead & 0xe0) != 0xc0) return nullptr;
  *length = 2;
  if (code == 0xb5) return "u";
  return code >= 0xc0 && code < 0x180 ? latin_letters[code - 0xc0] : nullptr;
}

// Whether text starts with a capital letter: A-Z, or a capital of the table.
bool starts_with_capital(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] >= 'A' && text[0] <= 'Z') return true;
  size_t length = 0;
  const char *letter = latin_letter(text, &length);
  return letter != nullptr && letter[0] >= 'A' && letter[0] <= 'Z';
}

}  // namespace

void make_identifier(std::string_view name, std::string *identifier) {
  // An identifier is never longer than its name: every letter of the table
  // takes two bytes and gives at most two. Written in place, then cut.
  identifier->resize(name.size());
  char *out = identifier->data();
  size_t length = 0;
  bool pending_separator = false;
  for (size_t at = 0; at < name.size();) {
    const char c = name[at];
    size_t taken = 1;
    const char *letters = nullptr;
    char single[2] = {c, '\0'};
    if (is_ascii_letter_or_digit(c)) {
      letters = single;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      letters = latin_letter(name.substr(at), &taken);
      if (letters == nullptr) taken = 1;
    }
    at += taken;
    if (letters == nullptr) {
      pending_separator = length > 0;
      continue;
    }
    if (pending_separator) out[length++] = '_';
    pending_separator = false;
    out[length++] = letters[0];
    if (letters[1] == '\0') continue;
    // Ä gives Ae, but AE in a word of capitals: GRÖSSE gives GROESSE.
    const bool all_capitals = letters[0] >= 'A' && letters[0] <= 'Z' && starts_with_capital(name.substr(at));
    out[length++] = all_capitals ? static_cast<char>(letters[1] - 'a' + 'A') : letters[1];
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
  // The collision of each first taker that met one; collisions are rare.
  std::unordered_map<size_t, size_t> collision_of;
  std::string identifier;
  for (size_t i = 0; i < count; ++i) {
    const direction kind = list.variables[i].kind;
    const int32_t number = next_number[kind == direction::input ? 0 : 1]++;
    make_identifier(list.names[i].name(), &identifier);
    if (identifier.empty()) {
      names.unnamed.push_back(unnamed_variable{kind, i, number});
      continue;
    }
    first_takers::slot *slot = find_slot(&taken, list, names, kind, identifier);
    if (slot->index_plus_one == 0) {
      names.identifiers[i] = keep_text(&names.texts, identifier);
      *slot = first_takers::slot{static_cast<uint32_t>(i + 1), number};
      continue;
    }
    const size_t first = slot->index_plus_one - 1;
    const auto known = collision_of.find(first);
    if (known != collision_of.end()) {
      ++names.collisions[known->second].count;
      continue;
    }
    collision_of.emplace(first, names.collisions.size());
    names.collisions.push_back(name_collision{kind, identifier, first, i, slot->number, number, 2});
  }
  // The first taker of a colliding identifier gives it up; the others
  // never took it.
  for (const name_collision &collision : names.collisions) names.identifiers[collision.first] = {};
  return names;
}
