/*
 * Turns groups of alike slaves into C macros, lookup tables and access functions, streamed through
 * one section_output. The list of groups comes first; then each group gets its macros, its tables
 * of range starts and its member functions, in that order because the functions call the tables. A
 * member is stored once per group as an offset within a slave's range, so image access adds the
 * start looked up for slave i, while access to one slave's own data uses the offset alone. Tables
 * and functions must agree on whether starts are in bytes or bits, and both ask in_bytes about the
 * same vector.
 */
#include "writer/groups_section.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "writer/name_identifiers.h"
#include "writer/section_output.h"
#include "writer/value_functions.h"

namespace {

// The fixed head, written for ECAT and ecat. The standard headers stand
// outside the header's extern "C" block.
const char groups_head[] =
    "/*groups: ECAT_GROUP_COUNT, ECAT_GROUPS(X); for each group G, ECAT_GROUP_<G>_COUNT,\n"
    "  ECAT_GROUP_<G>_SLAVES(X), ECAT_GROUP_<G>_MEMBERS(X), and for each member M\n"
    "  ECAT_GROUP_<G>_IN_<M>_SLAVE_OL (from the start of the slave's range), _TYPE, _CTYPE;\n"
    "  ecat_<G>_get_in_<M>(image, i) and ecat_<G>_set_in_<M>(image, i, value) of slave i of the\n"
    "  group, ecat_<G>_get_slave_in_<M>(slave_data) and ecat_<G>_set_slave_in_<M>(slave_data, value)\n"
    "  of one slave's data; OUT/out likewise*/\n"
    "#ifdef __cplusplus\n"
    "}\n"
    "#endif\n"
    "#include <stddef.h>\n"
    "#include <stdint.h>\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n";

// Lists the groups as rows of one X macro. The name given for a group is that of its first slave,
// so a group needs at least one slave. With no groups the macro line ends without a continuation,
// as a backslash there would pull the next line of the header into the macro.
void add_groups_list(section_output *out, const slave_layout &layout, const slave_groups &groups,
                     const std::string &upper) {
  const size_t count = groups.groups.size();
  out->add("#define ", upper, "_GROUP_COUNT ", static_cast<int64_t>(count), "\n");
  out->add("/*X(g, identifier, name, count)*/\n#define ", upper, "_GROUPS(X)", count == 0 ? "\n" : " \\\n");
  for (size_t g = 0; g < count; ++g) {
    const slave_group &group = groups.groups[g];
    out->add("  X(", static_cast<int64_t>(g), ", ");
    out->add_literal(group.identifier);
    out->add(", ");
    out->add_literal(layout.slaves->slaves[group.slaves.front()].name);
    out->add(", ", static_cast<int64_t>(group.slaves.size()), row_end(g + 1 == count));
  }
}

// The macros of one group: its number, count, slaves, and each member's.
void add_group_macros(section_output *out, int64_t g, const slave_group &group, const std::string &upper) {
  const std::string macro = upper + "_GROUP_" + group.identifier;
  out->add("#define ", macro, "_INDEX ", g, "\n#define ", macro, "_COUNT ",
           static_cast<int64_t>(group.slaves.size()), "\n/*X(i, k)*/\n#define ", macro, "_SLAVES(X) \\\n");
  // The row number i is the index that the group's functions take, and k is the slave's position
  // in the whole layout. The tables of range starts follow the same order.
  for (size_t i = 0; i < group.slaves.size(); ++i)
    out->add("  X(", static_cast<int64_t>(i), ", ", static_cast<int64_t>(group.slaves[i]),
             row_end(i + 1 == group.slaves.size()));
  for (const slave_member &member : group.members) {
    const std::string name = macro + (member.kind == direction::input ? "_IN_" : "_OUT_") + member.identifier;
    // A member at offset 16 with 8 bits gives {16,8}. Without a bit length it gives {16,}, which
    // is still a valid initializer and leaves the length zero.
    out->add("#define ", name, "_SLAVE_OL {", int64_t{member.offset}, ",");
    if (member.has_bit_length) out->add(int64_t{member.bit_length});
    out->add("}\n");
    if (member.has_data_type) {
      out->add("#define ", name, "_TYPE ");
      out->add_literal(member.data_type);
      out->add("\n");
    }
    if (has_functions(member)) out->add("#define ", name, "_CTYPE ", member_access_type(member).c_type, "\n");
  }
  out->add("/*X(direction, identifier, name, slave_bit_offset, bit_length, type)*/\n#define ", macro,
           "_MEMBERS(X) \\\n");
  for (size_t m = 0; m < group.members.size(); ++m) {
    const slave_member &member = group.members[m];
    out->add("  X(", upper, member.kind == direction::input ? "_SLAVE_IN, " : "_SLAVE_OUT, ");
    out->add_literal(member.identifier);
    out->add(", ");
    out->add_literal(member.name);
    out->add(", ", int64_t{member.offset}, ", ");
    if (member.has_bit_length) out->add(int64_t{member.bit_length});
    out->add(", ");
    // A missing type becomes an empty literal and a missing length an empty argument, so X gets
    // six arguments in each row.
    out->add_literal(member.has_data_type ? member.data_type : std::string_view());
    out->add(row_end(m + 1 == group.members.size()));
  }
}

// The name of the table of where a group's slaves' range of a direction
// starts in the image, one offset per slave.
std::string starts_table(const std::string &pi, const slave_group &group, direction kind, int32_t range) {
  // With pi "ecat_pi", identifier "G" and input range 0 this gives ecat_pi_G_in0.
  return pi + "_" + group.identifier + (kind == direction::input ? "_in" : "_out") + std::to_string(range);
}

// Where each slave's ranges start, in bits, one row per slave, for every
// range that a member with functions lies in: its direction and its number
// among the slave's ranges of that direction. One pass over each slave's
// ranges finds them all.
using range_key = std::pair<direction, int32_t>;
std::map<range_key, std::vector<int32_t>> range_starts(const slave_layout &layout, const slave_group &group) {
  std::map<range_key, std::vector<int32_t>> starts;
  // The keys are entered first, so the walk below collects starts only for ranges that some
  // function needs, and callers can use at() for any member with functions.
  for (const slave_member &member : group.members)
    if (has_functions(member)) starts[{member.kind, member.range}];
  for (size_t k : group.slaves) {
    int32_t number[2] = {0, 0};
    for (const slave_range &range : layout.slaves->slaves[k].ranges) {
      // The number goes up for each range, wanted or not, since member.range counts them all.
      // Ranges in, out, in are numbered input 0, output 0, input 1. Starts are pushed in the order
      // of group.slaves, which makes the slave's index in the group the table index.
      const auto found = starts.find({range.kind, number[range.kind == direction::input ? 0 : 1]++});
      if (found != starts.end()) found->second.push_back(range.bit_offset);
    }
  }
  return starts;
}

// Whether every start is on a byte: the table then gives bytes, which a
// load adds as they are.
bool in_bytes(const std::vector<int32_t> &starts) {
  // One start off a byte boundary keeps the whole table in bits: 16 and 48 can become bytes 2 and
  // 6, but 16 and 52 stay as they are.
  for (int32_t start : starts)
    if (start % 8 != 0) return false;
  return true;
}

// The tables of the ranges that members with functions lie in, in the
// order of their first member.
void add_range_tables(section_output *out, const std::map<range_key, std::vector<int32_t>> &starts_of,
                      const slave_group &group, const std::string &pi) {
  std::set<range_key> written;
  for (const slave_member &member : group.members) {
    // Members often share a range; the set lets only the first of them write the table, as a
    // second definition of the same function would not compile.
    if (!has_functions(member) || !written.insert({member.kind, member.range}).second) continue;
    const std::vector<int32_t> &starts = starts_of.at({member.kind, member.range});
    const bool bytes = in_bytes(starts);
    out->add("/* Where each slave's range starts, in ", bytes ? "bytes" : "bits", ". */\n",
             "static inline const uint32_t *", starts_table(pi, group, member.kind, member.range), "(void) {\n",
             "  static const uint32_t ", pi, "_rows[] = {");
    // The division loses nothing, because bytes is set only when every start is a multiple of 8.
    for (size_t i = 0; i < starts.size(); ++i) out->add(i == 0 ? "" : ", ", int64_t{starts[i] / (bytes ? 8 : 1)}, "u");
    out->add("};\n  return ", pi, "_rows;\n}\n");
  }
}

// The functions of one member: over slave i of the group, and over one
// slave's own data.
void add_member_functions(section_output *out, const variable_list &list, const slave_group &group,
                          const slave_member &member, bool bytes, const header_naming &naming, const std::string &pi) {
  const access_type type = member_access_type(member);
  const int32_t bits = member.bit_length;
  // Aligned needs a value that fills its C type, so 12 bits in a wider type never qualify, and a
  // byte offset in the image for this member's variable in every slave. One slave off a byte
  // boundary rules it out for the group, since one function serves them all.
  bool aligned = bits == type.width;
  for (size_t variable : member.variables) aligned = aligned && list.variables[variable].bit_offset % 8 == 0;
  const bool input = member.kind == direction::input;
  const std::string stem = naming.lower + "_" + group.identifier;
  const std::string image = pi + "_image", index = pi + "_i", slave_data = pi + "_slave_data";
  const std::string count = std::to_string(group.slaves.size()) + "u";
  const std::string start = starts_table(pi, group, member.kind, member.range) + "()[" + index + "]";
  // The table is read at the index, as in ecat_pi_G_in0()[ecat_pi_i]; a table in bytes is scaled
  // by 8 where a bit position is needed.
  const std::string bit_base = bytes ? start + " * 8u" : start;
  add_value_functions(out, type, bits,
                      value_function{stem, input ? "_in_" : "_out_", member.identifier, image, index, count, bit_base,
                                     bytes ? std::string_view(start) : std::string_view(), member.offset, aligned},
                      pi);
  // One slave's data has no index, count or start, so those stay empty, and alignment depends only
  // on the member's offset in the range, not on where the slave lies in the image.
  add_value_functions(out, type, bits,
                      value_function{stem, input ? "_slave_in_" : "_slave_out_", member.identifier, slave_data, {}, {},
                                     {}, {}, member.offset, member.offset % 8 == 0 && bits == type.width},
                      pi);
}

}  // namespace

int write_groups_section(FILE *file, const variable_list &list, const slave_layout &layout,
                         const slave_groups &groups, const header_naming &naming) {
  const std::string pi = naming.lower + "_pi";
  section_output out(file);
  // Only the fixed head goes through with_prefix; later text is built from the naming directly, so
  // an "ecat_" inside a slave's or member's name is left alone.
  out.add(with_prefix(groups_head, naming));
  add_groups_list(&out, layout, groups, naming.upper);
  for (size_t g = 0; g < groups.groups.size(); ++g) {
    const slave_group &group = groups.groups[g];
    add_group_macros(&out, static_cast<int64_t>(g), group, naming.upper);
    const std::map<range_key, std::vector<int32_t>> starts = range_starts(layout, group);
    add_range_tables(&out, starts, group, pi);
    for (const slave_member &member : group.members)
      if (has_functions(member))
        add_member_functions(&out, list, group, member, in_bytes(starts.at({member.kind, member.range})), naming, pi);
  }
  out.add("\n");
  // Flush before reading the error, so that a failure in writing the last buffered text is
  // reported too.
  out.flush();
  return out.error;
}
