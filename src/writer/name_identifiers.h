// Identifiers and C types for the variables of a list: what the names
// section of the header defines.
#ifndef PIDEFGEN_WRITER_NAME_IDENTIFIERS_H
#define PIDEFGEN_WRITER_NAME_IDENTIFIERS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_store.h"
#include "model/variable_list.h"

// Writes the identifier of a name over *identifier, whose memory is
// reused: letters A-Z and a-z and digits stay, the letters of U+00B5 and
// U+00C0 to U+017F are written in ASCII (é as e, Ä as Ae, or AE before a
// capital, ß as ss), every run of other bytes becomes one '_', and a '_' at
// either end is dropped. Case is kept. Empty for a name without letters or
// digits.
void make_identifier(std::string_view name, std::string *identifier);

// The C type of an IEC data type of the given length in bits, or null when
// the type is not one of them or the length does not match it.
const char *c_type_of(std::string_view data_type, bool has_bit_length, int32_t bit_length);

// How the access functions carry a variable's value.
enum class value_kind { unsigned_integer, signed_integer, boolean, real };

struct access_type {
  std::string c_type;  // the functions' value type
  value_kind kind;
  int32_t width;       // of the value type, in bits: 8, 16, 32 or 64
};

// The type of the access functions of a variable of 1 to 64 bits: its
// C type where c_type_of gives one, else the smallest of uint8_t,
// uint16_t, uint32_t and uint64_t that holds the bits.
access_type access_type_of(std::string_view data_type, bool has_data_type, int32_t bit_length);

// Whether a variable gets access functions by its length: 1 to 64 bits.
inline bool has_access_length(bool has_bit_length, int32_t bit_length) {
  return has_bit_length && bit_length >= 1 && bit_length <= 64;
}

// Two or more variables of one direction whose names give the same
// identifier: none of them gets names. One per identifier, with the first
// two variables that give it.
struct name_collision {
  direction kind;
  std::string identifier;
  size_t first;   // indexes into the list's variables
  size_t second;
  int32_t first_number;  // their numbers among the variables of their direction
  int32_t second_number;
  size_t count;          // how many variables give the identifier, 2 or more
};

// A variable whose name gives no identifier: it has no letter or digit.
struct unnamed_variable {
  direction kind;
  size_t index;    // into the list's variables
  int32_t number;  // among the variables of its direction
};

struct name_identifiers {
  // One per variable of the list: its identifier, or empty when it gets no
  // names.
  std::vector<std::string_view> identifiers;
  text_store texts;  // what the identifiers show
  std::vector<name_collision> collisions;  // in the order they were found
  std::vector<unnamed_variable> unnamed;   // in list order
};

// Names the variables of a list read with names.
name_identifiers name_variables(const variable_list &list);

#endif
