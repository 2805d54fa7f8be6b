/*
 * Sends small documents through parse_every_way and checks the variables, names, number problems
 * and left-out counts in the resulting list, so each expectation holds for every piece size tried
 * there. capture serves the tests that need only the Inputs section and default options; the
 * others build their documents themselves. A listed offset is BitOffs less 208, so 208 is the
 * lowest value that is listed and gives 0. The last test calls the number functions directly,
 * without a document.
 */
#include "reader/variable_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The variables listed for the given contents of an Inputs section.
variable_list capture(const std::string &inputs_body) {
  // The expectation on the status is not fatal, so a caller still gets the list of an incomplete
  // read and goes on to its own checks.
  parse_outcome outcome = parse_every_way(process_image_document("<Inputs>" + inputs_body + "</Inputs>"));
  EXPECT_EQ(outcome.read.status, read_status::complete);
  // The list is a member of a local, which a plain return would copy; the move avoids that.
  return std::move(outcome.list);
}

TEST(VariableCaptureTest, FieldsOfEachVariableStartEmpty) {
  variable_list list = capture(
      "<Variable><Name>Axis 1.Status</Name><DataType>UINT</DataType><BitSize>16</BitSize>"
      "<BitOffs>224</BitOffs><Comment>kept nowhere</Comment></Variable>"
      // Without BitOffs the offset is that of an empty text, not the
      // previous variable's: left out.
      "<Variable><Name>Axis 1.Ready</Name><BitSize>1</BitSize></Variable>"
      // Without Name and BitSize: an empty name and no length.
      "<Variable><BitOffs>208</BitOffs></Variable>");
  // 224 less 208 gives 16, and 208 gives 0. If fields carried over from one variable to the next,
  // the last would show the name "Axis 1.Ready" and a length of 1 instead of an empty name and
  // none.
  EXPECT_EQ(list.variables, (variable_vector{input("Axis 1.Status", 16, 16), input("", 0, -1)}));
  EXPECT_EQ(list.inputs_left_out, 1);
}

TEST(VariableCaptureTest, NamesAreCutNumbersAreReadWhole) {
  // A BitSize that gives no length, such as "300x", 0 or blanks, costs only the length: the
  // variable is still listed, with -1 here for absent. The offsets show that all digits count:
  // 2080 less 208 is 1872, where a text cut short would give another number.
  struct {
    std::string fields;
    process_variable listed;
    const char *why;
  } cases[] = {
      {"<Name>" + std::string(70, 'N') + "</Name><BitOffs>208</BitOffs>", input(std::string(63, 'N'), 0, -1),
       "a name is cut to 63 bytes"},
      {"<Name>\n    Wrapped\n    name\n</Name><BitOffs> \n 224 \n</BitOffs>",
       input("\n    Wrapped\n    name\n", 16, -1), "white space stays in names; numbers skip it"},
      {"<BitSize>\n  8\n</BitSize><BitOffs>208</BitOffs>", input("", 0, 8), "a length on a line of its own"},
      {"<BitOffs>         2080</BitOffs>", input("", 1872, -1), "blanks before the digits count for nothing"},
      {"<BitSize></BitSize><BitOffs>208</BitOffs>", input("", 0, -1), "an empty BitSize is no length"},
      {"<BitSize> \t\r\n</BitSize><BitOffs>208</BitOffs>", input("", 0, -1), "nor is one of blanks"},
      {"<BitSize>300x</BitSize><BitOffs>208</BitOffs>", input("", 0, -1), "a text that is not a number"},
      {"<BitSize>0</BitSize><BitOffs>208</BitOffs>", input("", 0, -1), "a length of 0"},
      {"<BitOffs>000000002400000</BitOffs>", input("", 2400000 - 208, -1), "leading zeros, all digits read"},
      {"<BitOffs>+2147483647</BitOffs>", input("", 2147483647 - 208, -1), "the largest offset, with a sign"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    // Comparing the whole vector also checks that exactly one variable is listed.
    EXPECT_EQ(capture("<Variable>" + c.fields + "</Variable>").variables, variable_vector{c.listed});
  }
}

// A cut never splits a UTF-8 character: the 63rd byte inside a 2-, 3- and
// 4-byte character cuts before it.
TEST(VariableCaptureTest, NamesAreCutBetweenCharacters) {
  // The limit is 63 bytes. 62 letters and a 2-byte character make 64, so the character goes and 62
  // bytes stay, one below the limit. 61 letters and the same character make exactly 63 and stay
  // whole, as do 59 letters and a 4-byte character, where only the "b" after them is lost.
  struct {
    std::string name;
    std::string kept;
  } cases[] = {
      {std::string(62, 'a') + "\xc3\xa4", std::string(62, 'a')},
      {std::string(61, 'a') + "\xe2\x82\xac", std::string(61, 'a')},
      {std::string(62, 'a') + "\xe2\x82\xac", std::string(62, 'a')},
      {std::string(60, 'a') + "\xf0\x9f\x98\x80", std::string(60, 'a')},
      {std::string(59, 'a') + "\xf0\x9f\x98\x80" + "b", std::string(59, 'a') + "\xf0\x9f\x98\x80"},
      {std::string(61, 'a') + "\xc3\xa4", std::string(61, 'a') + "\xc3\xa4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The offset of 208 is there because a variable without a usable BitOffs would not be listed
    // at all, and its name could not be seen.
    EXPECT_EQ(capture("<Variable><Name>" + c.name + "</Name><BitOffs>208</BitOffs></Variable>").variables,
              variable_vector{input(c.kept, 0, -1)});
  }
}

// With names, the whole name is kept up to 1023 bytes, and a name cut there
// ends before the character that did not fit whole.
TEST(VariableCaptureTest, WholeNamesAreCutBetweenCharacters) {
  // The same sums with a limit of 1023: 1021 letters and a 2-byte character just fit, while 1022
  // and the same character make 1024 and lose it. In the last row the cut leaves one byte free, so
  // a "b" would fit there if text after the cut were still taken.
  struct {
    std::string name;
    std::string kept;
  } cases[] = {
      {std::string(1022, 'a') + "\xc3\xa9", std::string(1022, 'a')},
      {std::string(1021, 'a') + "\xc3\xa9", std::string(1021, 'a') + "\xc3\xa9"},
      {std::string(1021, 'a') + "\xe2\x82\xac", std::string(1021, 'a')},
      {std::string(1020, 'a') + "\xf0\x9f\x98\x80", std::string(1020, 'a')},
      {std::string(1019, 'a') + "\xf0\x9f\x98\x80" + "bb", std::string(1019, 'a') + "\xf0\x9f\x98\x80"},
      {std::string(1100, 'a'), std::string(1023, 'a')},
      // Nothing after the cut joins the text, in whatever pieces it comes.
      {std::string(1022, 'a') + "\xc3\xa9" + "bb", std::string(1022, 'a')},
  };
  read_options options;
  // Without this option the list keeps no names, and the size check below would fail.
  options.with_names = true;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.size());
    parse_outcome outcome = parse_every_way(
        process_image_document("<Inputs><Variable><Name>" + c.name + "</Name><BitOffs>208</BitOffs></Variable></Inputs>"),
        options);
    // Fatal, unlike the other checks, because the next line reads the first entry.
    ASSERT_EQ(outcome.list.names.size(), 1u);
    EXPECT_EQ(outcome.list.names[0].name(), c.kept);
  }
}

