/*
 * Recognises the start-up elements inside a Slave and passes their texts on to the records they
 * belong to. The array at holds the kind of the open element for each slave depth, and the kind of
 * the parent together with the name of the child decides what the child is. startup_start opens
 * records, startup_end closes them and hands over the text of a leaf, and startup_data decodes
 * hexadecimal data as it arrives. begin_startup comes first, and startup_slave must run for each
 * Slave before its children, because it adds the record they fill.
 */
#include "reader/startup_capture.h"

#include <cstring>
#include <utility>

#include "reader/startup_fields.h"

namespace {

// The elements below a Slave that count, listed by what holds them.
struct named {
  const char *name;
  startup_element kind;
  // In the rows of the other elements the empty braces give the enumerator of value 0, not a mark
  // for no leaf, so this counts only when is_leaf(kind) holds.
  startup_leaf field;  // for the leaves
};

// InitCmds leads to register commands here and to CoE commands below CoE. Such repeated names are
// why each parent has a table of its own.
const named slave_children[] = {
    {"ProcessData", startup_element::process_data, {}},
    {"Mailbox", startup_element::mailbox, {}},
    {"InitCmds", startup_element::register_commands, {}},
    {"DC", startup_element::clock, {}},
};
// Both get the same kind, so only the name, which begin_startup_record also receives, still tells
// them apart.
const named process_data_children[] = {
    {"RxPdo", startup_element::pdo, {}},
    {"TxPdo", startup_element::pdo, {}},
};
const named mailbox_children[] = {
    {"CoE", startup_element::coe, {}},
};
const named coe_children[] = {
    {"InitCmds", startup_element::coe_commands, {}},
};
const named coe_commands_children[] = {
    {"InitCmd", startup_element::coe_command, {}},
};
const named register_commands_children[] = {
    {"InitCmd", startup_element::register_command, {}},
};
const named pdo_children[] = {
    {"Entry", startup_element::entry, {}},
    {"Index", startup_element::pdo_field, startup_leaf::pdo_index},
    {"Name", startup_element::pdo_field, startup_leaf::pdo_name},
};
// The parents of these, Sm0 to Sm7, are in no table: classify matches them by their pattern.
const named sync_manager_children[] = {
    {"Type", startup_element::sync_manager_field, startup_leaf::sm_type},
    {"StartAddress", startup_element::sync_manager_field, startup_leaf::sm_start_address},
    {"DefaultSize", startup_element::sync_manager_field, startup_leaf::sm_default_size},
    {"ControlByte", startup_element::sync_manager_field, startup_leaf::sm_control_byte},
    {"Enable", startup_element::sync_manager_field, startup_leaf::sm_enable},
    {"Pdo", startup_element::sync_manager_field, startup_leaf::sm_pdo},
};
const named entry_children[] = {
    {"Index", startup_element::entry_field, startup_leaf::entry_index},
    {"SubIndex", startup_element::entry_field, startup_leaf::entry_subindex},
    {"BitLen", startup_element::entry_field, startup_leaf::entry_bit_length},
    {"Name", startup_element::entry_field, startup_leaf::entry_name},
    {"DataType", startup_element::entry_field, startup_leaf::entry_data_type},
};
// The deepest leaves: with the Slave at depth 1, Mailbox is 2, CoE 3, InitCmds 4, InitCmd 5 and
// these 6.
const named coe_command_children[] = {
    {"Transition", startup_element::coe_field, startup_leaf::coe_transition},
    {"Ccs", startup_element::coe_field, startup_leaf::coe_ccs},
    {"Index", startup_element::coe_field, startup_leaf::coe_index},
    {"SubIndex", startup_element::coe_field, startup_leaf::coe_subindex},
    {"Data", startup_element::coe_field, startup_leaf::coe_data},
    {"Timeout", startup_element::coe_field, startup_leaf::coe_timeout},
    {"Comment", startup_element::coe_field, startup_leaf::coe_comment},
};
const named register_command_children[] = {
    {"Transition", startup_element::register_field, startup_leaf::register_transition},
    {"Ado", startup_element::register_field, startup_leaf::register_ado},
    {"Data", startup_element::register_field, startup_leaf::register_data},
};
const named clock_children[] = {
    {"ReferenceClock", startup_element::clock_field, startup_leaf::clock_reference},
    {"CycleTime0", startup_element::clock_field, startup_leaf::clock_cycle_time0},
    {"CycleTime1", startup_element::clock_field, startup_leaf::clock_cycle_time1},
    {"ShiftTime", startup_element::clock_field, startup_leaf::clock_shift_time},
};

// The elements an element of the given kind may hold, so that each name is
// compared with a few; none for the others.
template <size_t count>
std::pair<const named *, size_t> listed(const named (&children)[count]) {
  // The count comes from the type of the array, so a row added to a table is searched without any
  // other change.
  return {children, count};
}
std::pair<const named *, size_t> children_of(startup_element parent) {
  switch (parent) {
    // Here other stands for the Slave itself, whose place at[1] never holds anything else.
    // startup_start sees to it that an unrecognised element deeper down does not get these
    // children.
    case startup_element::other: return listed(slave_children);
    case startup_element::process_data: return listed(process_data_children);
    case startup_element::mailbox: return listed(mailbox_children);
    case startup_element::coe: return listed(coe_children);
    case startup_element::coe_commands: return listed(coe_commands_children);
    case startup_element::register_commands: return listed(register_commands_children);
    case startup_element::pdo: return listed(pdo_children);
    case startup_element::sync_manager: return listed(sync_manager_children);
    case startup_element::entry: return listed(entry_children);
    case startup_element::coe_command: return listed(coe_command_children);
    case startup_element::register_command: return listed(register_command_children);
    case startup_element::clock: return listed(clock_children);
    default: return {nullptr, 0};
  }
}

// The kinds whose text is handed over. A new leaf kind must be added here too, or classify leaves
// its field at -1 and startup_end passes its text by.
bool is_leaf(startup_element kind) {
  switch (kind) {
    case startup_element::sync_manager_field:
    case startup_element::pdo_field:
    case startup_element::entry_field:
    case startup_element::coe_field:
    case startup_element::register_field:
    case startup_element::clock_field: return true;
    default: return false;
  }
}

// What an element is, from what holds it; the leaf it is, if it is one.
startup_element classify(startup_element parent, const char *name, int *field) {
  *field = -1;
  // The tests run from left to right and stop at the terminator, so a name as short as S is not
  // read past its end. Sm8 and Sm10 do not match.
  if (parent == startup_element::process_data && name[0] == 'S' && name[1] == 'm' && name[2] >= '0' &&
      name[2] <= '7' && name[3] == '\0')
    return startup_element::sync_manager;
  const auto [children, count] = children_of(parent);
  for (size_t c = 0; c < count; ++c) {
    if (children[c].name[0] != name[0] || std::strcmp(children[c].name, name) != 0) continue;
    if (is_leaf(children[c].kind)) *field = static_cast<int>(children[c].field);
    return children[c].kind;
  }
  return startup_element::other;
}

}  // namespace

