#include "driver/run.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_checks.h"
#include "driver/header_replacement.h"
#include "model/slave_list.h"
#include "model/stdio_file.h"
#include "model/variable_list.h"
#include "reader/config_reader.h"
#include "writer/c_literal.h"
#include "writer/csv_listing.h"
#include "writer/header_writer.h"
#include "writer/json_listing.h"
#include "writer/listing.h"
#include "writer/name_identifiers.h"
#include "writer/slave_layout.h"

// Kept from pidefgen 1.1: the usage text, byte for byte, on standard output.
static const char usage_text[] =
    " pidefgen v1.1 Q.Varn\n"
    "  usage: pidefgen <xmlfile.xml> <headerfile.h>\n"
    "        generates a C/C++-headerfile name <headerfile>.h \n"
    "        out of the <xmlfile.xml> \n"
    "        in which the EtherCAT Input/Output Variablenames\n"
    "        are listed as #defines\n";

// What --help adds after the usage text.
static const char options_text[] =
    "\n"
    "options, before, between or after the two paths:\n"
    "  --bitoffs-origin=BITS  the BitOffs value that becomes bit offset 0 (default 208;\n"
    "                         0 for a configuration that counts from the process image)\n"
    "  --names                also give every variable by name and by type, and list them all\n"
    "  --access               also a typed get and set function for every named variable\n"
    "                         (implies --names)\n"
    "  --slaves               also every slave's identity and process data ranges, and functions\n"
    "                         that check the slaves found on the bus against them\n"
    "  --strict               fail on every warning, and replace the header whole or not at all\n"
    "  --prefix=NAME          NAME instead of ECAT and ecat in the header's names, and the guard\n"
    "                         NAME_PROCESS_IMAGE_H, so that two headers go into one program\n"
    "  --format=FORMAT        what the second path receives: header (the default), or json or csv,\n"
    "                         every variable with its place, type and slave, for other tools;\n"
    "                         these two are written whole or not at all, and refuse --names,\n"
    "                         --access and --prefix\n"
    "  -h, --help             print this help\n"
    "  --version              print the version\n"
    "  --                     end the options: every argument after it is a path\n"
    "\n"
    "exit status: 0 when the output was written; 255 (-1) for the usage text, an error,\n"
    "or a warning with --strict\n"
    "\n"
    "See pidefgen(1).\n";

// Kept from pidefgen 1.1: the out-of-memory message on standard output.
static const char out_of_memory_text[] = "new alloc space error no room!!!\n";

namespace {

// The messages of one run. Counts the warnings, which --strict makes
// failures, and names the configuration and the place in it where --strict
// asks for the form that compilers and editors match.
struct run_messages {
  const command_line &line;
  int warnings = 0;
  // The warnings' texts, for the JSON output; kept only for it.
  std::vector<std::string> *kept = nullptr;
};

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

// The same, in single quotes.
std::string quoted(std::string_view text) {
  std::string literal = shown(text);
  return "'" + literal.substr(1, literal.size() - 2) + "'";
}

// Elements nested deeper than the element path can follow: their variables
// are lost. Kept from pidefgen 1.1: the lines on standard output.
void report_path_notices(const read_result &read, run_messages *messages) {
  for (const path_notice &notice : read.path_notices) {
    const char *message = path_fault_message(notice.fault);
    for (uint32_t i = 0; i < notice.count; ++i) {
      std::fputs(message, stdout);
      if (messages->kept != nullptr) messages->kept->emplace_back(message, std::strcspn(message, "\n"));
    }
    messages->warnings += static_cast<int>(notice.count);
  }
}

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

// A slave as messages name it: its number and its name.
std::string slave_named(const slave_list &slaves, size_t k) {
  return "slave " + std::to_string(k) + " " + shown(slaves.slaves[k].name);
}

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
}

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

// The warnings that come after the header is written in a plain run.
void report_list(const variable_list &list, const header_content &content, run_messages *messages) {
  warn_left_out(list.inputs_left_out, "input", messages);
  warn_left_out(list.outputs_left_out, "output", messages);
  if (content.slaves != nullptr) warn_ranges_left_out(*content.slaves->slaves, messages);
  if (content.names != nullptr) warn_unnamed(list, *content.names, messages);
  if (content.slaves != nullptr) report_slaves(list, *content.slaves, messages);
  warn_origin(list, messages);
}

