/*
 * Feeds small EtherCAT configuration documents to the reader and compares the slaves it collects
 * with hand-written summaries. The first test calls the number parser directly; most later ones
 * build a document with config(), read it through parse_slaves_every_way and turn the result into
 * one string per slave with texts(). Faulty numbers appear in the problems list, and ranges below
 * the origin only in a counter, so tests check those apart from the summaries. Expected bit
 * positions are relative to the default origin of 208 unless a test sets another.
 */
#include "reader/slave_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader/config_reader.h"
#include "support/test_support.h"
#include "support/whole_run_check.h"

namespace {

// The accepted range mixes signed and unsigned: for a width of n bits it runs from -2^(n-1) to 2^n
// - 1, and negative values are stored as two's complement. With 16 bits, -1 gives 65535 and -32768
// gives 0x8000, while -32769 and 65536 are out of range. Hex takes #x or 0x in either case but no
// sign, and a leading zero stays decimal, so 0123 is 123.
TEST(ReadInfoNumberTest, EveryFormAndEveryFault) {
  struct {
    const char *text;
    int bits;
    number_reading reading;
    // Stays 0 for the rows whose reading is not a number, so a caller never sees a partly parsed
    // value.
    uint32_t value;
  } cases[] = {
      {"198948", 32, number_reading::number, 198948},
      {" +7\t\n", 32, number_reading::number, 7},
      {"-65309032", 32, number_reading::number, 0xfc1b7698u},
      {"-1", 16, number_reading::number, 65535},
      {"-0", 32, number_reading::number, 0},
      {"#x0000009a", 32, number_reading::number, 0x9a},
      {"#XaBcD", 16, number_reading::number, 0xabcd},
      {"0x00000000FFFFFFFF", 32, number_reading::number, 0xffffffffu},
      {"0X10", 32, number_reading::number, 16},
      {"0123", 32, number_reading::number, 123},
      {"4294967295", 32, number_reading::number, 0xffffffffu},
      {"-2147483648", 32, number_reading::number, 0x80000000u},
      {"65535", 16, number_reading::number, 65535},
      {"-32768", 16, number_reading::number, 0x8000},
      {"", 32, number_reading::absent, 0},
      {" \r\n", 32, number_reading::absent, 0},
      {"4294967296", 32, number_reading::out_of_range, 0},
      {"99999999999999999999999", 32, number_reading::out_of_range, 0},
      {"18446744073709551617", 32, number_reading::out_of_range, 0},  // 2^64 + 1
      {"#x10000000000000001", 16, number_reading::out_of_range, 0},
      {"-2147483649", 32, number_reading::out_of_range, 0},
      {"65536", 16, number_reading::out_of_range, 0},
      {"-32769", 16, number_reading::out_of_range, 0},
      {"#x100000000", 32, number_reading::out_of_range, 0},
      {"0x10000", 16, number_reading::out_of_range, 0},
      {"#x", 32, number_reading::not_whole, 0},
      {"0x", 32, number_reading::not_whole, 0},
      {"-#x10", 32, number_reading::not_whole, 0},
      {"+0x10", 32, number_reading::not_whole, 0},
      {"#x1g", 32, number_reading::not_whole, 0},
      {"x10", 32, number_reading::not_whole, 0},
      {"$10", 32, number_reading::not_whole, 0},
      {"1 2", 32, number_reading::not_whole, 0},
      {"1.0", 32, number_reading::not_whole, 0},
      {"-", 32, number_reading::not_whole, 0},
      {"1e3", 32, number_reading::not_whole, 0},
  };
  // The rows with 2^64 + 1 guard against wraparound: a 64-bit accumulator without an overflow
  // check would arrive at 1 and accept them.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const info_number number = read_info_number(c.text, std::strlen(c.text), false, c.bits);
    EXPECT_EQ(number.reading, c.reading);
    EXPECT_EQ(number.value, c.value);
  }
  // The flag says the text was cut, and it outranks the digits: 12 fits in 32 bits but is still
  // too_long, because what remains may be only the start of a larger number.
  EXPECT_EQ(read_info_number("12", 2, true, 32).reading, number_reading::too_long);
}

std::string config(const std::string &slaves, const std::string &image = "") {
  return "<EtherCATConfig><Config>" + slaves + "<ProcessImage>" + image + "</ProcessImage></Config></EtherCATConfig>";
}

// A summary reads name, present bits, position, station address, vendor, product, revision and
// serial, then the ranges in document order. The present bits are 1 for AutoIncAddr, 2 for
// PhysAddr, 4 for VendorId, 8 for ProductCode, 16 for RevisionNo and 32 for SerialNo.
std::vector<std::string> texts(const slave_list &slaves) {
  std::vector<std::string> result;
  for (const configured_slave &slave : slaves.slaves) result.push_back(slave_summary(slave));
  return result;
}

