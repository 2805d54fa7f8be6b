/*
 * Writes a configuration's listing as one JSON object, piece by piece and without building a
 * document tree. write_json_listing puts the head, the variables by direction, the slaves, the
 * groups if given, and the warnings, while the put_ functions emit the pieces through one shared
 * json_output. Brackets and commas are written by hand, so a change must keep them balanced
 * itself. Missing values become null, but the parts that depend on facts.startup and facts.groups
 * are left out. A cursor over the PDOs moves on from slave to slave, so slaves must be written in
 * ascending order.
 */
#include "writer/json_listing.h"

#include <rapidjson/writer.h>

#include <string>

#include "writer/section_output.h"

namespace {

// RapidJSON's output stream: its bytes go into the section's buffer.
struct json_stream {
  using Ch = char;
  section_output *out;
  void Put(char c) { out->add(std::string_view(&c, 1)); }
  void Flush() {}
};

// The JSON around the texts: the keys are fixed words, the numbers are
// integers, so the objects and arrays are written here. Every text goes
// through RapidJSON's Writer, which escapes it as RFC 8259 asks, as a
// document of its own: a Writer that only writes a text at its root never
// uses its stack of open objects, whose first use in RapidJSON 1.1 does
// arithmetic on a null pointer.
struct json_output {
  // Members are built in the order declared, which matters here: stream takes the address of out,
  // and writer keeps a pointer to stream.
  section_output out;
  json_stream stream{&out};
  rapidjson::Writer<json_stream> writer{stream};

  explicit json_output(FILE *file) : out(file) {}

