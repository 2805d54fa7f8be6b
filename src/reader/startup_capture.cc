#include "reader/startup_capture.h"

#include <cstring>

#include "reader/startup_fields.h"

namespace {

struct named {
  startup_element parent;
  const char *name;
  startup_element kind;
  startup_leaf field;  // for the leaves
};

const named elements[] = {
    {startup_element::other, "ProcessData", startup_element::process_data, {}},
    {startup_element::other, "Mailbox", startup_element::mailbox, {}},
    {startup_element::other, "InitCmds", startup_element::register_commands, {}},
    {startup_element::other, "DC", startup_element::clock, {}},
    {startup_element::process_data, "RxPdo", startup_element::pdo, {}},
    {startup_element::process_data, "TxPdo", startup_element::pdo, {}},
    {startup_element::mailbox, "CoE", startup_element::coe, {}},
    {startup_element::coe, "InitCmds", startup_element::coe_commands, {}},
    {startup_element::coe_commands, "InitCmd", startup_element::coe_command, {}},
    {startup_element::register_commands, "InitCmd", startup_element::register_command, {}},
    {startup_element::pdo, "Entry", startup_element::entry, {}},
    {startup_element::sync_manager, "Type", startup_element::sync_manager_field, startup_leaf::sm_type},
    {startup_element::sync_manager, "StartAddress", startup_element::sync_manager_field, startup_leaf::sm_start_address},
    {startup_element::sync_manager, "DefaultSize", startup_element::sync_manager_field, startup_leaf::sm_default_size},
    {startup_element::sync_manager, "ControlByte", startup_element::sync_manager_field, startup_leaf::sm_control_byte},
    {startup_element::sync_manager, "Enable", startup_element::sync_manager_field, startup_leaf::sm_enable},
    {startup_element::sync_manager, "Pdo", startup_element::sync_manager_field, startup_leaf::sm_pdo},
    {startup_element::pdo, "Index", startup_element::pdo_field, startup_leaf::pdo_index},
    {startup_element::pdo, "Name", startup_element::pdo_field, startup_leaf::pdo_name},
    {startup_element::entry, "Index", startup_element::entry_field, startup_leaf::entry_index},
    {startup_element::entry, "SubIndex", startup_element::entry_field, startup_leaf::entry_subindex},
    {startup_element::entry, "BitLen", startup_element::entry_field, startup_leaf::entry_bit_length},
    {startup_element::entry, "Name", startup_element::entry_field, startup_leaf::entry_name},
    {startup_element::entry, "DataType", startup_element::entry_field, startup_leaf::entry_data_type},
    {startup_element::coe_command, "Transition", startup_element::coe_field, startup_leaf::coe_transition},
    {startup_element::coe_command, "Ccs", startup_element::coe_field, startup_leaf::coe_ccs},
    {startup_element::coe_command, "Index", startup_element::coe_field, startup_leaf::coe_index},
    {startup_element::coe_command, "SubIndex", startup_element::coe_field, startup_leaf::coe_subindex},
    {startup_element::coe_command, "Data", startup_element::coe_field, startup_leaf::coe_data},
    {startup_element::coe_command, "Timeout", startup_element::coe_field, startup_leaf::coe_timeout},
    {startup_element::coe_command, "Comment", startup_element::coe_field, startup_leaf::coe_comment},
    {startup_element::register_command, "Transition", startup_element::register_field, startup_leaf::register_transition},
    {startup_element::register_command, "Ado", startup_element::register_field, startup_leaf::register_ado},
    {startup_element::register_command, "Data", startup_element::register_field, startup_leaf::register_data},
    {startup_element::clock, "ReferenceClock", startup_element::clock_field, startup_leaf::clock_reference},
    {startup_element::clock, "CycleTime0", startup_element::clock_field, startup_leaf::clock_cycle_time0},
    {startup_element::clock, "CycleTime1", startup_element::clock_field, startup_leaf::clock_cycle_time1},
    {startup_element::clock, "ShiftTime", startup_element::clock_field, startup_leaf::clock_shift_time},
};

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
  if (parent == startup_element::process_data && name[0] == 'S' && name[1] == 'm' && name[2] >= '0' &&
      name[2] <= '7' && name[3] == '\0')
    return startup_element::sync_manager;
  for (const named &element : elements) {
    if (element.parent != parent || std::strcmp(element.name, name) != 0) continue;
    if (is_leaf(element.kind)) *field = static_cast<int>(element.field);
    return element.kind;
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
  reading->commands_seen = 0;
  reading->pdos_begun[0] = reading->pdos_begun[1] = 0;
  reading->entries_begun = 0;
  reading->activation_found = false;
  reading->field = -1;
}

bool startup_start(startup_reading *reading, int32_t depth, const char *name, const char **attributes) {
  if (depth < 2 || depth >= 8) return false;
  const startup_element parent = reading->at[depth - 1];
  // A child of a kept element: the text after it is kept.
  if (is_leaf(parent)) {
    reading->at[depth] = startup_element::other;
    return false;
  }
  reading->field = -1;
  const size_t problems = reading->slaves->startup_problems.size();
  const startup_element kind =
      depth == 2 || parent != startup_element::other ? classify(parent, name, &reading->field) : startup_element::other;
  reading->at[depth] = begin_startup_record(reading, kind, name, attributes);
  return reading->slaves->startup_problems.size() > problems;
}

bool startup_end(startup_reading *reading, int32_t depth, const char *text, size_t length, bool cut) {
  if (depth < 2 || depth >= 8) return false;
  const startup_element kind = reading->at[depth];
  reading->at[depth] = startup_element::other;
  // Past the problems kept, one more is counted but not added.
  const size_t problems = reading->slaves->startup_problems.size();
  if (kind == startup_element::coe_command) end_coe_command(reading);
  if (kind == startup_element::register_command) end_register_command(reading);
  const int field = reading->field;
  if (is_leaf(kind)) reading->field = -1;
  if (is_leaf(kind) && field >= 0) end_startup_field(reading, kind, static_cast<startup_leaf>(field), text, length, cut);
  return reading->slaves->startup_problems.size() > problems;
}

bool startup_keeps_text(const startup_reading &reading) {
  return reading.field >= 0 && reading.field != static_cast<int>(startup_leaf::coe_data);
}

bool startup_takes_data(const startup_reading &reading) {
  return reading.field == static_cast<int>(startup_leaf::coe_data);
}

void startup_data(startup_reading *reading, const char *characters, int length) {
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
      data.pending = digit;
      continue;
    }
    if (data.bytes.size() <= most_command_bytes) data.bytes += static_cast<char>(data.pending << 4 | digit);
    ++data.count;
    data.pending = -1;
  }
}
