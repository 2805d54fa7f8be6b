// Replays every fixture and every input that once made a fuzzer fail
// through the whole-run checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/whole_run_check.h"

namespace {

TEST(WholeRunTest, FixturesAndFuzzRegressions) {
  const std::filesystem::path source = PIDEFGEN_SOURCE_DIR;
  int checked = 0;
  for (const auto &dir : {source / "tests" / "data", source / "tests" / "fuzz" / "regressions",
                          source / "examples"}) {
    // The iterator does not descend into subdirectories, and it throws if the directory is
    // missing, which fails the test.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".xml") continue;
      SCOPED_TRACE(entry.path().string());
      std::string text = read_file(entry.path().string());
      // An empty string means the checks passed; otherwise the returned text shows up in the
      // failure, and the loop goes on to the next file.
      EXPECT_EQ(check_whole_run(reinterpret_cast<const uint8_t *>(text.data()), text.size()), "");
      ++checked;
    }
  }
  // Without this, directories holding no .xml file would let the test pass unchecked.
  EXPECT_GT(checked, 0) << "no fixture found under " << source;
}

}  // namespace