// Texts that are no number are reported with the variable's direction and
// whole name; absent, empty and blank ones are not.
TEST(VariableCaptureTest, TextsThatAreNoNumberAreReported) {
  const std::string long_text = std::string(1100, '1');
  // The first variable gives BitOffs before Name, yet its report must carry the name, so the
  // report has to wait until the name is read. The last variable stands in neither Inputs nor
  // Outputs: its "x" is neither reported nor counted as left out.
  parse_outcome outcome = parse_every_way(process_image_document(
      "<Inputs><Variable><BitOffs>2.08e2</BitOffs><Name>Drive.Status</Name></Variable>"
      "<Variable><Name>blank</Name><BitSize> </BitSize><BitOffs></BitOffs></Variable></Inputs>"
      "<Outputs><Variable><Name>o</Name><BitSize>-16</BitSize><BitOffs>" + long_text + "</BitOffs></Variable>"
      "</Outputs><Variable><Name>outside</Name><BitOffs>x</BitOffs></Variable>"));
  const std::vector<number_problem> &problems = outcome.list.number_problems;
  // Three problems come from two variables: one from the first input and two from the output,
  // whose BitSize and BitOffs are both bad. The blank fields add none.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].kind, direction::input);
  EXPECT_EQ(problems[0].field, number_field::bit_offs);
  EXPECT_EQ(problems[0].fault, number_fault::not_whole);
  EXPECT_EQ(problems[0].name, "Drive.Status");
  EXPECT_EQ(problems[0].text, "2.08e2");
  EXPECT_EQ(problems[1].kind, direction::output);
  EXPECT_EQ(problems[1].field, number_field::bit_size);
  EXPECT_EQ(problems[1].fault, number_fault::below_one);
  EXPECT_EQ(problems[1].text, "-16");
  EXPECT_EQ(problems[2].fault, number_fault::too_long);
  // The text is reported as far as it was kept, the first 1023 of its 1100 digits.
  EXPECT_EQ(problems[2].text, long_text.substr(0, 1023));
  // Being left out does not depend on being reported: the input named "blank" has an empty
  // BitOffs, which is no problem to report, but it counts here beside "Drive.Status".
  EXPECT_EQ(outcome.list.inputs_left_out, 2);
  EXPECT_EQ(outcome.list.outputs_left_out, 1);
}

