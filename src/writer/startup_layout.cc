#include "writer/startup_layout.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

namespace {

// The assigned PDOs of one direction of a slave, in the order they fill
// its ranges: by sync manager, each first in the order of its own list of
// PDOs, then the rest in document order. The list is looked up by index,
// so that a long one costs no more than its length.
std::vector<size_t> fill_order(const slave_startup &startup, direction kind) {
  std::map<int, std::vector<size_t>> by_sm;  // the assigned PDOs of each sync manager
  for (size_t p = 0; p < startup.pdos.size(); ++p)
    if (startup.pdos[p].assigned && startup.pdos[p].kind == kind) by_sm[startup.pdos[p].sm].push_back(p);
  std::vector<size_t> order;
  std::vector<bool> placed(startup.pdos.size(), false);
  for (const auto &[sm, assigned] : by_sm) {
    std::unordered_map<uint16_t, std::deque<size_t>> by_index;
    for (size_t p : assigned) by_index[startup.pdos[p].index].push_back(p);
    const auto listing = std::find_if(startup.sync_managers.begin(), startup.sync_managers.end(),
                                      [sm = sm](const sync_manager &manager) { return manager.number == sm; });
    if (listing != startup.sync_managers.end()) {
      for (uint16_t index : listing->pdos) {
        const auto found = by_index.find(index);
        if (found == by_index.end() || found->second.empty()) continue;
        placed[found->second.front()] = true;
        order.push_back(found->second.front());
        found->second.pop_front();
      }
    }
    for (size_t p : assigned)
      if (!placed[p]) order.push_back(p);
  }
  return order;
}

struct entry_at {
  uint16_t bit_length;
  uint16_t index;
  uint8_t subindex;
};

// One direction of one slave: where its entries lie, which variables lie
// on them, and whether the bits add up.
void lay_out_direction(const variable_list &list, const slave_layout &layout,
                       const std::vector<std::vector<size_t>> &variables_of, size_t k, direction kind,
                       startup_layout *result) {
  const slave_startup &startup = layout.slaves->startup[k];
  const std::vector<size_t> order = fill_order(startup, kind);
  for (size_t p : order) result->pdos.push_back(placed_pdo{k, p});
  if (order.empty()) return;
  std::unordered_map<int64_t, entry_at> entries;
  int64_t position = 0;
  for (size_t p : order)
    for (const pdo_entry &entry : startup.pdos[p].entries) {
      if (entry.index != 0) entries.emplace(position, entry_at{entry.bit_length, entry.index, entry.subindex});
      position += entry.bit_length;
    }
  // Where each range starts among the direction's ranges taken together.
  std::vector<int64_t> range_starts;
  int64_t range_bits = 0;
  for (const slave_range &range : layout.slaves->slaves[k].ranges) {
    if (range.kind != kind) continue;
    range_starts.push_back(range_bits);
    range_bits += range.bit_length;
  }
  if (position != range_bits) result->mismatches.push_back(pdo_length_mismatch{k, kind, position, range_bits});
  for (size_t i : variables_of[k]) {
    const process_variable &variable = list.variables[i];
    const variable_place &place = layout.places[i];
    if (variable.kind != kind) continue;
    const auto found = entries.find(range_starts[static_cast<size_t>(place.range)] + place.offset);
    if (found != entries.end() && variable.has_bit_length && variable.bit_length == found->second.bit_length)
      result->entries[i] = variable_entry{true, found->second.index, found->second.subindex};
    else
      result->misses.push_back(entry_miss{i, 0, k});
  }
}

}  // namespace

startup_layout lay_out_startup(const variable_list &list, const slave_layout &layout) {
  startup_layout result;
  result.entries.resize(list.variables.size());
  const slave_list &slaves = *layout.slaves;
  std::vector<std::vector<size_t>> variables_of(slaves.slaves.size());
  for (size_t i = 0; i < list.variables.size(); ++i)
    if (layout.places[i].slave >= 0) variables_of[static_cast<size_t>(layout.places[i].slave)].push_back(i);
  for (size_t k = 0; k < slaves.slaves.size() && k < slaves.startup.size(); ++k)
    for (direction kind : {direction::input, direction::output})
      lay_out_direction(list, layout, variables_of, k, kind, &result);
  // The misses in list order, numbered among their direction.
  std::sort(result.misses.begin(), result.misses.end(),
            [](const entry_miss &a, const entry_miss &b) { return a.variable < b.variable; });
  int32_t next_number[2] = {0, 0};
  size_t miss = 0;
  for (size_t i = 0; i < list.variables.size(); ++i) {
    const int32_t number = next_number[list.variables[i].kind == direction::input ? 0 : 1]++;
    if (miss < result.misses.size() && result.misses[miss].variable == i) result.misses[miss++].number = number;
  }
  return result;
}