// Slaves are read from /EtherCATConfig/Config/Slave only, in document
// order; the Info fields that are missing stay 0 with their bits clear.
TEST(SlaveCaptureTest, InfoFieldsAndWhereSlavesAre) {
  // The fourth slave holds the traps: a Name outside Info and one nested deeper are ignored, text
  // before a child element is dropped so that A<b>x</b>B gives B, and a second Info adds to the
  // first instead of replacing it. The Slave inside Group must not show up at all.
  const std::string document = config(
      "<Slave><Info><Name><![CDATA[Axis 3 (servo)]]></Name><PhysAddr>1003</PhysAddr>"
      "<AutoIncAddr>65534</AutoIncAddr><VendorId>#x0000009a</VendorId><ProductCode>198948</ProductCode>"
      "<RevisionNo>-65309032</RevisionNo><SerialNo>0</SerialNo></Info></Slave>"
      "<Slave><Info><AutoIncAddr>-1</AutoIncAddr><ProductCode> 0x10 </ProductCode></Info></Slave>"
      "<Slave/>"
      "<Slave><Name>not in Info</Name><Info><Name>A<b>x</b>B</Name><Extra><Name>deeper</Name></Extra>"
      "<AutoIncAddr>0</AutoIncAddr></Info>"
      "<Info><VendorId>5</VendorId></Info></Slave>"
      "<Group><Slave><Info><Name>nested</Name></Info></Slave></Group>");
  const slave_list slaves = parse_slaves_every_way(document);
  // AutoIncAddr counts down from zero in 16 bits, so the position is its negation: 65534 gives 2
  // and -1 gives 1. The second slave's 9 is 1 + 8, for AutoIncAddr and ProductCode. The fourth
  // slave's AutoIncAddr of 0 still sets its bit, which tells a given zero from a missing field.
  EXPECT_EQ(texts(slaves), (std::vector<std::string>{
                               "Axis 3 (servo)|63|2|1003|154|198948|4229658264|0",
                               "|9|1|0|0|16|0|0",
                               "|0|0|0|0|0|0|0",
                               "B|5|0|0|5|0|0|0",
                           }));
  // Missing fields are not faults, so even the empty Slave reports nothing.
  EXPECT_TRUE(slaves.problems.empty());
  // Outside Config, or under a root of another name, no Slave counts.
  EXPECT_TRUE(parse_slaves_every_way("<EtherCATConfig><Slave/><Config><X><Slave/></X></Config></EtherCATConfig>")
                  .slaves.empty());
  EXPECT_TRUE(parse_slaves_every_way("<Other><Config><Slave/></Config></Other>").slaves.empty());
  // Element names must match in full; Configs merely starts with Config.
  EXPECT_TRUE(parse_slaves_every_way("<EtherCATConfig><Configs><Slave/></Configs></EtherCATConfig>").slaves.empty());
}

// Recv ranges are inputs, Send ranges outputs, under ProcessData only; the
// origin is subtracted, and ranges without a number are left out.
TEST(SlaveCaptureTest, ProcessDataRanges) {
  // The two numbers of a range may come in either order. The Send inside TxPdo and those under
  // Mailbox are at the wrong depth or parent, and the ranges with only one of their numbers are
  // incomplete, so none of these may appear.
  const std::string document = config(
      "<Slave><ProcessData>"
      "<Send><BitStart>304</BitStart><BitLength>48</BitLength></Send>"
      "<Recv><BitStart>320</BitStart><BitLength>64</BitLength></Recv>"
      "<Recv><BitLength>8</BitLength><BitStart>400</BitStart></Recv>"
      "<TxPdo><Send><BitStart>208</BitStart><BitLength>1</BitLength></Send></TxPdo>"
      "<Recv><BitStart>100</BitStart><BitLength>8</BitLength></Recv>"
      "<Recv><BitStart>208</BitStart></Recv>"
      "<Send><BitLength>8</BitLength></Send>"
      "</ProcessData>"
      "<Mailbox><Send><BitStart>208</BitStart><BitLength>8</BitLength></Send><Recv><Start>1</Start></Recv>"
      "</Mailbox></Slave>"
      "<Slave><Info><Name>none</Name></Info></Slave>");
  slave_list slaves = parse_slaves_every_way(document);
  // With the origin at 208, 304 becomes 96, 320 becomes 112 and 400 becomes 192.
  EXPECT_EQ(texts(slaves), (std::vector<std::string>{"|0|0|0|0|0|0|0|out{96,48}|in{112,64}|in{192,8}",
                                                     "none|0|0|0|0|0|0|0"}));
  // Only the range at 100 is counted, since it starts below 208. The two incomplete ranges are
  // dropped without being counted.
  EXPECT_EQ(slaves.ranges_left_out, 1);
  read_options from_zero;
  // With nothing subtracted, the range at 100 is kept and the counter returns to 0, while the
  // incomplete ranges stay out.
  from_zero.bitoffs_origin = 0;
  slaves = parse_slaves_every_way(document, from_zero);
  EXPECT_EQ(texts(slaves)[0], "|0|0|0|0|0|0|0|out{304,48}|in{320,64}|in{400,8}|in{100,8}");
  EXPECT_EQ(slaves.ranges_left_out, 0);
}

