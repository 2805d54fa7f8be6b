// Fuzzes a whole run: document bytes through the reader and the list to the
// header text, which must parse back to exactly the listed records.
#include <cstdio>
#include <cstdlib>

#include "support/whole_run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The path messages on standard output are expected for deep documents.
  static FILE *quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  std::string failure = check_whole_run(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "whole run check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
