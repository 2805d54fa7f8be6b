/*
 * Runs the program under test on tables of cases and checks what it returns, prints and writes.
 * For a case, the CliTable fixture makes a temporary folder, and check_cli_case() lets a bash
 * script prepare it, starts the program there, compares the outcome with the case, and lets a last
 * script look at the files. Scripts get their paths as shell variables, arguments and expected
 * texts through expand(). The environment variables PIDEFGEN_TOOL and PIDEFGEN_RUNNER choose the
 * program and how it is started; a runner also switches to the rules for Windows. The long texts
 * are expected output for the tables to share.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

// Constructed at program start, in no fixed order with the tables of other files. Rows therefore
// keep $D and $E as written, and expand() fills them in only when a test runs.
static const std::string source_dir = PIDEFGEN_SOURCE_DIR;

std::string tool_path() {
  const char *path = std::getenv("PIDEFGEN_TOOL");
  return path != nullptr ? path : PIDEFGEN_TOOL_PATH;
}

// Being set is what counts, even to an empty value.
bool testing_windows() { return std::getenv("PIDEFGEN_RUNNER") != nullptr; }

std::string expand(std::string text, const std::string &work) {
  const std::pair<std::string, std::string> names[] = {
      {"$W", work}, {"$D", source_dir + "/tests/data"}, {"$E", source_dir + "/examples"}};
  // The search goes on behind the inserted value, so a value that held its own name could not loop
  // forever. With work "/tmp/x", "$W/a:$W/b" becomes "/tmp/x/a:$W/b", and the search resumes at
  // position 6.
  for (const auto &[name, value] : names)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  return text;
}

// The script file lies beside the work folder, not in it, so the folder holds nothing but the
// case's own files. The paths go into single quotes and so must not contain one. True means that
// the script ended with status 0.
bool run_script(const std::string &script, const std::string &work) {
  std::string file = work + ".sh", tool = tool_path();
  write_file(file, script);
  // A program that runs under a runner (the Windows one under Wine) is
  // called by the script through a wrapper that starts the runner.
  const char *runner = std::getenv("PIDEFGEN_RUNNER");
  if (runner != nullptr) {
    tool = work + ".tool";
    // exec puts the runner in the place of the shell, so its exit status reaches the script
    // directly, and "$@" keeps arguments with blanks whole.
    write_file(tool, "#!/bin/sh\nexec '" + std::string(runner) + "' '" + tool_path() + "' \"$@\"\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  }
  std::string command = "cd '" + work + "' && W='" + work + "' D='" + source_dir + "/tests/data' E='" +
                        source_dir + "/examples' TOOL='" + tool + "' bash -eu '" + file + "'";
  bool succeeded = std::system(command.c_str()) == 0;
  std::filesystem::remove(file);
  if (runner != nullptr) std::filesystem::remove(tool);
  return succeeded;
}

// The command line is built from the outside in: setpriv if needed, the runner if there is one,
// the program, its arguments. Output goes to files rather than pipes, so the child can write any
// amount while the parent just waits for it.
run_outcome run_program(const std::string &program, const std::vector<std::string> &args,
                        const std::string &work, unsigned flags, const std::vector<std::string> &settings) {
  std::vector<std::string> argv;
  std::string path = program;
  // Only root has rights to give up; any other user runs the program as it is.
  if ((flags & unprivileged) && geteuid() == 0) {
    // The build tree may lie where that user cannot reach it.
    path = work + "/" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, path);
    // The user nobody must be able to enter this folder and create the output in it.
    std::filesystem::permissions(work, std::filesystem::perms::all);
    argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  }
  if (const char *runner = std::getenv("PIDEFGEN_RUNNER")) argv.push_back(runner);
  argv.push_back(path);
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out_path = work + ".out", err_path = work + ".err";
  pid_t child = fork();
  if (child == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit() leaves without the exit handlers and buffered output that the child copied from the
    // test program, which would otherwise run or appear twice.
    if (out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    if (flags & (limit_address_space | small_address_space)) {
      // The smaller limit wins if both flags are set: 10000 * 1024 = 10,240,000 bytes instead of
      // 16,384,000. The limit is set in the child alone and stays in force across execvp().
      const rlim_t kilobytes = (flags & small_address_space) ? 10000 : 16000;
      rlimit limit{kilobytes * 1024, kilobytes * 1024};
      setrlimit(RLIMIT_AS, &limit);
    }
    // putenv() keeps the pointer and copies nothing, so the loop must refer to the strings in
    // settings, not to copies that end with each round.
    for (const std::string &setting : settings) putenv(const_cast<char *>(setting.c_str()));
    // As from a terminal, whatever the test run inherited: one started with
    // & and no job control ignores SIGINT, which the signal cases raise.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, SIG_DFL);
    std::vector<char *> pointers;
    for (std::string &arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // Looks up a name without a slash, such as setpriv, in PATH. It returns only on failure, and
    // 127 is what a shell reports for a command it cannot find.
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A program ended by a signal gets the status a shell would show, 128 plus the number: 130 for
  // SIGINT, which is 2. The files are read here, before they are removed.
  run_outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(out_path),
                      read_file(err_path)};
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return outcome;
}

// The dot in "Axis 1.Status" and the blank in "Axis 1 Status" both turn into an underscore, which
// is how the two names collide.
const char names_xml_warnings[] =
    "pidefgen: warning: input 5 \"--- / ---\" gets no names: its name has no letter or digit for an identifier\n"
    "pidefgen: warning: input 3 \"Axis 1.Status\" and input 4 \"Axis 1 Status\" both give the name "
    "ECAT_IN_Axis_1_Status; neither gets names\n";

// Arrays, not strings: the tables of other files copy them while they are
// made, before a string here would be.
#define SLAVE_WARNINGS_CHECKS \
    "pidefgen: warning: 1 slave range left out: BitStart below 208 (a configuration that counts BitOffs from 0 " \
    "needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n" \
    "pidefgen: warning: slave 0 \"A\" and slave 1 \"B\" both have position 0\n" \
    "pidefgen: warning: slave 0 \"A\" and slave 2 \"C\" both have station address 1001\n" \
    "pidefgen: warning: input 0 \"In.Word\" (bits 8 to 23) ends past input range 0 of slave 2 \"C\" (bits 0 to 15)\n" \
    "pidefgen: warning: output 0 \"Out\" (bits 8 to 23) ends past output range 0 of slave 1 \"B\" (bits 8 to 15)\n"

// A macro holds the text because literals can be joined at compile time, as the next array does,
// while arrays cannot. In its last line but one, bits 8 to 23 overrun a range that ends at bit 15.
const char slave_warnings_checks[] = SLAVE_WARNINGS_CHECKS;

// The refused values lie past their limits: 4294967296 is one more than 32 bits hold, and 70000 is
// above 65535. Warnings about single fields come before the checks across slaves.
const char slave_warnings_xml_warnings[] =
    "pidefgen: warning: slave 0 \"A\": VendorId 'abc' is not a number; the field counts as missing\n"
    "pidefgen: warning: slave 0 \"A\": RevisionNo '4294967296' is outside the range of a 32-bit number; "
    "the field counts as missing\n"
    "pidefgen: warning: slave 1 \"B\": PhysAddr '70000' is outside the range of a 16-bit number; the field "
    "counts as missing\n"
    "pidefgen: warning: slave 1 \"B\": BitStart 'x' is not a whole number; the range is left out\n"
    "pidefgen: warning: slave 1 \"B\": BitLength '0' is below 1; the range is left out\n" SLAVE_WARNINGS_CHECKS;

// Blanks count, the leading one and those before some line ends too, since outputs are compared
// byte for byte.
const char usage_text[] =
    " pidefgen v1.1 Q.Varn\n"
    "  usage: pidefgen <xmlfile.xml> <headerfile.h>\n"
    "        generates a C/C++-headerfile name <headerfile>.h \n"
    "        out of the <xmlfile.xml> \n"
    "        in which the EtherCAT Input/Output Variablenames\n"
    "        are listed as #defines\n";

// The 255 (-1) in this text is one value: of an exit status of -1 the parent sees the low eight
// bits, which is why the case tables expect 255.
const char help_options_text[] =
    "\n"
    "options, before, between or after the two paths:\n"
    "  --bitoffs-origin=BITS  the BitOffs value that becomes bit offset 0 (default 208;\n"
    "                         0 for a configuration that counts from the process image)\n"
    "  --names                also give every variable by name and by type, and list them all\n"
    "  --access               also a typed get and set function for every named variable\n"
    "                         (implies --names)\n"
    "  --slaves               also every slave's identity and process data ranges, and functions\n"
    "                         that check the slaves found on the bus against them\n"
    "  --strict               fail on every warning, and replace the header whole or not at all\n"
    "  --prefix=NAME          NAME instead of ECAT and ecat in the header's names, and the guard\n"
    "                         NAME_PROCESS_IMAGE_H, so that two headers go into one program\n"
    "  --groups               also every set of alike slaves as an array, with functions over\n"
    "                         slave i of the set (implies --slaves, and --access for a header)\n"
    "  --startup              also each slave's sync managers, PDOs, CoE start-up commands and\n"
    "                         distributed clocks, for a master that reads no configuration\n"
    "                         (implies --slaves)\n"
    "  --self-contained       a header for new projects: no ECAT_OFF_LEN objects, nothing to\n"
    "                         define before it, no warning to silence, and the guard\n"
    "                         ECAT_PROCESS_IMAGE_H\n"
    "  --format=FORMAT        what the second path receives: header (the default), or json or csv,\n"
    "                         every variable with its place, type and slave, for other tools;\n"
    "                         these two are written whole or not at all, and refuse the\n"
    "                         options that shape only a header\n"
    "  -h, --help             print this help\n"
    "  --version              print the version\n"
    "  --                     end the options: every argument after it is a path\n"
    "\n"
    "exit status: 0 when the output was written; 255 (-1) for the usage text, an error,\n"
    "or a warning with --strict\n"
    "\n"
    "See pidefgen(1).\n";

// GoogleTest finds this by its name and the argument's type and prints the case's name in
// messages; otherwise it would dump the bytes of the struct.
void PrintTo(const cli_case &c, std::ostream *out) { *out << c.name; }

// Text of the Windows program with its CR LF line ends turned into LF;
// records a failure for a line end without CR.
static std::string without_carriage_returns(const std::string &text, const char *what) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only right before an LF and keeps any other. The next check looks at the original
    // text, so it still sees the dropped one: "a\r\nb\n" gives "a\nb\n" and one failure, for the
    // second line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ADD_FAILURE() << what << ": a line end without CR";
    lines += text[i];
  }
  return lines;
}

// GoogleTest appends this to the test's name, so the names must be unique within a table and
// consist of letters, digits and underscores.
std::string row_name(const ::testing::TestParamInfo<cli_case> &info) { return info.param.name; }

void CliTable::SetUp() { work_ = make_temp_dir(); }

// Runs after a failed or skipped case as well, so no folder stays behind.
void CliTable::TearDown() { std::filesystem::remove_all(work_); }

// Runs the case in work, an empty folder, and checks everything it names.
static void check_cli_case(const cli_case &c, const std::string &work) {
  // The sanitizers reserve terabytes of address space.
  const unsigned limited = limit_address_space | small_address_space;
  // The skips come before the setup, and each returns from this function at once, so a skipped
  // case runs no script and no program.
  if ((c.flags & limited) && std::getenv("PIDEFGEN_SANITIZED") != nullptr) {
    GTEST_SKIP() << "the sanitizers reserve more address space than this case allows";
  }
  const bool windows = testing_windows();
  // Wine needs far more address space than these cases allow.
  if (windows && (c.flags & (linux_only | limited | unprivileged))) {
    GTEST_SKIP() << "a case for Linux only";
  }
  if (!windows && (c.flags & windows_only)) {
    GTEST_SKIP() << "a case for Windows only";
  }
  // A failed setup ends the case here, before the program could run on missing input.
  if (c.setup != nullptr) {
    ASSERT_TRUE(run_script(c.setup, work));
  }
  std::vector<std::string> args;
  // No shell sees these arguments, so the $ names have to be replaced here.
  for (const std::string &arg : c.args) args.push_back(expand(arg, work));
  run_outcome outcome = run_program(tool_path(), args, work, c.flags);
  std::string header = work + "/out.h";
  if (windows) {
    // The expected header is the golden one with every line end turned
    // into CR LF: checked here, and the rest compares as on Linux.
    outcome.out = without_carriage_returns(outcome.out, "standard output");
    outcome.err = without_carriage_returns(outcome.err, "standard error");
    // A failed run may leave no header, hence the test for a file. The header is rewritten in
    // place, so the comparisons and the check script below see LF. A row with neither golden nor
    // expect keeps its CR LF, and its check script must strip the CR itself, as some do with tr.
    if ((c.golden != nullptr || c.expect != nullptr) && std::filesystem::is_regular_file(header))
      write_file(header, without_carriage_returns(read_file(header), "the header"));
  }
  // These checks go on after a mismatch, so one run shows a wrong status together with the
  // messages that explain it.
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, expand(c.out, work));
  EXPECT_EQ(outcome.err, expand(windows && c.windows_err != nullptr ? c.windows_err : c.err, work));
  if (c.golden != nullptr) {
    EXPECT_EQ(read_file(header), read_file(expand(c.golden, work)));
  }
  if (c.expect != nullptr) {
    // The header compiles as C and C++ and holds exactly the expected entries.
    std::string check = "bash '" + source_dir + "/tests/compile_check.sh' '" + PIDEFGEN_EXPECTATION_TO_C +
                        "' '" + header + "' '" + expand(c.expect, work) + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "the header does not check out";
  }
  if (c.check != nullptr) {
    // Runs last, on the folder as the program left it, apart from a header rewritten above; a
    // failure prints the script itself.
    EXPECT_TRUE(run_script(c.check, work)) << c.check;
  }
}

TEST_P(CliTable, StatusMessagesAndFiles) { check_cli_case(GetParam(), work_); }
