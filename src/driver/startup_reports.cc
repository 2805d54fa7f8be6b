/*
 * Turns the start-up problems kept by the reader, and the misfits recorded in a startup_layout,
 * into warnings. Each goes through warn_at(), which prints and counts it, so the lists are only
 * read and run_messages is the state that changes. Problems carry the line and column of their
 * element; misfits concern the configuration as a whole and are given without a place.
 */
#include "driver/startup_reports.h"

#include <string>

namespace {

// "CoE command <n>: " where the problem is a command's.
std::string command_named(const startup_problem &problem) {
  // Commands are numbered from 1, so 0 means the problem belongs to no command.
  return problem.command == 0 ? "" : "CoE command " + std::to_string(problem.command) + ": ";
}

void warn_of_problem(const slave_list &slaves, const startup_problem &problem, run_messages *messages) {
  // The prefix ends in a colon and a space, so the formats below put their text straight after the
  // first %s.
  const std::string slave = slave_named(slaves, problem.slave) + ": " + command_named(problem);
  const unsigned long line = problem.line, column = problem.column;
  // There is no default: a new startup_fault needs its own case here, or its problems are neither
  // printed nor counted.
  switch (problem.fault) {
    case startup_fault::not_a_number:
      warn_at(messages, line, column, "%s%s %s is not a number; it counts as 0", slave.c_str(),
              problem.element.c_str(), quoted(problem.text).c_str());
      break;
    case startup_fault::unknown_transition:
      warn_at(messages, line, column, "%sTransition %s is unknown; the command is not given for it", slave.c_str(),
              quoted(problem.text).c_str());
      break;
    case startup_fault::not_hexadecimal:
      warn_at(messages, line, column, "%sData is not whole hexadecimal bytes; the command is left out",
              slave.c_str());
      break;
    case startup_fault::no_index:
      warn_at(messages, line, column, "%sno Index; the command is left out", slave.c_str());
      break;
    // For this fault the text is the byte count, not the Data, so it is printed without quotes.
    case startup_fault::too_long:
      warn_at(messages, line, column, "%s%s bytes of Data, more than %lu; the command is left out", slave.c_str(),
              problem.text.c_str(), static_cast<unsigned long>(most_command_bytes));
      break;
    case startup_fault::too_many_entries:
      warn_at(messages, line, column, "%smore than %lu entries in one PDO; the rest are left out", slave.c_str(),
              static_cast<unsigned long>(most_pdo_entries));
      break;
    case startup_fault::too_many_pdos:
      warn_at(messages, line, column, "%smore than %lu %s; the rest are left out", slave.c_str(),
              static_cast<unsigned long>(most_pdos), problem.element.c_str());
      break;
  }
}

}  // namespace

void report_startup_problems(const slave_list &slaves, run_messages *messages) {
  for (const startup_problem &problem : slaves.startup_problems) warn_of_problem(slaves, problem, messages);
  // The problems past those kept: one line says how many, and each counts.
  const size_t unlisted = slaves.startup_problem_count - slaves.startup_problems.size();
  // Without this return, a list kept whole would print a line about 0 warnings.
  if (unlisted == 0) return;
  warn_at(messages, 0, 0, "%lu more start-up warnings are not listed", static_cast<unsigned long>(unlisted));
  // warn_at() has already counted one. With 1005 problems and 1000 kept, 5 are unlisted: it adds
  // 1, this adds 4, and the total is 1005.
  messages->warnings += static_cast<int64_t>(unlisted) - 1;
}

void report_startup_layout(const variable_list &list, const slave_layout &layout, const startup_layout &startup,
                           run_messages *messages) {
  const slave_list &slaves = *layout.slaves;
  // miss.variable indexes list.variables unchecked, so startup must have been computed from this
  // same list.
  for (const entry_miss &miss : startup.misses) {
    const process_variable &variable = list.variables[miss.variable];
    warn_at(messages, 0, 0, "%s %ld %s lies on no PDO entry of %s", variable.kind == direction::input ? "input" : "output",
            static_cast<long>(miss.number), shown(variable_name(variable)).c_str(),
            slave_named(slaves, miss.slave).c_str());
  }
  for (const pdo_length_mismatch &mismatch : startup.mismatches) {
    const char *kind = mismatch.kind == direction::input ? "input" : "output";
    warn_at(messages, 0, 0, "%s: its assigned %s PDOs hold %lld bits, its %s ranges %lld",
            slave_named(slaves, mismatch.slave).c_str(), kind, static_cast<long long>(mismatch.pdo_bits), kind,
            static_cast<long long>(mismatch.range_bits));
  }
}
