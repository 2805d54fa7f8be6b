#include "writer/value_functions.h"

namespace {

// Appends the value's first byte from the pointer, where it fills whole
// bytes.
void add_byte_offset(section_output *out, const value_function &value) {
  if (value.bit_base.empty()) out->add(value.offset / 8);
  else if (!value.byte_base.empty()) out->add(value.byte_base, " + ", value.offset / 8, "u");
  else out->add("(", value.bit_base, " + ", value.offset, "u) / 8u");
}

// Appends the value's first bit from the pointer.
void add_bit_offset(section_output *out, const value_function &value) {
  if (!value.bit_base.empty()) out->add(value.bit_base, " + ");
  out->add(value.offset, "u");
}

// Appends the expression that reads the value's bits as an unsigned value
// of the type's width; whole bytes of exactly that width take one load.
void add_raw_read(section_output *out, const value_function &value, const access_type &type, int32_t bits,
                  std::string_view pi) {
  if (value.whole_bytes) {
    out->add(pi, "_load", bits, "((const unsigned char *)", value.pointer, " + ");
    add_byte_offset(out, value);
    out->add(")");
  } else {
    out->add("(uint", type.width, "_t)", pi, "_get((const unsigned char *)", value.pointer, ", ");
    add_bit_offset(out, value);
    out->add(", ", bits, "u)");
  }
}

// Where a setter takes the bits it writes from: the raw copy of a signed or
// floating value, a flag, or the value itself.
enum class written_bits { raw_copy, flag, value };

// Appends the statement that writes the unsigned value to the value's bits.
void add_raw_write(section_output *out, const value_function &value, int32_t bits, std::string_view pi,
                   written_bits source) {
  if (value.whole_bytes) {
    out->add(pi, "_store", bits, "((unsigned char *)", value.pointer, " + ");
    add_byte_offset(out, value);
    out->add(", ");
  } else {
    out->add(pi, "_set((unsigned char *)", value.pointer, ", ");
    add_bit_offset(out, value);
    out->add(", ", bits, "u, (uint64_t)");
  }
  switch (source) {
    case written_bits::raw_copy: out->add(pi, "_raw"); break;
    case written_bits::flag: out->add("(", pi, "_value ? 1u : 0u)"); break;
    case written_bits::value: out->add(pi, "_value"); break;
  }
  out->add(");");
}

// Appends a function's name and its parameters up to the value's.
void add_head(section_output *out, const value_function &value, std::string_view verb, std::string_view data) {
  out->add(value.stem, verb, value.side, value.identifier, "(", data, value.pointer);
  if (!value.index.empty()) out->add(", size_t ", value.index);
}

// Appends the test that leaves a slave past the group alone: a getter
// returns 0, a setter writes nothing.
void add_guard(section_output *out, const value_function &value, std::string_view nothing) {
  if (!value.index.empty()) out->add("  if (", value.index, " >= ", value.count, ") return", nothing, ";\n");
}

}  // namespace

void add_value_functions(section_output *out, const access_type &type, int32_t bits, const value_function &value,
                         std::string_view pi) {
  const bool by_bytes = type.kind == value_kind::signed_integer || type.kind == value_kind::real;
  out->add("static inline ", type.c_type, " ");
  add_head(out, value, "_get", "const void *");
  out->add(") {\n");
  add_guard(out, value, " 0");
  if (by_bytes) {
    // The same bits as a signed or floating value, without punning.
    out->add("  const uint", type.width, "_t ", pi, "_raw = ");
    add_raw_read(out, value, type, bits, pi);
    out->add(";\n  ", type.c_type, " ", pi, "_value;\n  memcpy(&", pi, "_value, &", pi, "_raw, sizeof ", pi,
             "_value);\n  return ", pi, "_value;\n");
  } else {
    out->add("  return ");
    add_raw_read(out, value, type, bits, pi);
    out->add(";\n");
  }
  const std::string_view value_type = type.kind == value_kind::boolean ? "bool" : std::string_view(type.c_type);
  out->add("}\nstatic inline void ");
  add_head(out, value, "_set", "void *");
  out->add(", ", value_type, " ", pi, "_value) {\n");
  add_guard(out, value, "");
  if (by_bytes) {
    out->add("  uint", type.width, "_t ", pi, "_raw;\n  memcpy(&", pi, "_raw, &", pi, "_value, sizeof ", pi,
             "_raw);\n  ");
    add_raw_write(out, value, bits, pi, written_bits::raw_copy);
  } else {
    out->add("  ");
    add_raw_write(out, value, bits, pi, type.kind == value_kind::boolean ? written_bits::flag : written_bits::value);
  }
  out->add("\n}\n");
}
