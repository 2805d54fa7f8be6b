// --startup end to end: the JSON of what a master applies to each slave,
// the warnings, what the option implies, and the example script. The
// header's rows and ecat_slave_startup() are run by startup_check.sh.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

// Scripts run inside the case's own folder with D set to tests/data. The program runs in that
// folder too, so the rows can name the copy simply net.xml.
const char copy_startup[] = R"sh(cp "$D/startup.xml" net.xml)sh";

const char startup_warnings[] =
    "pidefgen: warning: slave 0 \"Drive\": StartAddress 'x' is not a number; it counts as 0\n"
    "pidefgen: warning: slave 0 \"Drive\": Enable 'yes' is not a number; it counts as 0\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 1: Data is not whole hexadecimal bytes; the command is left out\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 2: Data is not whole hexadecimal bytes; the command is left out\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 3: Transition 'XY' is unknown; the command is not given for it\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 4: no Index; the command is left out\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 5: CompleteAccess 'maybe' is not a number; it counts as 0\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 5: Ccs 'one' is not a number; it counts as 0\n"
    "pidefgen: warning: slave 0 \"Drive\": CoE command 5: Data is not whole hexadecimal bytes; the command is left out\n"
    "pidefgen: warning: input 1 \"Drive.Mode display\" lies on no PDO entry of slave 0 \"Drive\"\n"
    "pidefgen: warning: input 2 \"Drive.Status low byte\" lies on no PDO entry of slave 0 \"Drive\"\n"
    "pidefgen: warning: slave 0 \"Drive\": its assigned input PDOs hold 24 bits, its input ranges 32\n";

// One slave with a command of 4,095 bytes of data and one of 4,096.
const char longest_commands[] = R"sh(
command() { printf '<InitCmd><Transition>PS</Transition><Ccs>1</Ccs><Index>8192</Index><SubIndex>%d</SubIndex><Data>' $1
  head -c $2 /dev/zero | tr '\0' 'a'; printf '</Data></InitCmd>'; }
{ printf '<EtherCATConfig><Config><Slave><Info><Name>Drive</Name></Info><Mailbox><CoE><InitCmds>'
  command 1 8190; command 2 8192
  printf '</InitCmds></CoE></Mailbox></Slave><ProcessImage/></Config></EtherCATConfig>'; } >net.xml
)sh";

// A drive that gives more than a device can have: 256 entries in one PDO,
// 513 TxPdo, and 1,000 commands without Index.
const char overfull_drive[] = R"sh(
{ printf '<EtherCATConfig><Config><Slave><Info><Name>Drive</Name></Info><ProcessData><RxPdo Sm="2">'
  yes '<Entry/>' | head -n 256 | tr -d '\n'
  printf '</RxPdo>'
  yes '<TxPdo Sm="3"/>' | head -n 513 | tr -d '\n'
  printf '</ProcessData><Mailbox><CoE><InitCmds>'
  yes '<InitCmd/>' | head -n 1000 | tr -d '\n'
  printf '</InitCmds></CoE></Mailbox></Slave><ProcessImage/></Config></EtherCATConfig>'; } >net.xml
)sh";

// Its warnings; with --strict each at its element, all on line 1: the
// Entry elements from column 90, eight bytes each, the TxPdo of 15 bytes
// after the last, the InitCmd of ten bytes, counted from their ends.
std::string overfull_warnings(bool strict) {
  // Builds the start of a warning line: with --strict the file, line and column, otherwise just
  // the program's name, in which case the column is ignored.
  const auto at = [strict](long column) {
    return strict ? "net.xml:1:" + std::to_string(column) + ": warning: " : std::string("pidefgen: warning: ");
  };
  // The text before the first Entry is 89 bytes long. The 256th Entry, the first one too many,
  // therefore starts at 90 + 8 * 255 = 2130. After all 256 come the 8 bytes of the closing RxPdo
  // tag, so the first TxPdo starts at 2146 and the 513th at 2146 + 15 * 512 = 9826. Any change to
  // the markup in overfull_drive shifts these numbers.
  std::string text = at(90 + 8 * 255) + "slave 0 \"Drive\": more than 255 entries in one PDO; the rest are left out\n" +
                     at(90 + 8 * 256 + 8 + 15 * 512) + "slave 0 \"Drive\": more than 512 TxPdo; the rest are left out\n";
  // The column of the last byte before the first InitCmd: 89 + 2048 + 8 + 7695 + 38 = 9878, where
  // 38 is the length of the tags from the end of ProcessData to the start of InitCmds. A missing
  // Index is known only once the element ends, so warning n points just past it: for n = 1 at 9878
  // + 10 + 1 = 9889.
  const long commands = 89 + 8 * 256 + 8 + 15 * 513 + 38;
  // The reader keeps 1,000 problems. The Entry and TxPdo warnings take two of these places, which
  // leaves 998 for the 1,000 commands; the other two are only counted.
  for (int n = 1; n <= 998; ++n)
    text += at(commands + 10 * n + 1) + "slave 0 \"Drive\": CoE command " + std::to_string(n) +
            ": no Index; the command is left out\n";
  // This line belongs to no element, so it has no position even with --strict.
  text += "pidefgen: warning: 2 more start-up warnings are not listed\n";
  // The total includes the two that are not listed: 2 + 1000 = 1002. The message names the output
  // file, so the strict row has to write out.json.
  return strict ? text + "pidefgen: out.json not written: 1002 warnings with --strict\n" : text;
}

