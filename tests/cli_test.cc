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
    {"usage_no_argument", nullptr, {}, 255, usage_text, "", nullptr, nullptr, R"sh([ -z "$(ls -A)" ])sh", 0},
    {"usage_one_argument", nullptr, {"$E/network.xml"}, 255, usage_text, "", nullptr, nullptr,
     R"sh([ -z "$(ls -A)" ])sh", 0},
    {"usage_three_arguments", nullptr, {"$E/network.xml", "out.h", "extra"}, 255, usage_text, "", nullptr,
     nullptr, R"sh([ -z "$(ls -A)" ])sh", 0},
    {"usage_four_arguments", nullptr, {"$E/network.xml", "out.h", "extra", "more"}, 255, usage_text, "",
     nullptr, nullptr, R"sh([ -z "$(ls -A)" ])sh", 0},
    // The example gives its golden header, also over an existing longer file.
    {"example", "head -c 100000 /dev/zero >out.h", {"$E/network.xml", "out.h"}, 0, "", "", "$D/network.h",
     "$D/network.expect", nullptr, 0},
    // Latin-1, attributes, CDATA, wrapped names, a vendor section, repeated
    // offsets and a variable beyond ByteSize.
    {"shapes", nullptr, {"$D/shapes.xml", "out.h"}, 0, "", "", "$D/shapes.h", "$D/shapes.expect", nullptr, 0},
    // Several hundred kilobytes without a line end.
    {"one_line_document", R"sh(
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
     {"net.xml", "out.h"}, 0, "", "", nullptr, "$W/net.expect", nullptr, 0},
    // Offsets counted from 0 lose every variable below bit 208: said on
    // stderr, with what to do about it.
    {"zero_based_offsets", nullptr, {"$D/zero_based.xml", "out.h"}, 0, "",
     "pidefgen: warning: 3 input variables left out: BitOffs missing or below 208"
     " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0)\n"
     "pidefgen: warning: 1 output variable left out: BitOffs missing or below 208"
     " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0)\n",
     nullptr, "$D/zero_based.expect", nullptr, 0},
    // A Variable directly in ProcessImage is no input: nothing listed, no warning.
    {"variable_outside_sections",
     "echo '<EtherCATConfig><Config><ProcessImage><Variable/></ProcessImage></Config></EtherCATConfig>' >net.xml",
     {"net.xml", "out.h"}, 0, "", "", "$D/empty.h", nullptr, nullptr, 0},
    // The variables before the error are written, but the run fails.
    {"parse_error", nullptr, {"$D/broken.xml", "out.h"}, 255, "", "mismatched tag at line 7\n", nullptr,
     "$D/broken.expect", nullptr, 0},
    {"missing_config", nullptr, {"none.xml", "out.h"}, 255, "",
     "pidefgen: cannot open none.xml: No such file or directory\n", "$D/empty.h", "$D/empty.expect", nullptr, 0},
    // A folder opens on Linux but cannot be read; on Windows it does not open.
    {"config_is_directory", "mkdir dir.xml", {"dir.xml", "out.h"}, 255, "",
     "pidefgen: cannot read dir.xml: Is a directory\n", "$D/empty.h", "$D/empty.expect", nullptr, 0,
     "pidefgen: cannot open dir.xml: Permission denied\n"},
    // Reading needs no write permission.
    {"config_without_write_permission", R"(cp "$E/network.xml" net.xml && chmod 444 net.xml)",
     {"$W/net.xml", "$W/out.h"}, 0, "", "", "$D/network.h", nullptr, nullptr, unprivileged},
    // What the file is, where it has no process image: the root element
    // tells. A configuration wrapped in another root is read as ever.
    {"no_process_image", R"(printf '<?xml version="1.0"?>\n<EtherCATConfig><Config/></EtherCATConfig>\n' >net.xml)",
     {"net.xml", "out.h"}, 0, "", "pidefgen: warning: no process image found in net.xml\n", "$D/empty.h",
     "$D/empty.expect", nullptr, 0},
    {"root_other_document", R"(printf '<?xml version="1.0"?>\n<Document><Config/></Document>\n' >other.xml)",
     {"other.xml", "out.h"}, 0, "", "pidefgen: warning: other.xml is not a network configuration (root element Document)\n",
     "$D/empty.h", "$D/empty.expect", nullptr, 0},
    {"root_device_description", R"(printf '<EtherCATInfo><Descriptions><Devices/></Descriptions></EtherCATInfo>' >dev.xml)",
     {"dev.xml", "out.h"}, 0, "", "pidefgen: warning: dev.xml is not a network configuration (root element EtherCATInfo)\n",
     "$D/empty.h", nullptr, nullptr, 0},
    {"root_encrypted", R"(printf '<EncryptedEtherCATConfig><Data>AAEC</Data></EncryptedEtherCATConfig>' >enc.xml)",
     {"enc.xml", "out.h"}, 0, "", "pidefgen: warning: enc.xml is encrypted; export the configuration unencrypted\n",
     "$D/empty.h", nullptr, nullptr, 0},
    {"root_wrapping_a_configuration",
     R"sh(sed -e 's|<EtherCATConfig|<Project><EtherCATConfig|' -e 's|</EtherCATConfig>|</EtherCATConfig></Project>|' "$E/network.xml" >wrapped.xml)sh",
     {"wrapped.xml", "out.h"}, 0, "", "", "$D/network.h", nullptr, nullptr, 0},
    {"header_in_missing_directory", nullptr, {"$E/network.xml", "missing/out.h"}, 255, "",
     "pidefgen: cannot write missing/out.h: No such file or directory\n", nullptr, nullptr, nullptr, 0},
    // Windows has no /dev/full, and under Wine writes to it report success.
    {"header_on_full_device", nullptr, {"$E/network.xml", "/dev/full"}, 255, "",
     "pidefgen: cannot write /dev/full: No space left on device\n", nullptr, nullptr, nullptr, linux_only},
    // However the header path is spelled, the configuration survives.
    {"same_file_twice", R"(cp "$E/network.xml" net.xml)", {"net.xml", "net.xml"}, 255, "",
     "pidefgen: net.xml: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", 0},
    {"same_file_through_dot_dot", R"(cp "$E/network.xml" net.xml && mkdir sub)", {"net.xml", "sub/../net.xml"},
     255, "", "pidefgen: sub/../net.xml: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", 0},
    {"same_file_hard_link", R"(cp "$E/network.xml" net.xml && ln net.xml hard.xml)", {"net.xml", "hard.xml"},
     255, "", "pidefgen: hard.xml: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", 0},
    {"same_file_symbolic_link", R"(cp "$E/network.xml" net.xml && ln -s net.xml link.h)", {"net.xml", "link.h"},
     255, "", "pidefgen: link.h: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", 0},
    // Windows names one file in other letter cases and with ".\" before it.
    {"same_file_other_case", R"(cp "$E/network.xml" net.xml)", {"net.xml", "NET.XML"}, 255, "",
     "pidefgen: NET.XML: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", windows_only},
    {"same_file_dot_backslash", R"(cp "$E/network.xml" net.xml)", {"net.xml", ".\\net.xml"}, 255, "",
     "pidefgen: .\\net.xml: the header would overwrite the configuration file\n", nullptr, nullptr,
     R"(cmp net.xml "$E/network.xml")", windows_only},
    // 400,000 variables do not fit in 16 MB of address space: the message,
    // status 255, and the old header left as it was.
    {"out_of_memory", R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  yes '<Variable><Name>v</Name><BitOffs>208</BitOffs></Variable>' | head -n 400000
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >big.xml
echo "old header" >out.h
)sh",
     {"big.xml", "out.h"}, 255, "new alloc space error no room!!!\n", "", nullptr, nullptr,
     R"sh([ "$(cat out.h)" = "old header" ])sh", limit_address_space},
    // A small configuration takes no 2 MB block: it runs in an address
    // space only a little larger than the program needs to start.
    {"small_configuration_in_little_memory", nullptr, {"$E/network.xml", "out.h"}, 0, "", "", "$D/network.h",
     nullptr, nullptr, small_address_space},
    // Expat itself runs out of memory on a 40 MB attribute: the message,
    // status 255, and the old header left as it was, not a parse error.
    {"parser_out_of_memory", R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  printf '<Variable><Name>v</Name><BitOffs>208</BitOffs></Variable>\n<Big a="'
  head -c 40000000 /dev/zero | tr '\0' 'a'
  printf '"/></Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >big.xml
echo "old header" >out.h
)sh",
     {"big.xml", "out.h"}, 255, "new alloc space error no room!!!\n", "", nullptr, nullptr,
     R"sh([ "$(cat out.h)" = "old header" ])sh", limit_address_space},
    // --names: the example, and names that are long, wrapped, colliding,
    // without letters or digits, and types that do not match their size.
    {"names_example", nullptr, {"--names", "$E/network.xml", "out.h"}, 0, "", "", "$D/network_names.h",
     "$D/network_names.expect", nullptr, 0},
    {"names", nullptr, {"--names", "$D/names.xml", "out.h"}, 0, "",
     "pidefgen: warning: input 3 \"Axis 1.Status\" and input 4 \"Axis 1 Status\" both give the name "
     "ECAT_IN_Axis_1_Status; neither gets names\n",
     "$D/names.h", "$D/names.expect", R"sh(! grep -E "ECAT_IN_Axis_1_Status|ecat_in_Axis_1|ECAT_IN__" out.h)sh", 0},
    // Quotes, backslashes, line ends, control bytes, trigraphs and UTF-8 in
    // names, and lengths that are not plain numbers.
    {"hostile_names", nullptr, {"$D/hostile_names.xml", "out.h"}, 0, "",
     "pidefgen: warning: output \"tokens after the length\": BitSize '8}; int evil = {1' is not a whole number;"
     " the variable gets no length\n",
     nullptr, "$D/hostile_names.expect", nullptr, 0},
    // 400 MB of comments and white space, streamed through a pipe into an
    // address space of 16 MB: memory must not grow with the document.
    {"huge_stream", R"sh(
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
     {"stream.xml", "out.h"}, 0, "", "", nullptr, "$W/stream.expect", nullptr, limit_address_space},
    // Expat's own protection ends the entity expansion with its error line.
    {"billion_laughs", R"sh(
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
     {"laughs.xml", "out.h"}, 255, "",
     "limit on input amplification factor (from DTD and entities) breached at line 18\n", nullptr,
     "$D/empty.expect", nullptr, 0},
    // An external entity is never read: its text does not reach the header.
    {"external_entity", R"sh(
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
     {"external.xml", "out.h"}, 0, "", "", nullptr, "$W/external.expect", "! grep -q SECRET out.h", 0},
    // 100,000 nested unknown elements inside a variable.
    {"deep_nesting", R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>deep</Name>'
  yes '<X>' | head -n 100000 | tr -d '\n'
  yes '</X>' | head -n 100000 | tr -d '\n'
  printf '<BitSize>8</BitSize><BitOffs>216</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >deep.xml
echo "IN 0 8 8 deep" >deep.expect
)sh",
     {"deep.xml", "out.h"}, 0, "", "", nullptr, "$W/deep.expect", nullptr, 0},
    // Names of 1023 and 5,000 bytes are cut to their first 63.
    {"long_names", R"sh(
a=$(printf 'a%.0s' $(seq 1 1023))
b=$(printf 'b%.0s' $(seq 1 5000))
printf '<EtherCATConfig><Config><ProcessImage><Outputs>%s%s</Outputs></ProcessImage></Config></EtherCATConfig>' \
  "<Variable><Name>$a</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>" \
  "<Variable><Name>$b</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable>" >long.xml
printf 'OUT 0 0 1 %s\nOUT 1 1 1 %s\n' "${a:0:63}" "${b:0:63}" >long.expect
)sh",
     {"long.xml", "out.h"}, 0, "", "", nullptr, "$W/long.expect", nullptr, 0},
    // Everything is released, also after an error inside a variable: the
    // sanitizer build checks for leaks at exit, and valgrind does here.
    {"nothing_leaks", R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  for i in $(seq 0 1999); do
    printf '<Variable><Name>v%d</Name><Comment>%0500d</Comment><BitSize>1</BitSize><BitOffs>%d</BitOffs></Variable>\n' $i 0 $((208 + i))
  done
  printf '<Variable><Name>cut</Name><Comment>dropped</Comment></Oops>\n'
} >comments.xml
for i in $(seq 0 1999); do echo "IN $i $i 1 v$i"; done >comments.expect
)sh",
     {"comments.xml", "out.h"}, 255, "", "mismatched tag at line 2002\n", nullptr, "$W/comments.expect",
     R"sh(
