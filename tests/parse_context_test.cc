#include "reader/parse_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string pi = "/EtherCATConfig/Config/ProcessImage";

// --- path_update on the bytes of its field ---

struct path_case {
  std::string before;  // the field's first bytes; the rest is NUL
  int keep;
  const char *name;    // null for a pop
  int result;
  std::string after;   // the field's first after.size() bytes afterwards
  std::string printed;
  const char *why;
};

TEST(PathUpdateTest, KeepsComponentsAndAppendsOrCuts) {
  const std::string abc("/a/b/c", 6);
  const std::string too_long(70, 'n');
  path_case cases[] = {
      {"", 0, "EtherCATConfig", 0, std::string("/EtherCATConfig\0\0", 17), "", "first push"},
      {abc, 1, "x", 0, std::string("/a/x\0\0/\0", 8), "", "replaces what followed c1; a leftover / stays"},
      {abc, 3, "x", 0, std::string("/a/b/c/x\0\0", 10), "", "keeping all appends"},
      {abc, 2, nullptr, 0, std::string("/a/b\0c/\0", 8), "", "pop cuts after c2"},
      {abc, 3, nullptr, 0, std::string("/a/b/c\0", 7), "", "pop keeping all leaves the text"},
      {abc, 0, nullptr, 0, std::string("\0a/b/c/", 7), "", "pop keeping none empties"},
      {abc, -1, "x", 0, std::string("/x\0\0/c/\0", 8), "", "negative keep: the name at the root"},
      {abc, 4, nullptr, -1, std::string("/a/b/c/\0", 8), "path too short...\n",
       "more than the path holds; the / of the terminator stays"},
      {std::string("/a\0/z\0", 6), 2, "n", 0, std::string("/a//n\0\0", 7), "",
       "the scan passes the terminator into leftovers"},
      {"/" + std::string(58, 'a'), 1, "xyz", 0, "/" + std::string(58, 'a') + "/xyz" + std::string(1, '\0'), "",
       "a result of 63 bytes is accepted"},
      {"/" + std::string(58, 'a'), 1, "wxyz", -1, "/" + std::string(58, 'a') + "/" + std::string(1, '\0'),
       "path too long!!!\n", "64 bytes are refused"},
      {std::string(64, 'q'), 1, nullptr, -1, std::string(64, 'q'), "path too short...\n",
       "a field without NUL is left as it is"},
      {"", 0, too_long.c_str(), -1, std::string("/\0", 2), "path too long!!!\n",
       "a name longer than the field never leaves it"},
  };
  for (const path_case &c : cases) {
    SCOPED_TRACE(c.why);
    char guarded[element_path_size + 2];
    std::memset(guarded, 0, sizeof guarded);
    guarded[0] = guarded[element_path_size + 1] = '#';
    char *field = guarded + 1;
    std::memcpy(field, c.before.data(), c.before.size());
    testing::internal::CaptureStdout();
    int result = path_update(c.keep, field, c.name);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(field, c.after.size()), c.after);
    EXPECT_EQ(guarded[0], '#');
    EXPECT_EQ(guarded[element_path_size + 1], '#');
  }
}

// --- the handlers, event by event ---

struct event_step {
  char kind;           // 's' start tag, 'e' end tag, 't' text
  std::string text;
  std::string path;    // element_path afterwards, up to its NUL
  int nesting_level;
  int path_depth;
  std::string printed = "";
};

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { begin_parse(&context_, &head_, &scratch_); }
  void TearDown() override {
    std::free(scratch_.comment);
    release_list(&head_);
  }

  void run(const std::vector<event_step> &steps) {
    int index = 0;
    for (const event_step &step : steps) {
      SCOPED_TRACE("step " + std::to_string(index++) + ": " + step.kind + " " + step.text);
      testing::internal::CaptureStdout();
      if (step.kind == 's') handle_start_element(&context_, step.text.c_str(), nullptr);
      if (step.kind == 'e') handle_end_element(&context_, step.text.c_str());
      if (step.kind == 't')
        handle_character_data(&context_, step.text.data(), static_cast<int>(step.text.size()));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), step.printed);
      EXPECT_EQ(path(), step.path);
      EXPECT_EQ(context_.nesting_level, step.nesting_level);
      EXPECT_EQ(context_.path_depth, step.path_depth);
    }
  }

  std::string path() const {
    const char *field = scratch_.element_path;
    return std::string(field, strnlen(field, element_path_size));
  }

  variable_record head_;
  variable_record scratch_;
  parse_context context_;
};