void begin_startup(startup_reading *reading, slave_list *slaves) {
  reading->slaves = slaves;
  reading->field = -1;
  for (startup_element &element : reading->at) element = startup_element::other;
}

void startup_slave(startup_reading *reading) {
  reading->slaves->startup.emplace_back();
  // The counts start again for each slave. The array at needs no reset, since every end tag puts
  // its own depth back to other.
  reading->commands_seen = 0;
  reading->pdos_begun[0] = reading->pdos_begun[1] = 0;
  reading->entries_begun = 0;
  reading->activation_found = false;
  reading->field = -1;
}

bool startup_start(startup_reading *reading, int32_t depth, const char *name, const char **attributes) {
  // No listed element lies deeper than 6, so ignoring depths from 8 on loses nothing and keeps the
  // index into at below 8.
  if (depth < 2 || depth >= 8) return false;
  const startup_element parent = reading->at[depth - 1];
  // A child of a kept element: the text after it is kept.
  if (is_leaf(parent)) {
    // field is left alone here, so that the kept element still finds it at its own end tag.
    reading->at[depth] = startup_element::other;
    return false;
  }
  reading->field = -1;
  const size_t problems = reading->slaves->startup_problems.size();
  // At depth 2 the parent is the Slave, but deeper down other means an unrecognised element.
  // Without the test of the depth, a DC inside Info would be taken for the clock.
  const startup_element kind =
      depth == 2 || parent != startup_element::other ? classify(parent, name, &reading->field) : startup_element::other;
  // The kind returned is the one stored, so begin_startup_record has the last word on how the
  // children and the end tag are treated.
  reading->at[depth] = begin_startup_record(reading, kind, name, attributes);
  return reading->slaves->startup_problems.size() > problems;
}

