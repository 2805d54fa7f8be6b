/*
 * Turns the tags and text of a document into a list of slaves with their identity numbers and bit
 * ranges. slave_start counts how deep the reader is and marks the element whose text matters,
 * slave_text gathers that text, and slave_end interprets it and closes ranges and slaves.
 * begin_slaves has to come first, and end_slaves last, in case the reading stopped inside a slave.
 * A new problem has no place yet: the caller must set its line and column through placed before
 * the next event, because the problems of a slave are put in order by them when it ends.
 */
#include "reader/slave_capture.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The prefix is looked for before the sign, so a signed hexadecimal such as -0x10 is read as a
// decimal, fails at the x and is not_whole.
info_number read_info_number(const char *text, size_t length, bool cut, int bits) {
  size_t begin = 0, end = length;
  trim_blanks(text, &begin, &end);
  // Tested before absent: when the bytes kept of a cut text are all blanks, what followed them is
  // unknown, so it is too_long rather than empty.
  if (cut) return {number_reading::too_long, 0};
  if (begin == end) return {number_reading::absent, 0};
  // The one is 64 bits wide because shifting a 32-bit one by 32 is undefined. 16 bits give 65535.
  const uint64_t largest = (uint64_t{1} << bits) - 1;
  const bool hex = end - begin >= 2 && (text[begin] == '#' || text[begin] == '0') &&
                   (text[begin + 1] == 'x' || text[begin + 1] == 'X');
  bool negative = false;
  if (hex) {
    begin += 2;
  } else if (text[begin] == '+' || text[begin] == '-') {
    negative = text[begin] == '-';
    ++begin;
  }
  // A prefix or a sign with nothing after it, such as #x or a lone minus.
  if (begin == end) return {number_reading::not_whole, 0};
  // Counted up to one past the largest value, so that long texts cannot
  // overflow the count.
  const uint64_t base = hex ? 16 : 10;
  uint64_t value = 0;
  for (size_t at = begin; at < end; ++at) {
    const int digit = hex ? hex_digit(text[at]) : (text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : -1);
    // The digits are checked to the end even when the value is already too large, so 99999999999z
    // is not_whole and not out_of_range.
    if (digit < 0) return {number_reading::not_whole, 0};
    if (value <= largest) value = value * base + static_cast<uint64_t>(digit);
  }
  if (negative) {
    // Down to -2^(bits-1), as the two's complement of the field's width.
    if (value > (largest >> 1) + 1) return {number_reading::out_of_range, 0};
    // For 16 bits, -1 gives 65536 - 1 = 65535 and -32768 gives 32768. The mask brings the 65536
    // that -0 gives back to 0.
    return {number_reading::number, static_cast<uint32_t>((largest + 1 - value) & largest)};
  }
  if (value > largest) return {number_reading::out_of_range, 0};
  return {number_reading::number, static_cast<uint32_t>(value)};
}

// The old bytes stay in the buffer and no terminator is written, so the text must be read by
// text_length.
static void empty_text(slave_reading *reading) {
  reading->text_length = 0;
  reading->text_cut = false;
}

// slaves is only stored here. With a null list the events must not be passed on, since slave_start
// uses the list as soon as it meets a Slave; end_slaves alone tests for null.
void begin_slaves(slave_reading *reading, slave_list *slaves, bool with_startup) {
  reading->slaves = slaves;
  reading->with_startup = with_startup;
  begin_startup(&reading->startup, slaves);
  reading->depth = 0;
  reading->in_root = reading->in_config = false;
  reading->slave_depth = 0;
  reading->part = slave_part::none;
  reading->in_range = false;
  reading->range_kind = direction::input;
  reading->slave_problems_from = reading->range_problems_from = 0;
  for (std::optional<slave_problem> &pending : reading->info_problems) pending.reset();
  reading->placed = nullptr;
  reading->bit_start = reading->bit_length = {number_reading::absent, 0};
  reading->open = slave_element::none;
  empty_text(reading);
}