TEST_F(TrackerTest, FollowsTheRoadToTheProcessImage) {
  run({
      {'s', "EtherCATConfig", "/EtherCATConfig", 1, 1},
      {'s', "Config", "/EtherCATConfig/Config", 2, 2},
      {'s', "X", "/EtherCATConfig/Config", 2, 2},
      {'e', "X", "/EtherCATConfig/Config", 2, 2},
      {'s', "ProcessImage", pi, 3, 3},
      {'s', "Inputs", pi + "/Inputs", 3, 4},
      {'s', "ByteSize", pi + "/Inputs/ByteSize", 3, 5},
      {'t', "2", pi + "/Inputs/ByteSize", 3, 5},
      {'e', "ByteSize", pi + "/Inputs/ByteSize", 3, 4},
      {'s', "Variable", pi + "/Inputs/Variable", 3, 5},
      {'s', "Name", pi + "/Inputs/Variable", 3, 5},
      {'t', "In1", pi + "/Inputs/Variable", 3, 5},
      {'e', "Name", pi + "/Inputs/Variable", 3, 5},
      {'s', "BitOffs", pi + "/Inputs/Variable", 3, 5},
      {'t', "208", pi + "/Inputs/Variable", 3, 5},
      {'e', "BitOffs", pi + "/Inputs/Variable", 3, 5},
      {'e', "Variable", pi + "/Inputs/Variable", 3, 4},
      {'e', "Inputs", pi + "/Inputs", 3, 3},
      {'s', "Outputs", pi + "/Outputs", 3, 4},
      {'s', "Variable", pi + "/Outputs/Variable", 3, 5},
      {'e', "Variable", pi + "/Outputs/Variable", 3, 4},
      {'e', "Outputs", pi + "/Outputs", 3, 3},
      {'e', "ProcessImage", pi, 2, 2},
      {'e', "Config", "/EtherCATConfig/Config", 1, 1},
      {'e', "EtherCATConfig", "/EtherCATConfig", 0, 0},
  });
  EXPECT_EQ(context_.record_count, 3);
  EXPECT_EQ(context_.in_inputs_outputs, 0);
  EXPECT_EQ(context_.in_variable, 0);
  EXPECT_EQ(context_.in_byte_size, 0);
  EXPECT_EQ(context_.process_image_seen, 1);
}

TEST_F(TrackerTest, FlagsFollowTheirElements) {
  run({{'s', "EtherCATConfig", "/EtherCATConfig", 1, 1},
       {'s', "Config", "/EtherCATConfig/Config", 2, 2},
       {'s', "ProcessImage", pi, 3, 3},
       {'s', "Outputs", pi + "/Outputs", 3, 4}});
  EXPECT_EQ(context_.in_inputs_outputs, 1);
  // Field elements outside a Variable set nothing.
  handle_start_element(&context_, "Name", nullptr);
  EXPECT_EQ(context_.in_name, 0);
  handle_start_element(&context_, "ByteSize", nullptr);
  EXPECT_EQ(context_.in_byte_size, 1);
  handle_start_element(&context_, "Variable", nullptr);
  EXPECT_EQ(context_.in_variable, 1);
  int32_t parse_context::*flags[] = {&parse_context::in_name, &parse_context::in_data_type,
                                     &parse_context::in_bit_size, &parse_context::in_bit_offs,
                                     &parse_context::in_comment};
  const char *names[] = {"Name", "DataType", "BitSize", "BitOffs", "Comment"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    handle_start_element(&context_, names[i], nullptr);
    EXPECT_EQ(context_.*flags[i], 1);
    handle_end_element(&context_, names[i]);
    EXPECT_EQ(context_.*flags[i], 0);
  }
}

