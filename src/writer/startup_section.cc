/*
 * Turns the start-up data of the slaves into C macro lists, whose rows call a macro X that the
 * user of the header supplies. write_startup_section runs the helpers in turn, and they append to
 * one section_output, whose error is read once at the end. Sync managers, commands and clocks are
 * taken straight from slave_list, while PDOs, their entries and the variables' objects follow the
 * order and matches worked out in startup_layout. A list's row count is known before its head is
 * written, because an empty list ends on its #define line and the last row must not continue onto
 * the next. The command list has to precede the fixed function text, which expands it.
 */
#include "writer/startup_section.h"

#include <string>
#include <string_view>

#include "writer/section_output.h"

namespace {

// The fixed head, written for ECAT and ecat. The standard headers stand
// outside the header's extern "C" block.
const char startup_head[] =
    "/*startup: ECAT_SYNC_MANAGERS(X), ECAT_PDOS(X), ECAT_PDO_ENTRIES(X), ECAT_IN<n>_ENTRY {index, subindex},\n"
    "  ECAT_COE_INIT_COMMANDS(X), ECAT_DISTRIBUTED_CLOCKS(X), ecat_slave_startup(): what a master applies\n"
    "  to each slave on its way to SAFE-OP*/\n"
    "#ifdef __cplusplus\n"
    "}\n"
    "#endif\n"
    "#include <stddef.h>\n"
    "#include <stdint.h>\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n"
    "#define ECAT_SM_OUTPUTS 1u\n"
    "#define ECAT_SM_INPUTS 2u\n"
    "#define ECAT_SM_MBOX_OUT 3u\n"
    "#define ECAT_SM_MBOX_IN 4u\n";

// The function that hands a slave's commands to a master, after the rows.
const char startup_function[] =
    "typedef struct {\n"
    "  long ecat_pi_k;\n"
    "  unsigned ecat_pi_transitions, ecat_pi_ccs;\n"
    "  uint16_t ecat_pi_index;\n"
    "  uint8_t ecat_pi_subindex;\n"
    "  int ecat_pi_complete_access;\n"
    "  uint32_t ecat_pi_timeout_ms;\n"
    "  size_t ecat_pi_size;\n"
    "  const char *ecat_pi_data;\n"
    "} ecat_pi_command;\n"
    "#define ecat_pi_command_row(ecat_pi_k, ecat_pi_transitions, ecat_pi_ccs, ecat_pi_index, ecat_pi_subindex, \\\n"
    "                            ecat_pi_complete_access, ecat_pi_timeout_ms, ecat_pi_size, ecat_pi_data) \\\n"
    "  {ecat_pi_k, ecat_pi_transitions, ecat_pi_ccs, ecat_pi_index, ecat_pi_subindex, ecat_pi_complete_access, \\\n"
    "   ecat_pi_timeout_ms, ecat_pi_size, ecat_pi_data},\n"
    "static inline const ecat_pi_command *ecat_pi_commands(void) {\n"
    "  static const ecat_pi_command ecat_pi_rows[] = {\n"
    "      ECAT_COE_INIT_COMMANDS(ecat_pi_command_row){-1, 0u, 0u, 0u, 0u, 0, 0u, 0u, \"\"}};\n"
    "  return ecat_pi_rows;\n"
    "}\n"
    "#undef ecat_pi_command_row\n"
    "/* Calls download for each download command (ccs 1) of slave k whose transitions hold transition,\n"
    "  in document order, and stops at the first call that does not return 0. Returns 0 when all\n"
    "  succeeded or there were none, else the place of the failed one among those called, from 1;\n"
    "  -1, calling nothing, for a k that is no slave's. */\n"
    "static inline int ecat_slave_startup(long ecat_pi_k, unsigned ecat_pi_transition,\n"
    "                                     int (*ecat_pi_download)(void *, long, uint16_t, uint8_t, int, const void *,\n"
    "                                                             size_t, uint32_t),\n"
    "                                     void *ecat_pi_context) {\n"
    "  const ecat_pi_command *ecat_pi_c;\n"
    "  int ecat_pi_called = 0;\n"
    "  if (ecat_pi_k < 0 || ecat_pi_k >= ECAT_SLAVE_COUNT) return -1;\n"
    "  for (ecat_pi_c = ecat_pi_commands(); ecat_pi_c->ecat_pi_k >= 0; ++ecat_pi_c) {\n"
    "    if (ecat_pi_c->ecat_pi_k != ecat_pi_k || ecat_pi_c->ecat_pi_ccs != 1u ||\n"
    "        (ecat_pi_c->ecat_pi_transitions & ecat_pi_transition) == 0u)\n"
    "      continue;\n"
    "    ++ecat_pi_called;\n"
    "    if (ecat_pi_download(ecat_pi_context, ecat_pi_k, ecat_pi_c->ecat_pi_index, ecat_pi_c->ecat_pi_subindex,\n"
    "                         ecat_pi_c->ecat_pi_complete_access, ecat_pi_c->ecat_pi_data, ecat_pi_c->ecat_pi_size,\n"
    "                         ecat_pi_c->ecat_pi_timeout_ms) != 0)\n"
    "      return ecat_pi_called;\n"
    "  }\n"
    "  return 0;\n"
    "}\n";

// A number as 0x and four (or two) lower-case hexadecimal digits, and u;
// a wider value gets as many digits as it needs.
void add_hex(section_output *out, uint32_t value, int digits) {
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  // Room for 0x, at most eight digits and the u: 11 characters. The text needs no terminating
  // zero, as its length is passed along.
  char text[12] = {'0', 'x'};
  // Takes the digits from the highest down: 0x1c12 in four digits shifts by 12, 8, 4 and 0 and
  // gives 0x1c12u, while 7 in two digits gives 0x07u. A value of 0x10000 asked for in four digits
  // has been widened to five by now.
  for (int d = 0; d < digits; ++d) text[2 + d] = "0123456789abcdef"[(value >> (4 * (digits - 1 - d))) & 0xfu];
  text[2 + digits] = 'u';
  out->add(std::string_view(text, static_cast<size_t>(digits) + 3));
}

// Starts a list macro, the comment of its row before it; ends each row.
void add_list_head(section_output *out, const std::string &upper, const char *name, const char *row, bool empty) {
  // The backslash joins the first row to the #define. With no rows it is left out, or the macro
  // would swallow whatever line comes next.
  out->add("/*X(", row, ")*/\n#define ", upper, name, "(X)", empty ? "\n" : " \\\n");
}

void add_sync_managers(section_output *out, const slave_list &slaves, const std::string &upper) {
  // The rows are counted across all slaves because the last slave may have none: with 2 and 0 sync
  // managers, the second row of slave 0 is the one that ends the macro.
  size_t total = 0, written = 0;
  for (const slave_startup &startup : slaves.startup) total += startup.sync_managers.size();
  add_list_head(out, upper, "_SYNC_MANAGERS", "k, sm, type, start_address, default_size, control_byte, enable",
                total == 0);
  // Indexed by the numeric value of the sync manager's type, so the order must match both that
  // enum and the numbers 1 to 4 that startup_head defines. Type 0 has no macro and is written as a
  // plain number, which is why it gets no prefix below.
  static const char *const types[] = {"0u", "_SM_OUTPUTS", "_SM_INPUTS", "_SM_MBOX_OUT", "_SM_MBOX_IN"};
  for (size_t k = 0; k < slaves.startup.size(); ++k) {
    for (const sync_manager &sm : slaves.startup[k].sync_managers) {
      const int type = static_cast<int>(sm.type);
      // The braces of int64_t{...} compile only where the conversion cannot lose a value; k is a
      // size_t and so needs the cast.
      out->add("  X(", static_cast<int64_t>(k), ", ", int64_t{sm.number}, "u, ", type == 0 ? "" : upper, types[type],
               ", ");
      add_hex(out, sm.start_address, 4);
      out->add(", ", int64_t{sm.default_size}, "u, ");
      add_hex(out, sm.control_byte, 2);
      out->add(", ", sm.enable ? "1u" : "0u", row_end(++written == total));
    }
  }
}

// Writes one row per assigned PDO in the order of the layout. The places in startup index into
// slaves, so both must stem from the same slave list.
void add_pdos(section_output *out, const slave_list &slaves, const startup_layout &startup, const std::string &upper) {
  add_list_head(out, upper, "_PDOS", "k, direction, sm, index, name, entries", startup.pdos.empty());
  for (size_t n = 0; n < startup.pdos.size(); ++n) {
    const placed_pdo &placed = startup.pdos[n];
    const slave_pdo &pdo = slaves.startup[placed.slave].pdos[placed.pdo];
    out->add("  X(", static_cast<int64_t>(placed.slave), ", ", upper,
             pdo.kind == direction::input ? "_SLAVE_IN, " : "_SLAVE_OUT, ", int64_t{pdo.sm}, "u, ");
    add_hex(out, pdo.index, 4);
    out->add(", ");
    out->add_literal(pdo.name);
    // The count includes gaps, just as the entry list does. As both lists run through the PDOs in
    // the same order, a reader can pair them by taking this many entry rows for each PDO row.
    out->add(", ", static_cast<int64_t>(pdo.entries.size()), "u", row_end(n + 1 == startup.pdos.size()));
  }
}

void add_pdo_entries(section_output *out, const slave_list &slaves, const startup_layout &startup,
                     const std::string &upper) {
  // The total may be 0 although there are PDOs, when none of them has an entry.
  size_t total = 0, written = 0;
  for (const placed_pdo &placed : startup.pdos) total += slaves.startup[placed.slave].pdos[placed.pdo].entries.size();
  add_list_head(out, upper, "_PDO_ENTRIES", "k, pdo_index, index, subindex, bit_length, name, data_type", total == 0);
  for (const placed_pdo &placed : startup.pdos) {
    const slave_pdo &pdo = slaves.startup[placed.slave].pdos[placed.pdo];
    // Gaps, with index 0, keep their rows, so that adding up the bit lengths still gives the right
    // position for the entries after them.
    for (const pdo_entry &entry : pdo.entries) {
      out->add("  X(", static_cast<int64_t>(placed.slave), ", ");
      add_hex(out, pdo.index, 4);
      out->add(", ");
      add_hex(out, entry.index, 4);
      out->add(", ", int64_t{entry.subindex}, "u, ", int64_t{entry.bit_length}, "u, ");
      // A gap has no name and no type.
      out->add_literal(entry.index == 0 ? std::string_view() : std::string_view(entry.name));
      out->add(", ");
      out->add_literal(entry.index == 0 ? std::string_view() : std::string_view(entry.data_type));
      out->add(row_end(++written == total));
    }
  }
}

// ECAT_IN<n>_ENTRY of each variable that lies on an entry, and with names
// the same by the variable's name.
void add_variable_entries(section_output *out, const variable_list &list, const startup_layout &startup,
                          const name_identifiers *names, const std::string &upper) {
  // Inputs and outputs are numbered separately, each from 0.
  int64_t next_number[2] = {0, 0};
  for (size_t i = 0; i < list.variables.size(); ++i) {
    const bool input = list.variables[i].kind == direction::input;
    // Counted before the test for an entry, so that a variable without one still uses up its
    // number: if the second of three inputs is missed, the macros are IN0 and IN2, in step with
    // the variables' numbers elsewhere.
    const int64_t number = next_number[input ? 0 : 1]++;
    const variable_entry &entry = startup.entries[i];
    if (!entry.found) continue;
    const std::string_view kind = input ? "_IN" : "_OUT";
    out->add("#define ", upper, kind, number, "_ENTRY {");
    add_hex(out, entry.index, 4);
    // The braces make the macro an initializer for a pair of index and subindex.
    out->add(", ", int64_t{entry.subindex}, "u}\n");
    // The macro by name expands to the numbered one, so the object is written in one place. A
    // variable without an identifier gets only the number.
    if (names != nullptr && i < names->identifiers.size() && !names->identifiers[i].empty())
      out->add("#define ", upper, kind, "_", names->identifiers[i], "_ENTRY ", upper, kind, number, "_ENTRY\n");
  }
}

// A command's data as a literal of \x escapes: each is followed by another
// escape or the closing quote, so that no digit joins one.
void add_data(section_output *out, std::string_view data) {
  static const char digits[] = "0123456789abcdef";
  out->add("\"");
  for (uint8_t byte : data) {
    // The loop variable is unsigned, so a byte of 0x80 or more does not turn negative where char
    // is signed and both indexes stay within 0 to 15. The byte 0xab becomes \xab.
    const char escape[] = {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
    out->add(std::string_view(escape, sizeof escape));
  }
  out->add("\"");
}

// Writes the commands slave by slave in their stored order, which is the order
// ecat_slave_startup() later calls them in. Commands with a ccs other than 1 are listed as well,
// though that function passes over them.
void add_commands(section_output *out, const slave_list &slaves, const std::string &upper) {
  size_t total = 0, written = 0;
  for (const slave_startup &startup : slaves.startup) total += startup.commands.size();
  add_list_head(out, upper, "_COE_INIT_COMMANDS",
                "k, transitions, ccs, index, subindex, complete_access, timeout_ms, size, data", total == 0);
  for (size_t k = 0; k < slaves.startup.size(); ++k) {
    for (const coe_command &command : slaves.startup[k].commands) {
      // The transitions are a bit mask made of the _TRANSITION_ values, so one command can belong
      // to several transitions.
      out->add("  X(", static_cast<int64_t>(k), ", ", int64_t{command.transitions}, "u, ", int64_t{command.ccs}, "u, ");
      add_hex(out, command.index, 4);
      // The size is written beside the data because the bytes may include zeros and the literal
      // adds a zero of its own, so its end cannot be found from the text.
      out->add(", ", int64_t{command.subindex}, "u, ", command.complete_access ? "1u, " : "0u, ",
               int64_t{command.timeout_ms}, "u, ", static_cast<int64_t>(command.data.size()), "u, ");
      add_data(out, command.data);
      out->add(row_end(++written == total));
    }
  }
}

void add_clocks(section_output *out, const slave_list &slaves, const std::string &upper) {
  size_t total = 0, written = 0;
  // The flag adds 1 for each slave that has a clock.
  for (const slave_startup &startup : slaves.startup) total += startup.clock.present;
  add_list_head(out, upper, "_DISTRIBUTED_CLOCKS",
                "k, assign_activate, cycle_time0, cycle_time1, shift_time, reference_clock", total == 0);
  for (size_t k = 0; k < slaves.startup.size(); ++k) {
    const distributed_clock &clock = slaves.startup[k].clock;
    // Slaves without a clock get no row, so the k of successive rows can skip numbers and must be
    // read from the row.
    if (!clock.present) continue;
    out->add("  X(", static_cast<int64_t>(k), ", ");
    add_hex(out, clock.assign_activate, 4);
    out->add(", ", int64_t{clock.cycle_time0}, "u, ", int64_t{clock.cycle_time1}, "u, ");
    // The most negative int32 has no literal of its own in C.
    if (clock.shift_time == INT32_MIN) out->add("(-2147483647 - 1)");
    else out->add(int64_t{clock.shift_time});
    out->add(clock.reference_clock ? ", 1u" : ", 0u", row_end(++written == total));
  }
}

}  // namespace

// The layout's slaves must be set, and startup must be made from the same list and layout, since
// its entries are read by the variables' places. names may be null, which leaves out the macros by
// name.
int write_startup_section(FILE *file, const variable_list &list, const slave_layout &layout,
                          const startup_layout &startup, const name_identifiers *names, const header_naming &naming) {
  const slave_list &slaves = *layout.slaves;
  const std::string &upper = naming.upper;
  section_output out(file);
  // The fixed texts are written for the default prefix and pass through with_prefix; the rows in
  // between are built with upper directly.
  out.add(with_prefix(startup_head, naming));
  // Each transition gets its own bit, 1u, 2u, 4u and so on in the order of transition_names, so
  // that they can be combined in a command's mask.
  for (int t = 0; t < transition_count; ++t)
    out.add("#define ", upper, "_TRANSITION_", transition_names[t], " ", int64_t{1} << t, "u\n");
  add_sync_managers(&out, slaves, upper);
  add_pdos(&out, slaves, startup, upper);
  add_pdo_entries(&out, slaves, startup, upper);
  add_variable_entries(&out, list, startup, names, upper);
  add_commands(&out, slaves, upper);
  add_clocks(&out, slaves, upper);
  out.add(with_prefix(startup_function, naming), "\n");
  // Flushed before the error is read, so that a failure while writing out the last of the text is
  // reported too.
  out.flush();
  return out.error;
}
