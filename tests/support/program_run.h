// Runs the built program, and shell scripts around it, for the end-to-end
// tests.
#ifndef PIDEFGEN_TESTS_SUPPORT_PROGRAM_RUN_H
#define PIDEFGEN_TESTS_SUPPORT_PROGRAM_RUN_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The program under test: the environment's PIDEFGEN_TOOL, or the build's.
std::string tool_path();

// Whether the program under test is the Windows one, run through the
// command in PIDEFGEN_RUNNER (Wine). Its standard output, standard error
// and header then end their lines in CR LF, which the checks require and
// then take away before comparing.
bool testing_windows();

// Replaces $W (the work folder), $D (tests/data) and $E (examples).
std::string expand(std::string text, const std::string &work);

// Runs a bash script in work with W, D, E and TOOL in its environment;
// true when it succeeds.
bool run_script(const std::string &script, const std::string &work);

struct run_outcome {
  int status;
  std::string out;
  std::string err;
};

enum : unsigned {
  limit_address_space = 1,  // 16 MB of address space: memory must not grow with the document
  unprivileged = 2,         // run as nobody when the tests run as root
  linux_only = 4,           // the case needs what only Linux has
  windows_only = 8,         // the case needs what only Windows has
  // 10 MB of address space: a little more than the program needs to start
  // (it starts at 6 MB and fails at 5), and less than a 2 MB block aligned
  // to 2 MB costs on top.
  small_address_space = 16,
};

// Runs program with args in work, with settings ("NAME=value") added to its
// environment; its outputs are caught outside work.
run_outcome run_program(const std::string &program, const std::vector<std::string> &args,
                        const std::string &work, unsigned flags = 0,
                        const std::vector<std::string> &settings = {});

// What a run with --names on tests/data/names.xml prints on standard error.
extern const char names_xml_warnings[];

// What a run with --slaves on tests/data/slave_warnings.xml prints on
// standard error: the lines of its numbers, then slave_warnings_checks.
extern const char slave_warnings_xml_warnings[];
extern const char slave_warnings_checks[];

// The usage text that wrong command lines and --help print.
extern const char usage_text[];
// What --help prints after the usage text.
extern const char help_options_text[];

// One end-to-end case: a command line in a fresh work folder, and what
// must come of it. A row names the fields it sets; the rest are empty and
// not checked, but for the outputs, which must then be empty.
struct cli_case {
  const char *name = nullptr;
  const char *setup = nullptr;  // a bash script run in the work folder first
  std::vector<std::string> args = {};
  int status = 0;
  std::string out = {};  // standard output, exactly
  std::string err = {};  // standard error, exactly
  const char *golden = nullptr;  // the file out.h must equal
  const char *expect = nullptr;  // the expectation file out.h must hold for the compile check
  // A bash script that must succeed afterwards; it sees the header as
  // written, with CR LF line ends on Windows. It runs under bash -e, which
  // does not stop at a failure inside an && list or after !, so each check
  // is a line of its own, or the script's last line.
  const char *check = nullptr;
  unsigned flags = 0;
  const char *windows_err = nullptr;  // standard error on Windows, where it differs
};

void PrintTo(const cli_case &c, std::ostream *out);

// The rows of a table of cli_case, each run in a fresh work folder and
// checked for everything it names; a test file instantiates it with its
// table.
class CliTable : public ::testing::TestWithParam<cli_case> {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string work_;
};

// The name of a row in test output.
std::string row_name(const ::testing::TestParamInfo<cli_case> &info);

#endif
