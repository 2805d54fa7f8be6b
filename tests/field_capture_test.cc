/*
 * Checks what is recorded from the Inputs section of a configuration. Most tests pass an XML
 * fragment to `capture`, which wraps it in the enclosing elements, parses it and returns the
 * committed records for comparison with expected texts and numbers. The numbers are shifted: 208
 * is subtracted from a BitOffs and 26 from a ByteSize, so an absent one shows as -208 or -26. The
 * number parser is also called directly.
 */
#include "reader/field_capture.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

const std::string inputs = "/EtherCATConfig/Config/ProcessImage/Inputs/";

// The records committed for the given contents of an Inputs section.
std::vector<committed_record> capture(const std::string &inputs_body) {
  parse_result result = parse_every_way(
      "<EtherCATConfig><Config><ProcessImage><Inputs>" + inputs_body +
      "</Inputs></ProcessImage></Config></EtherCATConfig>");
  // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function returning void.
  // The records come back even after a failed parse, so tests that index them assert their count
  // first.
  EXPECT_TRUE(result.well_formed) << result.error;
  return result.records;
}

// Expected record of a Variable without a ByteSize: that text is empty and its number is 0 - 26 =
// -26. The size and offset are passed both as text and as number, the offset already shifted, as
// in "224" and 16. "(null)" stands for a missing comment.
committed_record variable(std::string name, std::string type, std::string size_text, int32_t size,
                          std::string offs_text, int32_t offs, std::string comment = "(null)") {
  return {inputs + "Variable", name, type, size_text, offs_text, "", comment, size, offs, -26};
}

TEST(FieldCaptureTest, TwoVariablesOneWithoutBitOffs) {
  auto records = capture(
      "<Variable><Name>Axis 1.Status</Name><DataType>UINT</DataType><BitSize>16</BitSize>"
      "<BitOffs>224</BitOffs></Variable>"
      "<Variable><Name>Axis 1.Ready</Name><BitSize>1</BitSize></Variable>");
  EXPECT_EQ(records, (std::vector<committed_record>{
                         variable("Axis 1.Status", "UINT", "16", 16, "224", 16),
                         // Without BitOffs the offset is that of an empty text, not
                         // the previous variable's: the writer leaves it out.
                         variable("Axis 1.Ready", "", "1", 1, "", -208),
                     }));
}

// The name keeps 63 of 70 bytes and the DataType its first 11. White space stays in the texts but
// does not disturb the numbers: " \n 224 \n" still gives 224 - 208 = 16.
TEST(FieldCaptureTest, TextsAreCutAtTheirWidthsAndKeepTheirWhiteSpace) {
  std::string long_name(70, 'N');
  auto records = capture("<Variable><Name>" + long_name + "</Name>"
                         "<DataType>ARRAY [0..7] OF BYTE</DataType>"
                         "<BitSize>\n  8\n</BitSize>"
                         "<BitOffs>000000000240000</BitOffs></Variable>"
                         "<Variable><Name>\n    Wrapped\n    name\n</Name>"
                         "<BitOffs> \n 224 \n</BitOffs></Variable>");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, std::string(63, 'N'));
  EXPECT_EQ(records[0].data_type, "ARRAY [0..7");
  EXPECT_EQ(records[0].bit_size_text, "\n  8\n");
  EXPECT_EQ(records[0].bit_size, 8);
  // The number comes from the cut text: 11 of its 15 digits.
  EXPECT_EQ(records[0].bit_offs_text, "00000000024");
  EXPECT_EQ(records[0].bit_offs, 24 - 208);
  EXPECT_EQ(records[1].name, "\n    Wrapped\n    name\n");
  EXPECT_EQ(records[1].bit_offs_text, " \n 224 \n");
  EXPECT_EQ(records[1].bit_offs, 16);
}

// A later Comment in the same Variable replaces the earlier one, and 1500 bytes are cut to 1023. D
// follows a variable with a comment and must not inherit it.
TEST(FieldCaptureTest, CommentsAreCopiedWholeToTheHeap) {
  std::string long_comment(1500, 'c');
  auto records = capture(
      "<Variable><Name>A</Name><Comment><![CDATA[line one\n  <two> & three]]></Comment></Variable>"
      "<Variable><Name>B</Name><Comment>first</Comment><Comment>second</Comment></Variable>"
      "<Variable><Name>C</Name><Comment>" + long_comment + "</Comment></Variable>"
      "<Variable><Name>D</Name></Variable>");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].comment, "line one\n  <two> & three");
  EXPECT_EQ(records[1].comment, "second");
  EXPECT_EQ(records[2].comment, std::string(1023, 'c'));
  EXPECT_EQ(records[3].comment, "(null)");
}

TEST(FieldCaptureTest, ByteSizeCommitsARecordOfItsOwn) {
  auto records = capture("<ByteSize>32</ByteSize>");
  // Outside a Variable the other fields are those of empty texts: size 0 and offset 0 - 208 =
  // -208, beside 32 - 26 = 6.
  committed_record byte_size{inputs + "ByteSize", "", "", "", "", "32", "(null)", 0, -208, 6};
  EXPECT_EQ(records, std::vector<committed_record>{byte_size});
}

// A ByteSize inside a Variable splits it into two records, neither with a
// variable's path.
TEST(FieldCaptureTest, ByteSizeInsideAVariable) {
  // The name read before ByteSize goes into the first record, with 2 - 26 = -24. The fields then
  // start empty again, so the second record has no name, only the offset 300 - 208 = 92.
  auto records = capture(
      "<Variable><Name>A</Name><ByteSize>2</ByteSize><BitOffs>300</BitOffs></Variable>");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].path, inputs + "Variable/ByteSize");
  EXPECT_EQ(records[0].name, "A");
  EXPECT_EQ(records[0].byte_size, -24);
  EXPECT_EQ(records[1].path, inputs + "Variable/ByteSize");
  EXPECT_EQ(records[1].name, "");
  EXPECT_EQ(records[1].bit_offs, 92);
}

TEST(ParseNumberTest, ReadsLikeAtoiAndSaturates) {
  // The lowest value is spelled -2147483647 - 1 because 2147483648 alone, before the minus
  // applies, does not fit a 32-bit int.
  struct {
    const char *text;
    int32_t value;
  } cases[] = {
      {"208", 208},
      {"", 0},                       // no digits
      {"x12", 0},                    // no leading digits
      {" \t\n\v\f\r42", 42},         // leading white space
      {"+7", 7},
      {"-7", -7},
      {"300x", 300},                 // digits up to the first non-digit
      {"- 5", 0},                    // a sign must touch its digits
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},    // saturates above
      {"99999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto &c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

// Both inputs already parse to the lowest int32_t, so subtracting 26 or 208 would overflow; the
// result has to stay at that limit. The upper limit needs a direct call, as subtracting a positive
// shift can't reach beyond it.
TEST(ParseNumberTest, OffsetsAndSizesSaturateWhenShifted) {
  auto records = capture("<ByteSize>-2147483648</ByteSize>"
                         "<Variable><BitOffs>-9999999999</BitOffs></Variable>");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].byte_size, -2147483647 - 1);
  EXPECT_EQ(records[1].bit_offs, -2147483647 - 1);
  EXPECT_EQ(subtract_saturated(2147483647, -1), 2147483647);
}

}  // namespace
