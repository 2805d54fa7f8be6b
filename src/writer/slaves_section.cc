/*
 * Writes C text that describes the configured slaves: list macros, macros per slave and per
 * variable, and inline functions that compare slaves found on a bus with them. The macros are
 * generated from the slave list and the layout's places; the function texts are fixed and build
 * their tables by expanding the SLAVES macro with row macros of their own, so a generated row and
 * those row macros must keep the same column order. All helpers append to one section_output,
 * which carries the buffer and the first write error. Their call order is the order in the header,
 * where later texts use names that earlier ones define.
 */
#include "writer/slaves_section.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "writer/section_output.h"

namespace {

// The fixed definitions, written with ECAT and ecat replaced by the
// prefix's own.
const char slave_definitions[] =
    "/*slaves: ECAT_SLAVES(X), ECAT_SLAVE<k>, ECAT_SLAVE<k>_IN_OL, ECAT_SLAVE_RANGES(X), ECAT_IN<n>_SLAVE,\n"
    "  ECAT_IN<n>_SLAVE_OL (from the start of the slave's range); OUT likewise; ecat_slave_check(),\n"
    "  ecat_slave_at_position()*/\n"
    "#define ECAT_SLAVE_HAS_POSITION 1u\n"
    "#define ECAT_SLAVE_HAS_STATION 2u\n"
    "#define ECAT_SLAVE_HAS_VENDOR_ID 4u\n"
    "#define ECAT_SLAVE_HAS_PRODUCT_CODE 8u\n"
    "#define ECAT_SLAVE_HAS_REVISION 16u\n"
    "#define ECAT_SLAVE_HAS_SERIAL 32u\n"
    "#define ECAT_SLAVE_IN 0\n"
    "#define ECAT_SLAVE_OUT 1\n"
    "#define ECAT_REVISION_EXACT 0u\n"
    "#define ECAT_REVISION_AT_LEAST 1u\n"
    "#define ECAT_REVISION_SAME_LOW_WORD 2u\n"
    "#define ECAT_REVISION_IGNORE 3u\n";

// The functions. The table of the slaves' fields is built from
// ECAT_SLAVES, with a zero row after the last, so that it is never empty.
// The standard header is included outside the header's extern "C" block.
const char slave_functions[] =
    "#ifdef __cplusplus\n"
    "}\n"
    "#endif\n"
    "#include <stdint.h>\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n"
    "typedef struct {\n"
    "  uint32_t ecat_pi_position, ecat_pi_vendor_id, ecat_pi_product_code, ecat_pi_revision;\n"
    "  unsigned ecat_pi_present;\n"
    "} ecat_pi_slave;\n"
    "#define ecat_pi_slave_row(ecat_pi_k, ecat_pi_name, ecat_pi_position, ecat_pi_station, ecat_pi_vendor_id, \\\n"
    "                          ecat_pi_product_code, ecat_pi_revision, ecat_pi_serial, ecat_pi_present) \\\n"
    "  {ecat_pi_position, ecat_pi_vendor_id, ecat_pi_product_code, ecat_pi_revision, ecat_pi_present},\n"
    "static inline const ecat_pi_slave *ecat_pi_slaves(void) {\n"
    "  static const ecat_pi_slave ecat_pi_rows[] = {ECAT_SLAVES(ecat_pi_slave_row){0u, 0u, 0u, 0u, 0u}};\n"
    "  return ecat_pi_rows;\n"
    "}\n"
    "#undef ecat_pi_slave_row\n"
    "/* 0 when a slave found with these values matches configured slave k, else the\n"
    "  ECAT_SLAVE_HAS_ bits of the fields that differ; a field that the configuration\n"
    "  does not give never differs. All three bits for a k that is no slave's. */\n"
    "static inline unsigned ecat_slave_check(long ecat_pi_k, uint32_t ecat_pi_vendor_id, uint32_t ecat_pi_product_code,\n"
    "                                        uint32_t ecat_pi_revision, unsigned ecat_pi_rule) {\n"
    "  const ecat_pi_slave *ecat_pi_s;\n"
    "  unsigned ecat_pi_differ = 0u;\n"
    "  int ecat_pi_same;\n"
    "  if (ecat_pi_k < 0 || ecat_pi_k >= ECAT_SLAVE_COUNT)\n"
    "    return ECAT_SLAVE_HAS_VENDOR_ID | ECAT_SLAVE_HAS_PRODUCT_CODE | ECAT_SLAVE_HAS_REVISION;\n"
    "  ecat_pi_s = ecat_pi_slaves() + ecat_pi_k;\n"
    "  if ((ecat_pi_s->ecat_pi_present & ECAT_SLAVE_HAS_VENDOR_ID) != 0u && ecat_pi_vendor_id != ecat_pi_s->ecat_pi_vendor_id)\n"
    "    ecat_pi_differ |= ECAT_SLAVE_HAS_VENDOR_ID;\n"
    "  if ((ecat_pi_s->ecat_pi_present & ECAT_SLAVE_HAS_PRODUCT_CODE) != 0u &&\n"
    "      ecat_pi_product_code != ecat_pi_s->ecat_pi_product_code)\n"
    "    ecat_pi_differ |= ECAT_SLAVE_HAS_PRODUCT_CODE;\n"
    "  if ((ecat_pi_s->ecat_pi_present & ECAT_SLAVE_HAS_REVISION) == 0u || ecat_pi_rule == ECAT_REVISION_IGNORE)\n"
    "    return ecat_pi_differ;\n"
    "  if (ecat_pi_rule == ECAT_REVISION_AT_LEAST)\n"
    "    ecat_pi_same = ecat_pi_revision >= ecat_pi_s->ecat_pi_revision;\n"
    "  else if (ecat_pi_rule == ECAT_REVISION_SAME_LOW_WORD)\n"
    "    ecat_pi_same = (ecat_pi_revision & 0xffffu) == (ecat_pi_s->ecat_pi_revision & 0xffffu) &&\n"
    "                   ecat_pi_revision >> 16 >= ecat_pi_s->ecat_pi_revision >> 16;\n"
    "  else\n"
    "    ecat_pi_same = ecat_pi_revision == ecat_pi_s->ecat_pi_revision;\n"
    "  if (!ecat_pi_same) ecat_pi_differ |= ECAT_SLAVE_HAS_REVISION;\n"
    "  return ecat_pi_differ;\n"
    "}\n"
    "/* The k of the first configured slave at that bus position, or -1. */\n"
    "static inline long ecat_slave_at_position(unsigned long ecat_pi_position) {\n"
    "  long ecat_pi_k;\n"
    "  for (ecat_pi_k = 0; ecat_pi_k < ECAT_SLAVE_COUNT; ++ecat_pi_k) {\n"
    "    const ecat_pi_slave *ecat_pi_s = ecat_pi_slaves() + ecat_pi_k;\n"
    "    if ((ecat_pi_s->ecat_pi_present & ECAT_SLAVE_HAS_POSITION) != 0u && ecat_pi_s->ecat_pi_position == ecat_pi_position)\n"
    "      return ecat_pi_k;\n"
    "  }\n"
    "  return -1;\n"
    "}\n";

// The whole-bus check, after the table of the slaves with a position that
// the writer puts before it. Written for ECAT and ecat, as above.
const char bus_functions[] =
    "/*the whole bus: ecat_slave_name(), ecat_slave_field(), ecat_bus_check()*/\n"
    "#define ECAT_SLAVE_MISSING 64u\n"
    "typedef struct {\n"
    "  uint32_t ecat_pi_value[6];\n"
    "  const char *ecat_pi_name;\n"
    "} ecat_pi_slave_info;\n"
    "#define ecat_pi_info_row(ecat_pi_k, ecat_pi_name, ecat_pi_position, ecat_pi_station, ecat_pi_vendor_id, \\\n"
    "                         ecat_pi_product_code, ecat_pi_revision, ecat_pi_serial, ecat_pi_present) \\\n"
    "  {{ecat_pi_position, ecat_pi_station, ecat_pi_vendor_id, ecat_pi_product_code, ecat_pi_revision, ecat_pi_serial}, \\\n"
    "   ecat_pi_name},\n"
    "static inline const ecat_pi_slave_info *ecat_pi_infos(void) {\n"
    "  static const ecat_pi_slave_info ecat_pi_rows[] = {ECAT_SLAVES(ecat_pi_info_row){{0u, 0u, 0u, 0u, 0u, 0u}, 0}};\n"
    "  return ecat_pi_rows;\n"
    "}\n"
    "#undef ecat_pi_info_row\n"
    "/* The name of configured slave k, or a null pointer for a k that is no slave's. */\n"
    "static inline const char *ecat_slave_name(long ecat_pi_k) {\n"
    "  if (ecat_pi_k < 0 || ecat_pi_k >= ECAT_SLAVE_COUNT) return 0;\n"
    "  return ecat_pi_infos()[ecat_pi_k].ecat_pi_name;\n"
    "}\n"
    "/* The configured value of the field that one ECAT_SLAVE_HAS_ bit names; 0 when the\n"
    "  configuration does not give it, k is no slave's or field is not one such bit. */\n"
    "static inline uint32_t ecat_slave_field(long ecat_pi_k, unsigned ecat_pi_field) {\n"
    "  unsigned ecat_pi_n;\n"
    "  if (ecat_pi_k < 0 || ecat_pi_k >= ECAT_SLAVE_COUNT) return 0u;\n"
    "  if ((ecat_pi_slaves()[ecat_pi_k].ecat_pi_present & ecat_pi_field) == 0u) return 0u;\n"
    "  for (ecat_pi_n = 0u; ecat_pi_n < 6u; ++ecat_pi_n)\n"
    "    if (ecat_pi_field == 1u << ecat_pi_n) return ecat_pi_infos()[ecat_pi_k].ecat_pi_value[ecat_pi_n];\n"
    "  return 0u;\n"
    "}\n"
    "/* The k of the first configured slave at that bus position, or -1, by halving. */\n"
    "static inline long ecat_pi_first_at(unsigned long ecat_pi_position) {\n"
    "  const long *ecat_pi_rows = ecat_pi_by_position();\n"
    "  unsigned long ecat_pi_low = 0u, ecat_pi_high = ecat_pi_positioned();\n"
    "  while (ecat_pi_low < ecat_pi_high) {\n"
    "    const unsigned long ecat_pi_middle = ecat_pi_low + (ecat_pi_high - ecat_pi_low) / 2u;\n"
    "    if (ecat_pi_slaves()[ecat_pi_rows[ecat_pi_middle]].ecat_pi_position < ecat_pi_position)\n"
    "      ecat_pi_low = ecat_pi_middle + 1u;\n"
    "    else\n"
    "      ecat_pi_high = ecat_pi_middle;\n"
    "  }\n"
    "  if (ecat_pi_low < ecat_pi_positioned() && ecat_pi_slaves()[ecat_pi_rows[ecat_pi_low]].ecat_pi_position == ecat_pi_position)\n"
    "    return ecat_pi_rows[ecat_pi_low];\n"
    "  return -1;\n"
    "}\n"
    "/* Compares the slaves a master found on the bus with the configuration. found[3 * p],\n"
    "  found[3 * p + 1] and found[3 * p + 2] are the vendor id, product code and revision found at\n"
    "  bus position p. Calls report once per problem, in position order, and returns their\n"
    "  number: a found slave that differs from the configured one at its position gives the bits\n"
    "  of ecat_slave_check() with rule (all three where none is configured, with k -1); a\n"
    "  configured slave at or past found_count gives ECAT_SLAVE_MISSING at its position. Slaves\n"
    "  configured without a position are never reported. report may be a null pointer, and\n"
    "  found too when found_count is 0. */\n"
    "static inline unsigned long ecat_bus_check(const uint32_t *ecat_pi_found, unsigned long ecat_pi_found_count,\n"
    "                                           unsigned ecat_pi_rule,\n"
    "                                           void (*ecat_pi_report)(void *, long, unsigned long, unsigned),\n"
    "                                           void *ecat_pi_context) {\n"
    "  unsigned long ecat_pi_problems = 0u, ecat_pi_p;\n"
    "  for (ecat_pi_p = 0u; ecat_pi_p < ecat_pi_found_count; ++ecat_pi_p) {\n"
    "    const long ecat_pi_k = ecat_pi_first_at(ecat_pi_p);\n"
    "    const unsigned ecat_pi_differ = ecat_slave_check(ecat_pi_k, ecat_pi_found[3u * ecat_pi_p],\n"
    "        ecat_pi_found[3u * ecat_pi_p + 1u], ecat_pi_found[3u * ecat_pi_p + 2u], ecat_pi_rule);\n"
    "    if (ecat_pi_differ == 0u) continue;\n"
    "    ++ecat_pi_problems;\n"
    "    if (ecat_pi_report != 0) ecat_pi_report(ecat_pi_context, ecat_pi_k, ecat_pi_p, ecat_pi_differ);\n"
    "  }\n"
    "  for (ecat_pi_p = 0u; ecat_pi_p < ecat_pi_positioned(); ++ecat_pi_p) {\n"
    "    const long ecat_pi_k = ecat_pi_by_position()[ecat_pi_p];\n"
    "    const unsigned long ecat_pi_position = ecat_pi_slaves()[ecat_pi_k].ecat_pi_position;\n"
    "    if (ecat_pi_position < ecat_pi_found_count) continue;\n"
    "    ++ecat_pi_problems;\n"
    "    if (ecat_pi_report != 0) ecat_pi_report(ecat_pi_context, ecat_pi_k, ecat_pi_position, ECAT_SLAVE_MISSING);\n"
    "  }\n"
    "  return ecat_pi_problems;\n"
    "}\n";

// The slaves that give a position, ordered by position and number, for
// the whole-bus check to find the first slave at a position by halving and
// to report the missing ones in position order; -1 ends the table, which is
// then never empty.
void add_positions(section_output *out, const slave_list &slaves, const std::string &pi) {
  // Each pair is a position and the slave's k, so that plain pair ordering sorts by position and
  // then by k.
  std::vector<std::pair<uint32_t, size_t>> positioned;
  // A slave without a position is left out, since its stored value means nothing for a lookup. The
  // table can therefore be shorter than the slave list.
  for (size_t k = 0; k < slaves.slaves.size(); ++k)
    if (slaves.slaves[k].has(slave_field::position)) positioned.emplace_back(slaves.slaves[k][slave_field::position], k);
  // Among slaves that share a position the lowest k comes first, and ecat_pi_first_at() stops at
  // the first row of a position. With positions 2, 0, 2 for slaves 0, 1, 2 the pairs are (0,1),
  // (2,0), (2,2), so position 2 gives slave 0.
  std::sort(positioned.begin(), positioned.end());
  // The count leaves out the closing -1, because the search and the loop over missing slaves use
  // it as their bound and index the slave table with each row below it.
  out->add("static inline unsigned long ", pi, "_positioned(void) { return ", static_cast<int64_t>(positioned.size()),
           "u; }\nstatic inline const long *", pi, "_by_position(void) {\n  static const long ", pi, "_rows[] = {");
  // Only k is written; the generated code reads the position back from the slave table. The three
  // slaves of the example above give the rows 1, 0, 2, -1.
  for (const auto &[position, k] : positioned) out->add(static_cast<int64_t>(k), ", ");
  out->add("-1};\n  return ", pi, "_rows;\n}\n");
}

// An identity field as eight lower-case hexadecimal digits, 0x and u.
void add_hex(section_output *out, uint32_t value) {
  // Holds the whole token from the start: indexes 2 to 9 are the digits, and those that are zero
  // keep the same width.
  char text[] = "0x00000000u";
  // Digit 0 is the lowest four bits and goes to index 9, digit 7 the highest and goes to index 2.
  // For 0x1a2, the characters 2, a and 1 land at indexes 9, 8 and 7, which gives 0x000001a2u.
  for (int digit = 0; digit < 8; ++digit) text[9 - digit] = "0123456789abcdef"[(value >> (4 * digit)) & 0xfu];
  // The size less one drops the terminating null, which would otherwise end up in the header. The
  // view points to a local array; that holds because add copies or writes the bytes before it
  // returns.
  out->add(std::string_view(text, sizeof text - 1));
}

// Appends an offset and length in braces, for use as an initializer: offset 12 with length 8 gives
// {12,8}, without a length {12,}. C allows the trailing comma and sets the omitted member to zero.
void add_pair(section_output *out, int64_t offset, bool has_length, int64_t length) {
  out->add("{", offset, ",");
  if (has_length) out->add(length);
  out->add("}");
}

// Writes the slave count, the list macro with one row per slave, and then the macros of each
// single slave. The columns of a row must stay in the order of the parameters of ecat_pi_slave_row
// and ecat_pi_info_row in the fixed texts, which pick their fields by place.
void add_slave_rows(section_output *out, const slave_list &slaves, const std::string &upper) {
  const size_t count = slaves.slaves.size();
  out->add("#define ", upper, "_SLAVE_COUNT ", static_cast<int64_t>(count), "\n");
  out->add("/*X(k, name, position, station, vendor_id, product_code, revision, serial, present)*/\n");
  // Without slaves the macro must end on its own line: a backslash here would join the next line
  // of the header to it.
  out->add("#define ", upper, "_SLAVES(X)", count == 0 ? "\n" : " \\\n");
  for (size_t k = 0; k < count; ++k) {
    const configured_slave &slave = slaves.slaves[k];
    out->add("  X(", static_cast<int64_t>(k), ", ");
    out->add_literal(slave.name);
    // Fields are written whether or not the slave gives them, so that every row has the same
    // number of columns. The last column, present, tells a given value from an absent one.
    out->add(", ", int64_t{slave[slave_field::position]}, "u, ", int64_t{slave[slave_field::station]}, "u");
    for (slave_field field : {slave_field::vendor_id, slave_field::product_code, slave_field::revision,
                              slave_field::serial}) {
      out->add(", ");
      add_hex(out, slave[field]);
    }
    // The generated functions test this number against the ECAT_SLAVE_HAS_ bits, so the bits of
    // present must agree with those definitions. Only the last row goes without a backslash.
    out->add(", ", int64_t{slave.present}, k + 1 == count ? "u)\n" : "u) \\\n");
  }
  for (size_t k = 0; k < count; ++k) {
    const configured_slave &slave = slaves.slaves[k];
    out->add("#define ", upper, "_SLAVE", static_cast<int64_t>(k), " ");
    // The name goes through add_literal because a quote or backslash copied as it is would end or
    // change the string in the header.
    out->add_literal(slave.name);
    out->add("\n");
    // Only the first range of each direction gets an _OL macro; the others are found in the ranges
    // list. Slave 3 with inputs {80,16} and {200,8} and no outputs gets ECAT_SLAVE3_IN_OL as
    // {80,16} and no ECAT_SLAVE3_OUT_OL.
    for (direction kind : {direction::input, direction::output}) {
      for (const slave_range &range : slave.ranges) {
        if (range.kind != kind) continue;
        out->add("#define ", upper, "_SLAVE", static_cast<int64_t>(k), kind == direction::input ? "_IN_OL " : "_OUT_OL ");
        add_pair(out, range.bit_offset, true, range.bit_length);
        out->add("\n");
        // Leaves only the loop over ranges, so the outputs are still looked at after the inputs.
        break;
      }
    }
  }
}

// Writes one row per range of all slaves, inputs before outputs within a slave, whatever their
// order in the slave's own list.
void add_ranges(section_output *out, const slave_list &slaves, const std::string &upper) {
  size_t total = 0;
  // The total is needed before the first row, to tell an empty list and to know which row closes
  // it. It counts ranges of both directions, so the loops below must write each range exactly
  // once, or the macro would end too early or run on into the next line.
  for (const configured_slave &slave : slaves.slaves) total += slave.ranges.size();
  out->add("/*X(k, direction, number, bit_offset, bit_length)*/\n");
  out->add("#define ", upper, "_SLAVE_RANGES(X)", total == 0 ? "\n" : " \\\n");
  size_t written = 0;
  for (size_t k = 0; k < slaves.slaves.size(); ++k) {
    for (direction kind : {direction::input, direction::output}) {
      // Starts again for each slave and direction, as in place_direction, so that a number here
      // means the same range as variable_place's range. Ranges listed as output, input, input
      // become input 0, input 1, output 0.
      int64_t number = 0;
      for (const slave_range &range : slaves.slaves[k].ranges) {
        if (range.kind != kind) continue;
        out->add("  X(", static_cast<int64_t>(k), ", ", upper, kind == direction::input ? "_SLAVE_IN, " : "_SLAVE_OUT, ",
                 number++, ", ", int64_t{range.bit_offset}, ", ", int64_t{range.bit_length},
                 row_end(++written == total));
      }
    }
  }
}

// Writes for each variable the slave whose range holds it and its place in that range. The layout
// must have been made for this same list, since places is read by the variable's index.
void add_variable_places(section_output *out, const variable_list &list, const slave_layout &layout,
                         const std::string &upper) {
  int64_t next_number[2] = {0, 0};
  for (size_t i = 0; i < list.variables.size(); ++i) {
    const process_variable &variable = list.variables[i];
    const bool input = variable.kind == direction::input;
    // Inputs and outputs are counted apart, in list order, and the count also moves on for a
    // variable in no slave. An input, an output and an input become IN0, OUT0 and IN1.
    const int64_t number = next_number[input ? 0 : 1]++;
    const variable_place &place = layout.places[i];
    const std::string_view kind = input ? "_IN" : "_OUT";
    // A variable outside every range gets -1, in parentheses to stay one operand in an expression,
    // and no _SLAVE_OL macro, so code that asks for its place does not compile.
    if (place.slave < 0) {
      out->add("#define ", upper, kind, number, "_SLAVE (-1)\n");
      continue;
    }
    out->add("#define ", upper, kind, number, "_SLAVE ", int64_t{place.slave}, "\n#define ", upper, kind, number,
             "_SLAVE_OL ");
    // The offset counts from the start of the range, not of the process image: a one-bit variable
    // at bit 84 in a range that starts at 80 gives {4,1}.
    add_pair(out, place.offset, variable.has_bit_length, variable.bit_length);
    out->add("\n");
  }
}

}  // namespace

