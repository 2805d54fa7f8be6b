#include "writer/slave_groups.h"

#include <unordered_map>
#include <utility>

#include "writer/name_identifiers.h"

namespace {

// The members of every slave: indexes into the list's variables, inputs
// then outputs, each in list order.
std::vector<std::vector<size_t>> members_of_slaves(const variable_list &list, const slave_layout &layout) {
  std::vector<std::vector<size_t>> members(layout.slaves->slaves.size());
  for (direction kind : {direction::input, direction::output})
    for (size_t i = 0; i < list.variables.size(); ++i)
      if (list.variables[i].kind == kind && layout.places[i].slave >= 0)
        members[static_cast<size_t>(layout.places[i].slave)].push_back(i);
  return members;
}

// The parts of a likeness key: a number, or a text after its length, so
// that no two different sequences of parts make one key.
void add_number(std::string *key, int64_t value) { key->append(reinterpret_cast<const char *>(&value), sizeof value); }

void add_text(std::string *key, std::string_view text) {
  add_number(key, static_cast<int64_t>(text.size()));
  key->append(text);
}

// A member's name from the start of its slave: empty when the variable's
// name does not start with the slave's Name and a '.'.
bool member_name(std::string_view name, const std::string &slave_name, std::string_view *member) {
  if (name.size() <= slave_name.size() || name.compare(0, slave_name.size(), slave_name) != 0 ||
      name[slave_name.size()] != '.')
    return false;
  *member = name.substr(slave_name.size() + 1);
  return true;
}

// What two alike slaves share; empty for a slave that is in no group.
std::string likeness_key(const variable_list &list, const slave_layout &layout, size_t k,
                         const std::vector<size_t> &members) {
  const configured_slave &slave = layout.slaves->slaves[k];
  if (!slave.has(slave_field::vendor_id) || !slave.has(slave_field::product_code) || members.empty()) return {};
  std::string key;
  add_number(&key, slave[slave_field::vendor_id]);
  add_number(&key, slave[slave_field::product_code]);
  for (direction kind : {direction::input, direction::output}) {
    for (const slave_range &range : slave.ranges)
      if (range.kind == kind) add_number(&key, range.bit_length);
    add_number(&key, -1);  // the end of a direction's ranges
  }
  for (size_t i : members) {
    std::string_view name;
    if (!member_name(list.names[i].name(), slave.name, &name)) return {};
    const process_variable &variable = list.variables[i];
    const name_entry &entry = list.names[i];
    add_number(&key, variable.kind == direction::input ? 0 : 1);
    add_text(&key, name);
    add_number(&key, entry.has_data_type);
    add_text(&key, entry.data_type());
    add_number(&key, variable.has_bit_length ? variable.bit_length : -1);
    add_number(&key, layout.places[i].range);
    add_number(&key, layout.places[i].offset);
  }
  return key;
}

// The members of a set of alike slaves, from its first slave.
std::vector<slave_member> members_of_group(const variable_list &list, const slave_layout &layout,
                                           const std::vector<size_t> &slaves,
                                           const std::vector<std::vector<size_t>> &members) {
  std::vector<slave_member> group;
  const std::vector<size_t> &first = members[slaves.front()];
  for (size_t m = 0; m < first.size(); ++m) {
    const size_t i = first[m];
    const process_variable &variable = list.variables[i];
    const name_entry &entry = list.names[i];
    slave_member member{variable.kind, {}, {}, entry.has_data_type, entry.data_type(), variable.has_bit_length,
                        variable.bit_length, layout.places[i].range, layout.places[i].offset, {}};
    member_name(entry.name(), layout.slaves->slaves[slaves.front()].name, &member.name);
    make_identifier(member.name, &member.identifier);
    for (size_t k : slaves) member.variables.push_back(members[k][m]);
    group.push_back(std::move(member));
  }
  return group;
}

// A set whose member names do not each give an identifier of their own:
// the first such name, and the one before it that gives the same.
bool lacks_identifiers(const std::vector<slave_member> &members, unnamed_group *unnamed) {
  std::unordered_map<std::string_view, std::string_view> taken;
  for (const slave_member &member : members) {
    if (member.identifier.empty()) {
      *unnamed = unnamed_group{0, 0, member.name, {}, {}};
      return true;
    }
    const auto [known, added] = taken.emplace(member.identifier, member.name);
    if (!added) {
      *unnamed = unnamed_group{0, 0, known->second, member.name, member.identifier};
      return true;
    }
  }
  return false;
}

// The text that gives a group its identifier: the slaves' common Name with
// every run of digits taken out; empty where their names differ so.
std::string common_name(const slave_list &slaves, const std::vector<size_t> &group) {
  std::string common;
  for (size_t n = 0; n < group.size(); ++n) {
    std::string text;
    for (char c : slaves.slaves[group[n]].name)
      if (c < '0' || c > '9') text += c;
    if (n == 0) common = std::move(text);
    else if (text != common) return {};
  }
  return common;
}

void name_groups(const slave_list &slaves, std::vector<slave_group> *groups) {
  std::unordered_map<std::string, size_t> givers;
  for (slave_group &group : *groups) {
    make_identifier(common_name(slaves, group.slaves), &group.identifier);
    if (!group.identifier.empty()) ++givers[group.identifier];
  }
  for (size_t g = 0; g < groups->size(); ++g) {
    std::string &identifier = (*groups)[g].identifier;
    if (identifier.empty() || givers[identifier] > 1) identifier = "group" + std::to_string(g);
  }
}

}  // namespace

bool has_functions(const slave_member &member) { return has_access_length(member.has_bit_length, member.bit_length); }

access_type member_access_type(const slave_member &member) {
  return access_type_of(member.data_type, member.has_data_type, member.bit_length);
}

slave_groups group_slaves(const variable_list &list, const slave_layout &layout) {
  slave_groups result;
  // Members are known by their whole names, which only a list read with
  // names keeps.
  if (list.names.size() < list.variables.size()) return result;
  const std::vector<std::vector<size_t>> members = members_of_slaves(list, layout);
  // Alike slaves share a key; the sets are in the order of their first slave.
  std::unordered_map<std::string, size_t> set_of;
  std::vector<std::vector<size_t>> sets;
  for (size_t k = 0; k < members.size(); ++k) {
    std::string key = likeness_key(list, layout, k, members[k]);
    if (key.empty()) continue;
    const auto [known, added] = set_of.emplace(std::move(key), sets.size());
    if (added) sets.emplace_back();
    sets[known->second].push_back(k);
  }
  for (const std::vector<size_t> &slaves : sets) {
    if (slaves.size() < 2) continue;
    slave_group group{{}, slaves, members_of_group(list, layout, slaves, members)};
    unnamed_group unnamed;
    if (lacks_identifiers(group.members, &unnamed)) {
      unnamed.first_slave = slaves.front();
      unnamed.slave_count = slaves.size();
      result.unnamed.push_back(std::move(unnamed));
      continue;
    }
    result.groups.push_back(std::move(group));
  }
  name_groups(*layout.slaves, &result.groups);
  return result;
}
