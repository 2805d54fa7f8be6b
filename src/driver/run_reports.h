// The messages of a run: what went wrong while reading, and the warnings
// about what was read. Counts the warnings, which --strict makes failures.
#ifndef PIDEFGEN_DRIVER_RUN_REPORTS_H
#define PIDEFGEN_DRIVER_RUN_REPORTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "model/slave_list.h"
#include "model/variable_list.h"
#include "reader/config_reader.h"
#include "writer/header_writer.h"

// The messages of one run. Names the configuration and the place in it
// where --strict asks for the form that compilers and editors match.
struct run_messages {
  const command_line &line;
  int64_t warnings = 0;
  // The warnings' texts, for the JSON output; kept only for it.
  std::vector<std::string> *kept = nullptr;
};

// Prints a warning on standard error and counts it; keeps its text when
// messages keeps them. line_number 0: a warning without a place.
[[gnu::format(printf, 4, 5)]] void warn_at(run_messages *messages, unsigned long line_number, unsigned long column,
                                           const char *format, ...);

// A text of the configuration as a message shows it: a C literal, cut at
// a character boundary after about 40 bytes.
std::string shown(std::string_view text);
// The same, in single quotes.
std::string quoted(std::string_view text);

// A slave as messages name it: slave, its number and its name as shown().
std::string slave_named(const slave_list &slaves, size_t k);

// Elements nested deeper than the element path can follow, whose variables
// are lost: print_path_fault() prints the line of each as the reader meets
// it, for read_options.path_fault_seen; report_path_notices() counts each
// as a warning, and keeps the first path_notice_limit of them and a line
// that counts the rest.
void print_path_fault(void *context, path_fault fault);
void report_path_notices(const read_result &read, run_messages *messages);

// Prints what went wrong while reading; returns false when the reading
// ended before the end of the configuration. A run out of memory has
// ended before it comes here.
bool report_reading(const read_result &read, run_messages *messages);

// BitSize and BitOffs texts that are no number.
void report_number_problems(const variable_list &list, run_messages *messages);

// The numbers of the slaves that are no number, and the slaves past the
// most that a network holds.
void report_slave_problems(const slave_list &slaves, run_messages *messages);

// The warnings about what was read as a whole: variables and ranges left
// out, names without identifiers, slaves that clash, variables past their
// slave's range, and the BitOffs origin.
void report_list(const variable_list &list, const header_content &content, run_messages *messages);

#endif