// Four nested Inputs make a path of exactly 63 bytes; the fifth and a
// Variable inside it are refused, and the pops refuse until path_depth
// matches the path again.
TEST_F(TrackerTest, PathLimits) {
  const std::string four = pi + "/Inputs/Inputs/Inputs/Inputs";
  ASSERT_EQ(four.size(), 63u);
  // After the refused push the field has no NUL: its text is all 64 bytes.
  const std::string refused = four + "/";
  run({
      {'s', "EtherCATConfig", "/EtherCATConfig", 1, 1},
      {'s', "Config", "/EtherCATConfig/Config", 2, 2},
      {'s', "ProcessImage", pi, 3, 3},
      {'s', "Inputs", pi + "/Inputs", 3, 4},
      {'s', "Inputs", pi + "/Inputs/Inputs", 3, 5},
      {'s', "Inputs", pi + "/Inputs/Inputs/Inputs", 3, 6},
      {'s', "Inputs", four, 3, 7},
      {'s', "Inputs", refused, 3, 8, "path too long!!!\n"},
      {'s', "Variable", refused, 3, 9, "path too long!!!\n"},
      {'e', "Variable", refused, 3, 8, "path too short...\n"},
      {'e', "Inputs", refused, 3, 7, "path too short...\n"},
      {'e', "Inputs", four, 3, 6},
      {'e', "Inputs", pi + "/Inputs/Inputs/Inputs", 3, 5},
      {'e', "Inputs", pi + "/Inputs/Inputs", 3, 4},
      {'e', "Inputs", pi + "/Inputs", 3, 3},
      {'s', "Outputs", pi + "/Outputs", 3, 4},
  });
  // The Variable's end tag committed a record with the refused path.
  ASSERT_EQ(context_.record_count, 1);
  EXPECT_EQ(std::string(head_.element_path, element_path_size), refused);
}

TEST_F(TrackerTest, TextBufferKeepsTheFirst1023Bytes) {
  run({{'s', "EtherCATConfig", "/EtherCATConfig", 1, 1},
       {'t', "outside", "/EtherCATConfig", 1, 1},
       {'s', "Config", "/EtherCATConfig/Config", 2, 2},
       {'s', "ProcessImage", pi, 3, 3}});
  EXPECT_STREQ(context_.text_buffer, "");
  std::string a(600, 'a'), b(600, 'b');
  handle_character_data(&context_, a.data(), 600);
  handle_character_data(&context_, b.data(), 600);
  EXPECT_EQ(std::string(context_.text_buffer), a + std::string(423, 'b'));
  handle_character_data(&context_, "c", 1);
  EXPECT_EQ(std::strlen(context_.text_buffer), 1023u);

  handle_start_element(&context_, "X", nullptr);
  EXPECT_STREQ(context_.text_buffer, "");
  std::string full(1023, 'f');
  handle_character_data(&context_, full.data(), 1023);
  handle_character_data(&context_, "g", 1);
  EXPECT_EQ(std::string(context_.text_buffer), full);
  handle_end_element(&context_, "X");
  EXPECT_STREQ(context_.text_buffer, "");
}

// --- broken nestings, as whole documents: they decide what gets listed ---

struct listed {
  std::string path;
  std::string name;
  bool operator==(const listed &other) const { return path == other.path && name == other.name; }
};

std::ostream &operator<<(std::ostream &out, const listed &l) {
  return out << "{" << l.path << ", " << l.name << "}";
}

std::vector<listed> list_of(const std::string &process_image_body, const std::string &around = "") {
  std::string document = "<EtherCATConfig><Config><ProcessImage>" + process_image_body +
                         "</ProcessImage>" + around + "</Config></EtherCATConfig>";
  parse_result result = parse_every_way(document);
  EXPECT_TRUE(result.well_formed) << result.error;
  std::vector<listed> records;
  for (const committed_record &r : result.records) records.push_back({r.path, r.name});
  return records;
}

