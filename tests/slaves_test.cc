// --slaves end to end: the section, its warnings, and how it meets the
// other options.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

const cli_case slave_cases[] = {
    // Every shape of slave, with --names: rows, ranges, places, and
    // identifiers only for the names that no other slave gives.
    {.name = "slaves", .args = {"--names", "--slaves", "$D/slaves.xml", "out.h"}, .status = 0, .golden = "$D/slaves.h"},
    // The section comes last before the epilogue and changes nothing else.
    {.name = "slaves_only_add_their_section",
     .args = {"--access", "--slaves", "$D/slaves.xml", "out.h"},
     .status = 0,
     .check = R"sh(
"$TOOL" --access "$D/slaves.xml" plain.h
lines=$(($(wc -l <plain.h) - 4))
cmp <(head -n "$lines" plain.h) <(head -n "$lines" out.h)
cmp <(tail -n 4 plain.h) <(tail -n 4 out.h)
sed -n "$((lines + 1))p" out.h | grep -q '^/\*slaves: ECAT_SLAVES(X)'
)sh",
     .flags = linux_only},
    {.name = "slave_warnings",
     .args = {"--slaves", "$D/slave_warnings.xml", "out.h"},
     .status = 0,
     .err = slave_warnings_xml_warnings,
     .check = R"sh(
tr -d '\r' <out.h >lf.h
grep -qx '  X(0, "A", 0u, 1001u, 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, 3u) \\' lf.h
grep -qx '  X(1, "B", 0u, 0u, 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, 1u) \\' lf.h
grep -qx '#define ECAT_IN0_SLAVE_OL {8,16}' lf.h
grep -qx '#define ECAT_IN1_SLAVE (-1)' lf.h
)sh"},
    // With --strict the numbers are named by place, and nothing is written.
    {.name = "slave_warnings_strict",
     .setup = R"sh(cp "$D/slave_warnings.xml" net.xml)sh",
     .args = {"--strict", "--slaves", "net.xml", "out.h"},
     .status = 255,
     .err = "net.xml:6:22: warning: slave 0 \"A\": VendorId 'abc' is not a number; the field counts as missing\n"
            "net.xml:6:55: warning: slave 0 \"A\": RevisionNo '4294967296' is outside the range of a 32-bit number; "
            "the field counts as missing\n"
            "net.xml:9:42: warning: slave 1 \"B\": PhysAddr '70000' is outside the range of a 16-bit number; the "
            "field counts as missing\n"
            "net.xml:12:26: warning: slave 1 \"B\": BitStart 'x' is not a whole number; the range is left out\n"
            "net.xml:13:51: warning: slave 1 \"B\": BitLength '0' is below 1; the range is left out\n" +
            std::string(slave_warnings_checks) + "pidefgen: out.h not written: 10 warnings with --strict\n",
     .check = R"sh([ "$(ls -A)" = net.xml ])sh"},
    // Without --slaves none of this is read, or warned of.
    {.name = "slave_warnings_need_the_option",
     .args = {"$D/slave_warnings.xml", "out.h"},
     .status = 0,
     .check = R"sh(! grep -q SLAVE out.h)sh"},
    // Counted from 0, BitStart 0 is the first bit; below it is left out
    // without the hint.
    {.name = "slave_ranges_from_zero",
     .setup = R"sh(printf '%s' '<EtherCATConfig><Config><Slave><ProcessData>'\
'<Recv><BitStart>-8</BitStart><BitLength>8</BitLength></Recv><Recv><BitStart>0</BitStart><BitLength>8</BitLength></Recv>'\
'</ProcessData></Slave><ProcessImage><Inputs><Variable><Name>In</Name><BitSize>8</BitSize><BitOffs>0</BitOffs>'\
'</Variable><Variable><Name>After</Name><BitSize>8</BitSize><BitOffs>8</BitOffs></Variable>'\
'</Inputs></ProcessImage></Config></EtherCATConfig>' >net.xml)sh",
     .args = {"--bitoffs-origin=0", "--slaves", "net.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: 1 slave range left out: BitStart below 0\n",
     .check = R"sh(
tr -d '\r' <out.h >lf.h
grep -qx '#define ECAT_SLAVE0_IN_OL {0,8}' lf.h
grep -qx '  X(0, ECAT_SLAVE_IN, 0, 0, 8)' lf.h
grep -qx '#define ECAT_IN0_SLAVE 0' lf.h
grep -qx '#define ECAT_IN0_SLAVE_OL {0,8}' lf.h
grep -qx '#define ECAT_IN1_SLAVE (-1)' lf.h
)sh"},
    // Every name follows the prefix, and two networks' sections go into
    // one program.
    {.name = "slaves_with_prefix",
     .args = {"--prefix=Line2", "--names", "--slaves", "$D/slaves.xml", "out.h"},
     .status = 0,
     .check = R"sh(
tr -d '\r' <out.h >lf.h
sed -n '/^\/\*slaves:/,$p' lf.h >section.h
if grep -q 'ECAT\|ecat' section.h; then exit 1; fi
grep -qx '#define LINE2_SLAVE_COUNT 5' section.h
grep -qx '#define LINE2_SLAVE_Coupler_INDEX 0' section.h
grep -qx '  X(1, LINE2_SLAVE_IN, 0, 112, 64) \\' section.h
grep -q '^static inline unsigned line2_slave_check(long line2_pi_k,' section.h
"$TOOL" --slaves "$D/slaves.xml" ecat.h
printf '%s\n' 'typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;' \
  '#pragma GCC diagnostic ignored "-Wunused-variable"' '#pragma GCC diagnostic ignored "-Wmissing-field-initializers"' \
  '#include "ecat.h"' '#include "lf.h"' \
  'int main(void) { return ecat_slave_check(1, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_EXACT) +' \
  '  line2_slave_check(1, 0x9au, 198948u, 0xfc1b7698u, LINE2_REVISION_EXACT) + (int)line2_slave_at_position(4) - 4; }' >two.c
gcc -std=c99 -Wall -Wextra -Werror -o two two.c
./two
)sh",
     .flags = linux_only},
    // A configuration without slaves gives an empty section that compiles,
    // and functions that find no slave.
    {.name = "slaves_none",
     .args = {"--slaves", "$D/names.xml", "out.h"},
     .status = 0,
     .check = R"sh(
grep -qx '#define ECAT_SLAVE_COUNT 0' out.h
grep -qx '#define ECAT_SLAVES(X)' out.h
grep -qx '#define ECAT_SLAVE_RANGES(X)' out.h
printf '%s\n' 'typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;' \
  '#pragma GCC diagnostic ignored "-Wunused-variable"' '#pragma GCC diagnostic ignored "-Wmissing-field-initializers"' \
  '#include "out.h"' '#define COUNT(k, n, p, s, v, c, r, x, m) + 1' \
  'int main(void) { return (0 ECAT_SLAVES(COUNT)) + (ecat_slave_check(0, 0u, 0u, 0u, 0u) != 28u) +' \
  '  (ecat_slave_at_position(0) != -1) + (ecat_slave_check(-1, 0u, 0u, 0u, 0u) != 28u); }' >none.c
gcc -std=c99 -Wall -Wextra -Wpedantic -Werror -o none none.c
./none
)sh",
     .flags = linux_only},
    // A field or range number given twice counts by its last value, as a
    // variable's does: an earlier text that is no number is no warning,
    // and --strict passes.
    {.name = "slave_fields_given_twice",
     .setup = R"sh(printf '<EtherCATConfig><Config><Slave><Info><Name>A</Name><PhysAddr>x</PhysAddr><PhysAddr>5</PhysAddr></Info><ProcessData><Recv><BitStart>y</BitStart><BitStart>208</BitStart><BitLength>8</BitLength></Recv></ProcessData></Slave><ProcessImage><Inputs><Variable><Name>A.In</Name><BitSize>8</BitSize><BitOffs>208</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>' >net.xml)sh",
     .args = {"--strict", "--slaves", "net.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -qx '  X(0, "A", 0u, 5u, 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, 2u)' lf.h
grep -qx '#define ECAT_IN0_SLAVE 0' lf.h)sh"},
    // More slaves than a network addresses: the first 65,535 are kept,
    // and one warning says so, which --strict makes a failure.
    {.name = "slaves_past_a_network",
     .setup = R"sh({ printf '<EtherCATConfig><Config>'; yes '<Slave/>' | head -n 65536 | tr -d '\n'
  printf '<ProcessImage><Inputs><Variable><Name>In</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>'; } >net.xml)sh",
     .args = {"--strict", "--slaves", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: warning: more than 65535 slaves: the rest are left out\n"
            "pidefgen: out.h not written: 1 warning with --strict\n",
     .check = R"sh([ ! -e out.h ]
"$TOOL" --slaves net.xml plain.h 2>/dev/null
grep -q '^#define ECAT_SLAVE_COUNT 65535' plain.h)sh"},
};

INSTANTIATE_TEST_SUITE_P(Slaves, CliTable, ::testing::ValuesIn(slave_cases), row_name);

}  // namespace
