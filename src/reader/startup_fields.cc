/*
 * Turns what stands below a Slave into values of that slave's start-up record, the last one in the
 * list. Opening an element clears the working fields of startup_reading or appends a sync manager,
 * PDO or entry; each kept text then goes into whatever was opened last, and the end functions
 * store finished texts and commands. So begin_startup_record() has to run before the fields and
 * the end of the same element, and an element it answered with other must get neither. Outside
 * register commands, a number or flag that cannot be read adds a problem and counts as 0 or false.
 */
#include "reader/startup_fields.h"

#include <cstring>
#include <string>
#include <string_view>

#include "reader/slave_capture.h"
#include "reader/variable_capture.h"

namespace {

// Names and values stand by turns and a null pointer ends them, so the walk takes two at a time. A
// missing attribute gives null, unlike one with an empty text.
const char *attribute(const char **attributes, const char *name) {
  for (const char **at = attributes; at != nullptr && *at != nullptr; at += 2)
    if (std::strcmp(at[0], name) == 0) return at[1];
  return nullptr;
}

// Needs a slave in the list; the reference holds only until another is added.
slave_startup &current(startup_reading *reading) { return reading->slaves->startup.back(); }

void add_problem(startup_reading *reading, startup_fault fault, const char *element, std::string text,
                 size_t command) {
  slave_list *slaves = reading->slaves;
  // Counts every problem but stores only the first startup_problem_limit, so the count can exceed
  // the list's size.
  if (++slaves->startup_problem_count > startup_problem_limit) return;
  slaves->startup_problems.push_back(
      startup_problem{slaves->slaves.size() - 1, fault, element, std::move(text), command, 0, 0});
}

// A number of the given width, as the Info numbers are read; 0, and a
// problem, for a text that is none.
uint32_t number(startup_reading *reading, const char *element, const char *text, size_t length, bool cut, int bits,
                bool *problem, size_t command = 0) {
  // An absent text is no fault and passes without a problem. Callers give the width of the field
  // they fill, 8, 16 or 32 bits, and cast the result to it.
  const info_number read = read_info_number(text, length, cut, bits);
  if (!reading_fault(read.reading)) return read.value;
  // The problem quotes the text with its blanks. *problem is set but not cleared here, so callers
  // start it at false.
  add_problem(reading, startup_fault::not_a_number, element, std::string(text, length), command);
  *problem = true;
  return 0;
}

// 1 or true, 0 or false; false, and a problem, for another text.
bool flag(startup_reading *reading, const char *element, const char *text, size_t length, bool *problem,
          size_t command = 0) {
  size_t begin = 0, end = length;
  trim_blanks(text, &begin, &end);
  const std::string_view word(text + begin, end - begin);
  // Case counts: True is a problem, while an empty text is false without one.
  if (word == "1" || word == "true") return true;
  if (word.empty() || word == "0" || word == "false") return false;
  add_problem(reading, startup_fault::not_a_number, element, std::string(text, length), command);
  *problem = true;
  return false;
}

// The bit of a transition's name, or 0.
uint32_t transition_bit(const char *text, size_t length) {
  size_t begin = 0, end = length;
  trim_blanks(text, &begin, &end);
  const std::string_view word(text + begin, end - begin);
  // The bit follows the name's place in transition_names: index 1 gives 2, the bit that
  // end_register_command() tests.
  for (int i = 0; i < transition_count; ++i)
    if (word == transition_names[i]) return uint32_t{1} << i;
  return 0;
}

// A word outside these four becomes other and is not reported.
sm_type type_of(const char *text, size_t length) {
  size_t begin = 0, end = length;
  trim_blanks(text, &begin, &end);
  const std::string_view word(text + begin, end - begin);
  if (word == "Outputs") return sm_type::outputs;
  if (word == "Inputs") return sm_type::inputs;
  if (word == "MBoxOut") return sm_type::mbox_out;
  if (word == "MBoxIn") return sm_type::mbox_in;
  return sm_type::other;
}

// Works on the sync manager opened last. A number that fails sets its field to 0, even over an
// earlier good value.
void end_sync_manager_field(startup_reading *reading, startup_leaf field, const char *text, size_t length, bool cut) {
  sync_manager &sm = current(reading).sync_managers.back();
  bool problem = false;
  switch (field) {
    case startup_leaf::sm_type: sm.type = type_of(text, length); break;
    case startup_leaf::sm_start_address:
      sm.start_address = static_cast<uint16_t>(number(reading, "StartAddress", text, length, cut, 16, &problem));
      break;
    case startup_leaf::sm_default_size:
      sm.default_size = static_cast<uint16_t>(number(reading, "DefaultSize", text, length, cut, 16, &problem));
      break;
    case startup_leaf::sm_control_byte:
      sm.control_byte = static_cast<uint8_t>(number(reading, "ControlByte", text, length, cut, 8, &problem));
      break;
    case startup_leaf::sm_enable: sm.enable = flag(reading, "Enable", text, length, &problem); break;
    default: {
      const uint32_t pdo = number(reading, "Pdo", text, length, cut, 16, &problem);
      // number() also gives 0, with no problem, for an empty Pdo, so the reading is checked again;
      // otherwise an empty element would add a PDO of index 0.
      if (!problem && read_info_number(text, length, cut, 16).reading == number_reading::number)
        sm.pdos.push_back(static_cast<uint16_t>(pdo));
    }
  }
}

// Serves PDO and entry fields, as both belong to the last PDO. Names and data types wait in the
// reading, where a repeated element replaces the first, until end_pdo() and end_entry() keep them.
void end_pdo_field(startup_reading *reading, startup_leaf field, const char *text, size_t length, bool cut) {
  std::vector<slave_pdo> &pdos = current(reading).pdos;
  bool problem = false;
  if (pdos.empty()) return;
  slave_pdo &pdo = pdos.back();
  if (field == startup_leaf::pdo_index) pdo.index = static_cast<uint16_t>(number(reading, "Index", text, length, cut, 16, &problem));
  if (field == startup_leaf::pdo_name) reading->pdo_name.assign(text, length);
  // Only entry fields go on. The range test relies on the entry leaves standing together in
  // startup_leaf, from entry_index to entry_data_type.
  if (pdo.entries.empty() || field < startup_leaf::entry_index || field > startup_leaf::entry_data_type) return;
  pdo_entry &entry = pdo.entries.back();
  switch (field) {
    case startup_leaf::entry_index: entry.index = static_cast<uint16_t>(number(reading, "Index", text, length, cut, 16, &problem)); break;
    case startup_leaf::entry_subindex:
      entry.subindex = static_cast<uint8_t>(number(reading, "SubIndex", text, length, cut, 8, &problem));
      break;
    case startup_leaf::entry_bit_length:
      entry.bit_length = static_cast<uint16_t>(number(reading, "BitLen", text, length, cut, 16, &problem));
      break;
    case startup_leaf::entry_name: reading->entry_name.assign(text, length); break;
    default: reading->entry_data_type.assign(text, length); break;
  }
}

// Fills the command held in the reading, which joins the slave's list only in end_coe_command().
void end_coe_field(startup_reading *reading, startup_leaf field, const char *text, size_t length, bool cut) {
  coe_command &command = reading->command;
  const size_t seen = reading->commands_seen;
  bool problem = false;
  switch (field) {
    case startup_leaf::coe_transition:
      // Several Transition elements add up: names at index 1 and 3 give 2 | 8 = 10. An unknown
      // name adds a problem but does not drop the command.
      if (const uint32_t bit = transition_bit(text, length)) {
        command.transitions |= bit;
      } else {
        add_problem(reading, startup_fault::unknown_transition, "Transition", std::string(text, length), seen);
        problem = true;
      }
      break;
    case startup_leaf::coe_ccs: command.ccs = static_cast<uint8_t>(number(reading, "Ccs", text, length, cut, 8, &problem, seen)); break;
    case startup_leaf::coe_index:
      command.index = static_cast<uint16_t>(number(reading, "Index", text, length, cut, 16, &problem, seen));
      // Set even when the text was no number: that has its own problem, and no_index would be a
      // second one for the same element.
      reading->command_index = true;
      break;
    case startup_leaf::coe_subindex:
      command.subindex = static_cast<uint8_t>(number(reading, "SubIndex", text, length, cut, 8, &problem, seen));
      break;
    case startup_leaf::coe_timeout: command.timeout_ms = number(reading, "Timeout", text, length, cut, 32, &problem, seen); break;
    case startup_leaf::coe_comment: reading->comment.assign(text, length); break;
    default: break;  // Data is decoded as it arrives
  }
}

// Adds no problems: an unknown transition gives no bit and an unreadable address becomes 0, so the
// command simply fails the tests in end_register_command().
void end_register_field(startup_reading *reading, startup_leaf field, const char *text, size_t length, bool cut) {
  if (field == startup_leaf::register_transition) reading->register_transitions |= transition_bit(text, length);
  if (field == startup_leaf::register_ado) {
    const info_number ado = read_info_number(text, length, cut, 16);
    reading->register_ado = ado.reading == number_reading::number ? ado.value : 0;
  }
  if (field == startup_leaf::register_data) reading->register_data.assign(text, length);
}

void end_clock_field(startup_reading *reading, startup_leaf field, const char *text, size_t length, bool cut) {
  distributed_clock &clock = current(reading).clock;
  bool problem = false;
  switch (field) {
    case startup_leaf::clock_reference: clock.reference_clock = flag(reading, "ReferenceClock", text, length, &problem); break;
    case startup_leaf::clock_cycle_time0: clock.cycle_time0 = number(reading, "CycleTime0", text, length, cut, 32, &problem); break;
    case startup_leaf::clock_cycle_time1: clock.cycle_time1 = number(reading, "CycleTime1", text, length, cut, 32, &problem); break;
    default:
      // The cast reads the 32 bits as signed, so a value of 4294967295 would become -1.
      clock.shift_time = static_cast<int32_t>(number(reading, "ShiftTime", text, length, cut, 32, &problem));
      break;
  }
}

}  // namespace

