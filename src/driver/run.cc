#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_checks.h"
#include "driver/header_replacement.h"
#include "driver/run_reports.h"
#include "driver/startup_reports.h"
#include "model/slave_list.h"
#include "model/stdio_file.h"
#include "model/variable_list.h"
#include "reader/config_reader.h"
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
    "  --groups               also every set of alike slaves as an array, with functions over\n"
    "                         slave i of the set (implies --slaves, and --access for a header)\n"
    "  --startup              also each slave's sync managers, PDOs, CoE start-up commands and\n"
    "                         distributed clocks, for a master that reads no configuration\n"
    "                         (implies --slaves)\n"
    "  --self-contained       a header for new projects: no ECAT_OFF_LEN objects, nothing to\n"
    "                         define before it, no warning to silence, and the guard\n"
    "                         ECAT_PROCESS_IMAGE_H\n"
    "  --format=FORMAT        what the second path receives: header (the default), or json or csv,\n"
    "                         every variable with its place, type and slave, for other tools;\n"
    "                         these two are written whole or not at all, and refuse the\n"
    "                         options that shape only a header\n"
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
  facts.groups = content.groups;
  facts.startup = content.startup;
  facts.generator = generator;
  facts.configuration = line.config_path;
  facts.bitoffs_origin = line.reading.bitoffs_origin;
  facts.warnings = messages->kept;
  const bool json = line.format == output_format::json;
  return finish_whole(line, read_whole, [&](FILE *file) {
    return json ? write_json_listing(file, facts) : write_csv_listing(file, facts);
  }, messages);
}

// What a run makes of the configuration: the lists read, and what the
// header or the listing names of them. Not moved once made: the content
// points into it.
struct run_facts {
  variable_list list;
  slave_list slaves;
  name_identifiers identifiers;
  slave_layout layout;
  slave_groups groups;
  startup_layout startup;
  header_content content;
};

// Names the variables and lays them out in the slaves, as the command line
// asks. Done before any output is opened, so that running out of memory
// here leaves an existing one alone too.
void name_and_lay_out(const command_line &line, run_facts *facts) {
  header_content &content = facts->content;
  content.naming = line.naming;
  content.access = line.access;
  content.self_contained = line.self_contained;
  if (line.self_contained) content.naming.guard = content.naming.upper + "_PROCESS_IMAGE_H";
  if (line.reading.with_names) {
    facts->identifiers = name_variables(facts->list);
    content.names = &facts->identifiers;
  }
  if (line.slaves) {
    // The slaves' identifiers are the header's alone.
    const bool slave_identifiers = line.reading.with_names && line.format == output_format::header;
    facts->layout = lay_out_slaves(facts->list, facts->slaves, slave_identifiers);
    content.slaves = &facts->layout;
  }
  if (line.groups) {
    facts->groups = group_slaves(facts->list, facts->layout);
    content.groups = &facts->groups;
  }
  if (line.reading.with_startup) {
    facts->startup = lay_out_startup(facts->list, facts->layout);
    content.startup = &facts->startup;
  }
}

// Writes the header, the JSON or the CSV, and the warnings about what was
// read: after the header in a plain run, before the output otherwise.
int write_output(const command_line &line, bool read_whole, const run_facts &facts, run_messages *messages) {
  const variable_list &list = facts.list;
  const header_content &content = facts.content;
  if (line.format != output_format::header) return finish_listing(line, read_whole, list, content, messages);
  if (line.strict) {
    report_list(list, content, messages);
    return finish_whole(line, read_whole, [&](FILE *file) { return write_header(file, list, content); }, messages);
  }
  // The header is written also after a failed read, with what was read.
  if (int error = write_header_file(line.header_path, list, content)) {
    std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", line.header_path, std::strerror(error));
    return -1;
  }
  report_list(list, content, messages);
  return read_whole ? 0 : -1;
}

int generate(const command_line &line) {
  run_facts facts;
  read_options reading = line.reading;
  reading.path_fault_seen = print_path_fault;
  read_result read = read_config_file(line.config_path, reading, &facts.list, line.slaves ? &facts.slaves : nullptr);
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
  report_number_problems(facts.list, &messages);
  report_slave_problems(facts.slaves, &messages);
  report_startup_problems(facts.slaves, &messages);
  name_and_lay_out(line, &facts);
  return write_output(line, read_whole, facts, &messages);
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
