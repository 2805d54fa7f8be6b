#include "driver/run_reports.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/startup_reports.h"
#include "writer/c_literal.h"
#include "writer/name_identifiers.h"
#include "writer/slave_layout.h"

[[gnu::format(printf, 4, 5)]] void warn_at(run_messages *messages, unsigned long line_number,
                                           unsigned long column, const char *format, ...) {
  ++messages->warnings;
  if (messages->line.strict && line_number > 0)
    std::fprintf(stderr, "%s:%lu:%lu: warning: ", messages->line.config_path, line_number, column);
  else
    std::fputs("pidefgen: warning: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  if (messages->kept == nullptr) {
    std::vfprintf(stderr, format, arguments);
  } else {
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    std::fputs(text.c_str(), stderr);
    messages->kept->push_back(std::move(text));
  }
  va_end(arguments);
  std::fputc('\n', stderr);
}

// A text of the configuration as a message shows it: control bytes
// escaped, and cut at a character boundary after about 40 bytes.
std::string shown(std::string_view text) {
  const size_t length = utf8_cut_length(text, 40);
  if (length == text.size()) return c_literal(text);
  std::string literal = c_literal(text.substr(0, length));
  return literal.insert(literal.size() - 1, "...");
}

std::string slave_named(const slave_list &slaves, size_t k) {
  return "slave " + std::to_string(k) + " " + shown(slaves.slaves[k].name);
}

std::string quoted(std::string_view text) {
  std::string literal = shown(text);
  return "'" + literal.substr(1, literal.size() - 2) + "'";
}

// Kept from pidefgen 1.1: the lines on standard output, printed as the
// reader meets them.
void print_path_fault(void * /*context*/, path_fault fault) { std::fputs(path_fault_message(fault), stdout); }

void report_path_notices(const read_result &read, run_messages *messages) {
  messages->warnings += static_cast<int64_t>(read.path_notice_count);
  if (messages->kept == nullptr) return;
  uint64_t listed = 0;
  for (const path_notice &notice : read.path_notices) {
    const char *message = path_fault_message(notice.fault);
    for (uint32_t i = 0; i < notice.count; ++i) messages->kept->emplace_back(message, std::strcspn(message, "\n"));
    listed += notice.count;
  }
  if (read.path_notice_count > listed)
    messages->kept->push_back(std::to_string(read.path_notice_count - listed) + " more path messages are not listed");
}

namespace {

// A configuration read to its end that holds no process image: most
// likely another kind of file. An XML name holds no blank, quote or control
// byte, so the root's name is shown as it is.
void warn_no_process_image(const read_result &read, run_messages *messages) {
  const char *config = messages->line.config_path;
  if (read.root_name == "EncryptedEtherCATConfig")
    warn_at(messages, 0, 0, "%s is encrypted; export the configuration unencrypted", config);
  else if (read.root_name != "EtherCATConfig")
    warn_at(messages, 0, 0, "%s is not a network configuration (root element %s)", config,
            read.root_name.c_str());
  else
    warn_at(messages, 0, 0, "no process image found in %s", config);
}

}  // namespace

// Prints what went wrong while reading; returns false when the reading
// ended before the end of the configuration. A run out of memory has ended
// before it comes here.
bool report_reading(const read_result &read, run_messages *messages) {
  const char *config = messages->line.config_path;
  if (read.status == read_status::complete) {
    if (!read.process_image_seen) warn_no_process_image(read, messages);
    return true;
  }
  if (read.status == read_status::parse_failed) {
    if (messages->line.strict)
      std::fprintf(stderr, "%s:%lu:%lu: error: %s\n", config, read.parse_line, read.parse_column,
                   read.parse_message);
    else  // Kept from pidefgen 1.1: Expat's message and the line, without prefix.
      std::fprintf(stderr, "%s at line %lu\n", read.parse_message, read.parse_line);
  } else {
    std::fprintf(stderr, "pidefgen: cannot %s %s: %s\n", read.status == read_status::open_failed ? "open" : "read",
                 config, std::strerror(read.error_number));
  }
  return false;
}

