// What --format=json and --format=csv give of a configuration: every listed
// variable with its place, type, identifier and slave, the slaves, and the
// run's warnings. The tools that read these outputs then need none of the
// reader's rules.
#ifndef PIDEFGEN_WRITER_LISTING_H
#define PIDEFGEN_WRITER_LISTING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable_list.h"
#include "writer/name_identifiers.h"
#include "writer/slave_groups.h"
#include "writer/slave_layout.h"
#include "writer/startup_layout.h"

// What a listing is made of: a list read with names, named, and laid out
// in its slaves.
struct listing {
  const variable_list *list = nullptr;
  const name_identifiers *names = nullptr;
  const slave_layout *slaves = nullptr;
  const slave_groups *groups = nullptr;  // with --groups only
  const startup_layout *startup = nullptr;  // with --startup only
  std::string_view generator;      // "pidefgen" and the version
  std::string_view configuration;  // the configuration's path as given
  int32_t bitoffs_origin = 0;
  const std::vector<std::string> *warnings = nullptr;  // as printed, without "pidefgen: warning: "
};

// One variable as the outputs give it; a field that the configuration does
// not give is marked missing.
struct listed_variable {
  direction kind;
  int32_t number;  // among the variables of its direction
  std::string_view name;  // whole, up to 1023 bytes
  int32_t bit_offset;
  bool has_bit_length;
  int32_t bit_length;
  bool has_data_type;
  std::string_view data_type;
  std::string c_type;          // --access's type; empty without a length or with more than 64 bits
  std::string_view identifier;  // empty where the names section gives none
  int32_t slave;             // -1 where the variable lies in no slave's range
  int32_t slave_bit_offset;  // from the start of that range
};

// Calls visit(variable) for every listed variable of the direction, in
// their numbered order.
template <class Visit>
void for_each_listed(const listing &facts, direction kind, Visit visit);

// The variable at index of the list, numbered number.
listed_variable listed_at(const listing &facts, size_t index, int32_t number);

template <class Visit>
void for_each_listed(const listing &facts, direction kind, Visit visit) {
  const variable_vector &variables = facts.list->variables;
  int32_t number = 0;
  for (size_t index = 0; index < variables.size(); ++index)
    if (variables[index].kind == kind) visit(listed_at(facts, index, number++));
}

// The word for a direction: "input" or "output".
const char *direction_name(direction kind);

// text with every byte that does not belong to a well-formed UTF-8
// character replaced by U+FFFD: a path or a message may hold bytes of
// another encoding, which neither output may carry.
std::string well_formed_utf8(std::string_view text);

#endif