// Stands outside the unnamed namespaces because the header declares it.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// A sync manager given again counts by its last element, as a repeated
// field does.
void begin_sync_manager(startup_reading *reading, const char *name, const char **attributes) {
  std::vector<sync_manager> &managers = current(reading).sync_managers;
  // Sm3 gives 3. The local hides the function number() from here on.
  const auto number = static_cast<uint8_t>(name[2] - '0');
  // At most one element can match, since each new one removes its forerunner, so the step past an
  // erased place misses nothing. The new one goes last, which keeps back() the one being read.
  for (size_t m = 0; m < managers.size(); ++m)
    if (managers[m].number == number) managers.erase(managers.begin() + static_cast<std::ptrdiff_t>(m));
  managers.push_back(sync_manager{number, {}, 0, 0, 0, false, {}});
  // A Type element inside the sync manager replaces this value later.
  if (const char *type = attribute(attributes, "Type")) managers.back().type = type_of(type, std::strlen(type));
}

// TxPdo is an input, RxPdo an output. A PDO past the limit is counted but not appended.
startup_element begin_pdo(startup_reading *reading, const char *name, const char **attributes) {
  const bool input = name[0] == 'T';
  reading->entries_begun = 0;
  // Each direction has its own limit, and only the first PDO over it adds a problem, however many
  // follow.
  if (++reading->pdos_begun[input ? 1 : 0] > most_pdos) {
    if (reading->pdos_begun[input ? 1 : 0] == most_pdos + 1) add_problem(reading, startup_fault::too_many_pdos, name, {}, 0);
    return startup_element::other;
  }
  std::vector<slave_pdo> &pdos = current(reading).pdos;
  pdos.push_back(slave_pdo{input ? direction::input : direction::output, false, 0, 0, {}, {}});
  reading->pdo_name.clear();
  // assigned stays false without an Sm attribute or when number() finds a problem, which tells
  // such a PDO from one on sync manager 0.
  if (const char *sm = attribute(attributes, "Sm")) {
    bool problem = false;
    const uint32_t value = number(reading, "Sm", sm, std::strlen(sm), false, 8, &problem);
    pdos.back().assigned = !problem;
    pdos.back().sm = static_cast<uint8_t>(value);
  }
  return startup_element::pdo;
}

