/*
 * Feeds small XML documents, and in one test direct handler calls, to the parse context and checks
 * which process image variables come out of it. Most tests build a document with variable(), pass
 * it to parse_every_way and compare the read status, the listed variables or the printed path
 * messages. The documents bend one thing at a time: the nesting, the path length or the spelling
 * of names. Expected offsets are counted from bit 208.
 */
#include "reader/parse_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Writes no BitSize, which is why the tests expect -1 as the size. The default 208 comes out as
// offset 0. The name goes into the XML unescaped, so it must hold no markup characters.
std::string variable(const std::string &name, int bit_offs = 208) {
  return "<Variable><Name>" + name + "</Name><BitOffs>" + std::to_string(bit_offs) + "</BitOffs></Variable>";
}

// The loose text, the empty X and the ByteSize lie beside the road and must not disturb the path
// to either section.
TEST(ParseContextTest, FollowsTheRoadToTheProcessImage) {
  parse_outcome outcome = parse_every_way(
      "<EtherCATConfig>text outside<Config><X/><ProcessImage>"
      "<Inputs><ByteSize>2</ByteSize>" + variable("In1") + "</Inputs>"
      "<Outputs>" + variable("Out1", 216) + "</Outputs>"
      "</ProcessImage></Config></EtherCATConfig>");
  EXPECT_EQ(outcome.read.status, read_status::complete);
  EXPECT_TRUE(outcome.read.process_image_seen);
  // In1 lies at 208 - 208 = 0 and Out1 at 216 - 208 = 8.
  EXPECT_EQ(outcome.list.variables, (variable_vector{input("In1", 0, -1), output("Out1", 8, -1)}));
  EXPECT_EQ(outcome.printed, "");
}

// Four nested Inputs make a path of exactly 63 bytes; the fifth and a
// Variable inside it are refused, and the pops refuse until the depth
// matches the path again. After that the document is followed as usual.
TEST(ParseContextTest, PathLimits) {
  // With a slash before each name the road takes 15 + 7 + 13 = 35 bytes, and four Inputs at 7
  // bytes each bring it to 63. A fifth would need 70 and a Variable in the fourth 72.
  parse_outcome outcome = parse_every_way(process_image_document(
      "<Inputs><Inputs><Inputs><Inputs>" + variable("four deep") +
      "<Inputs>" + variable("five deep") + "</Inputs></Inputs></Inputs></Inputs></Inputs>"
      "<Outputs>" + variable("after") + "</Outputs>"));
  EXPECT_EQ(outcome.printed,
            "path too long!!!\n"    // the Variable in the fourth Inputs
            "path too short...\n"   // its end
            "path too long!!!\n"    // the fifth Inputs
            "path too long!!!\n"    // the Variable in it
            "path too short...\n"   // its end
            "path too short...\n");  // the end of the fifth Inputs
  // If refused starts and ends did not balance, Outputs would open under a wrong path and this
  // variable would be lost too.
  EXPECT_EQ(outcome.list.variables, variable_vector{output("after", 0, -1)});
}

// The end of an empty ProcessImage returns to Config, where a second one
// is recognised.
TEST(ParseContextTest, ASecondProcessImageIsRead) {
  // The two ProcessImage elements are siblings here; one nested in the other ends the recognition
  // instead.
  parse_outcome outcome = parse_every_way(
      "<EtherCATConfig><Config><ProcessImage/><ProcessImage><Inputs>" + variable("In1") +
      "</Inputs></ProcessImage></Config></EtherCATConfig>");
  EXPECT_EQ(outcome.list.variables, variable_vector{input("In1", 0, -1)});
}

TEST(ParseContextTest, TextBufferKeepsTheFirst1023Bytes) {
  variable_list list;
  parse_context context;
  // The handlers are called without a parser, so begin_parse has to tie the context to the list
  // first, and the list has to outlive the calls.
  begin_parse(&context, nullptr, read_options{}, &list);
  for (const char *name : {"EtherCATConfig", "Config", "ProcessImage"})
    handle_start_element(&context, name, nullptr);
  // Two blocks of 600 bytes cross the limit in the middle of the second: 600 + 423 = 1023, so its
  // last 177 bytes are dropped. The later "c" finds the buffer full and is dropped whole.
  std::string a(600, 'a'), b(600, 'b');
  handle_character_data(&context, a.data(), 600);
  handle_character_data(&context, b.data(), 600);
  handle_character_data(&context, "c", 1);
  EXPECT_EQ(std::string(context.text), a + std::string(423, 'b'));
  EXPECT_EQ(context.text_length, 1023);
  // A start tag empties the buffer, so text before a child element does not run into the text
  // after it.
  handle_start_element(&context, "X", nullptr);
  EXPECT_EQ(context.text_length, 0);
}

