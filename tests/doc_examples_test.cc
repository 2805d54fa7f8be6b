// The examples of the README, the guide (doc/*.md) and the man page, taken
// from the texts: every program example compiles, and every header listing
// shows what the program writes. A comment before each block says what it
// is ("checked: c", "checked: listing", ...), and a C block without one
// fails the test. The links between the texts lead to files and headings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

const std::string source_dir = PIDEFGEN_SOURCE_DIR;

// The README and every file of the guide, relative to the sources.
std::vector<std::string> markdown_files() {
  std::vector<std::string> files = {"README.md"};
  for (const auto &entry : std::filesystem::directory_iterator(source_dir + "/doc"))
    if (entry.path().extension() == ".md") files.push_back("doc/" + entry.path().filename().string());
  std::sort(files.begin() + 1, files.end());
  return files;
}

struct text_block {
  std::string kind;  // what follows "checked: ", or empty without a marker
  std::string text;
  std::string where;  // file and line, for messages
};

// The fenced C blocks of a Markdown text, each with the marker on the line
// before it.
std::vector<text_block> markdown_blocks(const std::string &text, const std::string &file) {
  std::vector<text_block> blocks;
  std::istringstream lines(text);
  std::string line, previous;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line == "```c") {
      text_block block;
      const std::string marker = "<!-- checked: ";
      if (previous.rfind(marker, 0) == 0) block.kind = previous.substr(marker.size(), previous.size() - marker.size() - 4);
      block.where = file + ":" + std::to_string(number);
      for (; std::getline(lines, line) && line != "```"; ++number) block.text += line + "\n";
      ++number;
      blocks.push_back(block);
    }
    previous = line;
  }
  return blocks;
}

// A man page's text with its escapes resolved.
std::string unescape_roff(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\&", ""}};
  for (const auto &[escape, text] : escapes)
    for (size_t at = line.find(escape); at != std::string::npos; at = line.find(escape, at + text.size()))
      line.replace(at, escape.size(), text);
  return line;
}

// The .nf blocks of a man page that hold C, each with the marker comment
// on the line before it.
std::vector<text_block> man_blocks(const std::string &text, const std::string &file) {
  std::vector<text_block> blocks;
  std::istringstream lines(text);
  std::string line, previous;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line == ".nf") {
      text_block block;
      const std::string marker = ".\\\" checked: ";
      if (previous.rfind(marker, 0) == 0) block.kind = previous.substr(marker.size());
      block.where = file + ":" + std::to_string(number);
      for (; std::getline(lines, line) && line != ".fi"; ++number) block.text += unescape_roff(line) + "\n";
      ++number;
      const bool is_c = block.text.find("#include") != std::string::npos ||
                        block.text.find("#define") != std::string::npos;
      if (is_c) blocks.push_back(block);
    }
    previous = line;
  }
  return blocks;
}

std::string without_trailing_blanks(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(without_trailing_blanks(line));
  return lines;
}

// Whether the listing's lines stand in the header in their order, each
// right after the one before, but where a line "..." marks a gap.
bool listing_matches(const std::string &listing, const std::string &header) {
  const std::vector<std::string> shown = lines_of(listing), written = lines_of(header);
  size_t at = 0;
  bool gap = true;
  for (const std::string &line : shown) {
    if (line == "...") {
      gap = true;
      continue;
    }
    if (gap) {
      while (at < written.size() && written[at] != line) ++at;
    }
    if (at >= written.size() || written[at] != line) return false;
    ++at;
    gap = false;
  }
  return true;
}

class DocExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_windows()) GTEST_SKIP() << "the examples are checked with the Linux program";
    work_ = make_temp_dir();
    write_file(work_ + "/no_inputs.xml",
               "<EtherCATConfig><Config><ProcessImage><Outputs><Variable><Name>Out</Name><DataType>BOOL</DataType>"
               "<BitSize>1</BitSize><BitOffs>208</BitOffs></Variable></Outputs></ProcessImage></Config>"
               "</EtherCATConfig>");
    header("plain.h", {source_dir + "/examples/network.xml"});
    header("names.h", {"--names", source_dir + "/examples/network.xml"});
    header("no_inputs.h", {"--names", "no_inputs.xml"});
    header("self_contained.h", {"--self-contained", "--access", "--slaves", source_dir + "/examples/network.xml"});
    header("self_contained_no_inputs.h", {"--self-contained", "--names", "no_inputs.xml"});
    header("self_contained_groups.h", {"--self-contained", "--groups", source_dir + "/examples/robot.xml"});
    header("self_contained_startup.h",
           {"--self-contained", "--access", "--startup", source_dir + "/examples/network.xml"});
  }
  void TearDown() override {
    if (!work_.empty()) std::filesystem::remove_all(work_);
  }

  void header(const std::string &name, std::vector<std::string> args) {
    args.push_back(name);
    ASSERT_EQ(run_program(tool_path(), args, work_).status, 0) << name;
  }

  // Compiles program as C with gcc and clang against the named header,
  // included as network.h, and runs it when it has a main.
  void expect_compiles(const std::string &program, const std::string &header_name, const std::string &where) {
    std::filesystem::copy_file(work_ + "/" + header_name, work_ + "/network.h",
                               std::filesystem::copy_options::overwrite_existing);
    write_file(work_ + "/example.c", program);
    const bool has_main = program.find("int main(") != std::string::npos;
    // The flags the texts recommend. For the plain header,
    // -Wno-unused-variable and -Wno-missing-field-initializers stand for
    // the pragma block that a file using only some variables puts around
    // the include; a self-contained header needs none.
    const bool self_contained = header_name.rfind("self_contained", 0) == 0;
    const std::string flags = self_contained ? " -std=c99 -Wall -Wextra -Wpedantic -Werror -pedantic-errors "
                                             : " -std=c99 -Wall -Wextra -Werror -pedantic-errors -Wno-unused-variable"
                                               " -Wno-missing-field-initializers ";
    for (const char *compiler : {"gcc", "clang"}) {
      std::string command = "cd '" + work_ + "' && " + compiler + flags +
                            (has_main ? "-o example example.c && ./example >/dev/null" : "-c example.c -o example.o");
      EXPECT_EQ(std::system(command.c_str()), 0) << where << " with " << compiler << " and " << header_name << ":\n"
                                                 << program;
    }
  }

  void check_blocks(const std::vector<text_block> &blocks) {
    ASSERT_FALSE(blocks.empty());
    std::string before;
    for (const text_block &block : blocks) {
      SCOPED_TRACE(block.where);
      if (block.kind == "listing") {
        EXPECT_TRUE(listing_matches(block.text, read_file(work_ + "/plain.h"))) << block.text;
      } else if (block.kind == "listing with --names") {
        EXPECT_TRUE(listing_matches(block.text, read_file(work_ + "/names.h"))) << block.text;
      } else if (block.kind == "c") {
        expect_compiles(block.text, "names.h", block.where);
      } else if (block.kind == "c, after the block above") {
        expect_compiles(before + block.text, "names.h", block.where);
      } else if (block.kind == "c, self-contained") {
        expect_compiles(block.text, "self_contained.h", block.where);
      } else if (block.kind == "c, self-contained with --startup") {
        expect_compiles(block.text, "self_contained_startup.h", block.where);
      } else if (block.kind == "c, self-contained with --groups") {
        expect_compiles(block.text, "self_contained_groups.h", block.where);
      } else if (block.kind == "c, self-contained, also with no inputs") {
        expect_compiles(block.text, "self_contained.h", block.where);
        expect_compiles(block.text, "self_contained_no_inputs.h", block.where);
      } else {
        ADD_FAILURE() << block.where << ": a C block without a known \"checked:\" comment: '" << block.kind << "'";
      }
      before = block.text;
    }
  }

  std::string work_;
};

TEST_F(DocExamplesTest, ReadmeAndGuideExamplesCompileAndListingsMatch) {
  std::vector<text_block> blocks;
  for (const std::string &file : markdown_files()) {
    const std::vector<text_block> found = markdown_blocks(read_file(source_dir + "/" + file), file);
    blocks.insert(blocks.end(), found.begin(), found.end());
  }
  // As many as the README held before the guide took most of it: a block
  // lost on the way would otherwise go unchecked without a word.
  EXPECT_GE(blocks.size(), 9u);
  check_blocks(blocks);
}

TEST_F(DocExamplesTest, ManPageExamplesCompileAndListingsMatch) {
  check_blocks(man_blocks(read_file(source_dir + "/doc/pidefgen.1"), "doc/pidefgen.1"));
}

// The listing comparison itself: order, gaps and changed lines.
TEST(ListingTest, LinesInOrderWithMarkedGaps) {
  const std::string header = "a\nb \nc\nd\ne\n";
  EXPECT_TRUE(listing_matches("b\nc\n", header));
  EXPECT_TRUE(listing_matches("a\n...\nd\ne\n", header));
  EXPECT_FALSE(listing_matches("a\nc\n", header)) << "a gap without ...";
  EXPECT_FALSE(listing_matches("c\nb\n", header)) << "out of order";
  EXPECT_FALSE(listing_matches("b\nx\n", header)) << "a line the header does not have";
}

}  // namespace
