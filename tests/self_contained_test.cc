// --self-contained end to end: a header without objects, with a guard of
// its own, that needs nothing before it. Every header here goes through
// the compile check, which includes it with nothing before it under
// -Wpedantic, and reads every variable through its macros.
#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

const cli_case self_contained_cases[] = {
    // Only the objects and their aliases go, and the guard changes.
    {.name = "self_contained_example_with_names",
     .args = {"--self-contained", "--names", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network_self_contained.h",
     .expect = "$D/network_names.expect"},
    // Colliding names, names without letters, every section: the same
    // warnings as ever, and a header that compiles clean all the same.
    {.name = "self_contained_with_collisions",
     .args = {"--self-contained", "--access", "--slaves", "$D/names.xml", "out.h"},
     .status = 0,
     .err = names_xml_warnings,
     .expect = "$D/names.expect",
     .check = R"sh(! grep -E 'ECAT_OFF_LEN|^#define ecat_in_|_XML_CODEGEN_H' out.h)sh"},
    {.name = "self_contained_hostile_names",
     .args = {"--self-contained", "$D/hostile_names.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: output \"tokens after the length\": BitSize '8}; int evil = {1' is not a whole number;"
            " the variable gets no length\n",
     .expect = "$D/hostile_names.expect"},
    // A prefix names the guard as before.
    {.name = "self_contained_with_prefix",
     .args = {"--prefix=Line2", "--self-contained", "--names", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h
grep -qx '#ifndef LINE2_PROCESS_IMAGE_H' lf.h
grep -qx '#define LINE2_IN2_OL {16,16}' lf.h
grep -qx '#define LINE2_IN_Servo_Drive_Status_word_OL LINE2_IN2_OL' lf.h
! grep -E 'ECAT|ecat|line2_in' lf.h
)sh"},
    // --strict writes the same bytes.
    {.name = "self_contained_strict",
     .args = {"--strict", "--self-contained", "--names", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network_self_contained.h"},
};

INSTANTIATE_TEST_SUITE_P(SelfContained, CliTable, ::testing::ValuesIn(self_contained_cases), row_name);

}  // namespace
