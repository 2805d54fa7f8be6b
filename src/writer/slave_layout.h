// How the listed variables lie in the slaves' ranges, and what the slaves
// section names: the place of each variable in its slave's data, each
// slave's identifier, and the clashes and overruns that a run warns of.
#ifndef PIDEFGEN_WRITER_SLAVE_LAYOUT_H
#define PIDEFGEN_WRITER_SLAVE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/slave_list.h"
#include "model/variable_list.h"

// The first slave, in document order, with a range of the variable's
// direction that holds its bit offset; the first such range of that slave.
struct variable_place {
  int32_t slave = -1;  // -1: in no slave's range
  int32_t range = 0;   // its number among the slave's ranges of that direction
  int32_t offset = 0;  // the variable's bit offset from the start of the range
  int32_t range_length = 0;
};

// Two slaves that give the same position or station address; the second
// is the later one.
struct slave_clash {
  slave_field field;  // position or station
  size_t first;
  size_t second;
};

// A variable that starts in its slave's range and ends past it.
struct range_overrun {
  size_t variable;  // into the list's variables
  int32_t number;   // among the variables of its direction
};

struct slave_layout {
  const slave_list *slaves = nullptr;    // what was laid out
  std::vector<variable_place> places;    // one per variable of the list
  std::vector<std::string> identifiers;  // one per slave when asked for; empty when the slave gets none
  std::vector<slave_clash> clashes;      // in the order of the later slave
  std::vector<range_overrun> overruns;   // in list order
};

// Lays out the list's variables in the slaves' ranges. With identifiers,
// each slave whose name gives an identifier that no other slave's name
// gives gets it.
slave_layout lay_out_slaves(const variable_list &list, const slave_list &slaves, bool with_identifiers);

#endif