TEST(BrokenNestingTest, DecidesWhatGetsListed) {
  struct {
    std::string body;
    std::vector<listed> expected;
    const char *why;
  } cases[] = {
      {"<Variable><Name>Loose</Name></Variable>"
       "<Inputs><Variable><Name>In1</Name></Variable></Inputs>",
       {{pi, ""}, {"/EtherCATConfig/Config/Inputs/Variable", "In1"}},
       "a Variable directly in ProcessImage commits an empty record and shifts later paths"},
      {"<Inputs><Inputs><Variable><Name>A</Name></Variable></Inputs>"
       "<Variable><Name>B</Name></Variable></Inputs>",
       {{pi + "/Inputs/Inputs/Variable", "A"}, {pi + "/Inputs/Inputs", ""}},
       "nested Inputs: the inner end closes the section for the outer one too"},
      {"<Inputs><Variable><Name>Outer1</Name><Variable><Name>Inner</Name></Variable>"
       "<Name>Outer2</Name></Variable></Inputs>",
       {{pi + "/Inputs/Variable/Variable", "Inner"}, {pi + "/Inputs/Variable/Variable", ""}},
       "a nested Variable: neither record has a variable's path"},
      {"<Inputs><Variable><Name>A</Name></Variable><EtherCATConfig/>"
       "<Variable><Name>B</Name></Variable></Inputs>",
       {{pi + "/Inputs/Variable", "A"}},
       "an inner EtherCATConfig ends the recognition"},
      {"<Inputs><ByteSize>4</ByteSize><Variable><Name>A</Name></Variable></Inputs>",
       {{pi + "/Inputs/ByteSize", ""}, {pi + "/Inputs/Variable", "A"}},
       "ByteSize then Variable: the Variable replaces the ByteSize component"},
      {"<Inputs><Group><Variable><Name>A<Info/>B</Name></Variable></Group></Inputs>",
       {{pi + "/Inputs/Variable", "B"}},
       "unknown elements leave no component; a Name keeps the text after its last child"},
      {"<Outputs><Name>Stray</Name><Variable><Name>A</Name><Name>B</Name></Variable></Outputs>",
       {{pi + "/Outputs/Variable", "B"}},
       "a Name outside a Variable is not captured; the last Name stands"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(list_of(c.body), c.expected);
  }
}

// Names are recognised whole and byte for byte: prefixes, extensions and
// other cases are elements like any other.
TEST(BrokenNestingTest, NearMissNamesArePassedOver) {
  parse_result outside = parse_every_way(
      "<EtherCATConfig><Conf><Configs><config><ProcessImage><Inputs><Variable><Name>A</Name>"
      "</Variable></Inputs></ProcessImage></config></Configs></Conf></EtherCATConfig>");
  EXPECT_TRUE(outside.records.empty());
  parse_result inside = parse_every_way(
      "<EtherCATConfig><Config><ProcessImage><Input><Name>no section</Name></Input>"
      "<Inputs><Variables><V><Variabl/></V></Variables>"
      "<Variable><Name>A</Name><Names>x</Names><N>y</N><Nam>z</Nam><NameX>w</NameX>"
      "<B>1</B><Bi>1</Bi><BitSiz>1</BitSiz><BitOff>1</BitOff><BitOffset>9</BitOffset>"
      "<BitOffs>208</BitOffs><BitSizes>7</BitSizes><BitSize>8</BitSize>"
      "<ByteSizes>3</ByteSizes><Comments>c</Comments><C/><Co/><Con/></Variable></Inputs>"
      "</ProcessImage></Config></EtherCATConfig>");
  ASSERT_EQ(inside.records.size(), 1u);
  EXPECT_EQ(inside.records[0].path, pi + "/Inputs/Variable");
  EXPECT_EQ(inside.records[0].name, "A");
  EXPECT_EQ(inside.records[0].bit_size_text, "8");
  EXPECT_EQ(inside.records[0].bit_offs, 0);
  EXPECT_EQ(inside.records[0].comment, "(null)");
}

TEST(BrokenNestingTest, ConfigInConfigHidesTheProcessImage) {
  parse_result result = parse_every_way(
      "<EtherCATConfig><Config><Config/><ProcessImage><Inputs><Variable><Name>A</Name>"
      "</Variable></Inputs></ProcessImage></Config></EtherCATConfig>");
  EXPECT_TRUE(result.records.empty());
}

TEST(BrokenNestingTest, ProcessImageInProcessImageEndsIt) {
  EXPECT_EQ(list_of("<ProcessImage/><Inputs><Variable><Name>A</Name></Variable></Inputs>"),
            std::vector<listed>{});
}

}  // namespace