namespace {

// A slave's records are read into vectors that grow by doubling; at its
// end they give back what they do not use, which is up to half of what a
// drive with many commands and entries holds.
void return_spare(slave_startup *startup) {
  startup->sync_managers.shrink_to_fit();
  startup->commands.shrink_to_fit();
  for (slave_pdo &pdo : startup->pdos) pdo.entries.shrink_to_fit();
  startup->pdos.shrink_to_fit();
}

}  // namespace

bool startup_end(startup_reading *reading, int32_t depth, const char *text, size_t length, bool cut) {
  // Depth 1 is the Slave itself, so its record is complete and its vectors will not grow again.
  if (depth == 1) return_spare(&reading->slaves->startup.back());
  if (depth < 2 || depth >= 8) return false;
  const startup_element kind = reading->at[depth];
  reading->at[depth] = startup_element::other;
  // Past the problems kept, one more is counted but not added.
  const size_t problems = reading->slaves->startup_problems.size();
  // The leaves inside a record ended before it, so their texts have already been handed over when
  // it is closed.
  if (kind == startup_element::pdo) end_pdo(reading);
  if (kind == startup_element::entry) end_entry(reading);
  if (kind == startup_element::coe_command) end_coe_command(reading);
  if (kind == startup_element::register_command) end_register_command(reading);
  // Copied first, because the next step clears it and end_startup_field still needs it. A child of
  // a leaf ends as other and so clears nothing.
  const int field = reading->field;
  if (is_leaf(kind)) reading->field = -1;
  if (is_leaf(kind) && field >= 0) end_startup_field(reading, kind, static_cast<startup_leaf>(field), text, length, cut);
  return reading->slaves->startup_problems.size() > problems;
}

void startup_data(startup_reading *reading, const char *characters, int length) {
  // The state lives in the reading because the parser may deliver one text in several pieces: 0a1
  // followed by b in the next call still gives the bytes 0x0a and 0x1b.
  hex_reading &data = reading->data;
  for (int i = 0; i < length; ++i) {
    const char c = characters[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // Blanks around the digits only.
      data.ended = data.count > 0 || data.pending >= 0;
      continue;
    }
    const int digit = hex_value(c);
    if (digit < 0 || data.ended) {
      data.fault = true;
      continue;
    }
    if (data.pending < 0) {
      // The first digit of a pair waits here. If it is still waiting when the text ends, the last
      // byte is incomplete.
      data.pending = digit;
      continue;
    }
    // At most most_command_bytes + 1 bytes are kept while count goes on, so a long text takes
    // little memory and its length is still known. A pending 1 and the digit b give 0x10 | 0x0b =
    // 0x1b.
    if (data.bytes.size() <= most_command_bytes) data.bytes += static_cast<char>(data.pending << 4 | digit);
    ++data.count;
    data.pending = -1;
  }
}