// --strict, and the JSON and CSV outputs: the output is written only after
// a run without error, and without warning with --strict, and then whole
// or not at all.
int finish_whole(const command_line &line, bool read_whole, const output_writing &write, run_messages *messages) {
  if (read_whole && (!line.strict || messages->warnings == 0)) {
    if (int error = replace_output_file(line.header_path, write, line.format == output_format::header)) {
      std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", line.header_path, std::strerror(error));
      return -1;
    }
    return 0;
  }
  std::string why;
  if (!read_whole) why = std::string(line.config_path) + " could not be read";
  if (line.strict && messages->warnings > 0)
    why += (why.empty() ? "" : ", and ") + std::to_string(messages->warnings) +
           (messages->warnings == 1 ? " warning" : " warnings") + " with --strict";
  std::fprintf(stderr, "pidefgen: %s not written: %s\n", line.header_path, why.c_str());
  return -1;
}

// The JSON or CSV output of what was read, after every warning, which the
// JSON holds.
int finish_listing(const command_line &line, bool read_whole, const variable_list &list,
                   const header_content &content, run_messages *messages) {
  report_list(list, content, messages);
  const std::string generator = std::string("pidefgen ") + PIDEFGEN_VERSION;
  listing facts;
  facts.list = &list;
  facts.names = content.names;
  facts.slaves = content.slaves;
  facts.generator = generator;
  facts.configuration = line.config_path;
  facts.bitoffs_origin = line.reading.bitoffs_origin;
  facts.warnings = messages->kept;
  const bool json = line.format == output_format::json;
  return finish_whole(line, read_whole, [&](FILE *file) {
    return json ? write_json_listing(file, facts) : write_csv_listing(file, facts);
  }, messages);
}

int generate(const command_line &line) {
  variable_list list;
  slave_list slaves;
  read_result read = read_config_file(line.config_path, line.reading, &list, line.slaves ? &slaves : nullptr);
  std::vector<std::string> warning_texts;
  run_messages messages{line};
  if (line.format == output_format::json) messages.kept = &warning_texts;
  report_path_notices(read, &messages);
  // A run out of memory writes nothing: an existing header stays as it was.
  if (read.status == read_status::out_of_memory) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
  const bool read_whole = report_reading(read, &messages);
  report_number_problems(list, &messages);
  report_slave_problems(slaves, &messages);
  // Named before the header is opened, so that running out of memory here
  // leaves it alone too.
  name_identifiers identifiers;
  header_content content;
  content.naming = line.naming;
  content.access = line.access;
  if (line.reading.with_names) {
    identifiers = name_variables(list);
    content.names = &identifiers;
  }
  slave_layout layout;
  if (line.slaves) {
    // The slaves' identifiers are the header's alone.
    const bool slave_identifiers = line.reading.with_names && line.format == output_format::header;
    layout = lay_out_slaves(list, slaves, slave_identifiers);
    content.slaves = &layout;
  }
  if (line.format != output_format::header) return finish_listing(line, read_whole, list, content, &messages);
  if (line.strict) {
    report_list(list, content, &messages);
    return finish_whole(line, read_whole, [&](FILE *file) { return write_header(file, list, content); },
                        &messages);
  }
  // The header is written also after a failed read, with what was read.
  if (int error = write_header_file(line.header_path, list, content)) {
    std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", line.header_path, std::strerror(error));
    return -1;
  }
  report_list(list, content, &messages);
  return read_whole ? 0 : -1;
}

// Prints text on standard output for --help and --version; a failed write
// is a failed run.
int print_and_flush(const std::string &text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "pidefgen: cannot write standard output: %s\n", std::strerror(error_number_or_eio()));
    return -1;
  }
  return 0;
}

}  // namespace

int run_pidefgen(int argc, char **argv) {
  command_line line = parse_command_line(argc, argv);
  switch (line.what) {
    case command::help:
      return print_and_flush(std::string(usage_text) + options_text);
    case command::version:
      return print_and_flush(std::string("pidefgen ") + PIDEFGEN_VERSION + "\n");
    case command::unknown:
      std::fprintf(stderr, "pidefgen: %s\n", line.error.c_str());
      std::fputs(usage_text, stdout);
      return -1;
    case command::invalid:
      std::fprintf(stderr, "pidefgen: %s\n", line.error.c_str());
      return -1;
    case command::usage:
      // Kept from pidefgen 1.1: status -1 (255) after the usage text.
      std::fputs(usage_text, stdout);
      return -1;
    case command::generate:
      break;
  }
  if (names_same_file(line.config_path, line.header_path)) {
    std::fprintf(stderr, "pidefgen: %s: the header would overwrite the configuration file\n",
                 line.header_path);
    return -1;
  }
  // Swapped arguments would otherwise turn the configuration into a header.
  if (looks_like_xml(line.header_path)) {
    std::fprintf(stderr, "pidefgen: %s: refusing to overwrite a file that looks like XML\n",
                 line.header_path);
    return -1;
  }
  try {
    return generate(line);
  } catch (const std::bad_alloc &) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
}
