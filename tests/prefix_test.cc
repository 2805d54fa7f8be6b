// --prefix end to end: the names a header uses, and two headers from two
// configurations in one program.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

const char copy_example[] = R"sh(cp "$E/network.xml" net.xml)sh";
const char only_the_configuration[] = R"sh([ "$(ls -A)" = net.xml ] && cmp net.xml "$E/network.xml")sh";
const char prefix_rule[] = " (a letter, then letters, digits and single '_' between them)\n";

// Two headers with two prefixes and every section, included in one C and
// one C++ file compiled as the compile check compiles, and a program that
// reads a variable through each. Their names never meet: every macro,
// object and function one defines, helpers included, is unknown to the
// other.
const char two_headers[] = R"sh(
"$TOOL" --strict --access --slaves --prefix=NetA "$E/network.xml" a.h
"$TOOL" --strict --access --slaves --prefix net_b --bitoffs-origin=0 "$D/zero_based.xml" b.h
defined() {
  { grep -oE '^#define [A-Za-z_0-9]+' "$1" | cut -d' ' -f2; grep -oE 'ECAT_OFF_LEN [a-z_0-9]+' "$1" | cut -d' ' -f2
    grep -oE '^static inline [a-z_0-9 ]+ \*?[A-Za-z_0-9]+\(' "$1" | grep -oE '[A-Za-z_0-9]+\($' | tr -d '('; } | sort -u
}
defined a.h >a.names
defined b.h >b.names
[ -z "$(comm -12 a.names b.names)" ]
[ "$(grep -c . a.names)" -gt 20 ]
[ "$(grep -c . b.names)" -gt 20 ]
grep -qx neta_pi_get a.names
grep -qx net_b_pi_get b.names
grep -qx neta_get_in_Servo_Drive_Status_word a.names
grep -qx neta_slave_check a.names
grep -qx net_b_slave_at_position b.names
cat >two.c <<'C'
#include <stdio.h>
typedef struct { int offset; int length; } ECAT_OFF_LEN;
#include "a.h"
#include "b.h"
int main(void) {
  ECAT_OFF_LEN status = NETA_IN_Servo_Drive_Status_word_OL;
  ECAT_OFF_LEN counter = net_b_in_In_C;
  unsigned char image[NETA_IN_IMAGE_BYTES + NET_B_IN_IMAGE_BYTES] = {0};
  neta_set_in_Servo_Drive_Status_word(image, 16);
  net_b_set_in_In_C(image + NETA_IN_IMAGE_BYTES, 16);
  printf("%d %d %d %d %d %d %d %d\n", status.offset, status.length, counter.offset, counter.length,
         NETA_IN_COUNT, NET_B_OUT_COUNT, neta_get_in_Servo_Drive_Status_word(image),
         net_b_get_in_In_C(image + NETA_IN_IMAGE_BYTES));
  return 0;
}
C
cp two.c two.cc
for compile in "gcc -std=c99 two.c" "gcc -std=c11 two.c" "g++ -std=c++11 two.cc" "g++ -std=c++17 two.cc" \
    "clang -std=c11 two.c" "clang++ -std=c++17 two.cc"; do
  set -- $compile
  $1 $2 -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-unused-variable -o two "$3"
  [ "$(./two)" = "16 16 16 16 4 1 16 16" ]
done
)sh";

const cli_case prefix_cases[] = {
    // The prefix replaces ECAT and ecat everywhere, and names the guard.
    {.name = "prefix_with_names",
     .args = {"--prefix=Line2", "--names", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -qx '#ifndef LINE2_PROCESS_IMAGE_H' lf.h
grep -qx '#define LINE2_PROCESS_IMAGE_H' lf.h
grep -qx '#define LINE2_IN2 "Servo Drive.Status word" ' lf.h
grep -qx '#define LINE2_IN2_OL {16,16}' lf.h
grep -qx 'static  ECAT_OFF_LEN line2_in2={16,16};' lf.h
grep -qx '#define line2_in_Servo_Drive_Status_word line2_in2' lf.h
grep -q '^#define LINE2_INPUTS(X)' lf.h
grep -q '^#define LINE2_OUT_COUNT 3' lf.h
! grep -E 'ECAT_(IN|OUT)|ecat_|_XML_CODEGEN_H' lf.h
)sh"},
    // With --access too: the functions and every helper take the prefix.
    {.name = "prefix_with_access",
     .args = {"--prefix=line2", "--access", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -q '^static inline uint16_t line2_get_in_Servo_Drive_Status_word(const void \*line2_pi_image) {$' lf.h
grep -q '^#define LINE2_IN_IMAGE_BYTES 8$' lf.h
grep -q '^static inline uint64_t line2_pi_get(' lf.h
! grep -E 'ECAT_(IN|OUT)|ecat_|_XML_CODEGEN_H' lf.h
)sh"},
    // Every letter is upper-cased in the macros, the last of the alphabet
    // too.
    {.name = "prefix_lower_case",
     .args = {"--prefix=zone", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -qx '#ifndef ZONE_PROCESS_IMAGE_H' lf.h
grep -qx '#define ZONE_IN0 "Digital I/O.Input 1" ' lf.h
grep -qx 'static  ECAT_OFF_LEN zone_in0={0,1};' lf.h
)sh"},
    // --prefix=ecat gives the names of a plain run, with a guard that is
    // not reserved.
    {.name = "prefix_ecat",
     .args = {"--prefix", "ecat", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h | sed 's/ECAT_PROCESS_IMAGE_H/_XML_CODEGEN_H/' | cmp - "$D/network.h")sh"},
    {.name = "two_prefixed_headers_in_one_program", .args = {"--version"}, .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n", .check = two_headers, .flags = linux_only},
    // Invalid prefixes: a message, status 255, nothing read or written.
    {.name = "prefix_starting_with_a_digit",
     .setup = copy_example,
     .args = {"--prefix=2net", "net.xml", "out.h"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: '2net'") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_with_double_underscore",
     .setup = copy_example,
     .args = {"net.xml", "out.h", "--prefix=a__b"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: 'a__b'") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_ending_in_underscore",
     .setup = copy_example,
     .args = {"--prefix", "net_", "net.xml", "out.h"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: 'net_'") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_starting_with_underscore",
     .setup = copy_example,
     .args = {"--prefix=_net", "net.xml", "out.h"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: '_net'") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_with_a_dash",
     .setup = copy_example,
     .args = {"--prefix=net-2", "net.xml", "out.h"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: 'net-2'") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_empty",
     .setup = copy_example,
     .args = {"--prefix=", "net.xml", "out.h"},
     .status = 255,
     .err = std::string("pidefgen: invalid value for --prefix: ''") + prefix_rule,
     .check = only_the_configuration},
    {.name = "prefix_without_value",
     .args = {"--prefix"},
     .status = 255,
     .err = "pidefgen: --prefix needs a value: a letter, then letters, digits and single '_' between them\n"},
};

INSTANTIATE_TEST_SUITE_P(Prefix, CliTable, ::testing::ValuesIn(prefix_cases), row_name);

}  // namespace
