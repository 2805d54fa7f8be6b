#include "writer/names_section.h"

#include <charconv>
#include <string_view>

#include "model/stdio_file.h"
#include "writer/c_literal.h"

namespace {

// Text built in one reused buffer and written as it fills: the section of
// a large process image is never held whole.
struct section_output {
  FILE *file;
  std::string buffer;
  int error = 0;

  void add(std::string_view text) { buffer.append(text.data(), text.size()); }
  void add_number(int64_t value) {
    char digits[24];
    buffer.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  }
  void add_literal(std::string_view text) {
    const size_t at = buffer.size();
    buffer.resize(at + c_literal_size(text.size()));
    buffer.resize(static_cast<size_t>(append_c_literal(&buffer[at], text) - buffer.data()));
  }
  void flush_if_full() {
    if (buffer.size() >= (1u << 16)) flush();
  }
  void flush() {
    if (error == 0) error = write_all(file, buffer.data(), buffer.size());
    buffer.clear();
  }
};

const name_entry *entry_of(const variable_list &list, size_t i) { return i < list.names.size() ? &list.names[i] : nullptr; }

// The name macros of one variable: _OL, the object, _TYPE and _CTYPE,
// appended piece by piece rather than through temporary strings.
void add_named(section_output *out, const std::string &upper, const std::string &lower, int32_t number,
               const process_variable &variable, const name_entry *entry, const std::string &identifier) {
  const auto by_name = [&](const char *suffix) {
    out->add("#define ");
    out->add(upper);
    out->add("_");
    out->add(identifier);
    out->add(suffix);
  };
  by_name("_OL ");
  out->add(upper);
  out->add_number(number);
  out->add("_OL\n#define ");
  out->add(lower);
  out->add("_");
  out->add(identifier);
  out->add(" ");
  out->add(lower);
  out->add_number(number);
  out->add("\n");
  if (entry == nullptr || !entry->has_data_type) return;
  by_name("_TYPE ");
  out->add_literal(entry->data_type);
  out->add("\n");
  if (const char *c_type = c_type_of(entry->data_type, variable.has_bit_length, variable.bit_length)) {
    by_name("_CTYPE ");
    out->add(c_type);
    out->add("\n");
  }
}

// One X(...) entry of the list.
void add_entry(section_output *out, int32_t number, const process_variable &variable, const name_entry *entry,
               bool last) {
  out->add("  X(");
  out->add_number(number);
  out->add(", ");
  out->add_literal(variable_name(variable));
  out->add(", ");
  out->add_number(variable.bit_offset);
  out->add(", ");
  if (variable.has_bit_length) out->add_number(variable.bit_length);
  out->add(", ");
  if (entry != nullptr && entry->has_data_type) out->add_literal(entry->data_type);
  out->add(last ? ")\n" : ") \\\n");
}

// The count, the name macros and the list of one direction.
void add_direction(section_output *out, const variable_list &list, const name_identifiers &names, direction kind,
                   const header_naming &naming) {
  const bool input = kind == direction::input;
  const std::string upper = naming.upper + (input ? "_IN" : "_OUT");
  const std::string lower = naming.lower + (input ? "_in" : "_out");
  int32_t count = 0;
  for (const process_variable &variable : list.variables) count += variable.kind == kind;
  out->add("#define " + upper + "_COUNT ");
  out->add_number(count);
  out->add("\n");
  int32_t number = 0;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    if (list.variables[i].kind != kind) continue;
    if (i < names.identifiers.size() && !names.identifiers[i].empty())
      add_named(out, upper, lower, number, list.variables[i], entry_of(list, i), names.identifiers[i]);
    ++number;
    out->flush_if_full();
  }
  out->add("#define " + naming.upper + (input ? "_INPUTS" : "_OUTPUTS") + "(X)" + (count == 0 ? "\n" : " \\\n"));
  number = 0;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    if (list.variables[i].kind != kind) continue;
    add_entry(out, number, list.variables[i], entry_of(list, i), number + 1 == count);
    ++number;
    out->flush_if_full();
  }
}

}  // namespace

int write_names_section(FILE *file, const variable_list &list, const name_identifiers &names,
                        const header_naming &naming) {
  section_output out{file, {}};
  out.buffer.reserve(1u << 17);
  const std::string &upper = naming.upper;
  out.add("/*by name: " + upper + "_IN_<id>_OL, " + naming.lower + "_in_<id>, " + upper + "_IN_<id>_TYPE, " + upper +
          "_IN_<id>_CTYPE; OUT/out likewise*/\n");
  add_direction(&out, list, names, direction::input, naming);
  out.add("\n");
  add_direction(&out, list, names, direction::output, naming);
  out.add("\n\n");
  out.flush();
  return out.error;
}
