// --groups end to end: the groups section and its JSON, what the option
// implies, its warning, and a machine of 24 identical drives. The group
// functions themselves are run by group_check.sh.
#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

const char copy_groups[] = R"sh(cp "$D/groups.xml" net.xml)sh";

// The fixture's two I/O modules: their member names, and so their
// variables' names, give one identifier.
const char groups_warnings[] =
    "pidefgen: warning: input 33 \"IO 1.In.A\" and input 34 \"IO 1.In A\" both give the name ECAT_IN_IO_1_In_A; "
    "neither gets names\n"
    "pidefgen: warning: input 35 \"IO 2.In.A\" and input 36 \"IO 2.In A\" both give the name ECAT_IN_IO_2_In_A; "
    "neither gets names\n"
    "pidefgen: warning: the 2 alike slaves from slave 13 \"IO 1\" make no group: members \"In.A\" and \"In A\" both "
    "give the name In_A\n";

// 24 identical drives named as real configurations name them, each with a
// status word, a position and a control word; slave 0 is a coupler.
const char twenty_four_drives[] = R"sh(
{
  printf '<EtherCATConfig><Config><Slave><Info><Name>Coupler</Name><VendorId>2</VendorId><ProductCode>1</ProductCode></Info></Slave>'
  for i in $(seq 0 23); do
    printf '<Slave><Info><Name>Slave_%d [Drive ]</Name><AutoIncAddr>%d</AutoIncAddr><VendorId>#x9a</VendorId><ProductCode>#x30924</ProductCode><RevisionNo>%d</RevisionNo></Info>' $((1001 + i)) $((65535 - i)) $((i % 3))
    printf '<ProcessData><Send><BitStart>%d</BitStart><BitLength>16</BitLength></Send><Recv><BitStart>%d</BitStart><BitLength>48</BitLength></Recv></ProcessData></Slave>' $((208 + 16 * i)) $((208 + 48 * i))
  done
  printf '<ProcessImage><Inputs>'
  for i in $(seq 0 23); do
    printf '<Variable><Name>Slave_%d [Drive ].Inputs.Status word</Name><DataType>UINT</DataType><BitSize>16</BitSize><BitOffs>%d</BitOffs></Variable>' $((1001 + i)) $((208 + 48 * i))
    printf '<Variable><Name>Slave_%d [Drive ].Inputs.Position</Name><DataType>DINT</DataType><BitSize>32</BitSize><BitOffs>%d</BitOffs></Variable>' $((1001 + i)) $((224 + 48 * i))
  done
  printf '</Inputs><Outputs>'
  for i in $(seq 0 23); do
    printf '<Variable><Name>Slave_%d [Drive ].Outputs.Control word</Name><DataType>UINT</DataType><BitSize>16</BitSize><BitOffs>%d</BitOffs></Variable>' $((1001 + i)) $((208 + 16 * i))
  done
  printf '</Outputs></ProcessImage></Config></EtherCATConfig>'
} >net.xml
)sh";

const cli_case group_cases[] = {
    {.name = "groups", .setup = copy_groups, .args = {"--self-contained", "--groups", "net.xml", "out.h"}, .status = 0,
     .err = groups_warnings, .golden = "$D/groups.h"},
    {.name = "groups_json", .setup = copy_groups, .args = {"--format=json", "--groups", "net.xml", "out.json"},
     .status = 0, .err = groups_warnings, .check = R"sh(cmp out.json "$D/groups.json")sh"},
    // --groups implies --slaves and --access for a header, and --slaves
    // alone for the formats: the CSV is as it is without it.
    {.name = "groups_imply_slaves_and_access", .setup = copy_groups, .args = {"--groups", "net.xml", "out.h"},
     .status = 0, .err = groups_warnings,
     .check = R"sh(tr -d '\r' <out.h >lf.h
grep -q '^static inline uint16_t ecat_get_in_Drive_1_Inputs_Status_word(' lf.h
grep -q '^#define ECAT_SLAVE_COUNT 15$' lf.h
grep -q '^#define ECAT_GROUP_COUNT 4$' lf.h
grep -qx 'static  ECAT_OFF_LEN ecat_in0={0,16};' lf.h)sh"},
    {.name = "groups_leave_the_csv_alone", .setup = copy_groups, .args = {"--format=csv", "--groups", "net.xml", "out.csv"},
     .status = 0, .err = groups_warnings,
     .check = R"sh("$TOOL" --format=csv net.xml plain.csv 2>/dev/null
cmp out.csv plain.csv)sh"},
    // The warning of a set without identifiers is a failure with --strict.
    {.name = "groups_strict", .setup = copy_groups, .args = {"--strict", "--groups", "net.xml", "out.h"}, .status = 255,
     .err = std::string(groups_warnings) + "pidefgen: out.h not written: 3 warnings with --strict\n",
     .check = R"sh([ ! -e out.h ])sh"},
    {.name = "twenty_four_drives", .setup = twenty_four_drives,
     .args = {"--strict", "--self-contained", "--groups", "net.xml", "out.h"}, .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -qx '  X(0, "Slave_Drive", "Slave_1001 \[Drive \]", 24)' lf.h
grep -qx '#define ECAT_GROUP_Slave_Drive_COUNT 24' lf.h
grep -qx '#define ECAT_GROUP_Slave_Drive_IN_Inputs_Position_SLAVE_OL {16,32}' lf.h
grep -q '^static inline int32_t ecat_Slave_Drive_get_in_Inputs_Position(const void \*ecat_pi_image, size_t ecat_pi_i) {$' lf.h
grep -q '^static inline void ecat_Slave_Drive_set_out_Outputs_Control_word(void \*ecat_pi_image, size_t ecat_pi_i, uint16_t ecat_pi_value) {$' lf.h)sh"},
};

INSTANTIATE_TEST_SUITE_P(Groups, CliTable, ::testing::ValuesIn(group_cases), row_name);

}  // namespace