// Each number that is no number is reported once, naming the slave and the
// element; an Info field then counts as missing, a range is left out.
TEST(SlaveCaptureTest, NumbersThatAreNoNumber) {
  // Longer than the text the reader keeps, so this serial number arrives cut and is reported as
  // too long with 1023 characters.
  const std::string long_text(1100, '1');
  const std::string document = config(
      "<Slave><Info><Name>ok</Name></Info></Slave>"
      "<Slave><Info><Name>bad</Name><PhysAddr>70000</PhysAddr><AutoIncAddr>x</AutoIncAddr>"
      "<VendorId>#x</VendorId><ProductCode>1.5</ProductCode><RevisionNo>-2147483649</RevisionNo>"
      "<SerialNo>" + long_text + "</SerialNo></Info>"
      "<ProcessData><Recv><BitStart>2e3</BitStart><BitLength>8</BitLength></Recv>"
      "<Send><BitStart>208</BitStart><BitLength>0</BitLength></Send>"
      "<Send><BitStart>#x100</BitStart><BitLength>8</BitLength></Send>"
      "<Recv><BitStart>208</BitStart><BitLength>8</BitLength></Recv></ProcessData></Slave>");
  const slave_list slaves = parse_slaves_every_way(document);
  // No present bit is set, as all six fields are faulty. Of the four ranges only the last has two
  // usable numbers.
  EXPECT_EQ(texts(slaves)[1], "bad|0|0|0|0|0|0|0|in{0,8}");
  struct expected_problem {
    slave_number kind;
    number_fault fault;
    std::string text;
  };
  // Listed in document order, because the loop below compares by index. The hex form that Info
  // fields accept is a fault in a range, so #x100 is not_whole there.
  const std::vector<expected_problem> expected = {
      {slave_number::phys_addr, number_fault::out_of_range, "70000"},
      {slave_number::auto_inc_addr, number_fault::not_whole, "x"},
      {slave_number::vendor_id, number_fault::not_whole, "#x"},
      {slave_number::product_code, number_fault::not_whole, "1.5"},
      {slave_number::revision_no, number_fault::out_of_range, "-2147483649"},
      {slave_number::serial_no, number_fault::too_long, std::string(1023, '1')},
      {slave_number::bit_start, number_fault::not_whole, "2e3"},
      {slave_number::bit_length, number_fault::below_one, "0"},
      {slave_number::bit_start, number_fault::not_whole, "#x100"},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists up to the expected size.
  ASSERT_EQ(slaves.problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // Slaves are numbered from 0, so this is the one named bad; the one named ok adds no problem.
    EXPECT_EQ(slaves.problems[i].slave, 1u);
    EXPECT_EQ(slaves.problems[i].element, expected[i].kind);
    EXPECT_EQ(slaves.problems[i].fault, expected[i].fault);
    EXPECT_EQ(slaves.problems[i].text, expected[i].text);
    EXPECT_EQ(slaves.problems[i].line, 1u);
  }
  // Ranges dropped for a faulty number are told through problems, and this counter is kept for
  // those below the origin, so no range is reported twice.
  EXPECT_EQ(slaves.ranges_left_out, 0);
}

// A network addresses at most 65,535 slaves: the reader keeps as many, and
// passes over every slave after them, counting them, as a run without
// slaves passes over them all.
TEST(SlaveCaptureTest, AtMostTheSlavesOfOneNetwork) {
  std::string slaves;
  for (size_t k = 0; k < max_slaves; ++k) slaves += "<Slave/>";
  // The first slave past the limit carries a name and a faulty address, so that any leak from a
  // skipped slave would show in the checks below.
  slaves += "<Slave><Info><Name>past</Name><PhysAddr>x</PhysAddr></Info></Slave><Slave/>";
  const std::string document = config(slaves);
  for (size_t piece_size : {size_t{0}, size_t{4096}}) {
    // Fresh lists for each piece size, so that counts from one read cannot add to the next.
    variable_list list;
    slave_list read;
    read_config_text(document.data(), document.size(), piece_size, read_options{}, &list, &read);
    EXPECT_EQ(read.slaves.size(), max_slaves);
    EXPECT_EQ(read.slaves_left_out, 2u);
    EXPECT_TRUE(read.problems.empty());
    // The last slave kept is an empty one; a name here would mean that the skipped slave had
    // written into it.
    EXPECT_TRUE(read.slaves.back().name.empty());
  }
}

// A later field of the same name replaces an earlier one, also one that was
// no number, and an empty one makes the field missing again. As with a
// variable's BitSize, only the last value counts, so only it can be
// reported: an earlier text that is no number is no longer true of the
// slave. A range's numbers count the same way, each range on its own.
TEST(SlaveCaptureTest, ALaterFieldReplacesAnEarlierOne) {
  const slave_list slaves = parse_slaves_every_way(config(
      "<Slave><Info><VendorId>1</VendorId><VendorId/><ProductCode>x</ProductCode>"
      "<ProductCode>2</ProductCode><PhysAddr>x</PhysAddr><PhysAddr>5</PhysAddr>"
      "<RevisionNo>3</RevisionNo><RevisionNo>#x</RevisionNo><RevisionNo>y</RevisionNo></Info>"
      "<ProcessData><Recv><BitStart>x</BitStart><BitStart>208</BitStart><BitLength>8</BitLength></Recv>"
      "<Send><BitStart>z</BitStart><BitLength>8</BitLength></Send>"
      "<Send><BitStart>w</BitStart><BitLength>0</BitLength><BitLength>16</BitLength></Send></ProcessData></Slave>"
      "<Slave><Info><PhysAddr>q</PhysAddr></Info></Slave>"));
  // The 10 is 2 + 8: PhysAddr and ProductCode end on good values, VendorId is emptied and
  // RevisionNo ends on y. The first range ends on 208, which is 0 from the origin.
  EXPECT_EQ(texts(slaves), (std::vector<std::string>{"|10|0|5|0|2|0|0|in{0,8}", "|0|0|0|0|0|0|0"}));
  struct expected_problem {
    size_t slave;
    slave_number kind;
    std::string text;
  };
  // RevisionNo fails twice but is listed once, with its last text. The range with w reports only
  // its start, because its length of 0 was replaced by 16.
  const std::vector<expected_problem> expected = {
      {0, slave_number::revision_no, "y"},
      {0, slave_number::bit_start, "z"},
      {0, slave_number::bit_start, "w"},
      {1, slave_number::phys_addr, "q"},
  };
  ASSERT_EQ(slaves.problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slaves.problems[i].slave, expected[i].slave);
    EXPECT_EQ(slaves.problems[i].element, expected[i].kind);
    EXPECT_EQ(slaves.problems[i].text, expected[i].text);
  }
}

