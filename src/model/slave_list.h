// The slaves of the configuration as --slaves reads them: each one's
// identity, as the configuration gives it, and the ranges of the process
// image that hold its inputs and outputs.
#ifndef PIDEFGEN_MODEL_SLAVE_LIST_H
#define PIDEFGEN_MODEL_SLAVE_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "model/slave_startup.h"
#include "model/text_store.h"
#include "model/variable_list.h"

// The numbers of a slave's Info, in the order of the header's rows; bit i
// of a slave's present mask says that field i was read as a number.
enum class slave_field : uint8_t { position, station, vendor_id, product_code, revision, serial };
constexpr int slave_field_count = 6;

inline uint32_t field_bit(slave_field field) { return uint32_t{1} << static_cast<int>(field); }

// A part of the process image that holds a slave's inputs (a Recv) or
// outputs (a Send), its offset counted as the variables' offsets are.
struct slave_range {
  direction kind;
  int32_t bit_offset;  // never negative
  int32_t bit_length;  // at least 1
};

struct configured_slave {
  std::string name;  // the whole Name text, up to 1023 bytes; empty without one
  uint32_t present = 0;  // field_bit() of each field read
  uint32_t value[slave_field_count] = {};  // 0 where the field is missing
  std::vector<slave_range> ranges;  // in document order, inputs and outputs mixed

  bool has(slave_field field) const { return (present & field_bit(field)) != 0; }
  uint32_t operator[](slave_field field) const { return value[static_cast<int>(field)]; }
};

// The element texts of a slave that can be no number.
enum class slave_number : uint8_t {
  phys_addr, auto_inc_addr, vendor_id, product_code, revision_no, serial_no, bit_start, bit_length,
};
constexpr int info_number_count = 6;  // the Info numbers, phys_addr to serial_no

// A number of a slave that the reader reports: an Info field then counts
// as missing, a range is left out.
struct slave_problem {
  size_t slave;  // its number, from 0
  slave_number element;
  number_fault fault;
  std::string text;      // the element's text as kept, at most 1023 bytes
  unsigned long line;    // of the element's end tag, from 1; 0 when unknown
  unsigned long column;  // from 1
};

// An EtherCAT network addresses at most this many slaves; a document that
// holds more is not a network's, and is not kept whole.
constexpr size_t max_slaves = 65535;

struct slave_list {
  std::vector<configured_slave> slaves;  // in document order, at most max_slaves
  size_t slaves_left_out = 0;  // the slaves after the first max_slaves
  int ranges_left_out = 0;  // BitStart below the origin
  std::vector<slave_problem> problems;  // in document order
  // With --startup only: one per slave, and what was wrong, in document
  // order; empty otherwise.
  std::vector<slave_startup> startup;
  text_store startup_texts;  // what the start-up records' views show
  std::vector<startup_problem> startup_problems;  // the first startup_problem_limit
  size_t startup_problem_count = 0;               // all of them
};

#endif
