#include "reader/variable_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The variables listed for the given contents of an Inputs section.
variable_list capture(const std::string &inputs_body) {
  parse_outcome outcome = parse_every_way(process_image_document("<Inputs>" + inputs_body + "</Inputs>"));
  EXPECT_EQ(outcome.read.status, read_status::complete);
  return outcome.list;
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
  EXPECT_EQ(list.variables, (variable_vector{input("Axis 1.Status", 16, 16), input("", 0, -1)}));
  EXPECT_EQ(list.inputs_left_out, 1);
}

TEST(VariableCaptureTest, TextsAreCutAtTheirLimitsAndKeepTheirWhiteSpace) {
  struct {
    std::string fields;
    process_variable listed;
    const char *why;
  } cases[] = {
      {"<Name>" + std::string(70, 'N') + "</Name><BitOffs>208</BitOffs>", input(std::string(63, 'N'), 0, -1),
       "a name is cut to 63 bytes"},
      {"<Name>\n    Wrapped\n    name\n</Name><BitOffs> \n 224 \n</BitOffs>",
       input("\n    Wrapped\n    name\n", 16, -1), "white space stays in names; numbers skip it"},
      {"<BitSize>\n  8\n</BitSize><BitOffs>208</BitOffs>", input("", 0, 8), "a length around line ends"},
      {"<BitSize></BitSize><BitOffs>208</BitOffs>", input("", 0, -1), "an empty BitSize is no length"},
      {"<BitSize>  </BitSize><BitOffs>208</BitOffs>", input("", 0, 0), "blanks are a length of 0"},
      {"<BitSize>300x</BitSize><BitOffs>208</BitOffs>", input("", 0, 300), "digits up to a non-digit"},
      {"<BitOffs>000000002400000</BitOffs>", input("", 32, -1), "the number comes from the first 11 bytes"},
      {"<BitOffs>2147483647</BitOffs>", input("", 2147483647 - 208, -1), "the largest offset"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(capture("<Variable>" + c.fields + "</Variable>").variables, variable_vector{c.listed});
  }
}

TEST(VariableCaptureTest, OffsetsBelowTheProcessImageAreLeftOutAndCounted) {
  parse_outcome outcome = parse_every_way(process_image_document(
      "<Inputs><Variable><BitOffs>207</BitOffs></Variable><Variable><BitOffs>x</BitOffs></Variable>"
      "<Variable><BitOffs>-99999999999</BitOffs></Variable></Inputs>"
      "<Outputs><Variable><Name>o</Name></Variable></Outputs>"));
  EXPECT_TRUE(outcome.list.variables.empty());
  EXPECT_EQ(outcome.list.inputs_left_out, 3);
  EXPECT_EQ(outcome.list.outputs_left_out, 1);
}

// With details, the list keeps each variable's whole name and DataType.
TEST(VariableCaptureTest, DetailsKeepWholeNamesAndTypes) {
  std::string long_name(1100, 'n');
  read_options options;
  options.keep_details = true;
  parse_outcome outcome = parse_every_way(
      process_image_document("<Outputs><Variable><Name>" + long_name + "</Name><DataType>UINT</DataType>"
                             "<BitOffs>208</BitOffs></Variable><Variable><Name> a\nb </Name><DataType></DataType>"
                             "<BitOffs>209</BitOffs></Variable><Variable><Name>left out</Name></Variable></Outputs>"),
      options);
  ASSERT_EQ(outcome.list.details.size(), 2u);
  EXPECT_EQ(outcome.list.details[0].name, std::string(1023, 'n'));
  EXPECT_EQ(variable_name(outcome.list.variables[0]), std::string(63, 'n'));
  EXPECT_TRUE(outcome.list.details[0].has_data_type);
  EXPECT_EQ(outcome.list.details[0].data_type, "UINT");
  EXPECT_EQ(outcome.list.details[1].name, " a\nb ");
  EXPECT_FALSE(outcome.list.details[1].has_data_type);
  EXPECT_TRUE(parse_every_way(process_image_document("<Inputs><Variable><BitOffs>208</BitOffs></Variable></Inputs>"))
                  .list.details.empty())
      << "no details unless asked for";
}

TEST(ReadNumberTest, ReadsLikeAtoiAndSaturates) {
  struct {
    const char *text;
    bool has_digits;
    int32_t value;
  } cases[] = {
      {"208", true, 208},
      {"", false, 0},                       // no digits
      {"x12", false, 0},                    // no leading digits
      {" \t\n\v\f\r42", true, 42},         // leading white space
      {"+7", true, 7},
      {"-7", true, -7},
      {" -", false, 0},                     // a sign without digits
      {"300x", true, 300},                  // digits up to the first non-digit
      {"- 5", false, 0},                    // a sign must touch its digits
      {"0x1f", true, 0},                    // decimal only
      {"2147483647", true, 2147483647},
      {"2147483648", true, 2147483647},     // saturates above
      {"99999999999", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"-99999999999", true, -2147483647 - 1},
  };
  for (const auto &c : cases) {
    number_text number = read_number(c.text);
    EXPECT_EQ(number.has_digits, c.has_digits) << c.text;
    EXPECT_EQ(number.value, c.value) << c.text;
  }
  EXPECT_EQ(subtract_saturated(-2147483647 - 1, 208), -2147483647 - 1);
  EXPECT_EQ(subtract_saturated(2147483647, -1), 2147483647);
}

}  // namespace
