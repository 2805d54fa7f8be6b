// Runs the built program, and shell scripts around it, for the end-to-end
// tests.
#ifndef PIDEFGEN_TESTS_SUPPORT_PROGRAM_RUN_H
#define PIDEFGEN_TESTS_SUPPORT_PROGRAM_RUN_H

#include <string>
#include <vector>

// The program under test: the environment's PIDEFGEN_TOOL, or the build's.
std::string tool_path();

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
};

// Runs program with args in work, with settings ("NAME=value") added to its
// environment; its outputs are caught outside work.
run_outcome run_program(const std::string &program, const std::vector<std::string> &args,
                        const std::string &work, unsigned flags = 0,
                        const std::vector<std::string> &settings = {});

#endif