// begin_pdo() set the count to 0, so the limit holds for each PDO by itself.
startup_element begin_entry(startup_reading *reading) {
  if (++reading->entries_begun > most_pdo_entries) {
    if (reading->entries_begun == most_pdo_entries + 1) add_problem(reading, startup_fault::too_many_entries, "Entry", {}, 0);
    return startup_element::other;
  }
  current(reading).pdos.back().entries.emplace_back();
  reading->entry_name.clear();
  reading->entry_data_type.clear();
  return startup_element::entry;
}

}  // namespace

startup_element begin_startup_record(startup_reading *reading, startup_element kind, const char *name,
                                     const char **attributes) {
  slave_startup &startup = current(reading);
  bool problem = false;
  if (kind == startup_element::sync_manager) {
    begin_sync_manager(reading, name, attributes);
  } else if (kind == startup_element::pdo) {
    return begin_pdo(reading, name, attributes);
  } else if (kind == startup_element::entry) {
    return begin_entry(reading);
  } else if (kind == startup_element::coe_command) {
    // Nothing may carry over from the command before. The count rises before CompleteAccess is
    // read, so that a problem there has this command's number; pending starts at -1 because 0 is a
    // real digit.
    reading->command = coe_command{};
    reading->comment.clear();
    reading->command_index = false;
    ++reading->commands_seen;
    reading->data = hex_reading{{}, 0, -1, false, false};
    if (const char *complete = attribute(attributes, "CompleteAccess"))
      reading->command.complete_access =
          flag(reading, "CompleteAccess", complete, std::strlen(complete), &problem, reading->commands_seen);
  } else if (kind == startup_element::register_command) {
    // activation_found is not cleared here: it belongs to the slave, not to one command.
    reading->register_transitions = 0;
    reading->register_ado = 0;
    reading->register_data.clear();
  } else if (kind == startup_element::clock) {
    startup.clock.present = true;
  }
  return kind;
}

