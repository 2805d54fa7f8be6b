// The command line: the configuration and the header, with options before,
// between or after them.
#ifndef PIDEFGEN_DRIVER_COMMAND_LINE_H
#define PIDEFGEN_DRIVER_COMMAND_LINE_H

#include <cstdint>
#include <string>

#include "reader/read_options.h"
#include "writer/header_naming.h"

enum class command {
  generate,  // read config_path, write header_path
  help,      // -h, --help: the usage text, status 0
  version,   // --version
  usage,     // not two paths: the usage text, status 255
  unknown,   // an unknown option: error, then the usage text, status 255
  invalid,   // an option with a wrong value: error, status 255
};

// What the second path receives.
enum class output_format { header, json, csv };

struct command_line {
  command what = command::usage;
  const char *config_path = nullptr;
  const char *header_path = nullptr;
  read_options reading;  // with_names: --names, the header also lists the variables by name
  bool strict = false;   // --strict: every warning fails the run, and the header is replaced whole or not at all
  header_naming naming;  // --prefix: the names of the header's macros, objects and guard
  bool access = false;   // --access: typed get and set functions; implies --names
  bool slaves = false;   // --slaves: the slaves' identities and ranges
  bool self_contained = false;  // --self-contained: no objects, nothing to define first, a guard of its own
  bool groups = false;   // --groups: alike slaves as arrays; implies --slaves, and --access for a header
  // --startup: each slave's sync managers, PDOs, CoE start-up commands and
  // clocks (reading.with_startup); implies --slaves.
  bool startup = false;
  output_format format = output_format::header;  // --format; json and csv read the names and the slaves
  const char *header_option = nullptr;  // the first option that shapes only a header, which json and csv refuse
  std::string error;  // the line for unknown and invalid, without "pidefgen: "
};

// An argument that starts with '-' is an option wherever it stands, as with
// GNU tools; a lone "-" is a path, and after "--" every argument is one.
// The first help, version, unknown or invalid option decides; then an
// option that only shapes a header refuses a format that is none;
// otherwise there must be exactly two paths.
command_line parse_command_line(int argc, char **argv);

#endif
