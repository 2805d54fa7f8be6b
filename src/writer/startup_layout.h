// How the assigned PDOs of each slave fill its ranges, for --startup: the
// order in which a master maps them, the object each variable lies on, and
// the variables and PDOs that do not fit, which a run warns of.
#ifndef PIDEFGEN_WRITER_STARTUP_LAYOUT_H
#define PIDEFGEN_WRITER_STARTUP_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/slave_list.h"
#include "model/variable_list.h"
#include "writer/slave_layout.h"

// An assigned PDO, by its slave and its place among the slave's PDOs.
struct placed_pdo {
  size_t slave;
  size_t pdo;
};

// The PDO entry a variable lies on: same bit position from the start of
// its slave's ranges of its direction, same length, an object's index.
struct variable_entry {
  bool found = false;
  uint16_t index = 0;
  uint8_t subindex = 0;
};

// A variable in the range of a slave that describes assigned PDOs of its
// direction, which lies on none of their entries.
struct entry_miss {
  size_t variable;  // into the list's variables
  int32_t number;   // among the variables of its direction
  size_t slave;
};

// A direction of a slave whose assigned PDOs hold other bits than its
// ranges: a direction without a range counts as 0 bits.
struct pdo_length_mismatch {
  size_t slave;
  direction kind;
  int64_t pdo_bits;
  int64_t range_bits;
};

struct startup_layout {
  // Every assigned PDO: slave by slave, inputs before outputs, by sync
  // manager number, and for each sync manager the PDOs its Pdo elements
  // list in their order, then its other PDOs in document order.
  std::vector<placed_pdo> pdos;
  std::vector<variable_entry> entries;  // one per variable of the list
  std::vector<entry_miss> misses;       // in list order
  std::vector<pdo_length_mismatch> mismatches;  // slave by slave, inputs first
};

// Lays out the PDOs of the slaves of layout, read with --startup.
startup_layout lay_out_startup(const variable_list &list, const slave_layout &layout);

#endif
