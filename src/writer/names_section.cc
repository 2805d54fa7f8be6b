#include "writer/names_section.h"

#include <string_view>

#include "writer/c_literal.h"

namespace {

// The names, the count and the list of one direction.
struct direction_text {
  std::string named;
  std::string entries;  // X(...) lines, each ended by " \\\n"
  int32_t count = 0;
};

void add_variable(direction_text *text, const header_naming &naming, const process_variable &variable,
                  const name_entry *entry, const std::string &identifier) {
  const bool input = variable.kind == direction::input;
  const std::string number = std::to_string(text->count++);
  const std::string upper = naming.upper + (input ? "_IN" : "_OUT");
  const std::string lower = naming.lower + (input ? "_in" : "_out");
  const bool has_type = entry != nullptr && entry->has_data_type;
  const std::string type = has_type ? c_literal(entry->data_type) : "";
  if (!identifier.empty()) {
    const std::string named = upper + "_" + identifier;
    text->named += "#define " + named + "_OL " + upper + number + "_OL\n";
    text->named += "#define " + lower + "_" + identifier + " " + lower + number + "\n";
    if (has_type) {
      text->named += "#define " + named + "_TYPE " + type + "\n";
      if (const char *c_type = c_type_of(entry->data_type, variable.has_bit_length, variable.bit_length))
        text->named += "#define " + named + "_CTYPE " + c_type + "\n";
    }
  }
  text->entries += "  X(" + number + ", " + c_literal(variable_name(variable)) + ", " +
                   std::to_string(variable.bit_offset) + ", " +
                   (variable.has_bit_length ? std::to_string(variable.bit_length) : "") + ", " + type +
                   ") \\\n";
}

std::string direction_block(const direction_text &text, const std::string &kind, const std::string &list_macro) {
  std::string entries = text.entries;
  // The last entry ends the macro.
  if (!entries.empty()) entries.erase(entries.size() - 3, 2);
  return "#define " + kind + "_COUNT " + std::to_string(text.count) + "\n" + text.named +
         "#define " + list_macro + "(X)" + (entries.empty() ? "\n" : " \\\n" + entries);
}

}  // namespace

std::string names_section(const variable_list &list, const name_identifiers &names, const header_naming &naming) {
  direction_text inputs, outputs;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    const process_variable &variable = list.variables[i];
    const name_entry *entry = i < list.names.size() ? &list.names[i] : nullptr;
    const std::string no_identifier;
    const std::string &identifier = i < names.identifiers.size() ? names.identifiers[i] : no_identifier;
    add_variable(variable.kind == direction::input ? &inputs : &outputs, naming, variable, entry, identifier);
  }
  const std::string &upper = naming.upper;
  return "/*by name: " + upper + "_IN_<id>_OL, " + naming.lower + "_in_<id>, " + upper + "_IN_<id>_TYPE, " + upper +
         "_IN_<id>_CTYPE; OUT/out likewise*/\n" + direction_block(inputs, upper + "_IN", upper + "_INPUTS") + "\n" +
         direction_block(outputs, upper + "_OUT", upper + "_OUTPUTS") + "\n\n";
}