int write_slaves_section(FILE *file, const variable_list &list, const slave_layout &layout,
                         const header_naming &naming) {
  const slave_list &slaves = *layout.slaves;
  section_output out(file);
  const std::string &upper = naming.upper;
  out.add(with_prefix(slave_definitions, naming));
  add_slave_rows(&out, slaves, upper);
  add_ranges(&out, slaves, upper);
  add_variable_places(&out, list, layout, upper);
  // There are no identifiers when the layout was made without them, and then no line is written.
  // An empty one belongs to a slave whose name gives none or shares it with another slave. Slave 2
  // with the identifier Drive gives ECAT_SLAVE_Drive_INDEX as 2.
  for (size_t k = 0; k < layout.identifiers.size(); ++k)
    if (!layout.identifiers[k].empty())
      out.add("#define ", upper, "_SLAVE_", layout.identifiers[k], "_INDEX ", static_cast<int64_t>(k), "\n");
  // Comes after the rows, because the table in this text expands ECAT_SLAVES where it stands. It
  // also includes stdint.h, which the types in the bus functions need.
  out.add(with_prefix(slave_functions, naming));
  // Must come before the bus functions, which call the two functions written here. The suffix
  // makes the names match the ecat_pi_ names in that text once its prefix is replaced.
  add_positions(&out, slaves, naming.lower + "_pi");
  out.add(with_prefix(bus_functions, naming), "\n");
  // The end of the section is still in the buffer until this call, so error is final only after
  // it.
  out.flush();
  return out.error;
}