void end_startup_field(startup_reading *reading, startup_element kind, startup_leaf field, const char *text,
                       size_t length, bool cut) {
  switch (kind) {
    case startup_element::sync_manager_field: end_sync_manager_field(reading, field, text, length, cut); break;
    case startup_element::pdo_field:
    case startup_element::entry_field: end_pdo_field(reading, field, text, length, cut); break;
    case startup_element::coe_field: end_coe_field(reading, field, text, length, cut); break;
    case startup_element::register_field: end_register_field(reading, field, text, length, cut); break;
    case startup_element::clock_field: end_clock_field(reading, field, text, length, cut); break;
    default: break;
  }
}

void end_coe_command(startup_reading *reading) {
  const size_t seen = reading->commands_seen;
  hex_reading &data = reading->data;
  // A first digit without its second is half a byte: three digits give one byte and a fault.
  if (data.pending >= 0) data.fault = true;
  // The first test that fails gives the only problem. The length test takes count, since bytes
  // stops growing at most_command_bytes + 1.
  if (!reading->command_index) {
    add_problem(reading, startup_fault::no_index, "Index", {}, seen);
  } else if (data.fault) {
    add_problem(reading, startup_fault::not_hexadecimal, "Data", {}, seen);
  } else if (data.count > most_command_bytes) {
    add_problem(reading, startup_fault::too_long, "Data", std::to_string(data.count), seen);
  } else {
    text_store *texts = &reading->slaves->startup_texts;
    // Both texts are set before the command is appended, because the list gets a copy.
    reading->command.data = keep_text(texts, data.bytes);
    reading->command.comment = keep_text(texts, reading->comment);
    current(reading).commands.push_back(reading->command);
  }
}

// For a PDO that begin_pdo() refused, this would rename the one before it.
void end_pdo(startup_reading *reading) {
  current(reading).pdos.back().name = keep_text(&reading->slaves->startup_texts, reading->pdo_name);
}

void end_entry(startup_reading *reading) {
  pdo_entry &entry = current(reading).pdos.back().entries.back();
  entry.name = keep_text(&reading->slaves->startup_texts, reading->entry_name);
  entry.data_type = keep_text(&reading->slaves->startup_texts, reading->entry_data_type);
}

void end_register_command(startup_reading *reading) {
  const std::string &text = reading->register_data;
  size_t begin = 0, end = text.size();
  trim_blanks(text.data(), &begin, &end);
  // Needs the transition at bit 1, address 0x0980 and exactly four characters, the digits of two
  // bytes. Commands that differ are passed over without a problem.
  if (reading->activation_found || (reading->register_transitions & 2u) == 0 || reading->register_ado != 0x0980 ||
      end - begin != 4)
    return;
  // The digits are checked before activation_found is set, so a bad text leaves the place to a
  // later command.
  int digits[4];
  for (size_t i = 0; i < 4; ++i)
    if ((digits[i] = hex_value(text[begin + i])) < 0) return;
  reading->activation_found = true;
  // The first byte is the low one: 0103 gives 0x01 | 0x03 << 8 = 0x0301.
  current(reading).clock.assign_activate =
      static_cast<uint16_t>((digits[0] << 4 | digits[1]) | (digits[2] << 4 | digits[3]) << 8);
}