// Broken nestings decide what gets listed: only a variable whose path is
// exactly .../ProcessImage/Inputs/Variable or .../Outputs/Variable counts.
TEST(ParseContextTest, BrokenNestingsDecideWhatGetsListed) {
  struct {
    std::string body;
    variable_vector listed;
    // Counts only variables with the right path but no usable BitOffs. One whose path is wrong is
    // neither listed nor counted, so most rows expect 0 even where nothing is listed.
    int inputs_left_out;
    const char *why;
  } cases[] = {
      {"<Variable><Name>Loose</Name></Variable><Inputs>" + variable("In1") + "</Inputs>", {}, 0,
       "a Variable directly in ProcessImage commits nothing and shifts later paths up one level"},
      {"<Variable/>", {}, 0,
       "a Variable directly in ProcessImage is no input: its path is only a prefix of one"},
      {"<ByteSize/><Inputs>" + variable("a") + "</Inputs>", {input("a", 0, -1)}, 0,
       "a ByteSize outside Inputs and Outputs is passed over, start and end"},
      {"<Inputs><Inputs>" + variable("A") + "</Inputs>" + variable("B") + "</Inputs>", {}, 0,
       "nested Inputs: the inner end closes the section for the outer one too"},
      {"<Inputs><Variable><Name>Outer1</Name><BitOffs>208</BitOffs>" + variable("Inner") +
           "<Name>Outer2</Name></Variable></Inputs>",
       {}, 0, "a nested Variable: neither commit has a variable's path"},
      {"<Inputs>" + variable("A") + "<EtherCATConfig/>" + variable("B") + "</Inputs>", {input("A", 0, -1)}, 0,
       "an inner EtherCATConfig ends the recognition"},
      {"<Inputs><ByteSize>4</ByteSize>" + variable("A") + "</Inputs>", {input("A", 0, -1)}, 0,
       "ByteSize then Variable: the Variable replaces the ByteSize component"},
      {"<Inputs><Variable><Name>A</Name><ByteSize>2</ByteSize><BitOffs>300</BitOffs></Variable></Inputs>", {}, 0,
       "a ByteSize inside a Variable: both commits carry the path .../Variable/ByteSize"},
      {"<Inputs><Group><Variable><Name>A<Info/>B</Name><BitOffs>208</BitOffs></Variable></Group></Inputs>",
       {input("B", 0, -1)}, 0,
       "unknown elements leave no component; a Name keeps the text after its last child"},
      {"<Outputs><Name>Stray</Name><Variable><Name>A</Name><Name>B</Name><BitOffs>208</BitOffs>"
       "</Variable></Outputs>",
       {output("B", 0, -1)}, 0, "a Name outside a Variable is not captured; the last Name stands"},
      {"<ProcessImage/><Inputs>" + variable("A") + "</Inputs>", {}, 0,
       "a ProcessImage in ProcessImage ends it"},
      {"<Inputs><Variable><Name>A</Name></Variable></Inputs>", {}, 1,
       "a variable without BitOffs is left out, and counted"},
  };
  for (const auto &c : cases) {
    // Adds the row's reason to a failure in this pass of the loop, including one raised inside
    // parse_every_way.
    SCOPED_TRACE(c.why);
    parse_outcome outcome = parse_every_way(process_image_document(c.body));
    // Wrongly nested elements are still well-formed XML, so the read runs to its end whatever gets
    // listed.
    EXPECT_EQ(outcome.read.status, read_status::complete);
    EXPECT_EQ(outcome.list.variables, c.listed);
    EXPECT_EQ(outcome.list.inputs_left_out, c.inputs_left_out);
    EXPECT_EQ(outcome.list.outputs_left_out, 0);
  }
}

TEST(ParseContextTest, ConfigInConfigHidesTheProcessImage) {
  parse_outcome outcome = parse_every_way(
      "<EtherCATConfig><Config><Config/><ProcessImage><Inputs>" + variable("A") +
      "</Inputs></ProcessImage></Config></EtherCATConfig>");
  EXPECT_TRUE(outcome.list.variables.empty());
  // Tells a ProcessImage that was never recognised from one that was recognised but held no
  // variables.
  EXPECT_FALSE(outcome.read.process_image_seen);
}

// Names are recognised whole and byte for byte: prefixes, extensions and
// other cases are elements like any other.
TEST(ParseContextTest, NearMissNamesArePassedOver) {
  // No element here is named exactly Config, so the correctly spelled ProcessImage inside is not
  // reached.
  parse_outcome outside = parse_every_way(
      "<EtherCATConfig><Conf><Configs><config><ProcessImage><Inputs>" + variable("A") +
      "</Inputs></ProcessImage></config></Configs></Conf></EtherCATConfig>");
  EXPECT_TRUE(outside.list.variables.empty());
  parse_outcome inside = parse_every_way(process_image_document(
      "<Input><Name>no section</Name></Input>"
      "<Inputs><Variables><V><Variabl/></V></Variables>"
      "<Variable><Name>A</Name><Names>x</Names><N>y</N><Nam>z</Nam><NameX>w</NameX>"
      "<B>1</B><Bi>1</Bi><BitSiz>1</BitSiz><BitOff>1</BitOff><BitOffset>9</BitOffset>"
      "<BitOffs>208</BitOffs><BitSizes>7</BitSizes><BitSize>8</BitSize>"
      "<ByteSizes>3</ByteSizes><Comments>c</Comments><C/><Co/><Con/></Variable></Inputs>"));
  // Names and NameX follow the real Name, and the last Name stands, so taking either for a Name
  // would replace "A".
  EXPECT_EQ(inside.list.variables, variable_vector{input("A", 0, 8)});
}

}  // namespace
