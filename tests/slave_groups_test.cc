/*
 * Checks which slaves of a configuration are grouped as alike and what identifier each group gets.
 * A table of test slaves is turned into an XML document, which is read, laid out and grouped in
 * that order, since each step takes the result of the one before. The groups come back as one line
 * of text, compared exactly with the expected one, including the space that ends each entry.
 */
#include "writer/slave_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/config_reader.h"

namespace {

// A slave of the documents below: its Info, one input range and the
// variables in it, each "name|type|bits|offset".
struct test_slave {
  // Goes into the XML unescaped, like the variables' names, so it must not hold markup characters.
  std::string name;
  std::string info;  // the Info's elements besides Name
  int start;         // of the input range, from the origin
  int length;
  std::vector<std::string> variables;  // member names, after "<name>."
};

// Vendor and product decide whether slaves can be alike; the revision is given here so that one
// case can vary it.
const char drive_info[] = "<VendorId>2</VendorId><ProductCode>16</ProductCode><RevisionNo>1</RevisionNo>";

// What the groups of a document are: "G:k,k,..." for each group, and
// "no group from k: first/second" for each set of alike slaves without
// identifiers of their own.
std::string groups_of(const std::vector<test_slave> &slaves_given) {
  std::string slaves, variables;
  for (const test_slave &slave : slaves_given) {
    // Starts are counted from the origin, so 208 is added here and the reader takes it off again.
    slaves += "<Slave><Info><Name>" + slave.name + "</Name>" + slave.info + "</Info><ProcessData><Recv><BitStart>" +
              std::to_string(208 + slave.start) + "</BitStart><BitLength>" + std::to_string(slave.length) +
              "</BitLength></Recv></ProcessData></Slave>";
    for (const std::string &variable : slave.variables) {
      // "name|type|bits|offset"
      const size_t a = variable.find('|'), b = variable.find('|', a + 1), c = variable.find('|', b + 1);
      // The offset is relative to the slave's own range: Ready at 16 in a drive starting at 24
      // gets BitOffs 208 + 24 + 16 = 248. Because of that, the same member strings describe alike
      // slaves at different places.
      variables += "<Variable><Name>" + variable.substr(0, a) + "</Name><DataType>" + variable.substr(a + 1, b - a - 1) +
                   "</DataType><BitSize>" + variable.substr(b + 1, c - b - 1) + "</BitSize><BitOffs>" +
                   std::to_string(208 + slave.start + std::stoi(variable.substr(c + 1))) + "</BitOffs></Variable>";
    }
  }
  const std::string document = "<EtherCATConfig><Config>" + slaves + "<ProcessImage><Inputs>" + variables +
                               "</Inputs></ProcessImage></Config></EtherCATConfig>";
  read_options options;
  // Grouping compares the variables' names, so they have to be read along with the numbers.
  options.with_names = true;
  variable_list list;
  slave_list read;
  read_config_text(document.data(), document.size(), 0, options, &list, &read);
  const slave_layout layout = lay_out_slaves(list, read, false);
  const slave_groups groups = group_slaves(list, layout);
  std::string text;
  for (const slave_group &group : groups.groups) {
    text += group.identifier + ":";
    // The last slave of a group is followed by a space instead of a comma, which gives
    // "Drive:0,1,2 " for three drives.
    for (size_t k : group.slaves) text += std::to_string(k) + (k == group.slaves.back() ? " " : ",");
  }
  // Shows the two member names that clash. The second is empty when a single name has no letter or
  // digit to build an identifier from, as in "--/".
  for (const unnamed_group &unnamed : groups.unnamed)
    text += "no group from " + std::to_string(unnamed.first_slave) + ": " + std::string(unnamed.first) + "/" +
            std::string(unnamed.second) + " ";
  return text;
}

// A drive named name at bit start with the usual two members, their names
// given after "<name>." in the variables' names.
test_slave drive(const std::string &name, int start, const std::string &info = drive_info,
                 std::vector<std::string> members = {"Status|UINT|16|0", "Ready|BOOL|1|16"}) {
  // The members are a copy, so adding the prefix leaves the caller's list alone. The range is 24
  // bits long, which holds the 16-bit Status and the Ready bit, so drives in a row start at 0, 24,
  // 48 and 72.
  for (std::string &member : members) member = name + "." + member;
  return test_slave{name, info, start, 24, members};
}

// Gives no revision, yet two slaves with it still form a group in the Valve case: a missing
// revision does not keep slaves apart, but a missing vendor does.
const std::string other_product = "<VendorId>2</VendorId><ProductCode>17</ProductCode>";
const std::string newer = "<VendorId>2</VendorId><ProductCode>16</ProductCode><RevisionNo>9</RevisionNo>";

// A group needs at least two slaves and at least one variable. Its identifier is what the slaves'
// names share once their digits are set aside, so Drive 1 and Drive 2 give Drive. If the names
// differ otherwise, or two groups would get the same identifier, numbered ones are used: both
// Valve groups become group0 and group1, and neither keeps Valve.
TEST(SlaveGroupsTest, WhichSlavesAreAlike) {
  struct {
    const char *why;
    std::vector<test_slave> slaves;
    std::string groups;
  } cases[] = {
      {"three drives", {drive("Drive 1", 0), drive("Drive 2", 24), drive("Drive 3", 48)}, "Drive:0,1,2 "},
      {"one newer revision", {drive("Drive 1", 0), drive("Drive 2", 24, newer)}, "Drive:0,1 "},
      {"one other product", {drive("Drive 1", 0), drive("Drive 2", 24, other_product), drive("Drive 3", 48)},
       "Drive:0,2 "},
      {"no vendor", {drive("Drive 1", 0, "<ProductCode>16</ProductCode>"), drive("Drive 2", 24, "<ProductCode>16</ProductCode>")}, ""},
      {"a single slave of its kind", {drive("Drive 1", 0)}, ""},
      {"an extra variable", {drive("Drive 1", 0), drive("Drive 2", 24, drive_info, {"Status|UINT|16|0", "Ready|BOOL|1|16", "Spare|BOOL|1|17"})}, ""},
      {"a member at another place", {drive("Drive 1", 0), drive("Drive 2", 24, drive_info, {"Status|UINT|16|0", "Ready|BOOL|1|17"})}, ""},
      {"a member of another type", {drive("Drive 1", 0), drive("Drive 2", 24, drive_info, {"Status|INT|16|0", "Ready|BOOL|1|16"})}, ""},
      {"a member of another name", {drive("Drive 1", 0), drive("Drive 2", 24, drive_info, {"Status|UINT|16|0", "Done|BOOL|1|16"})}, ""},
      {"a range of another length",
       {drive("Drive 1", 0), test_slave{"Drive 2", drive_info, 24, 32, {"Drive 2.Status|UINT|16|0", "Drive 2.Ready|BOOL|1|16"}}},
       ""},
      {"variables that do not start with the slave's name",
       {drive("Drive 1", 0), test_slave{"Drive 2", drive_info, 24, 24, {"Drive2.Status|UINT|16|0", "Drive2.Ready|BOOL|1|16"}},
        drive("Drive 3", 48)},
       "Drive:0,2 "},
      {"no variables", {test_slave{"Drive 1", drive_info, 0, 24, {}}, test_slave{"Drive 2", drive_info, 24, 24, {}}}, ""},
      {"names that differ other than in digits", {drive("WheelLeft", 0), drive("WheelRight", 24)}, "group0:0,1 "},
      {"two kinds that give one identifier",
       {drive("Valve 1", 0), drive("Valve 2", 24), drive("Valve 3", 48, other_product), drive("Valve 4", 72, other_product)},
       "group0:0,1 group1:2,3 "},
      {"member names that give one identifier",
       {drive("IO 1", 0, drive_info, {"In.A|BOOL|1|0", "In A|BOOL|1|1"}), drive("IO 2", 24, drive_info, {"In.A|BOOL|1|0", "In A|BOOL|1|1"})},
       "no group from 0: In.A/In A "},
      {"a member name without a letter or digit",
       {drive("IO 1", 0, drive_info, {"--|BOOL|1|0"}), drive("IO 2", 24, drive_info, {"--|BOOL|1|0"})}, "no group from 0: --/ "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    // An empty expected text also rules out a "no group" entry, so slaves that are not alike must
    // be passed over without a message.
    EXPECT_EQ(groups_of(c.slaves), c.groups);
  }
}

}  // namespace