TEST(VariableCaptureTest, OffsetsBelowTheProcessImageAreLeftOutAndCounted) {
  // 207 is the nearest miss, one below the first listed offset. The others have an offset that is
  // no number, one too far below zero for 32 bits, and none at all; each counts for its own
  // direction.
  parse_outcome outcome = parse_every_way(process_image_document(
      "<Inputs><Variable><BitOffs>207</BitOffs></Variable><Variable><BitOffs>x</BitOffs></Variable>"
      "<Variable><BitOffs>-99999999999</BitOffs></Variable></Inputs>"
      "<Outputs><Variable><Name>o</Name></Variable></Outputs>"));
  EXPECT_TRUE(outcome.list.variables.empty());
  EXPECT_EQ(outcome.list.inputs_left_out, 3);
  EXPECT_EQ(outcome.list.outputs_left_out, 1);
}

// With names, the list keeps each variable's whole name and DataType.
TEST(VariableCaptureTest, NamesKeepWholeNamesAndTypes) {
  std::string long_name(1100, 'n');
  read_options options;
  options.with_names = true;
  parse_outcome outcome = parse_every_way(
      process_image_document("<Outputs><Variable><Name>" + long_name + "</Name><DataType>UINT</DataType>"
                             "<BitOffs>208</BitOffs></Variable><Variable><Name> a\nb </Name><DataType></DataType>"
                             "<BitOffs>209</BitOffs></Variable><Variable><Name>left out</Name></Variable></Outputs>"),
      options);
  // Three variables are given, but the one without BitOffs leaves no name either, so the entries
  // of names stay in step with those of variables, as the checks on index 0 need.
  ASSERT_EQ(outcome.list.names.size(), 2u);
  EXPECT_EQ(outcome.list.names[0].name(), std::string(1023, 'n'));
  // The same name is kept at two lengths: 63 bytes in the variable and 1023 in the names.
  EXPECT_EQ(variable_name(outcome.list.variables[0]), std::string(63, 'n'));
  EXPECT_TRUE(outcome.list.names[0].has_data_type);
  EXPECT_EQ(outcome.list.names[0].data_type(), "UINT");
  EXPECT_EQ(outcome.list.names[1].name(), " a\nb ");
  // An empty DataType element counts as no data type.
  EXPECT_FALSE(outcome.list.names[1].has_data_type);
  EXPECT_TRUE(parse_every_way(process_image_document("<Inputs><Variable><BitOffs>208</BitOffs></Variable></Inputs>"))
                  .list.names.empty())
      << "no names unless asked for";
}

TEST(ReadWholeNumberTest, TakesTheWholeText) {
  // Whatever is not read as a number must give the value 0. The rows at both ends of the 32-bit
  // range come in pairs: 2147483647 is a number and 2147483648 is out of range.
  struct {
    const char *text;
    bool cut;
    number_reading reading;
    int32_t value;
  } cases[] = {
      {"208", false, number_reading::number, 208},
      {" \t\r\n42\n ", false, number_reading::number, 42},  // blanks at both ends
      {"+7", false, number_reading::number, 7},
      {"-7", false, number_reading::number, -7},
      {"0042", false, number_reading::number, 42},
      {"2147483647", false, number_reading::number, 2147483647},
      {"-2147483648", false, number_reading::number, -2147483647 - 1},
      {"", false, number_reading::absent, 0},
      {" \r\n\t", false, number_reading::absent, 0},  // blanks only
      {"16x", false, number_reading::not_whole, 0},
      {"2.08e2", false, number_reading::not_whole, 0},
      {"0x10", false, number_reading::not_whole, 0},
      {"1 6", false, number_reading::not_whole, 0},      // blanks inside
      {"- 5", false, number_reading::not_whole, 0},      // a sign must touch its digits
      {"-", false, number_reading::not_whole, 0},
      {"+-1", false, number_reading::not_whole, 0},
      {"\v8", false, number_reading::not_whole, 0},      // only space, tab, CR and LF are blanks
      {"2147483648", false, number_reading::out_of_range, 0},
      {"-2147483649", false, number_reading::out_of_range, 0},
      {"99999999999999999999999999", false, number_reading::out_of_range, 0},
      {"208", true, number_reading::too_long, 0},        // cut: whatever followed is unknown
  };
  for (const auto &c : cases) {
    // The cut flag overrides the text: "208" is a number when whole, but too long when marked as
    // cut.
    whole_number number = read_whole_number(c.text, std::strlen(c.text), c.cut);
    EXPECT_EQ(number.reading, c.reading) << c.text;
    EXPECT_EQ(number.value, c.value) << c.text;
  }
  // Both differences would leave the 32-bit range, so the result stays at the end it would pass.
  // The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit
  // int.
  EXPECT_EQ(subtract_saturated(-2147483647 - 1, 208), -2147483647 - 1);
  EXPECT_EQ(subtract_saturated(2147483647, -1), 2147483647);
}

}  // namespace
