// Slaves of one kind, for --groups: every set of two or more slaves alike in
// identity, ranges and variables, with the variables named from the start
// of their slave, so that a program can do the same to each in a loop.
#ifndef PIDEFGEN_WRITER_SLAVE_GROUPS_H
#define PIDEFGEN_WRITER_SLAVE_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/slave_list.h"
#include "model/variable_list.h"
#include "writer/name_identifiers.h"
#include "writer/slave_layout.h"

// A slave's members are the listed variables that lie in its ranges,
// inputs then outputs, each in list order. A member's name is the
// variable's whole name less the slave's Name and the '.' after it.
struct slave_member {
  direction kind;
  std::string_view name;        // from the start of the slave
  std::string identifier;       // of the name, by the rules for variables
  bool has_data_type;
  std::string_view data_type;
  bool has_bit_length;
  int32_t bit_length;
  int32_t range;                // its range's number among the slave's ranges of its direction
  int32_t offset;               // from the start of that range
  std::vector<size_t> variables;  // into the list's variables, one per slave of the group
};

// Whether --access gives a member's variables functions, and their type.
bool has_functions(const slave_member &member);
access_type member_access_type(const slave_member &member);

struct slave_group {
  std::string identifier;    // G in ECAT_GROUP_<G>_...
  std::vector<size_t> slaves;  // k of each, in document order
  std::vector<slave_member> members;
};

// A set of alike slaves that makes no group, because a member name gives
// no identifier, or gives one that another member name gives too.
struct unnamed_group {
  size_t first_slave;
  size_t slave_count;
  std::string_view first;   // the member name that gives no identifier, or the first of two that give one
  std::string_view second;  // the second of two; empty for a name without an identifier
  std::string identifier;   // what both give
};

struct slave_groups {
  std::vector<slave_group> groups;      // in the order of their first slave, numbered from 0
  std::vector<unnamed_group> unnamed;   // in the order of their first slave
};

// Finds the groups among the slaves that layout laid out for list, which
// was read with names. Two slaves are alike when both give VendorId and
// ProductCode and these are equal, their ranges of each direction have the
// same bit lengths, and their members, one by one, the same direction,
// name, DataType, bit length, range and offset in it; the revision may
// differ. A group's identifier is that of its slaves' Name with every run
// of digits taken out, where all give the same and no other group gets it,
// else group<g>.
slave_groups group_slaves(const variable_list &list, const slave_layout &layout);

#endif