namespace {

const char *direction_word(direction kind) { return kind == direction::input ? "input" : "output"; }

// What is wrong with a number's text.
const char *fault_text(number_fault fault) {
  switch (fault) {
    case number_fault::out_of_range: return "is outside the range of a 32-bit number";
    case number_fault::too_long: return "is longer than 1023 bytes";
    case number_fault::below_one: return "is below 1";
    case number_fault::not_whole: break;
  }
  return "is not a whole number";
}

}  // namespace

// BitSize and BitOffs texts that are no number.
void report_number_problems(const variable_list &list, run_messages *messages) {
  for (const number_problem &problem : list.number_problems) {
    const bool offs = problem.field == number_field::bit_offs;
    const char *what = fault_text(problem.fault);
    const std::string name(problem.name, 0, cut_name_length(problem.name));
    warn_at(messages, problem.line, problem.column, "%s %s: %s %s %s; the variable %s", direction_word(problem.kind),
            shown(name).c_str(), offs ? "BitOffs" : "BitSize", quoted(problem.text).c_str(), what,
            offs ? "is left out" : "gets no length");
  }
}

namespace {

// The hint after a line of things left out below the origin.
const char *origin_hint(int32_t origin) {
  return origin == default_bitoffs_origin
             ? " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())"
             : "";
}

void warn_left_out(int count, const char *kind, run_messages *messages) {
  if (count == 0) return;
  const int32_t origin = messages->line.reading.bitoffs_origin;
  warn_at(messages, 0, 0, "%d %s variable%s left out: BitOffs missing or below %ld%s", count, kind,
          count == 1 ? "" : "s", static_cast<long>(origin), origin_hint(origin));
}

}  // namespace

// The numbers of the slaves that are no number.
void report_slave_problems(const slave_list &slaves, run_messages *messages) {
  static const char *const element_names[] = {"PhysAddr",   "AutoIncAddr", "VendorId", "ProductCode",
                                              "RevisionNo", "SerialNo",    "BitStart", "BitLength"};
  for (const slave_problem &problem : slaves.problems) {
    const bool range = problem.element == slave_number::bit_start || problem.element == slave_number::bit_length;
    const bool address = problem.element == slave_number::phys_addr || problem.element == slave_number::auto_inc_addr;
    const char *what = fault_text(problem.fault);
    if (!range && problem.fault == number_fault::not_whole) what = "is not a number";
    if (address && problem.fault == number_fault::out_of_range) what = "is outside the range of a 16-bit number";
    warn_at(messages, problem.line, problem.column, "%s: %s %s %s; %s", slave_named(slaves, problem.slave).c_str(),
            element_names[static_cast<int>(problem.element)], quoted(problem.text).c_str(), what,
            range ? "the range is left out" : "the field counts as missing");
  }
  if (slaves.slaves_left_out > 0)
    warn_at(messages, 0, 0, "more than %lu slaves: the rest are left out", static_cast<unsigned long>(max_slaves));
}

