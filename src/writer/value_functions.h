// The typed get and set functions of one value of 1 to 64 bits, as
// --access writes them for a variable and --groups for a member of a group:
// little-endian bits from a bit offset, signed and floating values carried
// by memcpy, a flag as 0 or 1. They call the helpers of the access section.
#ifndef PIDEFGEN_WRITER_VALUE_FUNCTIONS_H
#define PIDEFGEN_WRITER_VALUE_FUNCTIONS_H

#include <cstdint>
#include <string_view>

#include "writer/name_identifiers.h"
#include "writer/section_output.h"

// The functions of one value, and where they find its bits.
struct value_function {
  std::string_view stem;        // what the names start with: ecat, or ecat_<G> for a group
  std::string_view side;        // what follows _get and _set: _in_, _out_, _slave_in_ or _slave_out_
  std::string_view identifier;  // what ends the names
  std::string_view pointer;     // the parameter that points at the data, such as ecat_pi_image
  std::string_view index;       // a second parameter, the slave's number in its group; empty for none
  std::string_view count;       // what index must stay below; nothing is touched otherwise
  std::string_view bit_base;    // an expression added to offset at run time; empty for none
  // Where bit_base is a whole number of bytes: the same in bytes, which
  // the byte path adds as it is; empty otherwise.
  std::string_view byte_base;
  int64_t offset;               // the value's first bit, from the data or from bit_base
  bool whole_bytes;             // it starts on a byte, wherever bit_base lies, and fills its type
};

// Appends the getter and the setter of a value of the type and bits
// (1 to 64); pi is the prefix of the helpers' names, such as ecat_pi.
void add_value_functions(section_output *out, const access_type &type, int32_t bits, const value_function &value,
                         std::string_view pi);

#endif