  // The texts of the configuration are UTF-8: Expat hands over nothing
  // else, and the reader cuts texts between characters.
  void text(std::string_view value) {
    // A Writer takes one root value per document, so without the Reset a second text would trip
    // RapidJSON's assertion. Reset starts a new document on the same stream; what was put out
    // before stays.
    writer.Reset(stream);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  }
  // A text of the run, such as a path given in another encoding.
  void run_text(std::string_view value) { text(well_formed_utf8(value)); }
  // A key after the first of an object, with its comma.
  void key(const char *name) { out.add(",\"", name, "\":"); }
  void number(int64_t value) { out.add(value); }
  void null() { out.add("null"); }
};

// The keys up to slave_bit_offset are present for every variable, with null for a missing value.
// The entry key has three states: left out when the entry pointer is null, null when found is
// false, and otherwise an object with index and subindex.
void put_variable(json_output *json, const listed_variable &variable, const variable_entry *entry) {
  json->out.add("{\"direction\":\"", direction_name(variable.kind), "\"");
  json->key("number");
  json->number(variable.number);
  json->key("name");
  json->text(variable.name);
  json->key("bit_offset");
  json->number(variable.bit_offset);
  json->key("bit_length");
  variable.has_bit_length ? json->number(variable.bit_length) : json->null();
  json->key("data_type");
  variable.has_data_type ? json->text(variable.data_type) : json->null();
  json->key("c_type");
  variable.c_type.empty() ? json->null() : json->text(variable.c_type);
  json->key("identifier");
  variable.identifier.empty() ? json->null() : json->text(variable.identifier);
  json->key("slave");
  variable.slave >= 0 ? json->number(variable.slave) : json->null();
  json->key("slave_bit_offset");
  variable.slave >= 0 ? json->number(variable.slave_bit_offset) : json->null();
  if (entry != nullptr) {
    json->key("entry");
    if (entry->found)
      json->out.add("{\"index\":", int64_t{entry->index}, ",\"subindex\":", int64_t{entry->subindex}, "}");
    else
      json->null();
  }
  json->out.add("}");
}

// A field that has() accepts is written even when its value is 0, so a given 0 stays distinct from
// a missing field.
void put_field(json_output *json, const configured_slave &slave, const char *key, slave_field field) {
  json->key(key);
  slave.has(field) ? json->number(slave[field]) : json->null();
}

// One vector holds the ranges of both directions. The comma depends on first and not on a loop
// index, because a skipped range of the other direction would otherwise leave a comma before the
// first element.
void put_ranges(json_output *json, const configured_slave &slave, direction kind) {
  json->out.add("[");
  bool first = true;
  for (const slave_range &range : slave.ranges) {
    if (range.kind != kind) continue;
    json->out.add(first ? "" : ",", "{\"bit_offset\":", int64_t{range.bit_offset}, ",\"bit_length\":",
                  int64_t{range.bit_length}, "}");
    first = false;
  }
  json->out.add("]");
}

// Indexed by the numeric value of sm.type, so the table must follow that enumeration's order and
// cover its highest value. The null at 0 is written as JSON null.
const char *const sm_type_names[] = {nullptr, "Outputs", "Inputs", "MBoxOut", "MBoxIn"};

// A text that may be missing: null for an empty one.
void text_or_null(json_output *json, std::string_view text) { text.empty() ? json->null() : json->text(text); }

void put_sync_managers(json_output *json, const slave_startup &startup) {
  json->key("sync_managers");
  json->out.add("[");
  for (size_t n = 0; n < startup.sync_managers.size(); ++n) {
    const sync_manager &sm = startup.sync_managers[n];
    json->out.add(n == 0 ? "{\"sm\":" : ",{\"sm\":", int64_t{sm.number});
    json->key("type");
    const char *type = sm_type_names[static_cast<int>(sm.type)];
    type != nullptr ? json->text(type) : json->null();
    json->out.add(",\"start_address\":", int64_t{sm.start_address}, ",\"default_size\":", int64_t{sm.default_size},
                  ",\"control_byte\":", int64_t{sm.control_byte}, ",\"enable\":", sm.enable ? "true" : "false",
                  ",\"pdos\":[");
    for (size_t p = 0; p < sm.pdos.size(); ++p) json->out.add(p == 0 ? "" : ",", int64_t{sm.pdos[p]});
    json->out.add("]}");
  }
  json->out.add("]");
}

// The slave's assigned PDOs, in the order they fill its ranges.
void put_pdos(json_output *json, size_t k, const slave_startup &startup, const startup_layout &layout,
              size_t *next_pdo) {
  json->key("pdos");
  json->out.add("[");
  // next_pdo is a cursor into layout.pdos that the calls for successive slaves share: the loop
  // takes entries while they belong to k and stops at the next slave's first. This needs
  // layout.pdos grouped by slave in ascending order. With entries of slaves 0, 0 and 2, slave 0
  // takes two, slave 1 takes none and writes [], and slave 2 takes the third.
  for (bool first = true; *next_pdo < layout.pdos.size() && layout.pdos[*next_pdo].slave == k; ++*next_pdo) {
    const slave_pdo &pdo = startup.pdos[layout.pdos[*next_pdo].pdo];
    json->out.add(first ? "{\"direction\":\"" : ",{\"direction\":\"", direction_name(pdo.kind),
                  "\",\"sm\":", int64_t{pdo.sm}, ",\"index\":", int64_t{pdo.index});
    json->key("name");
    json->text(pdo.name);
    json->key("entries");
    // The opening bracket comes with the first entry, so a PDO without entries has written none
    // yet and needs the whole [] after the loop.
    for (size_t e = 0; e < pdo.entries.size(); ++e) {
      const pdo_entry &entry = pdo.entries[e];
      json->out.add(e == 0 ? "[{\"index\":" : ",{\"index\":", int64_t{entry.index}, ",\"subindex\":",
                    int64_t{entry.subindex}, ",\"bit_length\":", int64_t{entry.bit_length});
      json->key("name");
      entry.index == 0 ? json->null() : text_or_null(json, entry.name);
      json->key("data_type");
      entry.index == 0 ? json->null() : text_or_null(json, entry.data_type);
      json->out.add("}");
    }
    json->out.add(pdo.entries.empty() ? "[]}" : "]}");
    first = false;
  }
  json->out.add("]");
}

void put_commands(json_output *json, const slave_startup &startup) {
  static const char digits[] = "0123456789abcdef";
  json->key("coe_init_commands");
  json->out.add("[");
  for (size_t n = 0; n < startup.commands.size(); ++n) {
    const coe_command &command = startup.commands[n];
    json->out.add(n == 0 ? "{\"transitions\":[" : ",{\"transitions\":[");
    bool first = true;
    // Bit t of the mask selects transition_names[t], and the shift binds tighter than the &. A
    // mask of 5 has bits 0 and 2 set and so picks transition_names[0] and transition_names[2].
    for (int t = 0; t < transition_count; ++t) {
      if ((command.transitions >> t & 1u) == 0) continue;
      json->out.add(first ? "\"" : ",\"", transition_names[t], "\"");
      first = false;
    }
    json->out.add("],\"ccs\":", int64_t{command.ccs}, ",\"index\":", int64_t{command.index}, ",\"subindex\":",
                  int64_t{command.subindex}, ",\"complete_access\":", command.complete_access ? "true" : "false",
                  ",\"timeout_ms\":", int64_t{command.timeout_ms}, ",\"data\":\"");
    for (uint8_t byte : command.data) {
      // High nibble first: 0x1f gives the characters 1 and f. The array has no terminating NUL, so
      // the view needs its explicit length of 2.
      const char hex[] = {digits[byte >> 4], digits[byte & 15]};
      json->out.add(std::string_view(hex, 2));
    }
    json->out.add("\"");
    json->key("comment");
    json->text(command.comment);
    json->out.add("}");
  }
  json->out.add("]");
}

void put_clock(json_output *json, const distributed_clock &clock) {
  json->key("distributed_clocks");
  if (!clock.present) return json->null();
  json->out.add("{\"assign_activate\":", int64_t{clock.assign_activate}, ",\"cycle_time0\":",
                int64_t{clock.cycle_time0}, ",\"cycle_time1\":", int64_t{clock.cycle_time1}, ",\"shift_time\":",
                int64_t{clock.shift_time}, ",\"reference_clock\":", clock.reference_clock ? "true}" : "false}");
}

void put_startup(json_output *json, size_t k, const listing &facts, size_t *next_pdo) {
  // startup runs parallel to the slaves, so k indexes both. The caller has checked that
  // facts.startup is not null.
  const slave_startup &startup = facts.slaves->slaves->startup[k];
  put_sync_managers(json, startup);
  put_pdos(json, k, startup, *facts.startup, next_pdo);
  put_commands(json, startup);
  put_clock(json, startup.clock);
}

void put_slave(json_output *json, size_t number, const configured_slave &slave, const listing &facts,
               size_t *next_pdo) {
  json->out.add("{\"number\":", static_cast<int64_t>(number));
  json->key("name");
  json->text(slave.name);
  put_field(json, slave, "position", slave_field::position);
  put_field(json, slave, "station", slave_field::station);
  put_field(json, slave, "vendor_id", slave_field::vendor_id);
  put_field(json, slave, "product_code", slave_field::product_code);
  put_field(json, slave, "revision", slave_field::revision);
  put_field(json, slave, "serial", slave_field::serial);
  json->key("inputs");
  put_ranges(json, slave, direction::input);
  json->key("outputs");
  put_ranges(json, slave, direction::output);
  if (facts.startup != nullptr) put_startup(json, number, facts, next_pdo);
  json->out.add("}");
}

void put_member(json_output *json, const slave_member &member) {
  json->out.add("{\"direction\":\"", direction_name(member.kind), "\"");
  json->key("name");
  json->text(member.name);
  json->key("identifier");
  json->text(member.identifier);
  json->key("slave_bit_offset");
  json->number(member.offset);
  json->key("bit_length");
  member.has_bit_length ? json->number(member.bit_length) : json->null();
  json->key("data_type");
  member.has_data_type ? json->text(member.data_type) : json->null();
  json->key("c_type");
  has_functions(member) ? json->text(member_access_type(member).c_type) : json->null();
  json->out.add("}");
}

// A group must hold at least one slave: its name comes from the first, and the opening bracket of
// the slaves array is written with the first element. Members may be empty, which the closing line
// handles.
void put_group(json_output *json, size_t index, const slave_group &group, const slave_list &slaves) {
  json->out.add("{\"index\":", static_cast<int64_t>(index));
  json->key("identifier");
  json->text(group.identifier);
  json->key("name");
  json->text(slaves.slaves[group.slaves.front()].name);
  json->key("slaves");
  for (size_t i = 0; i < group.slaves.size(); ++i) json->out.add(i == 0 ? "[" : ",", static_cast<int64_t>(group.slaves[i]));
  json->out.add("]");
  json->key("members");
  for (size_t m = 0; m < group.members.size(); ++m) {
    json->out.add(m == 0 ? "[" : ",");
    put_member(json, group.members[m]);
  }
  json->out.add(group.members.empty() ? "[]}" : "]}");
}

// An array of the top object, one element per line.
struct line_array {
  // The constructor writes the key and the opening bracket; call next() before each element and
  // end() once after them.
  section_output *out;
  bool empty = true;

