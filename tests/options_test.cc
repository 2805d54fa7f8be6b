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
    {"help_short", nullptr, {"-h"}, 0, help_text, "", nullptr, nullptr, nothing_written, 0},
    {"help_long", nullptr, {"--help"}, 0, help_text, "", nullptr, nullptr, nothing_written, 0},
    // Help wins over the paths around it: nothing is read or written.
    {"help_before_paths", copy_example, {"--help", "net.xml", "out.h"}, 0, help_text, "", nullptr, nullptr,
     only_the_configuration, 0},
    {"help_after_the_paths", copy_example, {"net.xml", "out.h", "--help"}, 0, help_text, "", nullptr, nullptr,
     only_the_configuration, 0},
    // A help text that cannot be written fails the run.
    {"help_to_a_full_device", nullptr, {"--version"}, 0, "pidefgen " PIDEFGEN_VERSION "\n", "", nullptr, nullptr,
     R"sh(status=0; "$TOOL" --help >/dev/full 2>err.txt || status=$?; [ $status -eq 255 ] &&
          [ "$(cat err.txt)" = "pidefgen: cannot write standard output: No space left on device" ])sh",
     linux_only},
    {"version", nullptr, {"--version"}, 0, "pidefgen " PIDEFGEN_VERSION "\n", "", nullptr, nullptr,
     nothing_written, 0},
    {"unknown_option", copy_example, {"-x", "net.xml", "out.h"}, 255, usage_text,
     "pidefgen: unknown option -x\n", nullptr, nullptr, only_the_configuration, 0},
    {"unknown_long_option", copy_example, {"--bitoffs", "net.xml", "out.h"}, 255, usage_text,
     "pidefgen: unknown option --bitoffs\n", nullptr, nullptr, only_the_configuration, 0},
    // Options stand anywhere: before, between and after the paths.
    {"options_between_and_after_the_paths", nullptr, {"$D/from_zero.xml", "--names", "out.h", "--bitoffs-origin", "0"},
     0, "", "pidefgen: warning: input \"Module.Signed only\": BitOffs ' - ' is not a whole number;"
     " the variable is left out\npidefgen: warning: 3 input variables left out: BitOffs missing or below 0\n",
     "$D/from_zero_names.h", nullptr, nullptr, 0},
    {"option_after_too_many_paths", copy_example, {"net.xml", "out.h", "extra", "--names"}, 255, usage_text, "",
     nullptr, nullptr, only_the_configuration, 0},
    // A look-alike of an option with a value is no option.
    {"look_alike_option", copy_example, {"--bitoffs-origin:0", "net.xml", "out.h"}, 255, usage_text,
     "pidefgen: unknown option --bitoffs-origin:0\n", nullptr, nullptr, only_the_configuration, 0},
    {"option_without_paths", nullptr, {"--bitoffs-origin=0"}, 255, usage_text, "", nullptr, nullptr,
     nothing_written, 0},
    // "--" ends the options: a configuration whose name starts with '-'.
    {"double_dash", R"sh(cp "$E/network.xml" ./-net.xml)sh", {"--", "-net.xml", "out.h"}, 0, "", "",
     "$D/network.h", nullptr, nullptr, 0},
    // A lone "-" is a path, not an option.
    {"lone_dash", nullptr, {"-", "out.h"}, 255, "", "pidefgen: cannot open -: No such file or directory\n",
     "$D/empty.h", nullptr, nullptr, 0},
    // A path that starts with '-' is an option unless "--" comes before it.
    {"dash_header_after_the_configuration", copy_example, {"net.xml", "-out.h"}, 255, usage_text,
     "pidefgen: unknown option -out.h\n", nullptr, nullptr, only_the_configuration, 0},
    {"dash_header_after_double_dash", copy_example, {"net.xml", "--", "-out.h"}, 0, "", "", nullptr, nullptr,
     R"sh(tr -d "\r" <./-out.h | cmp - "$D/network.h")sh", 0},
    // Both spellings of the origin; a configuration that counts from 0.
    {"origin_zero", nullptr, {"--bitoffs-origin=0", "$D/from_zero.xml", "out.h"}, 0, "", from_zero_warnings,
     "$D/from_zero.h", "$D/from_zero.expect", nullptr, 0},
    {"origin_zero_as_two_arguments", nullptr, {"--bitoffs-origin", "0", "$D/from_zero.xml", "out.h"}, 0, "",
     from_zero_warnings, "$D/from_zero.h", nullptr, nullptr, 0},
    // An origin below 208 for a configuration that counts from the frame:
    // every variable lies at 208 or more.
    {"origin_zero_for_a_frame_based_configuration", nullptr, {"--bitoffs-origin=0", "$E/network.xml", "out.h"}, 0,
     "", "pidefgen: warning: every variable in $E/network.xml is at BitOffs 208 or more: it may count BitOffs from 208\n",
     nullptr, nullptr, nullptr, 0},
    // A configuration that counts from the frame, with the default origin
    // given: the same header as without the option.
    {"origin_default_given", nullptr, {"--bitoffs-origin=208", "$E/network.xml", "out.h"}, 0, "", "",
     "$D/network.h", nullptr, nullptr, 0},
    // The last of repeated options counts; other datagrams may come first.
    {"origin_repeated", nullptr, {"--bitoffs-origin=0", "--bitoffs-origin", "192", "$E/network.xml", "out.h"}, 0,
     "", "pidefgen: warning: every variable in $E/network.xml is at BitOffs 208 or more: it may count BitOffs from 208\n", nullptr, nullptr, R"sh(tr -d "\r" <out.h | grep -qx "#define ECAT_IN2_OL {32,16}")sh", 0},
    {"origin_largest", nullptr, {"--bitoffs-origin=2147483647", "$E/network.xml", "out.h"}, 0, "",
     "pidefgen: warning: 4 input variables left out: BitOffs missing or below 2147483647\n"
     "pidefgen: warning: 3 output variables left out: BitOffs missing or below 2147483647\n",
     "$D/empty.h", nullptr, nullptr, 0},
    // Invalid values: one line naming the option and the value, status
    // 255, and no file touched.
    {"origin_not_a_number", copy_example, {"--bitoffs-origin=abc", "net.xml", "out.h"}, 255, "",
     "pidefgen: invalid value for --bitoffs-origin: 'abc' (a number of bits from 0 to 2147483647)\n", nullptr,
     nullptr, only_the_configuration, 0},
    {"origin_negative", copy_example, {"--bitoffs-origin", "-8", "net.xml", "out.h"}, 255, "",
     "pidefgen: invalid value for --bitoffs-origin: '-8' (a number of bits from 0 to 2147483647)\n", nullptr,
     nullptr, only_the_configuration, 0},
    {"origin_too_large", copy_example, {"--bitoffs-origin=2147483648", "net.xml", "out.h"}, 255, "",
     "pidefgen: invalid value for --bitoffs-origin: '2147483648' (a number of bits from 0 to 2147483647)\n",
     nullptr, nullptr, only_the_configuration, 0},
    {"origin_with_sign_or_blank", copy_example, {"--bitoffs-origin= 8", "net.xml", "out.h"}, 255, "",
     "pidefgen: invalid value for --bitoffs-origin: ' 8' (a number of bits from 0 to 2147483647)\n", nullptr,
     nullptr, only_the_configuration, 0},
    {"origin_empty", copy_example, {"--bitoffs-origin=", "net.xml", "out.h"}, 255, "",
     "pidefgen: invalid value for --bitoffs-origin: '' (a number of bits from 0 to 2147483647)\n", nullptr,
     nullptr, only_the_configuration, 0},
    {"origin_without_value", nullptr, {"--bitoffs-origin"}, 255, "",
     "pidefgen: --bitoffs-origin needs a value: a number of bits from 0 to 2147483647\n", nullptr, nullptr,
     nothing_written, 0},
    // Swapped arguments: the configuration is not taken for a header.
    {"swapped_arguments", R"sh(cp "$E/network.xml" net.xml && touch out.h)sh", {"out.h", "net.xml"}, 255, "",
     "pidefgen: net.xml: refusing to overwrite a file that looks like XML\n", nullptr, nullptr,
     R"sh(cmp net.xml "$E/network.xml" && [ ! -s out.h ])sh", 0},
    {"header_that_looks_like_xml_after_bom_and_blanks",
     R"sh(cp "$E/network.xml" net.xml && printf '\357\273\277 \r\n\t<x/>' >out.h)sh", {"net.xml", "out.h"}, 255,
     "", "pidefgen: out.h: refusing to overwrite a file that looks like XML\n", nullptr, nullptr,
     R"sh([ "$(cat out.h)" = "$(printf '\357\273\277 \r\n\t<x/>')" ])sh", 0},
    // Files that do not look like XML are overwritten as before.
    {"header_that_is_empty_or_a_header",
     R"sh(cp "$E/network.xml" net.xml && printf ' \n/* <old> */' >out.h)sh", {"net.xml", "out.h"}, 0, "", "",
     "$D/network.h", nullptr, nullptr, 0},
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
  EXPECT_EQ(help, (std::set<std::string>{"--bitoffs-origin", "--names", "--strict", "-h", "--help", "--version", "--"}));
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
                                          std::regex(R"(\]\(#[^)]*\))"), "]");
  EXPECT_EQ(option_names(readme), help);
}

}  // namespace