namespace {

bool is(const char *name, const char *expected) { return std::strcmp(name, expected) == 0; }

// Names are compared exactly, case included. A name that is not in the table gives none, and its
// text is then not kept.
slave_element info_element(const char *name) {
  static const struct {
    const char *name;
    slave_element element;
  } fields[] = {
      {"Name", slave_element::name},
      {"PhysAddr", slave_element::phys_addr},
      {"AutoIncAddr", slave_element::auto_inc_addr},
      {"VendorId", slave_element::vendor_id},
      {"ProductCode", slave_element::product_code},
      {"RevisionNo", slave_element::revision_no},
      {"SerialNo", slave_element::serial_no},
  };
  for (const auto &field : fields)
    if (is(name, field.name)) return field.element;
  return slave_element::none;
}

// A start tag inside a Slave, at slave depth 2 (the Slave's children) or
// deeper.
void start_in_slave(slave_reading *reading, const char *name) {
  const int32_t depth = reading->slave_depth;
  // Each child of the Slave sets the part anew, so the tests for depths 3 and 4 can rely on it
  // without knowing the names of the elements above.
  if (depth == 2) {
    reading->part = is(name, "Info") ? slave_part::info
                    : is(name, "ProcessData") ? slave_part::process_data
                                              : slave_part::other;
  } else if (reading->open != slave_element::none) {
    // A child of the kept element: the text after it is kept.
  } else if (depth == 3 && reading->part == slave_part::info) {
    reading->open = info_element(name);
  } else if (depth == 3 && reading->part == slave_part::process_data && (is(name, "Recv") || is(name, "Send"))) {
    reading->in_range = true;
    // Only Recv and Send get this far, so the first letter is enough to tell them apart.
    reading->range_kind = name[0] == 'R' ? direction::input : direction::output;
    // Cleared for each range, so that a number missing here is not taken over from the range
    // before.
    reading->bit_start = reading->bit_length = {number_reading::absent, 0};
    // forget_problem searches from here, which keeps the problems of earlier ranges out of its
    // reach.
    reading->range_problems_from = reading->slaves->problems.size();
  } else if (depth == 4 && reading->in_range) {
    if (is(name, "BitStart")) reading->open = slave_element::bit_start;
    if (is(name, "BitLength")) reading->open = slave_element::bit_length;
  }
}

// A range value given again counts by its last value, as a variable's
// does: what was said of an earlier one goes.
void forget_problem(slave_reading *reading, slave_number kind, size_t from) {
  std::vector<slave_problem> &problems = reading->slaves->problems;
  for (size_t at = from; at < problems.size(); ++at) {
    if (problems[at].element != kind) continue;
    // One erase is enough: capture_range_number calls this before it adds a problem, so a range
    // never holds two of the same kind.
    problems.erase(problems.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
}

slave_problem make_problem(const slave_reading &reading, slave_number kind, number_fault fault) {
  // The problem is tied to the last slave of the list, so there must be one. The two zeros are the
  // line and column that the caller fills in.
  return slave_problem{reading.slaves->slaves.size() - 1, kind, fault,
                       std::string(reading.text, static_cast<size_t>(reading.text_length)), 0, 0};
}

// Stores the text of an Info number; true when it is reported.
bool capture_info_number(slave_reading *reading, slave_field field, slave_number kind, int bits) {
  configured_slave &slave = reading->slaves->slaves.back();
  info_number number =
      read_info_number(reading->text, static_cast<size_t>(reading->text_length), reading->text_cut, bits);
  // A text of -1 is read as 65535 and becomes position 1, 65534 becomes 2, and the mask turns the
  // 65536 that 0 gives into 0.
  if (field == slave_field::position && number.reading == number_reading::number)
    number.value = (0x10000u - number.value) & 0xffffu;  // the first slave is 0, the next 65535
  const int at = static_cast<int>(field);
  // A later text that is no number also wipes a good value given before it. The present bit, not
  // the value, tells a real 0 from a missing number.
  slave.value[at] = number.reading == number_reading::number ? number.value : 0;
  if (number.reading == number_reading::number)
    slave.present |= field_bit(field);
  else
    slave.present &= ~field_bit(field);
  // kind serves as the index, so the kinds of the Info numbers must stay below info_number_count.
  std::optional<slave_problem> &pending = reading->info_problems[static_cast<int>(kind)];
  const std::optional<number_fault> fault = reading_fault(number.reading);
  pending.reset();  // given again, it counts by its last value, as a variable's does
  if (!fault) return false;
  pending = make_problem(*reading, kind, *fault);
  // Points into the optional itself, so it holds until the field is given again or the slave ends.
  reading->placed = &*pending;
  return true;
}

// Stores the text of a BitStart or BitLength; true when it is reported.
bool capture_range_number(slave_reading *reading, whole_number *number, slave_number kind) {
  *number = read_whole_number(reading->text, static_cast<size_t>(reading->text_length), reading->text_cut);
  std::optional<number_fault> fault = reading_fault(number->reading);
  if (!fault && kind == slave_number::bit_length && number->reading == number_reading::number && number->value < 1)
    fault = number_fault::below_one;
  // Done even when the new value is good, so that the complaint about an earlier one goes, and
  // before push_back, or it would remove the problem just added.
  forget_problem(reading, kind, reading->range_problems_from);
  if (!fault) return false;
  std::vector<slave_problem> &problems = reading->slaves->problems;
  problems.push_back(make_problem(*reading, kind, *fault));
  // Valid only until the vector next grows or loses an element, so the caller has to use it right
  // after this event.
  reading->placed = &problems.back();
  return true;
}

// The end of the element whose text is kept; true when a problem was added.
bool end_element_text(slave_reading *reading) {
  // The width passed on sets the limit: 65536 is out_of_range as a PhysAddr but a number as a
  // VendorId.
  switch (reading->open) {
    case slave_element::name:
      // The name is taken untrimmed, and a cut one is not reported. A Name given again replaces
      // the one before.
      reading->slaves->slaves.back().name.assign(reading->text, static_cast<size_t>(reading->text_length));
      return false;
    case slave_element::phys_addr: return capture_info_number(reading, slave_field::station, slave_number::phys_addr, 16);
    case slave_element::auto_inc_addr:
      return capture_info_number(reading, slave_field::position, slave_number::auto_inc_addr, 16);
    case slave_element::vendor_id: return capture_info_number(reading, slave_field::vendor_id, slave_number::vendor_id, 32);
    case slave_element::product_code:
      return capture_info_number(reading, slave_field::product_code, slave_number::product_code, 32);
    case slave_element::revision_no:
      return capture_info_number(reading, slave_field::revision, slave_number::revision_no, 32);
    case slave_element::serial_no: return capture_info_number(reading, slave_field::serial, slave_number::serial_no, 32);
    case slave_element::bit_start: return capture_range_number(reading, &reading->bit_start, slave_number::bit_start);
    case slave_element::bit_length: return capture_range_number(reading, &reading->bit_length, slave_number::bit_length);
    case slave_element::none: break;
  }
  return false;
}

// The end of a Send or Recv: a range when it has a BitStart at or after
// the origin and a BitLength of 1 or more. One without either number is no
// range; a number that is no number was reported at its end.
void end_range(slave_reading *reading, const read_options &options) {
  reading->in_range = false;
  const whole_number &start = reading->bit_start, &length = reading->bit_length;
  // Comes before the test of the offset, so that a range without usable numbers does not count as
  // left out.
  if (start.reading != number_reading::number || length.reading != number_reading::number || length.value < 1)
    return;
  // With an origin of 208, a BitStart of 1000 gives offset 792 and 208 gives 0, while 200 gives
  // -8, which is left out and counted.
  const int32_t offset = subtract_saturated(start.value, options.bitoffs_origin);
  if (offset < 0) {
    ++reading->slaves->ranges_left_out;
    return;
  }
  reading->slaves->slaves.back().ranges.push_back(slave_range{reading->range_kind, offset, length.value});
}

// The Info problems of the slave that ends join its range problems, all in
// document order.
void add_info_problems(slave_reading *reading) {
  std::vector<slave_problem> &problems = reading->slaves->problems;
  // The range problems of this slave lie before middle, its Info problems are added after it.
  const auto middle = static_cast<std::ptrdiff_t>(problems.size());
  for (std::optional<slave_problem> &pending : reading->info_problems) {
    if (pending) problems.push_back(std::move(*pending));
    pending.reset();
  }
  const auto before = [](const slave_problem &a, const slave_problem &b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  };
  std::sort(problems.begin() + middle, problems.end(), before);
  std::inplace_merge(problems.begin() + static_cast<std::ptrdiff_t>(reading->slave_problems_from),
                     problems.begin() + middle, problems.end(), before);
}

}  // namespace

slave_event slave_start(slave_reading *reading, const char *name, const char **attributes) {
  // Every tag empties the text, so a Name that holds ab, a child element and then cd is stored as
  // cd.
  empty_text(reading);
  // The count before this element: 0 for the root, 1 for Config, 2 for a Slave.
  const int32_t depth = reading->depth++;
  if (reading->slave_depth > 0) {
    ++reading->slave_depth;
    start_in_slave(reading, name);
    if (reading->with_startup && startup_start(&reading->startup, reading->slave_depth, name, attributes))
      return slave_event::startup_problem;
  } else if (depth == 0) {
    reading->in_root = is(name, "EtherCATConfig");
  } else if (depth == 1 && reading->in_root) {
    reading->in_config = is(name, "Config");
  } else if (depth == 2 && reading->in_config && is(name, "Slave")) {
    // Passed over as a run without slaves passes over them all.
    if (reading->slaves->slaves.size() >= max_slaves) {
      // slave_depth stays 0, so the elements inside this slave, at depth 3 or more, match no
      // branch.
      ++reading->slaves->slaves_left_out;
      return slave_event::none;
    }
    reading->slave_depth = 1;
    reading->part = slave_part::none;
    reading->in_range = false;
    reading->slave_problems_from = reading->slaves->problems.size();
    reading->slaves->slaves.emplace_back();
    // Adds the start-up record together with the slave, so that both have the same index in their
    // lists.
    if (reading->with_startup) startup_slave(&reading->startup);
  }
  return slave_event::none;
}

slave_event slave_end(slave_reading *reading, const read_options &options) {
  slave_event event = slave_event::none;
  // After the decrement this is the same number slave_start saw for the element.
  const int32_t depth = --reading->depth;
  if (reading->slave_depth > 0) {
    // Has to run before slave_depth goes down and the text is emptied, since it needs the depth
    // and the text of the element that ends.
    if (reading->with_startup &&
        startup_end(&reading->startup, reading->slave_depth, reading->text, static_cast<size_t>(reading->text_length),
                    reading->text_cut))
      event = slave_event::startup_problem;
    // The kept element ends at its own depth; its children end deeper.
    const bool range_number = reading->open == slave_element::bit_start || reading->open == slave_element::bit_length;
    if (reading->open != slave_element::none && reading->slave_depth == (range_number ? 4 : 3)) {
      if (end_element_text(reading)) event = slave_event::slave_problem;
      reading->open = slave_element::none;
    }
    // BitStart and BitLength ended one level deeper, in earlier events, so both numbers are
    // settled by now.
    if (reading->slave_depth == 3 && reading->in_range) end_range(reading, options);
    if (reading->slave_depth == 2) reading->part = slave_part::none;
    if (--reading->slave_depth == 0) add_info_problems(reading);
  }
  if (depth <= 1) reading->in_config = false;
  if (depth == 0) reading->in_root = false;
  empty_text(reading);
  return event;
}

void slave_text(slave_reading *reading, const char *characters, int length) {
  // Data bypasses the text buffer, so its length is not bound by the size of that buffer.
  if (reading->with_startup && startup_takes_data(reading->startup))
    return startup_data(&reading->startup, characters, length);
  if (!slave_wants_text(*reading)) return;
  reading->text_length = append_element_text(reading->text, reading->text_length, &reading->text_cut, characters,
                                             length);
}

void end_slaves(slave_reading *reading) {
  // A slave cut short stays in the list with what was read of it. A second call adds nothing,
  // because the pending problems were reset by the first.
  if (reading->slaves != nullptr && reading->slave_depth > 0) add_info_problems(reading);
}