[ -z "${PIDEFGEN_SANITIZED:-}" ] && [ -z "${PIDEFGEN_RUNNER:-}" ] && command -v valgrind >/dev/null || exit 0
for config in comments.xml "$E/network.xml"; do
  status=0
  valgrind -q --error-exitcode=3 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    "$TOOL" "$config" valgrind.h >/dev/null 2>valgrind.err || status=$?
  [ $status -ne 3 ] || { cat valgrind.err; exit 1; }
done
)sh",
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliTable, ::testing::ValuesIn(cli_cases), row_name);

// A write that fails once, not on every write as on /dev/full, where the
// close fails as well: every single write's failure must fail the run. The
// header is larger than the stream buffer, so that stdio writes while the
// header is still being formatted.
TEST(CliTest, EveryWriteThatFailsOnceFailsTheRun) {
  if (testing_windows()) GTEST_SKIP() << "the copy with a wrapped fwrite is built for Linux only";
  struct folder {
    std::string path = make_temp_dir();
    ~folder() { std::filesystem::remove_all(path); }
  } work;
  std::string document = "<EtherCATConfig><Config><ProcessImage><Inputs>";
  for (int i = 0; i < 450; ++i)
    document += "<Variable><Name>" + std::string(60, 'v') + std::to_string(i % 10) + "</Name><BitSize>1</BitSize>"
                "<BitOffs>" + std::to_string(208 + i) + "</BitOffs></Variable>";
  write_file(work.path + "/net.xml", document + "</Inputs></ProcessImage></Config></EtherCATConfig>");
  const std::string program = PIDEFGEN_FAILING_WRITES_PATH;
  run_outcome counted = run_program(program, {"net.xml", "out.h"}, work.path, 0, {"PIDEFGEN_COUNT_WRITES=1"});
  ASSERT_EQ(counted.status, 0);
  ASSERT_GT(read_file(work.path + "/out.h").size(), 1u << 16);
  const int writes = std::stoi(counted.err);
  ASSERT_GT(writes, 2);
  for (int failing = 1; failing <= writes; ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing) + " of " + std::to_string(writes));
    run_outcome outcome =
        run_program(program, {"net.xml", "out.h"}, work.path, 0, {"PIDEFGEN_FAIL_WRITE=" + std::to_string(failing)});
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.err, "pidefgen: cannot write out.h: Input/output error\n");
  }
}

}  // namespace
