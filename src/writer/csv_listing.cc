#include "writer/csv_listing.h"

#include "writer/section_output.h"

const char csv_columns[] =
    "direction,number,name,bit_offset,bit_length,data_type,c_type,identifier,slave,slave_bit_offset\n";

// A text cell: quoted, its quotes doubled, when it holds a comma, a quote
// or a line break; as it is otherwise.
static void add_text_cell(section_output *out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return out->add(text);
  out->add("\"");
  for (size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1))
    out->add(text.substr(0, quote + 1), "\"");
  out->add(text, "\"");
}

static void add_row(section_output *out, const listed_variable &variable) {
  out->add(direction_name(variable.kind), ",", int64_t{variable.number}, ",");
  add_text_cell(out, variable.name);
  out->add(",", int64_t{variable.bit_offset}, ",");
  if (variable.has_bit_length) out->add(int64_t{variable.bit_length});
  out->add(",");
  if (variable.has_data_type) add_text_cell(out, variable.data_type);
  // The C type and the identifier hold no character that needs quotes.
  out->add(",", variable.c_type, ",", variable.identifier, ",");
  if (variable.slave >= 0) out->add(int64_t{variable.slave}, ",", int64_t{variable.slave_bit_offset});
  else out->add(",");
  out->add("\n");
}

int write_csv_listing(FILE *file, const listing &facts) {
  section_output out(file);
  out.add(csv_columns);
  for (direction kind : {direction::input, direction::output})
    for_each_listed(facts, kind, [&](const listed_variable &variable) { add_row(&out, variable); });
  out.flush();
  return out.error;
}
