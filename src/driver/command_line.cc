#include "driver/command_line.h"

#include <cstring>
#include <limits>
#include <optional>

// A number of bits: decimal digits only, from 0 to 2147483647.
static bool parse_bits(const char *text, int32_t *bits) {
  if (*text == '\0') return false;
  int64_t value = 0;
  for (const char *digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    value = value * 10 + (*digit - '0');
    if (value > std::numeric_limits<int32_t>::max()) return false;
  }
  *bits = static_cast<int32_t>(value);
  return true;
}

// Takes the value of --bitoffs-origin; false after an error.
static bool take_bitoffs_origin(const char *value, command_line *line) {
  if (value == nullptr) {
    line->what = command::invalid;
    line->error = "--bitoffs-origin needs a value: a number of bits from 0 to 2147483647";
    return false;
  }
  if (!parse_bits(value, &line->reading.bitoffs_origin)) {
    line->what = command::invalid;
    line->error = std::string("invalid value for --bitoffs-origin: '") + value +
                  "' (a number of bits from 0 to 2147483647)";
    return false;
  }
  return true;
}

// Takes the value of --prefix; false after an error.
static bool take_prefix(const char *value, command_line *line) {
  const char *rule = "a letter, then letters, digits and single '_' between them";
  if (value == nullptr) {
    line->what = command::invalid;
    line->error = std::string("--prefix needs a value: ") + rule;
    return false;
  }
  std::optional<header_naming> naming = naming_for_prefix(value);
  if (!naming) {
    line->what = command::invalid;
    line->error = std::string("invalid value for --prefix: '") + value + "' (" + rule + ")";
    return false;
  }
  line->naming = *naming;
  if (line->header_option == nullptr) line->header_option = "--prefix";
  return true;
}

// Takes the value of --format; false after an error.
static bool take_format(const char *value, command_line *line) {
  const char *formats = "header, json or csv";
  if (value == nullptr) {
    line->what = command::invalid;
    line->error = std::string("--format needs a value: ") + formats;
    return false;
  }
  if (std::strcmp(value, "header") == 0) {
    line->format = output_format::header;
  } else if (std::strcmp(value, "json") == 0) {
    line->format = output_format::json;
  } else if (std::strcmp(value, "csv") == 0) {
    line->format = output_format::csv;
  } else {
    line->what = command::invalid;
    line->error = std::string("invalid value for --format: '") + value + "' (" + formats + ")";
    return false;
  }
  return true;
}

// Takes an option without a value; false when arg is none of them.
static bool take_flag(const char *arg, command_line *line) {
  static const struct {
    const char *name;
    bool command_line::*field;  // what it turns on, besides the names
    bool reads_names;           // the list keeps each variable's whole name and type
    bool header_only;           // refused with --format=json or csv
  } flags[] = {
      {"--names", nullptr, true, true},
      {"--access", &command_line::access, true, true},
      {"--slaves", &command_line::slaves, false, false},
      {"--strict", &command_line::strict, false, false},
      {"--self-contained", &command_line::self_contained, false, true},
      {"--groups", &command_line::groups, true, false},
      {"--startup", &command_line::startup, false, false},
  };
  for (const auto &flag : flags) {
    if (std::strcmp(arg, flag.name) != 0) continue;
    if (flag.field != nullptr) line->*flag.field = true;
    if (flag.reads_names) line->reading.with_names = true;
    if (flag.header_only && line->header_option == nullptr) line->header_option = flag.name;
    return true;
  }
  return false;
}

// Takes the option at argv[*at], and its value from the next argument
// where it has one; false when the option decides the command.
static bool take_option(int argc, char **argv, int *at, command_line *line) {
  const char *arg = argv[*at];
  if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
    line->what = command::help;
    return false;
  }
  if (std::strcmp(arg, "--version") == 0) {
    line->what = command::version;
    return false;
  }
  if (take_flag(arg, line)) return true;
  // Options with a value: "--option=value" or "--option value".
  const struct {
    const char *name;
    bool (*take)(const char *, command_line *);
  } with_value[] = {
      {"--bitoffs-origin", take_bitoffs_origin}, {"--prefix", take_prefix}, {"--format", take_format}};
  for (const auto &option : with_value) {
    const size_t length = std::strlen(option.name);
    if (std::strcmp(arg, option.name) == 0) {
      ++*at;
      return option.take(*at < argc ? argv[*at] : nullptr, line);
    }
    if (std::strncmp(arg, option.name, length) == 0 && arg[length] == '=') return option.take(arg + length + 1, line);
  }
  line->what = command::unknown;
  line->error = std::string("unknown option ") + arg;
  return false;
}

// What the options imply of each other once all are taken; false when an
// option that shapes only a header meets another format.
static bool settle_options(command_line *line) {
  if (line->format != output_format::header) {
    if (line->header_option != nullptr) {
      line->what = command::invalid;
      line->error = std::string(line->header_option) + " shapes only a header; it does not go with --format=" +
                    (line->format == output_format::json ? "json" : "csv");
      return false;
    }
    // Both formats hold every name, identifier and slave.
    line->reading.with_names = true;
    line->slaves = true;
  }
  if (line->startup) line->reading.with_startup = line->slaves = true;
  // A group's functions are those of --access, over the slaves' ranges.
  if (line->groups) {
    line->slaves = true;
    if (line->format == output_format::header) line->access = true;
  }
  return true;
}

command_line parse_command_line(int argc, char **argv) {
  command_line line;
  const char *paths[2] = {nullptr, nullptr};
  int path_count = 0;
  bool options_ended = false;
  for (int at = 1; at < argc; ++at) {
    const char *arg = argv[at];
    if (!options_ended && std::strcmp(arg, "--") == 0) {
      options_ended = true;
      continue;
    }
    if (!options_ended && arg[0] == '-' && arg[1] != '\0') {
      if (!take_option(argc, argv, &at, &line)) return line;
      continue;
    }
    if (path_count < 2) paths[path_count] = arg;
    ++path_count;
  }
  if (!settle_options(&line)) return line;
  // Kept from pidefgen 1.1: exactly two paths, or the usage text.
  if (path_count != 2) return line;
  line.what = command::generate;
  line.config_path = paths[0];
  line.header_path = paths[1];
  return line;
}
