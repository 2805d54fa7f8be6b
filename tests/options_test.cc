// The command line's options, end to end: the exit status, standard output
// and standard error, and which files exist afterwards with what bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

const char copy_example[] = R"sh(cp "$E/network.xml" net.xml)sh";
const char only_the_configuration[] = R"sh([ "$(ls -A)" = net.xml ] && cmp net.xml "$E/network.xml")sh";
const char nothing_written[] = R"sh([ -z "$(ls -A)" ])sh";
const char from_zero_warnings[] =
    "pidefgen: warning: input \"Module.Signed only\": BitOffs ' - ' is not a whole number; the variable is left out\n"
    "pidefgen: warning: 3 input variables left out: BitOffs missing or below 0\n";

const std::string help_text = std::string(usage_text) + help_options_text;

const cli_case option_cases[] = {
    {.name = "help_short", .args = {"-h"}, .status = 0, .out = help_text, .check = nothing_written},
    {.name = "help_long", .args = {"--help"}, .status = 0, .out = help_text, .check = nothing_written},
    // Help wins over the paths around it: nothing is read or written.
    {.name = "help_before_paths",
     .setup = copy_example,
     .args = {"--help", "net.xml", "out.h"},
     .status = 0,
     .out = help_text,
     .check = only_the_configuration},
    {.name = "help_after_the_paths",
     .setup = copy_example,
     .args = {"net.xml", "out.h", "--help"},
     .status = 0,
     .out = help_text,
     .check = only_the_configuration},
    // A help text that cannot be written fails the run.
    {.name = "help_to_a_full_device",
     .args = {"--version"},
     .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n",
     .check = R"sh(status=0; "$TOOL" --help >/dev/full 2>err.txt || status=$?; [ $status -eq 255 ] &&
          [ "$(cat err.txt)" = "pidefgen: cannot write standard output: No space left on device" ])sh",
     .flags = linux_only},
    {.name = "version",
     .args = {"--version"},
     .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n",
     .check = nothing_written},
    {.name = "unknown_option",
     .setup = copy_example,
     .args = {"-x", "net.xml", "out.h"},
     .status = 255,
     .out = usage_text,
     .err = "pidefgen: unknown option -x\n",
     .check = only_the_configuration},
    {.name = "unknown_long_option",
     .setup = copy_example,
     .args = {"--bitoffs", "net.xml", "out.h"},
     .status = 255,
     .out = usage_text,
     .err = "pidefgen: unknown option --bitoffs\n",
     .check = only_the_configuration},
    // Options stand anywhere: before, between and after the paths.
    {.name = "options_between_and_after_the_paths",
     .args = {"$D/from_zero.xml", "--names", "out.h", "--bitoffs-origin", "0"},
     .status = 0,
     .err = "pidefgen: warning: input \"Module.Signed only\": BitOffs ' - ' is not a whole number;"
            " the variable is left out\npidefgen: warning: 3 input variables left out: BitOffs missing or below 0\n",
     .golden = "$D/from_zero_names.h"},
    {.name = "option_after_too_many_paths",
     .setup = copy_example,
     .args = {"net.xml", "out.h", "extra", "--names"},
     .status = 255,
     .out = usage_text,
     .check = only_the_configuration},
    // A look-alike of an option with a value is no option.
    {.name = "look_alike_option",
     .setup = copy_example,
     .args = {"--bitoffs-origin:0", "net.xml", "out.h"},
     .status = 255,
     .out = usage_text,
     .err = "pidefgen: unknown option --bitoffs-origin:0\n",
     .check = only_the_configuration},
    {.name = "option_without_paths",
     .args = {"--bitoffs-origin=0"},
     .status = 255,
     .out = usage_text,
     .check = nothing_written},
    // "--" ends the options: a configuration whose name starts with '-'.
    {.name = "double_dash",
     .setup = R"sh(cp "$E/network.xml" ./-net.xml)sh",
     .args = {"--", "-net.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h"},
    // A lone "-" is a path, not an option.
    {.name = "lone_dash",
     .args = {"-", "out.h"},
     .status = 255,
     .err = "pidefgen: cannot open -: No such file or directory\n",
     .golden = "$D/empty.h"},
    // After "--" every argument is a path, a second "--" too.
    {.name = "double_dash_twice",
     .setup = copy_example,
     .args = {"net.xml", "--", "--"},
     .status = 0,
     .check = R"sh(tr -d "\r" <./-- | cmp - "$D/network.h")sh"},
    // A path that starts with '-' is an option unless "--" comes before it.
    {.name = "dash_header_after_the_configuration",
     .setup = copy_example,
     .args = {"net.xml", "-out.h"},
     .status = 255,
     .out = usage_text,
     .err = "pidefgen: unknown option -out.h\n",
     .check = only_the_configuration},
    {.name = "dash_header_after_double_dash",
     .setup = copy_example,
     .args = {"net.xml", "--", "-out.h"},
     .status = 0,
     .check = R"sh(tr -d "\r" <./-out.h | cmp - "$D/network.h")sh"},
    // Both spellings of the origin; a configuration that counts from 0.
    {.name = "origin_zero",
     .args = {"--bitoffs-origin=0", "$D/from_zero.xml", "out.h"},
     .status = 0,
     .err = from_zero_warnings,
     .golden = "$D/from_zero.h",
     .expect = "$D/from_zero.expect"},
    {.name = "origin_zero_as_two_arguments",
     .args = {"--bitoffs-origin", "0", "$D/from_zero.xml", "out.h"},
     .status = 0,
     .err = from_zero_warnings,
     .golden = "$D/from_zero.h"},
    // An origin below 208 for a configuration that counts from the frame:
    // every variable lies at 208 or more.
    {.name = "origin_zero_for_a_frame_based_configuration",
     .args = {"--bitoffs-origin=0", "$E/network.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: every variable in $E/network.xml is at BitOffs 208 or more: it may count BitOffs from "
            "208\n"},
    // A configuration that counts from the frame, with the default origin
    // given: the same header as without the option.
    {.name = "origin_default_given",
     .args = {"--bitoffs-origin=208", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h"},
    // The last of repeated options counts; other datagrams may come first.
    {.name = "origin_repeated",
     .args = {"--bitoffs-origin=0", "--bitoffs-origin", "192", "$E/network.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: every variable in $E/network.xml is at BitOffs 208 or more: it may count BitOffs from "
            "208\n",
     .check = R"sh(tr -d "\r" <out.h | grep -qx "#define ECAT_IN2_OL {32,16}")sh"},
    {.name = "origin_largest",
     .args = {"--bitoffs-origin=2147483647", "$E/network.xml", "out.h"},
     .status = 0,
     .err = "pidefgen: warning: 4 input variables left out: BitOffs missing or below 2147483647\n"
            "pidefgen: warning: 3 output variables left out: BitOffs missing or below 2147483647\n",
     .golden = "$D/empty.h"},
    // Invalid values: one line naming the option and the value, status
    // 255, and no file touched.
    {.name = "origin_not_a_number",
     .setup = copy_example,
     .args = {"--bitoffs-origin=abc", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: invalid value for --bitoffs-origin: 'abc' (a number of bits from 0 to 2147483647)\n",
     .check = only_the_configuration},
    {.name = "origin_negative",
     .setup = copy_example,
     .args = {"--bitoffs-origin", "-8", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: invalid value for --bitoffs-origin: '-8' (a number of bits from 0 to 2147483647)\n",
     .check = only_the_configuration},
    {.name = "origin_too_large",
     .setup = copy_example,
     .args = {"--bitoffs-origin=2147483648", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: invalid value for --bitoffs-origin: '2147483648' (a number of bits from 0 to 2147483647)\n",
     .check = only_the_configuration},
    {.name = "origin_with_sign_or_blank",
     .setup = copy_example,
     .args = {"--bitoffs-origin= 8", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: invalid value for --bitoffs-origin: ' 8' (a number of bits from 0 to 2147483647)\n",
     .check = only_the_configuration},
    {.name = "origin_empty",
     .setup = copy_example,
     .args = {"--bitoffs-origin=", "net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: invalid value for --bitoffs-origin: '' (a number of bits from 0 to 2147483647)\n",
     .check = only_the_configuration},
    {.name = "origin_without_value",
     .args = {"--bitoffs-origin"},
     .status = 255,
     .err = "pidefgen: --bitoffs-origin needs a value: a number of bits from 0 to 2147483647\n",
     .check = nothing_written},
    // Swapped arguments: the configuration is not taken for a header.
    {.name = "swapped_arguments",
     .setup = R"sh(cp "$E/network.xml" net.xml && touch out.h)sh",
     .args = {"out.h", "net.xml"},
     .status = 255,
     .err = "pidefgen: net.xml: refusing to overwrite a file that looks like XML\n",
     .check = R"sh(cmp net.xml "$E/network.xml" && [ ! -s out.h ])sh"},
    {.name = "header_that_looks_like_xml_after_bom_and_blanks",
     .setup = R"sh(cp "$E/network.xml" net.xml && printf '\357\273\277 \r\n\t<x/>' >out.h)sh",
     .args = {"net.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: out.h: refusing to overwrite a file that looks like XML\n",
     .check = R"sh([ "$(cat out.h)" = "$(printf '\357\273\277 \r\n\t<x/>')" ])sh"},
    // Files that do not look like XML are overwritten as before.
    {.name = "header_that_is_empty_or_a_header",
     .setup = R"sh(cp "$E/network.xml" net.xml && printf ' \n/* <old> */' >out.h)sh",
     .args = {"net.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h"},
};

INSTANTIATE_TEST_SUITE_P(Options, CliTable, ::testing::ValuesIn(option_cases), row_name);

// The option names a text gives: every "-h" and "--word" in it.
std::set<std::string> option_names(const std::string &text) {
  std::set<std::string> names;
  const std::regex option(R"((^|[^-\w])(-h|--[a-z][a-z-]*[a-z]|--)(?![-\w]))");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
    names.insert((*match)[2]);
  return names;
}

// The part of text from the line that starts with from to the next line
// that starts with until.
std::string section(const std::string &text, const std::string &from, const std::string &until) {
  size_t begin = text.find("\n" + from);
  EXPECT_NE(begin, std::string::npos) << from;
  if (begin == std::string::npos) return "";
  size_t end = text.find("\n" + until, begin + 1);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// --help, the man page's OPTIONS and the README's table of options name the
// same options.
TEST(OptionsTest, HelpManPageAndReadmeNameTheSameOptions) {
  const std::set<std::string> help = option_names(help_options_text);
  EXPECT_EQ(help,
            (std::set<std::string>{"--bitoffs-origin", "--names", "--access", "--slaves", "--strict", "--prefix",
                                   "--self-contained", "--groups", "--startup", "--format", "-h", "--help", "--version", "--"}));
  std::string man = section(read_file(PIDEFGEN_SOURCE_DIR "/doc/pidefgen.1"), ".SH OPTIONS", ".SH ");
  for (size_t at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at)) man.erase(at, 1);
  // The man page names the options of each entry in its .TP line.
  std::string entries;
  std::istringstream lines(man);
  bool after_tp = false;
  for (std::string line; std::getline(lines, line);) {
    if (after_tp) entries += line + "\n";
    after_tp = line == ".TP";
  }
  EXPECT_EQ(option_names(entries), help);
  // The README's table, without the targets of its links.
  std::string readme = std::regex_replace(section(read_file(PIDEFGEN_SOURCE_DIR "/README.md"), "| option |", "\n"),
                                          std::regex(R"(\]\([^)]*\))"), "]");
  EXPECT_EQ(option_names(readme), help);
}

}  // namespace
