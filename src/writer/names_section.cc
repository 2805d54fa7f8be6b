/*
 * Writes the part of a C header that lets code refer to process variables by name. For the inputs
 * and then the outputs, add_direction emits a count, #define lines that map an identifier to the
 * numbered name of its variable, and an X-macro list with one row per variable. Numbers start at 0
 * in each direction and must agree with the numbered macros and objects that these lines refer to.
 */
#include "writer/names_section.h"

#include <string>
#include <string_view>

#include "writer/section_output.h"

namespace {

const name_entry *entry_of(const variable_list &list, size_t i) { return i < list.names.size() ? &list.names[i] : nullptr; }

// The name macros of one variable: _OL, the object where lower names the
// objects, _TYPE and _CTYPE.
void add_named(section_output *out, const std::string &upper, const std::string *lower, int32_t number,
               const process_variable &variable, const name_entry *entry, std::string_view identifier) {
  out->add("#define ", upper, "_", identifier, "_OL ", upper, number, "_OL\n");
  // lower is null for a self-contained header, which then gets no alias for the object.
  if (lower != nullptr) out->add("#define ", *lower, "_", identifier, " ", *lower, number, "\n");
  if (entry == nullptr || !entry->has_data_type) return;
  out->add("#define ", upper, "_", identifier, "_TYPE ");
  out->add_literal(entry->data_type());
  out->add("\n");
  // The _TYPE line above is written even when no C type fits: INT of 16 bits gives int16_t here,
  // while INT of 8 bits gets no _CTYPE line.
  if (const char *c_type = c_type_of(entry->data_type(), variable.has_bit_length, variable.bit_length))
    out->add("#define ", upper, "_", identifier, "_CTYPE ", c_type, "\n");
}

// One X(...) entry of the list.
void add_entry(section_output *out, int32_t number, const process_variable &variable, const name_entry *entry,
               bool last) {
  out->add("  X(", number, ", ");
  // The whole name, as kept by the reader: a log or an HMI that shows it
  // must not show a cut one.
  out->add_literal(entry != nullptr ? entry->name() : variable_name(variable));
  out->add(", ", variable.bit_offset, ", ");
  // A missing length or type leaves its X argument empty, so the other arguments keep their
  // positions.
  if (variable.has_bit_length) out->add(variable.bit_length);
  out->add(", ");
  if (entry != nullptr && entry->has_data_type) out->add_literal(entry->data_type());
  out->add(row_end(last));
}

// The count, the name macros and the list of one direction.
void add_direction(section_output *out, const variable_list &list, const name_identifiers &names, direction kind,
                   const header_naming &naming, bool self_contained) {
  const bool input = kind == direction::input;
  const std::string upper = naming.upper + (input ? "_IN" : "_OUT");
  const std::string lower = naming.lower + (input ? "_in" : "_out");
  int32_t count = 0;
  // Counted ahead, because the list below must know which row is its last and whether it has any
  // rows. The comparison adds 1 or 0.
  for (const process_variable &variable : list.variables) count += variable.kind == kind;
  out->add("#define ", upper, "_COUNT ", count, "\n");
  int32_t number = 0;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    if (list.variables[i].kind != kind) continue;
    if (i < names.identifiers.size() && !names.identifiers[i].empty())
      add_named(out, upper, self_contained ? nullptr : &lower, number, list.variables[i], entry_of(list, i),
                names.identifiers[i]);
    // Advances for variables without an identifier too: if the second of three has none, the third
    // still gets number 2, as it does in the list below.
    ++number;
  }
  // Without rows the macro ends on this line; a trailing backslash would join the following line
  // to it.
  out->add("#define ", naming.upper, input ? "_INPUTS" : "_OUTPUTS", "(X)", count == 0 ? "\n" : " \\\n");
  number = 0;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    if (list.variables[i].kind != kind) continue;
    add_entry(out, number, list.variables[i], entry_of(list, i), number + 1 == count);
    ++number;
  }
}

}  // namespace

int write_names_section(FILE *file, const variable_list &list, const name_identifiers &names,
                        const header_naming &naming, bool self_contained) {
  section_output out(file);
  const std::string &upper = naming.upper;
  if (self_contained)
    out.add("/*by name: ", upper, "_IN_<id>_OL, ", upper, "_IN_<id>_TYPE, ", upper,
            "_IN_<id>_CTYPE; OUT likewise*/\n");
  else
    out.add("/*by name: ", upper, "_IN_<id>_OL, ", naming.lower, "_in_<id>, ", upper, "_IN_<id>_TYPE, ", upper,
            "_IN_<id>_CTYPE; OUT/out likewise*/\n");
  add_direction(&out, list, names, direction::input, naming, self_contained);
  out.add("\n");
  add_direction(&out, list, names, direction::output, naming, self_contained);
  out.add("\n\n");
  out.flush();
  return out.error;
}
