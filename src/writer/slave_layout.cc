#include "writer/slave_layout.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>

#include "writer/name_identifiers.h"

namespace {

// A range as the sweep below sees it.
struct placed_range {
  int32_t start;
  int64_t end;  // one past its last bit
  int32_t slave;
  int32_t number;
};

// Places the variables of one direction. Ranges and variables are taken
// in the order of their offsets; the ranges that hold the current offset
// are kept in order of slave and number, so that the first of them is the
// one to give. A range that has ended is dropped when it comes first: the
// offsets only grow.
void place_direction(const variable_list &list, const slave_list &slaves, direction kind, slave_layout *layout) {
  std::vector<placed_range> ranges;
  for (size_t k = 0; k < slaves.slaves.size(); ++k) {
    int32_t number = 0;
    for (const slave_range &range : slaves.slaves[k].ranges) {
      if (range.kind != kind) continue;
      ranges.push_back(placed_range{range.bit_offset, int64_t{range.bit_offset} + range.bit_length,
                                    static_cast<int32_t>(k), number++});
    }
  }
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const placed_range &a, const placed_range &b) { return a.start < b.start; });
  std::vector<size_t> variables;
  for (size_t i = 0; i < list.variables.size(); ++i)
    if (list.variables[i].kind == kind) variables.push_back(i);
  std::stable_sort(variables.begin(), variables.end(), [&list](size_t a, size_t b) {
    return list.variables[a].bit_offset < list.variables[b].bit_offset;
  });
  // slave, number, end, start
  std::set<std::tuple<int32_t, int32_t, int64_t, int32_t>> holding;
  size_t next = 0;
  for (size_t i : variables) {
    const int32_t offset = list.variables[i].bit_offset;
    for (; next < ranges.size() && ranges[next].start <= offset; ++next)
      holding.emplace(ranges[next].slave, ranges[next].number, ranges[next].end, ranges[next].start);
    while (!holding.empty() && std::get<2>(*holding.begin()) <= offset) holding.erase(holding.begin());
    if (holding.empty()) continue;
    const auto &[slave, number, end, start] = *holding.begin();
    layout->places[i] = variable_place{slave, number, offset - start, static_cast<int32_t>(end - start)};
  }
}

// The later slaves that give a position or station address that an earlier
// one gives.
void find_clashes(const slave_list &slaves, slave_field field, std::vector<slave_clash> *clashes) {
  std::unordered_map<uint32_t, size_t> first_with;
  for (size_t k = 0; k < slaves.slaves.size(); ++k) {
    const configured_slave &slave = slaves.slaves[k];
    if (!slave.has(field)) continue;
    const auto [known, added] = first_with.emplace(slave[field], k);
    if (!added) clashes->push_back(slave_clash{field, known->second, k});
  }
}

}  // namespace

slave_layout lay_out_slaves(const variable_list &list, const slave_list &slaves, bool with_identifiers) {
  slave_layout layout;
  layout.slaves = &slaves;
  layout.places.resize(list.variables.size());
  place_direction(list, slaves, direction::input, &layout);
  place_direction(list, slaves, direction::output, &layout);
  int32_t next_number[2] = {0, 0};
  for (size_t i = 0; i < list.variables.size(); ++i) {
    const process_variable &variable = list.variables[i];
    const int32_t number = next_number[variable.kind == direction::input ? 0 : 1]++;
    const variable_place &place = layout.places[i];
    if (place.slave >= 0 && variable.has_bit_length &&
        int64_t{place.offset} + variable.bit_length > place.range_length)
      layout.overruns.push_back(range_overrun{i, number});
  }
  // Clashes are listed in the order of the later slave, positions first.
  std::vector<slave_clash> clashes;
  find_clashes(slaves, slave_field::position, &clashes);
  find_clashes(slaves, slave_field::station, &clashes);
  std::stable_sort(clashes.begin(), clashes.end(),
                   [](const slave_clash &a, const slave_clash &b) { return a.second < b.second; });
  layout.clashes = std::move(clashes);
  if (!with_identifiers) return layout;
  layout.identifiers.resize(slaves.slaves.size());
  std::unordered_map<std::string, size_t> givers;
  for (size_t k = 0; k < slaves.slaves.size(); ++k) {
    make_identifier(slaves.slaves[k].name, &layout.identifiers[k]);
    if (!layout.identifiers[k].empty()) ++givers[layout.identifiers[k]];
  }
  for (std::string &identifier : layout.identifiers)
    if (!identifier.empty() && givers[identifier] > 1) identifier.clear();
  return layout;
}
