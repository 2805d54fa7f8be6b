#include "writer/section_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "writer/c_literal.h"

namespace {

// Pieces of every kind, many times the buffer's size in all, reach the file
// whole and in order, also where they meet the end of the buffer and where
// one piece is larger than the buffer.
TEST(SectionOutputTest, WritesEveryPieceInOrder) {
  char *bytes = nullptr;
  size_t size = 0;
  FILE *memory = open_memstream(&bytes, &size);
  ASSERT_NE(memory, nullptr);
  std::string expected;
  {
    section_output out(memory);
    const std::string large(section_output::buffer_size + 7, 'L');
    for (int i = 0; i < 20000; ++i) {
      const std::string name = "name \"" + std::to_string(i) + "\"\n";
      out.add("#define X", i, " ", int64_t{-9223372036854775807 - 1}, " ");
      out.add_literal(name);
      out.add("\n");
      expected += "#define X" + std::to_string(i) + " -9223372036854775808 " + c_literal(name) + "\n";
      if (i % 5000 == 0) {
        out.add(large);
        expected += large;
      }
    }
    out.flush();
    EXPECT_EQ(out.error, 0);
  }
  std::fclose(memory);
  const std::string written(bytes, size);
  std::free(bytes);
  EXPECT_GT(written.size(), 10 * section_output::buffer_size);
  EXPECT_EQ(written, expected);
}

// The first failed write is kept, with the system's reason.
TEST(SectionOutputTest, KeepsTheFirstWriteError) {
  FILE *full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);
  section_output out(full);
  for (int i = 0; i < 10000; ++i) out.add("a line of the section ", i, "\n");
  out.flush();
  EXPECT_EQ(out.error, ENOSPC);
  std::fclose(full);
}

}  // namespace
