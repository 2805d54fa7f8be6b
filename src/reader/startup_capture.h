// What --startup reads under each Slave beside its identity and ranges:
// ProcessData's Sm0 to Sm7, RxPdo and TxPdo with their entries; the CoE
// start-up commands of Mailbox/CoE/InitCmds; the register start-up command
// that writes the distributed clocks' activation; and DC. Driven by the
// slave capture, which knows where a Slave begins and ends.
#ifndef PIDEFGEN_READER_STARTUP_CAPTURE_H
#define PIDEFGEN_READER_STARTUP_CAPTURE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/slave_list.h"

// The elements below a Slave that count, by what holds them.
enum class startup_element : uint8_t {
  other, process_data, mailbox, register_commands, clock,      // a Slave's children
  sync_manager, pdo, coe, register_command, clock_field,       // theirs
  sync_manager_field, pdo_field, entry, coe_commands, register_field,
  entry_field, coe_command,
  coe_field,
};

// The elements whose text is kept, and what holds each.
enum class startup_leaf : uint8_t {
  sm_type, sm_start_address, sm_default_size, sm_control_byte, sm_enable, sm_pdo,
  pdo_index, pdo_name,
  entry_index, entry_subindex, entry_bit_length, entry_name, entry_data_type,
  coe_transition, coe_ccs, coe_index, coe_subindex, coe_data, coe_timeout, coe_comment,
  register_transition, register_ado, register_data,
  clock_reference, clock_cycle_time0, clock_cycle_time1, clock_shift_time,
};

// CoE Data, decoded as it arrives: a long command never waits whole in a
// text buffer.
struct hex_reading {
  std::string bytes;  // at most most_command_bytes + 1 of them
  size_t count;       // all of them
  int pending;        // the first digit of a byte, or -1
  bool fault;         // a byte that is no hexadecimal digit, or half a byte
  bool ended;         // blanks after the digits: any digit after them is a fault
};

struct startup_reading {
  slave_list *slaves;  // the startup and startup_problems of the last slave are filled
  startup_element at[8];  // the element open at each depth below the Slave, from 1
  int field;              // the leaf element whose text is kept, or -1
  // The texts of the PDO, entry and CoE command being read; they are kept
  // in the slave list's startup_texts when the record ends, so that a
  // field given again, or a command left out, keeps nothing.
  std::string pdo_name, entry_name, entry_data_type, comment;
  coe_command command;    // the CoE command being read, without its comment and data
  bool command_index;     // it has an Index
  size_t commands_seen;   // of the slave, from 1
  hex_reading data;       // its Data
  // The register command being read.
  uint32_t register_transitions;
  uint32_t register_ado;
  std::string register_data;
  bool activation_found;  // the slave's first one at 0x0980 was taken
  size_t pdos_begun[2];   // the slave's RxPdo (0) and TxPdo (1), kept or not
  size_t entries_begun;   // the Entry elements of the PDO being read, kept or not
};

void begin_startup(startup_reading *reading, slave_list *slaves);

// A Slave begins: its start-up fields are empty.
void startup_slave(startup_reading *reading);

// The events below a Slave, depth counted from the Slave (1) on. The text
// of a kept element is given at its end, cut as the slave capture cuts
// texts. Both return true when they added a problem, whose place the
// caller then sets, and throw std::bad_alloc when no memory is left.
bool startup_start(startup_reading *reading, int32_t depth, const char *name, const char **attributes);
bool startup_end(startup_reading *reading, int32_t depth, const char *text, size_t length, bool cut);
// Whether the text of the open element is kept, and CoE Data's text, which
// is decoded as it arrives instead. Asked at every text, blanks included.
inline bool startup_keeps_text(const startup_reading &reading) {
  return reading.field >= 0 && reading.field != static_cast<int>(startup_leaf::coe_data);
}
inline bool startup_takes_data(const startup_reading &reading) {
  return reading.field == static_cast<int>(startup_leaf::coe_data);
}
void startup_data(startup_reading *reading, const char *characters, int length);

#endif
