// End-to-end cases of the built program, run as a user runs it: the exit
// status, standard output and standard error, and the files afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

const cli_case cli_cases[] = {
    // Every wrong argument count: the usage text only, status 255, no file.
    {.name = "usage_no_argument", .args = {}, .status = 255, .out = usage_text, .check = R"sh([ -z "$(ls -A)" ])sh"},
    {.name = "usage_one_argument",
     .args = {"$E/network.xml"},
     .status = 255,
     .out = usage_text,
     .check = R"sh([ -z "$(ls -A)" ])sh"},
    {.name = "usage_three_arguments",
     .args = {"$E/network.xml", "out.h", "extra"},
     .status = 255,
     .out = usage_text,
     .check = R"sh([ -z "$(ls -A)" ])sh"},
    {.name = "usage_four_arguments",
     .args = {"$E/network.xml", "out.h", "extra", "more"},
     .status = 255,
     .out = usage_text,
     .check = R"sh([ -z "$(ls -A)" ])sh"},
    // The example gives its golden header, also over an existing longer file.
    {.name = "example",
     .setup = "head -c 100000 /dev/zero >out.h",
     .args = {"$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .expect = "$D/network.expect"},
    // Latin-1, attributes, CDATA, wrapped names, a vendor section, repeated
    // offsets and a variable beyond ByteSize.
    {.name = "shapes",
     .args = {"$D/shapes.xml", "out.h"},
     .status = 0,
     .golden = "$D/shapes.h",
     .expect = "$D/shapes.expect"},
    // Several hundred kilobytes without a line end.
    {.name = "one_line_document",
     .setup = R"sh(
{
  printf '<?xml version="1.0"?><EtherCATConfig><Config>'
  for i in $(seq 1 2000); do
    printf '<Slave><Info><Name>Device %d</Name></Info><InitCmds><InitCmd><Data>%0128d</Data></InitCmd></InitCmds></Slave>' $i 0
  done
  printf '<ProcessImage><Inputs><ByteSize>400</ByteSize>'
  for i in $(seq 0 2999); do
    printf '<Variable><Name>Device.In %d</Name><BitSize>1</BitSize><BitOffs>%d</BitOffs></Variable>' $i $((208 + i))
  done
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>'
} >net.xml
for i in $(seq 0 2999); do echo "IN $i $i 1 Device.In $i"; done >net.expect
[ "$(wc -l <net.xml)" -eq 0 ]
)sh",
     .args = {"net.xml", "out.h"},
     .status = 0,
     .expect = "$W/net.expect"},
    // Offsets counted from 0 lose every variable below bit 208: said on
    // stderr, with what to do about it.
    {.name = "zero_based_offsets",
     .args = {"$D/zero_based.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: 3 input variables left out: BitOffs missing or below 208"
            " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n"
            "pidefgen: warning: 1 output variable left out: BitOffs missing or below 208"
            " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n",
     .expect = "$D/zero_based.expect"},
    // A Variable directly in ProcessImage is no input: nothing listed, no warning.
    {.name = "variable_outside_sections",
     .setup =
         "echo '<EtherCATConfig><Config><ProcessImage><Variable/></ProcessImage></Config></EtherCATConfig>' >net.xml",
     .args = {"net.xml", "out.h"},
     .status = 0,
     .golden = "$D/empty.h"},
    // The variables before the error are written, but the run fails.
    {.name = "parse_error",
     .args = {"$D/broken.xml", "out.h"},
     .status = 255,
     .err = "mismatched tag at line 7\n",
     .expect = "$D/broken.expect"},
    {.name = "missing_config",
     .args = {"none.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: cannot open none.xml: No such file or directory\n",
     .golden = "$D/empty.h",
     .expect = "$D/empty.expect"},
    // A folder opens on Linux but cannot be read; on Windows it does not open.
    {.name = "config_is_directory",
     .setup = "mkdir dir.xml",
     .args = {"dir.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: cannot read dir.xml: Is a directory\n",
     .golden = "$D/empty.h",
     .expect = "$D/empty.expect",
     .windows_err = "pidefgen: cannot open dir.xml: Permission denied\n"},
    // Reading needs no write permission.
    {.name = "config_without_write_permission",
     .setup = R"(cp "$E/network.xml" net.xml && chmod 444 net.xml)",
     .args = {"$W/net.xml", "$W/out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .flags = unprivileged},
    // What the file is, where it has no process image: the root element
    // tells. A configuration wrapped in another root is read as ever.
    {.name = "no_process_image",
     .setup = R"(printf '<?xml version="1.0"?>\n<EtherCATConfig><Config/></EtherCATConfig>\n' >net.xml)",
     .args = {"net.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: no process image found in net.xml\n",
     .golden = "$D/empty.h",
     .expect = "$D/empty.expect"},
    {.name = "root_other_document",
     .setup = R"(printf '<?xml version="1.0"?>\n<Document><Config/></Document>\n' >other.xml)",
     .args = {"other.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: other.xml is not a network configuration (root element Document)\n",
     .golden = "$D/empty.h",
     .expect = "$D/empty.expect"},
    {.name = "root_device_description",
     .setup = R"(printf '<EtherCATInfo><Descriptions><Devices/></Descriptions></EtherCATInfo>' >dev.xml)",
     .args = {"dev.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: dev.xml is not a network configuration (root element EtherCATInfo)\n",
     .golden = "$D/empty.h"},
    {.name = "root_of_128_bytes_shown_whole",
     .setup = R"sh(printf '<%s/>' "$(printf 'r%.0s' $(seq 128))" >long.xml)sh",
     .args = {"long.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: long.xml is not a network configuration (root element " + std::string(128, 'r') + ")\n",
     .golden = "$D/empty.h"},
    {.name = "root_of_129_bytes_cut",
     .setup = R"sh(printf '<%s/>' "$(printf 'r%.0s' $(seq 129))" >long.xml)sh",
     .args = {"long.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: long.xml is not a network configuration (root element " + std::string(128, 'r') + ")\n",
     .golden = "$D/empty.h"},
    {.name = "root_encrypted",
     .setup = R"(printf '<EncryptedEtherCATConfig><Data>AAEC</Data></EncryptedEtherCATConfig>' >enc.xml)",
     .args = {"enc.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: enc.xml is encrypted; export the configuration unencrypted\n",
     .golden = "$D/empty.h"},
    {.name = "root_wrapping_a_configuration",
     .setup =
         R"sh(sed -e 's|<EtherCATConfig|<Project><EtherCATConfig|' -e 's|</EtherCATConfig>|</EtherCATConfig></Project>|' "$E/network.xml" >wrapped.xml)sh",
     .args = {"wrapped.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h"},
    {.name = "header_in_missing_directory",
     .args = {"$E/network.xml", "missing/out.h"},
     .status = 255,
     .err = "pidefgen: cannot write missing/out.h: No such file or directory\n"},
    // Windows has no /dev/full, and under Wine writes to it report success.
    {.name = "header_on_full_device",
     .args = {"$E/network.xml", "/dev/full"},
     .status = 255,
     .err = "pidefgen: cannot write /dev/full: No space left on device\n",
     .flags = linux_only},
    // However the header path is spelled, the configuration survives.
    {.name = "same_file_twice",
     .setup = R"(cp "$E/network.xml" net.xml)",
     .args = {"net.xml", "net.xml"},
     .status = 255,
     .err = "pidefgen: net.xml: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")"},
    {.name = "same_file_through_dot_dot",
     .setup = R"(cp "$E/network.xml" net.xml && mkdir sub)",
     .args = {"net.xml", "sub/../net.xml"},
     .status = 255,
     .err = "pidefgen: sub/../net.xml: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")"},
    {.name = "same_file_hard_link",
     .setup = R"(cp "$E/network.xml" net.xml && ln net.xml hard.xml)",
     .args = {"net.xml", "hard.xml"},
     .status = 255,
     .err = "pidefgen: hard.xml: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")"},
    {.name = "same_file_symbolic_link",
     .setup = R"(cp "$E/network.xml" net.xml && ln -s net.xml link.h)",
     .args = {"net.xml", "link.h"},
     .status = 255,
     .err = "pidefgen: link.h: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")"},
    // Windows names one file in other letter cases and with ".\" before it.
    {.name = "same_file_other_case",
     .setup = R"(cp "$E/network.xml" net.xml)",
     .args = {"net.xml", "NET.XML"},
     .status = 255,
     .err = "pidefgen: NET.XML: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")",
     .flags = windows_only},
    {.name = "same_file_dot_backslash",
     .setup = R"(cp "$E/network.xml" net.xml)",
     .args = {"net.xml", ".\\net.xml"},
     .status = 255,
     .err = "pidefgen: .\\net.xml: the header would overwrite the configuration file\n",
     .check = R"(cmp net.xml "$E/network.xml")",
     .flags = windows_only},
    // 400,000 variables do not fit in 16 MB of address space: the message,
    // status 255, and the old header left as it was.
    {.name = "out_of_memory",
     .setup = R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  yes '<Variable><Name>v</Name><BitOffs>208</BitOffs></Variable>' | head -n 400000
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >big.xml
echo "old header" >out.h
)sh",
     .args = {"big.xml", "out.h"},
     .status = 255,
     .out = "new alloc space error no room!!!\n",
     .check = R"sh([ "$(cat out.h)" = "old header" ])sh",
     .flags = limit_address_space},
    // A small configuration takes no 2 MB block: it runs in an address
    // space only a little larger than the program needs to start.
    {.name = "small_configuration_in_little_memory",
     .args = {"$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .flags = small_address_space},
    // Expat itself runs out of memory on a 40 MB attribute: the message,
    // status 255, and the old header left as it was, not a parse error.
    {.name = "parser_out_of_memory",
     .setup = R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  printf '<Variable><Name>v</Name><BitOffs>208</BitOffs></Variable>\n<Big a="'
  head -c 40000000 /dev/zero | tr '\0' 'a'
  printf '"/></Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >big.xml
echo "old header" >out.h
)sh",
     .args = {"big.xml", "out.h"},
     .status = 255,
     .out = "new alloc space error no room!!!\n",
     .check = R"sh([ "$(cat out.h)" = "old header" ])sh",
     .flags = limit_address_space},
    // --names: the example, and names that are long, wrapped, colliding,
    // without letters or digits, and types that do not match their size.
    {.name = "names_example",
     .args = {"--names", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network_names.h",
     .expect = "$D/network_names.expect"},
    {.name = "names",
     .args = {"--names", "$D/names.xml", "out.h"},
     .status = 0,
     .err = names_xml_warnings,
     .golden = "$D/names.h",
     .expect = "$D/names.expect",
     .check = R"sh(! grep -E "ECAT_IN_Axis_1_Status|ecat_in_Axis_1|ECAT_IN__" out.h)sh"},
    // --access: variables whose names collide, or give no identifier,
    // have no functions, and the run says why as --names does.
    {.name = "access_without_identifiers",
     .args = {"--access", "$D/names.xml", "out.h"},
     .status = 0,
     .err = names_xml_warnings,
     .check = R"sh(grep -q '^static inline uint16_t ecat_get_in_Axis_2_Status_word(' out.h &&
! grep -qE 'ecat_[gs]et_in_Axis_1_Status\b' out.h)sh"},
    // A name without a letter or digit of an identifier gets a warning of
    // its own, which --strict counts; letters of Latin scripts are written
    // in ASCII, so that Größe and Gr ße no longer collide.
    {.name = "names_without_identifier_strict",
     .setup = R"sh(printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>\344\274\272\346\234\215.\344\275\215\347\275\256</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>' >n.xml)sh",
     .args = {"--strict", "--access", "n.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: warning: input 0 \"\xe4\xbc\xba\xe6\x9c\x8d.\xe4\xbd\x8d\xe7\xbd\xae\" gets no names: its name has no "
            "letter or digit for an identifier\npidefgen: out.h not written: 1 warning with --strict\n",
     .check = R"sh([ ! -e out.h ])sh"},
    {.name = "names_latin_letters",
     .setup = R"sh(printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>Gr\303\266\303\237e</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable><Variable><Name>Gr \303\237e</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable><Variable><Name>GR\303\226SSE</Name><BitSize>1</BitSize><BitOffs>210</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>' >n.xml)sh",
     .args = {"--strict", "--access", "n.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h >lf.h && grep -qx '#define ECAT_IN_Groesse_OL ECAT_IN0_OL' lf.h &&
          grep -qx '#define ECAT_IN_Gr_sse_OL ECAT_IN1_OL' lf.h && grep -qx '#define ECAT_IN_GROESSE_OL ECAT_IN2_OL' lf.h &&
          grep -q 'ecat_get_in_Groesse(' lf.h)sh"},
    // Many names of one identifier: one line that counts them and shows
    // the first two, not a line for each.
    {.name = "names_many_collide",
     .setup = R"sh(v='<Variable><Name>Axis.Status</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>'
          printf '<EtherCATConfig><Config><ProcessImage><Inputs>%s%s%s%s<Variable><Name>Axis Status</Name><BitOffs>300</BitOffs></Variable>%s</Inputs></ProcessImage></Config></EtherCATConfig>' "$v" "$v" "$v" "$v" "$v" >n.xml)sh",
     .args = {"--names", "n.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: 6 names give the name ECAT_IN_Axis_Status, input 0 \"Axis.Status\" and input 1 "
            "\"Axis.Status\" among them; none gets names\n",
     .check = R"sh(! grep -q 'ECAT_IN_Axis_Status' out.h)sh"},
    {.name = "names_three_collide",
     .setup = R"sh(v='<Variable><Name>Axis.Status</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>'
          printf '<EtherCATConfig><Config><ProcessImage><Outputs>%s%s%s</Outputs></ProcessImage></Config></EtherCATConfig>' "$v" "$v" "$v" >n.xml)sh",
     .args = {"--names", "n.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: 3 names give the name ECAT_OUT_Axis_Status, output 0 \"Axis.Status\" and output 1 "
            "\"Axis.Status\" among them; none gets names\n"},
    // 3,000 named variables: the section's buffer is written each time a
    // piece does not fit in what is left of it; the whole section comes
    // out, as written here line by line.
    {.name = "names_of_3000_variables",
     .setup = R"sh(awk 'BEGIN { printf "<EtherCATConfig><Config><ProcessImage><Inputs>";
            for (i = 0; i < 3000; ++i)
              printf "<Variable><Name>Signal.%d</Name><DataType>UINT</DataType><BitSize>16</BitSize><BitOffs>%d</BitOffs></Variable>", i, 208 + 16 * i;
            printf "</Inputs></ProcessImage></Config></EtherCATConfig>" }' >n.xml
          awk 'BEGIN { print "#define ECAT_IN_COUNT 3000";
            for (i = 0; i < 3000; ++i) {
              printf "#define ECAT_IN_Signal_%d_OL ECAT_IN%d_OL\n#define ecat_in_Signal_%d ecat_in%d\n", i, i, i, i;
              printf "#define ECAT_IN_Signal_%d_TYPE \"UINT\"\n#define ECAT_IN_Signal_%d_CTYPE uint16_t\n", i, i }
            print "#define ECAT_INPUTS(X) \\";
            for (i = 0; i < 3000; ++i) printf "  X(%d, \"Signal.%d\", %d, 16, \"UINT\")%s\n", i, i, 16 * i, i < 2999 ? " \\" : "";
            print ""; print "#define ECAT_OUT_COUNT 0"; print "#define ECAT_OUTPUTS(X)" }' >expected)sh",
     .args = {"--names", "n.xml", "out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <out.h | sed -n '/^#define ECAT_IN_COUNT/,/^#define ECAT_OUTPUTS/p' | cmp - expected &&
          tr -d "\r" <out.h | tail -n 4 | head -n 1 | grep -qx '#ifdef __cplusplus ')sh"},
    // Literals that grow to twice their text: 300 types of 1,000
    // backslashes each.
    {.name = "names_with_types_that_grow_when_escaped",
     .setup = R"sh(awk 'BEGIN { b = sprintf("%1000s", ""); gsub(/ /, "\\", b); t = b b;
            printf "<EtherCATConfig><Config><ProcessImage><Inputs>";
            for (i = 0; i < 300; ++i)
              printf "<Variable><Name>v%d</Name><DataType>%s</DataType><BitSize>8</BitSize><BitOffs>%d</BitOffs></Variable>", i, b, 208 + 8 * i;
            printf "</Inputs></ProcessImage></Config></EtherCATConfig>";
            for (i = 0; i < 300; ++i) printf "#define ECAT_IN_v%d_TYPE \"%s\"\n", i, t >"types";
            for (i = 0; i < 300; ++i) printf "  X(%d, \"v%d\", %d, 8, \"%s\")\n", i, i, 8 * i, t >"listed" }' >n.xml)sh",
     .args = {"--names", "n.xml", "out.h"},
     .status = 0,
     .check = R"sh([ "$(tr -cd '\\' <n.xml | wc -c)" = 300000 ] &&
          tr -d "\r" <out.h | grep '^#define ECAT_IN_v[0-9]*_TYPE ' | cmp - types &&
          tr -d "\r" <out.h | grep '^  X(' | sed 's/ \\$//' | cmp - listed)sh"},
    // Quotes, backslashes, line ends, control bytes, trigraphs and UTF-8 in
    // names, and lengths that are not plain numbers.
    {.name = "hostile_names",
     .args = {"$D/hostile_names.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: output \"tokens after the length\": BitSize '8}; int evil = {1' is not a whole number;"
            " the variable gets no length\n",
     .expect = "$D/hostile_names.expect"},
    // Unicode bidirectional controls in names are written as octal escapes:
    // raw, they make gcc fail a -Werror build (the compile check), also
    // where the 63-byte cut keeps an override without its end, and make
    // the header display otherwise than it reads. The lists give the same
    // bytes.
    {.name = "bidirectional_controls_in_names",
     .args = {"--names", "$D/bidi_names.xml", "out.h"},
     .status = 0,
     .expect = "$D/bidi_names.expect",
     .check = R"sh(! LC_ALL=C grep -qP '\xd8\x9c|\xe2\x80[\x8e\x8f\xaa-\xae]|\xe2\x81[\xa6-\xa9]' out.h
grep -q '"Drive \\342\\200\\252\\342\\200\\253\\342\\200\\254\\342\\200\\255"' out.h)sh"},
    // 400 MB of comments and white space, streamed through a pipe into an
    // address space of 16 MB: memory must not grow with the document.
    {.name = "huge_stream",
     .setup = R"sh(
mkfifo stream.xml
comment="<!-- $(printf 'c%.0s' $(seq 1 990)) -->"
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  printf '<Variable><Name>first</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>\n'
  yes "$comment" | head -n 200000
  yes "$(printf '%100s' '')" | head -n 2000000
  printf '<Variable><Name>last</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable>\n'
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >stream.xml &
printf 'IN 0 0 1 first\nIN 1 1 1 last\n' >stream.expect
)sh",
     .args = {"stream.xml", "out.h"},
     .status = 0,
     .expect = "$W/stream.expect",
     .flags = limit_address_space},
    // Expat's own protection ends the entity expansion with its error line.
    {.name = "billion_laughs",
     .setup = R"sh(
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE EtherCATConfig ['
  echo '  <!ENTITY lol0 "lol">'
  for i in $(seq 1 12); do
    printf '  <!ENTITY lol%d "%s">\n' $i "$(printf "&lol$((i - 1));%.0s" $(seq 1 10))"
  done
  echo ']>'
  echo '<EtherCATConfig><Config><ProcessImage><Inputs>'
  echo '<Variable><Name>&lol12;</Name><BitOffs>208</BitOffs></Variable>'
  echo '</Inputs></ProcessImage></Config></EtherCATConfig>'
} >laughs.xml
)sh",
     .args = {"laughs.xml", "out.h"},
     .status = 255,
     .err = "limit on input amplification factor (from DTD and entities) breached at line 18\n",
     .expect = "$D/empty.expect"},
    // An external entity is never read: its text does not reach the header.
    {.name = "external_entity",
     .setup = R"sh(
echo SECRET-TEXT >secret.txt
cat >external.xml <<XML
<?xml version="1.0"?>
<!DOCTYPE EtherCATConfig [ <!ENTITY secret SYSTEM "file://$W/secret.txt"> ]>
<EtherCATConfig><Config><ProcessImage><Inputs>
<Variable><Name>before &secret; after</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>
</Inputs></ProcessImage></Config></EtherCATConfig>
XML
echo "IN 0 0 1 before  after" >external.expect
)sh",
     .args = {"external.xml", "out.h"},
     .status = 0,
     .expect = "$W/external.expect",
     .check = "! grep -q SECRET out.h"},
    // 100,000 nested unknown elements inside a variable.
    {.name = "deep_nesting",
     .setup = R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>deep</Name>'
  yes '<X>' | head -n 100000 | tr -d '\n'
  yes '</X>' | head -n 100000 | tr -d '\n'
  printf '<BitSize>8</BitSize><BitOffs>216</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >deep.xml
echo "IN 0 8 8 deep" >deep.expect
)sh",
     .args = {"deep.xml", "out.h"},
     .status = 0,
     .expect = "$W/deep.expect"},
    // Names of 1023 and 5,000 bytes are cut to their first 63.
    {.name = "long_names",
     .setup = R"sh(
a=$(printf 'a%.0s' $(seq 1 1023))
b=$(printf 'b%.0s' $(seq 1 5000))
printf '<EtherCATConfig><Config><ProcessImage><Outputs>%s%s</Outputs></ProcessImage></Config></EtherCATConfig>' \
  "<Variable><Name>$a</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>" \
  "<Variable><Name>$b</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable>" >long.xml
printf 'OUT 0 0 1 %s\nOUT 1 1 1 %s\n' "${a:0:63}" "${b:0:63}" >long.expect
)sh",
     .args = {"long.xml", "out.h"},
     .status = 0,
     .expect = "$W/long.expect"},
    // Everything is released, also after an error inside a variable: the
    // sanitizer build checks for leaks at exit, and valgrind does here.
    {.name = "nothing_leaks",
     .setup = R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  for i in $(seq 0 1999); do
    printf '<Variable><Name>v%d</Name><Comment>%0500d</Comment><BitSize>1</BitSize><BitOffs>%d</BitOffs></Variable>\n' $i 0 $((208 + i))
  done
  printf '<Variable><Name>cut</Name><Comment>dropped</Comment></Oops>\n'
} >comments.xml
for i in $(seq 0 1999); do echo "IN $i $i 1 v$i"; done >comments.expect
)sh",
     .args = {"comments.xml", "out.h"},
     .status = 255,
     .err = "mismatched tag at line 2002\n",
     .expect = "$W/comments.expect",
     .check = R"sh(
[ -z "${PIDEFGEN_SANITIZED:-}" ] && [ -z "${PIDEFGEN_RUNNER:-}" ] && command -v valgrind >/dev/null || exit 0
for config in comments.xml "$E/network.xml"; do
  status=0
  valgrind -q --error-exitcode=3 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    "$TOOL" "$config" valgrind.h >/dev/null 2>valgrind.err || status=$?
  [ $status -ne 3 ] || { cat valgrind.err; exit 1; }
done
)sh"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliTable, ::testing::ValuesIn(cli_cases), row_name);

// A write that fails once, not on every write as on /dev/full, where the
// close fails as well: every single write's failure must fail the run,
// also inside the names and access sections, whose buffer is written each
// time it fills, and whatever later writes do. The header is larger than
// the stream buffer and the sections' buffer, so that stdio and the
// sections write while the header is still being formatted.
TEST(CliTest, EveryWriteThatFailsOnceFailsTheRun) {
  if (testing_windows()) GTEST_SKIP() << "the copy with a wrapped fwrite is built for Linux only";
  struct folder {
    std::string path = make_temp_dir();
    ~folder() { std::filesystem::remove_all(path); }
  } work;
  std::string document = "<EtherCATConfig><Config><ProcessImage><Inputs>";
  for (int i = 0; i < 450; ++i)
    document += "<Variable><Name>" + std::string(60, 'v') + std::to_string(i) +
                "</Name><DataType>UINT</DataType><BitSize>16</BitSize>"
                "<BitOffs>" +
                std::to_string(208 + 3 * i) + "</BitOffs></Variable>";
  write_file(work.path + "/net.xml", document + "</Inputs></ProcessImage></Config></EtherCATConfig>");
  const std::string program = PIDEFGEN_FAILING_WRITES_PATH;
  for (const char *option : {"", "--names", "--access"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {"net.xml", "out.h"};
    if (*option != '\0') args.insert(args.begin(), option);
    run_outcome counted = run_program(program, args, work.path, 0, {"PIDEFGEN_COUNT_WRITES=1"});
    ASSERT_EQ(counted.status, 0);
    const size_t size = read_file(work.path + "/out.h").size();
    ASSERT_GT(size, *option == '\0' ? 1u << 16 : 3u << 16) << "the sections fill their buffer more than once";
    const int writes = std::stoi(counted.err);
    ASSERT_GT(writes, 2);
    for (int failing = 1; failing <= writes; ++failing) {
      SCOPED_TRACE("write " + std::to_string(failing) + " of " + std::to_string(writes));
      run_outcome outcome =
          run_program(program, args, work.path, 0, {"PIDEFGEN_FAIL_WRITE=" + std::to_string(failing)});
      EXPECT_EQ(outcome.status, 255);
      EXPECT_EQ(outcome.err, "pidefgen: cannot write out.h: Input/output error\n");
    }
  }
}

}  // namespace
