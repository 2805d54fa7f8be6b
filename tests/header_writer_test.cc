/*
 * Compares the header text written for small hand-made lists with the expected text, and the
 * returned error number when a path cannot be written. Each test works in a temporary directory of
 * its own. Most go through write(), which fills a list, calls write_header_file and reads the file
 * back, so the expectations apply to the bytes in the file and not to a string in memory.
 */
#include "writer/header_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/whole_run_check.h"

namespace {

// Held as std::string so that + joins them to literals and size() can cut the body out of a
// header.
const std::string prologue = header_prologue;
const std::string epilogue = header_epilogue;

class HeaderWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir();
    path_ = dir_ + "/out.h";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the header for these variables and returns its text.
  std::string write(const variable_vector &variables) {
    variable_list list;
    list.variables = variables;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns a string.
    EXPECT_EQ(write_header_file(path_.c_str(), list), 0);
    return read_file(path_);
  }

  std::string dir_;
  std::string path_;
};

TEST_F(HeaderWriterTest, WorkedExample) {
  std::string header = write({
      input("Axis 1.Status", 0, 16),
      input("Axis 1.Position", 16, 32),
      output("Axis 1.Control", 0, 16),
  });
  EXPECT_EQ(header, prologue +
                        "#define ECAT_IN0 \"Axis 1.Status\" \n"
                        "#define ECAT_IN0_OL {0,16}\n"
                        "static  ECAT_OFF_LEN ecat_in0={0,16};\n"
                        "\n"
                        "\n"
                        "#define ECAT_IN1 \"Axis 1.Position\" \n"
                        "#define ECAT_IN1_OL {16,32}\n"
                        "static  ECAT_OFF_LEN ecat_in1={16,32};\n"
                        "\n"
                        "\n"
                        "#define ECAT_OUT0 \"Axis 1.Control\" \n"
                        "#define ECAT_OUT0_OL {0,16}\n"
                        "static  ECAT_OFF_LEN ecat_out0={0,16};\n"
                        "\n"
                        "\n" +
                        epilogue);
}

TEST_F(HeaderWriterTest, EmptyListGivesPrologueAndEpilogueOnly) {
  EXPECT_EQ(write({}), prologue + epilogue);
  // The line above takes its text from the writer's own constants and would follow a change to
  // them; the stored file does not.
  EXPECT_EQ(write({}), read_file(PIDEFGEN_SOURCE_DIR "/tests/data/empty.h"));
}

// Each kind is numbered without gaps in the order of the list; names and
// offsets may repeat.
TEST_F(HeaderWriterTest, NumbersEachKindFromZero) {
  // The kinds are interleaved so that one counter shared by both would show: "in a" would then
  // become ECAT_IN1. The last offset is the largest int, so adding its length of 8 to it in int
  // would overflow.
  std::string header = write({
      output("out first", 8, 8),  // outputs may come first
      input("in a", 0, 1),
      input("in b", 1, 1),
      input("in b", 1, 1),        // same name and place, own number
      output("out second", 2147483647, 8),
  });
  // Keeps only the groups between the fixed texts, so the comparison also fails on anything extra
  // before the first or after the last.
  std::string body = header.substr(prologue.size(), header.size() - prologue.size() - epilogue.size());
  EXPECT_EQ(body,
            "#define ECAT_OUT0 \"out first\" \n#define ECAT_OUT0_OL {8,8}\n"
            "static  ECAT_OFF_LEN ecat_out0={8,8};\n\n\n"
            "#define ECAT_IN0 \"in a\" \n#define ECAT_IN0_OL {0,1}\n"
            "static  ECAT_OFF_LEN ecat_in0={0,1};\n\n\n"
            "#define ECAT_IN1 \"in b\" \n#define ECAT_IN1_OL {1,1}\n"
            "static  ECAT_OFF_LEN ecat_in1={1,1};\n\n\n"
            "#define ECAT_IN2 \"in b\" \n#define ECAT_IN2_OL {1,1}\n"
            "static  ECAT_OFF_LEN ecat_in2={1,1};\n\n\n"
            "#define ECAT_OUT1 \"out second\" \n#define ECAT_OUT1_OL {2147483647,8}\n"
            "static  ECAT_OFF_LEN ecat_out1={2147483647,8};\n\n\n");
}

// The length member is one integer, or nothing after the comma for a
// variable without BitSize.
TEST_F(HeaderWriterTest, LengthMemberIsOneIntegerOrEmpty) {
  EXPECT_NE(write({input("v", 5, 16)}).find("#define ECAT_IN0_OL {5,16}\nstatic  ECAT_OFF_LEN ecat_in0={5,16};\n"),
            std::string::npos);
  // A length of -1 passed to input() comes out as no length at all, while the next test gets a
  // negative length from make_variable() printed as a number.
  EXPECT_NE(write({input("v", 5, -1)}).find("#define ECAT_IN0_OL {5,}\nstatic  ECAT_OFF_LEN ecat_in0={5,};\n"),
            std::string::npos);
}

// The longest group: every name byte escaped, the longest numbers.
TEST_F(HeaderWriterTest, WritesTheLongestGroupWhole) {
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  std::string header =
      write({make_variable(direction::output, std::string(70, '\x01'), 2147483647, true, -2147483647 - 1)});
  std::string escaped;
  // Of the 70 bytes in the name 63 are kept, and each becomes a backslash and three octal digits,
  // so the quoted text is 252 characters long.
  for (int i = 0; i < 63; ++i) escaped += "\\001";
  EXPECT_NE(header.find("#define ECAT_OUT0 \"" + escaped + "\" \n"
                        "#define ECAT_OUT0_OL {2147483647,-2147483648}\n"
                        "static  ECAT_OFF_LEN ecat_out0={2147483647,-2147483648};\n\n\n"),
            std::string::npos)
      << header;
}

TEST_F(HeaderWriterTest, TruncatesAnExistingHeader) {
  write_file(path_, std::string(10000, 'x'));
  // Equality with the whole text fails if any of the old x bytes remain after the epilogue.
  EXPECT_EQ(write({}), prologue + epilogue);
}

TEST_F(HeaderWriterTest, ReportsTheReasonWhenTheFileCannotBeWritten) {
  variable_list list;
  list.variables = {input("v", 0, 1)};
  struct {
    std::string path;
    int error_number;
  } cases[] = {
      {dir_ + "/missing/out.h", ENOENT},
      {dir_, EISDIR},
      {"/dev/full", ENOSPC},  // the open succeeds; the writes fail
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(write_header_file(c.path.c_str(), list), c.error_number);
  }
}

}  // namespace