  line_array(section_output *output, std::string_view key) : out(output) { out->add("  \"", key, "\": ["); }
  // Starts the next element's line.
  void next() {
    out->add(empty ? "\n    " : ",\n    ");
    empty = false;
  }
  // last says whether this array is the top object's final key, which must have no comma after it.
  // Without elements the array closes on the key's own line.
  void end(bool last) { out->add(empty ? "]" : "\n  ]", last ? "\n" : ",\n"); }
};

// The inputs and the outputs, each variable with its object where
// --startup gives it.
void put_variables(json_output *json, const listing &facts) {
  for (direction kind : {direction::input, direction::output}) {
    line_array variables(&json->out, std::string(direction_name(kind)) + "s");
    // The visitor is not given the list index, so index walks facts.list->variables alongside it
    // and skips the other direction; startup->entries is read by that index. With kinds input,
    // output, input, the second input starts at index 1, skips to 2 and reads entries[2]. The
    // skipping needs no bound, as each visit stems from a variable of this kind not yet passed.
    size_t index = 0;
    for_each_listed(facts, kind, [&](const listed_variable &variable) {
      while (facts.list->variables[index].kind != kind) ++index;
      variables.next();
      put_variable(json, variable, facts.startup != nullptr ? &facts.startup->entries[index] : nullptr);
      ++index;
    });
    variables.end(false);
  }
}

// The slaves, and the groups where --groups gives them.
void put_slaves_and_groups(json_output *json, const listing &facts) {
  line_array slaves(&json->out, "slaves");
  size_t next_pdo = 0;  // the first of the next slave's assigned PDOs
  const std::vector<configured_slave> &configured = facts.slaves->slaves->slaves;
  for (size_t k = 0; k < configured.size(); ++k) {
    slaves.next();
    put_slave(json, k, configured[k], facts, &next_pdo);
  }
  slaves.end(false);
  if (facts.groups == nullptr) return;
  line_array groups(&json->out, "groups");
  for (size_t g = 0; g < facts.groups->groups.size(); ++g) {
    groups.next();
    put_group(json, g, facts.groups->groups[g], *facts.slaves->slaves);
  }
  groups.end(false);
}

}  // namespace

// The list, names, slaves and warnings of facts must be set, as they are dereferenced unchecked;
// groups and startup may be null.
int write_json_listing(FILE *file, const listing &facts) {
  json_output json(file);
  section_output &out = json.out;
  out.add("{\n  \"format\": ", int64_t{json_listing_format}, ",\n  \"generator\": ");
  json.run_text(facts.generator);
  out.add(",\n  \"configuration\": ");
  json.run_text(facts.configuration);
  out.add(",\n  \"bitoffs_origin\": ", int64_t{facts.bitoffs_origin}, ",\n  \"image_bytes\": {\"inputs\": ",
          image_bytes(*facts.list, direction::input), ", \"outputs\": ", image_bytes(*facts.list, direction::output),
          "},\n");
  put_variables(&json, facts);
  put_slaves_and_groups(&json, facts);
  // Written even when empty, and last, so that the arrays before it can end with a comma whether
  // or not there are groups.
  line_array warnings(&out, "warnings");
  for (const std::string &warning : *facts.warnings) {
    warnings.next();
    json.run_text(warning);
  }
  warnings.end(true);
  out.add("}\n");
  // Buffered bytes must go out before error is read, or a failure of the last write would be
  // missed.
  out.flush();
  return out.error;
}
