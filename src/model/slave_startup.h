// What a master applies to each slave on its way to SAFE-OP, as the
// configuration gives it, for --startup: the sync managers, the PDOs and
// their entries, the CoE start-up commands and the distributed clocks.
#ifndef PIDEFGEN_MODEL_SLAVE_STARTUP_H
#define PIDEFGEN_MODEL_SLAVE_STARTUP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable_list.h"

// The texts and data bytes of the records below are views of the slave
// list's startup_texts, which keeps them in a few large blocks: a drive
// has dozens of short texts, and a string on the heap for each would cost
// more than the text.

// The Type of a sync manager; other for any other text or none.
enum class sm_type : uint8_t { other, outputs, inputs, mbox_out, mbox_in };

// Sm0 to Sm7 of a slave's ProcessData. A number that is missing, or no
// number, is 0.
struct sync_manager {
  uint8_t number;  // n of Sm<n>
  sm_type type = sm_type::other;
  uint16_t start_address = 0;
  uint16_t default_size = 0;
  uint8_t control_byte = 0;
  bool enable = false;
  std::vector<uint16_t> pdos;  // as its Pdo elements list them
};

// An Entry of a PDO; an index of 0 is a gap of bit_length bits.
struct pdo_entry {
  uint16_t index = 0;
  uint8_t subindex = 0;
  uint16_t bit_length = 0;
  std::string_view name;       // empty without one
  std::string_view data_type;  // empty without one
};

// A TxPdo (inputs) or RxPdo (outputs), assigned to a sync manager when it
// has the attribute Sm.
struct slave_pdo {
  direction kind;
  bool assigned = false;
  uint8_t sm = 0;
  uint16_t index = 0;
  std::string_view name;
  std::vector<pdo_entry> entries;
};

// The CoE transitions, as bits of a mask, in the order of their names in
// transition_names.
constexpr int transition_count = 14;
extern const char *const transition_names[transition_count];  // IP, PS, PI, SP, SO, SI, OS, OP, OI, IB, BI, II, PP, SS

// A CoE start-up command of Mailbox/CoE/InitCmds.
struct coe_command {
  uint32_t transitions = 0;  // bit i for transition_names[i]
  uint8_t ccs = 0;           // 1: a download
  uint16_t index = 0;
  uint8_t subindex = 0;
  bool complete_access = false;
  uint32_t timeout_ms = 0;
  std::string_view data;  // the bytes
  std::string_view comment;
};

// The longest data a command may have: the longest string literal that C
// compilers must take.
constexpr size_t most_command_bytes = 4095;

// A PDO maps at most 255 entries (the subindexes of its mapping object),
// and a slave has at most 512 PDOs of each direction (0x1600 to 0x17ff,
// 0x1a00 to 0x1bff). A document that gives more is not a device's; the
// rest are left out, so that no document can fill memory with them.
constexpr size_t most_pdo_entries = 255;
constexpr size_t most_pdos = 512;

// The start-up problems kept to be warned of one by one; the rest are
// counted.
constexpr size_t startup_problem_limit = 1000;

struct distributed_clock {
  bool present = false;  // the slave has a DC element
  uint32_t cycle_time0 = 0, cycle_time1 = 0;
  int32_t shift_time = 0;
  bool reference_clock = false;
  // From the first register start-up command of the slave's InitCmds that
  // writes two bytes at 0x0980 on the way from PRE-OP to SAFE-OP.
  uint16_t assign_activate = 0;
};

struct slave_startup {
  std::vector<sync_manager> sync_managers;  // in document order
  std::vector<slave_pdo> pdos;              // in document order
  std::vector<coe_command> commands;        // the ones kept, in document order
  distributed_clock clock;
};

// What is wrong with a start-up field of a slave; each is warned of, and
// for not_hexadecimal, no_index and too_long the command is left out.
enum class startup_fault : uint8_t {
  not_a_number,       // a number or flag that is none: it counts as 0
  unknown_transition, // a Transition of no known name: the command holds the others
  not_hexadecimal,    // Data that is not whole hexadecimal bytes
  no_index,           // a CoE command without Index
  too_long,           // a CoE command of more than most_command_bytes
  too_many_entries,   // an Entry past a PDO's most_pdo_entries: the rest are left out
  too_many_pdos,      // an RxPdo or TxPdo past a slave's most_pdos: the rest are left out
};

struct startup_problem {
  size_t slave;
  startup_fault fault;
  std::string element;  // such as StartAddress or Transition
  std::string text;     // as kept, at most 1023 bytes; the byte count for too_long
  size_t command;       // the CoE command's number among the slave's, from 1; 0 for others
  unsigned long line;   // of the element's end tag, from 1; 0 when unknown
  unsigned long column;
};

#endif
