#include "reader/startup_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/whole_run_check.h"

namespace {

read_options with_startup() {
  read_options options;
  options.with_startup = true;
  return options;
}

std::string slave_document(const std::string &slave) {
  return "<EtherCATConfig><Config><Slave>" + slave + "</Slave></Config></EtherCATConfig>";
}

// The fixtures read whole and split anywhere, one byte at a time too, give
// the same slaves, start-up fields and problems (parse_slaves_every_way
// compares them); a few fields by hand.
TEST(StartupCaptureTest, FixturesReadTheSameInAnyPieces) {
  const slave_list slaves =
      parse_slaves_every_way(read_file(PIDEFGEN_SOURCE_DIR "/tests/data/startup.xml"), with_startup());
  ASSERT_EQ(slaves.startup.size(), 4u);
  const slave_startup &drive = slaves.startup[1];
  EXPECT_EQ(drive.sync_managers.size(), 4u);
  EXPECT_EQ(drive.sync_managers[1].type, sm_type::mbox_in);  // Type as an element, not an attribute
  EXPECT_EQ(drive.sync_managers[2].pdos, (std::vector<uint16_t>{0x1601, 0x1600}));
  EXPECT_EQ(drive.pdos.size(), 5u);
  EXPECT_FALSE(drive.pdos[2].assigned);
  EXPECT_EQ(drive.commands.size(), 6u);
  EXPECT_EQ(drive.commands[3].data, std::string_view("\x02\x01\x1a\x00\x1a", 5));  // blanks around the digits
  EXPECT_TRUE(drive.commands[3].complete_access);
  EXPECT_EQ(drive.commands[5].data.size(), 100u);
  EXPECT_EQ(drive.clock.assign_activate, 0x0300);
  EXPECT_TRUE(slaves.startup_problems.empty());
  const slave_list warned =
      parse_slaves_every_way(read_file(PIDEFGEN_SOURCE_DIR "/tests/data/startup_warnings.xml"), with_startup());
  EXPECT_EQ(warned.startup_problems.size(), 9u);
}

// A command is kept with up to 4,095 bytes of data, the longest string
// literal C promises; one byte more, or half a byte, leaves it out.
TEST(StartupCaptureTest, DataUpToTheLongestLiteral) {
  const auto command = [](const std::string &data) {
    return "<Mailbox><CoE><InitCmds><InitCmd><Transition>PS</Transition><Ccs>1</Ccs><Index>1</Index><Data>" + data +
           "</Data></InitCmd></InitCmds></CoE></Mailbox>";
  };
  struct {
    std::string data;
    size_t kept;
    std::vector<startup_fault> faults;
  } cases[] = {
      {std::string(2 * 4095, 'f'), 4095, {}},
      {std::string(2 * 4096, 'f'), 0, {startup_fault::too_long}},
      {std::string(2 * 4096 + 1, 'f'), 0, {startup_fault::not_hexadecimal}},
      {"", 0, {}},
      {" \n0A\n ", 1, {}},
      {"0a 0b", 0, {startup_fault::not_hexadecimal}},
      {"0x0a", 0, {startup_fault::not_hexadecimal}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data.substr(0, 20));
    const slave_list slaves = parse_slaves_every_way(slave_document(command(c.data)), with_startup());
    std::vector<startup_fault> faults;
    for (const startup_problem &problem : slaves.startup_problems) faults.push_back(problem.fault);
    EXPECT_EQ(faults, c.faults);
    const std::vector<coe_command> &commands = slaves.startup[0].commands;
    ASSERT_EQ(commands.size(), c.faults.empty() ? 1u : 0u);
    if (!commands.empty()) {
      EXPECT_EQ(commands[0].data.size(), c.kept);
    }
    if (!c.faults.empty() && c.faults[0] == startup_fault::too_long) {
      EXPECT_EQ(slaves.startup_problems[0].text, "4096");
    }
  }
}

// A repeated sync manager counts by its last element; a PDO keeps 255
// entries and a slave 512 PDOs of each direction, each limit warned of
// once; past 1,000 problems the rest are counted, not kept.
TEST(StartupCaptureTest, KeepsWhatADeviceCanHave) {
  const auto entries = [](int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "<Entry><Index>" + std::to_string(n) + "</Index></Entry>";
    return text;
  };
  std::string slave = "<ProcessData><Sm2><StartAddress>1</StartAddress></Sm2><Sm3/>"
                      "<Sm2><StartAddress>2</StartAddress></Sm2><RxPdo>" + entries(256) + "</RxPdo><RxPdo>" +
                      entries(300) + "</RxPdo>";
  for (int n = 2; n < 513; ++n) slave += "<RxPdo><Index>" + std::to_string(n) + "</Index></RxPdo>";
  slave += "<RxPdo><Index>513</Index>" + entries(1) + "</RxPdo><TxPdo/></ProcessData><Mailbox><CoE><InitCmds>";
  for (int n = 0; n < 1200; ++n) slave += "<InitCmd/>";
  const slave_list slaves =
      parse_slaves_every_way(slave_document(slave + "</InitCmds></CoE></Mailbox>"), with_startup());
  const slave_startup &startup = slaves.startup[0];
  ASSERT_EQ(startup.sync_managers.size(), 2u);
  EXPECT_EQ(startup.sync_managers[1].number, 2);
  EXPECT_EQ(startup.sync_managers[1].start_address, 2);
  ASSERT_EQ(startup.pdos.size(), 513u);
  EXPECT_EQ(startup.pdos[0].entries.size(), 255u);
  EXPECT_EQ(startup.pdos[0].entries.back().index, 255);
  EXPECT_EQ(startup.pdos[1].entries.size(), 255u);
  EXPECT_EQ(startup.pdos[511].index, 511);
  EXPECT_TRUE(startup.pdos[511].entries.empty());  // not those of the RxPdo left out
  EXPECT_EQ(startup.pdos[512].kind, direction::input);
  ASSERT_EQ(slaves.startup_problems.size(), 1000u);
  EXPECT_EQ(slaves.startup_problem_count, 1203u);
  EXPECT_EQ(slaves.startup_problems[0].fault, startup_fault::too_many_entries);
  EXPECT_EQ(slaves.startup_problems[1].fault, startup_fault::too_many_entries);
  EXPECT_EQ(slaves.startup_problems[2].fault, startup_fault::too_many_pdos);
  EXPECT_EQ(slaves.startup_problems[2].element, "RxPdo");
  EXPECT_EQ(slaves.startup_problems[999].fault, startup_fault::no_index);
  EXPECT_EQ(slaves.startup_problems[999].command, 997u);
}

// Each PDO, entry and command has the texts it gives itself, the last of
// a repeated one, and none of the record before it.
TEST(StartupCaptureTest, TextsBelongToTheirRecord) {
  const slave_list slaves = parse_slaves_every_way(
      slave_document("<ProcessData><RxPdo><Name>A</Name><Name>Outputs</Name><Entry><Index>1</Index><Name>x</Name>"
                     "<Name>Control word</Name><DataType>UINT</DataType></Entry><Entry><Index>2</Index></Entry>"
                     "</RxPdo><RxPdo><Index>3</Index></RxPdo></ProcessData><Mailbox><CoE><InitCmds>"
                     "<InitCmd><Index>1</Index><Comment>first</Comment></InitCmd>"
                     "<InitCmd><Comment>left out</Comment></InitCmd><InitCmd><Index>2</Index></InitCmd>"
                     "</InitCmds></CoE></Mailbox>"),
      with_startup());
  const slave_startup &startup = slaves.startup[0];
  ASSERT_EQ(startup.pdos.size(), 2u);
  EXPECT_EQ(startup.pdos[0].name, "Outputs");
  ASSERT_EQ(startup.pdos[0].entries.size(), 2u);
  EXPECT_EQ(startup.pdos[0].entries[0].name, "Control word");
  EXPECT_EQ(startup.pdos[0].entries[0].data_type, "UINT");
  EXPECT_EQ(startup.pdos[0].entries[1].name, "");
  EXPECT_EQ(startup.pdos[0].entries[1].data_type, "");
  EXPECT_EQ(startup.pdos[1].name, "");
  ASSERT_EQ(startup.commands.size(), 2u);
  EXPECT_EQ(startup.commands[0].comment, "first");
  EXPECT_EQ(startup.commands[1].comment, "");
}

// Without --startup nothing of it is read, and the slaves are as ever.
TEST(StartupCaptureTest, NothingWithoutTheOption) {
  const std::string document = read_file(PIDEFGEN_SOURCE_DIR "/tests/data/startup.xml");
  const slave_list plain = parse_slaves_every_way(document);
  const slave_list with = parse_slaves_every_way(document, with_startup());
  EXPECT_TRUE(plain.startup.empty());
  ASSERT_EQ(plain.slaves.size(), with.slaves.size());
  for (size_t k = 0; k < plain.slaves.size(); ++k) EXPECT_EQ(slave_summary(plain.slaves[k]), slave_summary(with.slaves[k]));
}

}  // namespace