// The problems of a slave are listed in document order, by where the value
// that counts stands, however its Info and ranges interleave; a slave that
// a cut document leaves open still has its problems listed.
TEST(SlaveCaptureTest, ProblemsInDocumentOrder) {
  // Writes the element as its enumerator's number, so reordering slave_number changes the expected
  // strings below: 0 is PhysAddr, 2 VendorId, 3 ProductCode and 6 BitStart.
  const auto kinds_and_texts = [](const slave_list &slaves) {
    std::vector<std::string> listed;
    for (const slave_problem &problem : slaves.problems)
      listed.push_back(std::to_string(static_cast<int>(problem.element)) + ":" + problem.text);
    return listed;
  };
  const slave_list interleaved = parse_slaves_every_way(config(
      "<Slave><Info><ProductCode>early</ProductCode><VendorId>v</VendorId><PhysAddr>p</PhysAddr>"
      "<SerialNo>s</SerialNo></Info>"
      "<ProcessData><Recv><BitStart>r</BitStart><BitLength>8</BitLength></Recv></ProcessData>"
      "<Info><ProductCode>c</ProductCode><SerialNo>5</SerialNo></Info></Slave>"));
  // ProductCode was first given before VendorId, but its value that counts stands in the second
  // Info, after the range, so it moves to the end. SerialNo ends on 5 and drops out.
  EXPECT_EQ(kinds_and_texts(interleaved), (std::vector<std::string>{"2:v", "0:p", "6:r", "3:c"}));
  // The text ends before the Info and Slave end tags, so listing problems cannot depend on seeing
  // the slave close.
  const slave_list cut = parse_slaves_every_way("<EtherCATConfig><Config><Slave><Info><PhysAddr>x</PhysAddr>");
  EXPECT_EQ(kinds_and_texts(cut), (std::vector<std::string>{"0:x"}));
}

}  // namespace