namespace {

// Two slaves at one position or station address, and variables that run
// past their slave's range.
void report_slaves(const variable_list &list, const slave_layout &layout, run_messages *messages) {
  const slave_list &slaves = *layout.slaves;
  for (const slave_clash &clash : layout.clashes) {
    const bool position = clash.field == slave_field::position;
    warn_at(messages, 0, 0, "%s and %s both have %s %lu", slave_named(slaves, clash.first).c_str(),
            slave_named(slaves, clash.second).c_str(), position ? "position" : "station address",
            static_cast<unsigned long>(slaves.slaves[clash.first][clash.field]));
  }
  for (const range_overrun &overrun : layout.overruns) {
    const process_variable &variable = list.variables[overrun.variable];
    const variable_place &place = layout.places[overrun.variable];
    const char *kind = direction_word(variable.kind);
    const int64_t start = int64_t{variable.bit_offset} - place.offset;
    warn_at(messages, 0, 0, "%s %ld %s (bits %ld to %lld) ends past %s range %ld of %s (bits %lld to %lld)", kind,
            static_cast<long>(overrun.number), shown(variable_name(variable)).c_str(),
            static_cast<long>(variable.bit_offset),
            static_cast<long long>(int64_t{variable.bit_offset} + variable.bit_length - 1), kind,
            static_cast<long>(place.range), slave_named(slaves, static_cast<size_t>(place.slave)).c_str(),
            static_cast<long long>(start), static_cast<long long>(start + place.range_length - 1));
  }
}

void warn_ranges_left_out(const slave_list &slaves, run_messages *messages) {
  const int count = slaves.ranges_left_out;
  if (count == 0) return;
  const int32_t origin = messages->line.reading.bitoffs_origin;
  warn_at(messages, 0, 0, "%d slave range%s left out: BitStart below %ld%s", count, count == 1 ? "" : "s",
          static_cast<long>(origin), origin_hint(origin));
}

// Variables whose names give no identifier, or one that other variables'
// names give too, get no names: one line for each such variable, and one
// for each identifier that several give.
void warn_unnamed(const variable_list &list, const name_identifiers &names, run_messages *messages) {
  for (const unnamed_variable &unnamed : names.unnamed)
    warn_at(messages, 0, 0, "%s %ld %s gets no names: its name has no letter or digit for an identifier",
            direction_word(unnamed.kind), static_cast<long>(unnamed.number),
            c_literal(list.names[unnamed.index].name()).c_str());
  for (const name_collision &collision : names.collisions) {
    const char *kind = direction_word(collision.kind);
    const std::string name =
        messages->line.naming.upper + (collision.kind == direction::input ? "_IN_" : "_OUT_") + collision.identifier;
    const std::string first = c_literal(list.names[collision.first].name());
    const std::string second = c_literal(list.names[collision.second].name());
    if (collision.count == 2)
      warn_at(messages, 0, 0, "%s %ld %s and %s %ld %s both give the name %s; neither gets names", kind,
              static_cast<long>(collision.first_number), first.c_str(), kind,
              static_cast<long>(collision.second_number), second.c_str(), name.c_str());
    else
      // %lu, not %zu: the C runtime of the Windows program may not know it.
      warn_at(messages, 0, 0, "%lu names give the name %s, %s %ld %s and %s %ld %s among them; none gets names",
              static_cast<unsigned long>(collision.count), name.c_str(), kind, static_cast<long>(collision.first_number), first.c_str(), kind,
              static_cast<long>(collision.second_number), second.c_str());
  }
}

// Read with an origin below the default, a configuration whose variables
// all lie at 208 or more most likely counts from the frame, as by default.
void warn_origin(const variable_list &list, run_messages *messages) {
  const int32_t origin = messages->line.reading.bitoffs_origin;
  if (origin >= default_bitoffs_origin || list.variables.empty()) return;
  for (const process_variable &variable : list.variables)
    if (int64_t{variable.bit_offset} + origin < default_bitoffs_origin) return;
  warn_at(messages, 0, 0, "every variable in %s is at BitOffs %ld or more: it may count BitOffs from %ld",
          messages->line.config_path, static_cast<long>(default_bitoffs_origin),
          static_cast<long>(default_bitoffs_origin));
}

// Sets of alike slaves whose member names do not each give an identifier of
// their own: they make no group.
void warn_unnamed_groups(const slave_groups &groups, const slave_list &slaves, run_messages *messages) {
  for (const unnamed_group &unnamed : groups.unnamed) {
    const std::string first = slave_named(slaves, unnamed.first_slave);
    if (unnamed.second.empty())
      warn_at(messages, 0, 0, "the %lu alike slaves from %s make no group: member %s has no letter or digit for a name",
              static_cast<unsigned long>(unnamed.slave_count), first.c_str(), shown(unnamed.first).c_str());
    else
      warn_at(messages, 0, 0, "the %lu alike slaves from %s make no group: members %s and %s both give the name %s",
              static_cast<unsigned long>(unnamed.slave_count), first.c_str(), shown(unnamed.first).c_str(),
              shown(unnamed.second).c_str(), unnamed.identifier.c_str());
  }
}

}  // namespace

void report_list(const variable_list &list, const header_content &content, run_messages *messages) {
  warn_left_out(list.inputs_left_out, "input", messages);
  warn_left_out(list.outputs_left_out, "output", messages);
  if (content.slaves != nullptr) warn_ranges_left_out(*content.slaves->slaves, messages);
  if (content.names != nullptr) warn_unnamed(list, *content.names, messages);
  if (content.slaves != nullptr) report_slaves(list, *content.slaves, messages);
  if (content.startup != nullptr) report_startup_layout(list, *content.slaves, *content.startup, messages);
  if (content.groups != nullptr) warn_unnamed_groups(*content.groups, *content.slaves->slaves, messages);
  warn_origin(list, messages);
}