// check_cli_case() runs a row's setup, then the program with its args, compares status and both
// outputs, and runs its check last. The scripts run under bash -eu, so the first failing line
// fails the row, but of a pipeline only the last command counts, and a line starting with "!"
// never stops the script. Such a line must therefore come last, as in startup_longest_command,
// where its result becomes that of the script. Rows that expect status 255 also check that no
// output file was left behind.
const cli_case startup_cases[] = {
    {.name = "startup_json", .setup = copy_startup, .args = {"--strict", "--format=json", "--startup", "net.xml", "out.json"},
     .status = 0, .check = R"sh(cmp out.json "$D/startup.json")sh"},
    // The example script gives a slave's downloads for a transition in the
    // order ecat_slave_startup() hands them over.
    {.name = "startup_example_script", .setup = copy_startup,
     .args = {"--format=json", "--startup", "net.xml", "out.json"}, .status = 0,
     .check = R"sh(python3 "$E/startup_downloads.py" out.json 1 SO >so.txt
[ "$(cat so.txt)" = "6060:00 complete 0 timeout 100 ms: 08  (mode of operation)" ]
python3 "$E/startup_downloads.py" out.json Drive >ps.txt
[ "$(cut -c1-40 ps.txt | tr '\n' '|')" = "1c12:00 complete 0 timeout 0 ms: 00  (cl|1c12:01 complete 0 timeout 0 ms: 01 16  |6060:00 complete 0 timeout 100 ms: 08  (|1c13:00 complete 1 timeout 0 ms: 02 01 1|2000:01 complete 0 timeout 2000 ms: 00 0|" ])sh",
     .flags = linux_only},
    {.name = "startup_warnings", .setup = R"sh(cp "$D/startup_warnings.xml" net.xml)sh",
     .args = {"--startup", "net.xml", "out.h"}, .status = 0, .err = startup_warnings},
    {.name = "startup_warnings_strict", .setup = R"sh(cp "$D/startup_warnings.xml" net.xml)sh",
     .args = {"--strict", "--startup", "net.xml", "out.h"}, .status = 255,
     .err = "net.xml:14:44: warning: slave 0 \"Drive\": StartAddress 'x' is not a number; it counts as 0\n"
            "net.xml:14:70: warning: slave 0 \"Drive\": Enable 'yes' is not a number; it counts as 0\n"
            "net.xml:26:118: warning: slave 0 \"Drive\": CoE command 1: Data is not whole hexadecimal bytes; the command "
            "is left out\n"
            "net.xml:27:117: warning: slave 0 \"Drive\": CoE command 2: Data is not whole hexadecimal bytes; the command "
            "is left out\n"
            "net.xml:28:36: warning: slave 0 \"Drive\": CoE command 3: Transition 'XY' is unknown; the command is not "
            "given for it\n"
            "net.xml:29:98: warning: slave 0 \"Drive\": CoE command 4: no Index; the command is left out\n"
            "net.xml:30:13: warning: slave 0 \"Drive\": CoE command 5: CompleteAccess 'maybe' is not a number; it counts "
            "as 0\n"
            "net.xml:30:80: warning: slave 0 \"Drive\": CoE command 5: Ccs 'one' is not a number; it counts as 0\n"
            "net.xml:30:146: warning: slave 0 \"Drive\": CoE command 5: Data is not whole hexadecimal bytes; the "
            "command is left out\n"
            "pidefgen: warning: input 1 \"Drive.Mode display\" lies on no PDO entry of slave 0 \"Drive\"\n"
            "pidefgen: warning: input 2 \"Drive.Status low byte\" lies on no PDO entry of slave 0 \"Drive\"\n"
            "pidefgen: warning: slave 0 \"Drive\": its assigned input PDOs hold 24 bits, its input ranges 32\n"
            "pidefgen: out.h not written: 12 warnings with --strict\n",
     .check = R"sh([ ! -e out.h ])sh"},
    {.name = "startup_past_what_a_device_has", .setup = overfull_drive, .args = {"--startup", "net.xml", "out.h"},
     .status = 0, .err = overfull_warnings(false), .check = R"sh(grep -c '^  X(0, ECAT_SLAVE_IN, 3u, ' out.h | grep -qx 512
grep -q '^  X(0, ECAT_SLAVE_OUT, 2u, 0x0000u, "", 255u)' out.h)sh"},
    {.name = "startup_past_what_a_device_has_strict", .setup = overfull_drive,
     .args = {"--strict", "--format=json", "--startup", "net.xml", "out.json"}, .status = 255,
     .err = overfull_warnings(true), .check = R"sh([ ! -e out.json ])sh"},
    {.name = "startup_longest_command", .setup = longest_commands, .args = {"--startup", "net.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: slave 0 \"Drive\": CoE command 2: 4096 bytes of Data, more than 4095; the command is "
            "left out\n",
     .check = R"sh(tr -d "\r" <out.h | grep -c '^  X(0, 2u, 1u, 0x2000u, 1u, 0u, 0u, 4095u, "\\xaa' >rows.txt
[ "$(cat rows.txt)" = 1 ]
! grep -q '0x2000u, 2u' out.h)sh"},
    // --startup implies --slaves, and adds its section after the slaves';
    // the examples' configurations give no warning.
    {.name = "startup_implies_slaves", .args = {"--strict", "--startup", "$E/network.xml", "out.h"}, .status = 0,
     .check = R"sh(tr -d '\r' <out.h >lf.h
grep -q '^#define ECAT_SLAVE_COUNT 3$' lf.h
grep -q '^#define ECAT_COE_INIT_COMMANDS(X) \\$' lf.h
"$TOOL" --strict --startup "$E/robot.xml" robot.h)sh"},
};

// The test body is the TEST_P of CliTable in program_run.cc; this line makes one test of it for
// each row, named like Startup/CliTable.StatusMessagesAndFiles/startup_json, so a single row can
// be run with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Startup, CliTable, ::testing::ValuesIn(startup_cases), row_name);

}  // namespace
