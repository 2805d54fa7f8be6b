// --format end to end: the JSON and CSV outputs byte for byte, the options
// they refuse, and the failures that leave an existing output as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

// The fixtures are copied to net.xml: the JSON names the configuration's
// path as given.
const char copy_slaves[] = R"sh(cp "$D/slaves.xml" net.xml)sh";
const char copy_hostile[] = R"sh(cp "$D/hostile_names.xml" net.xml)sh";
const char only_the_configuration[] = R"sh([ "$(ls -A)" = net.xml ])sh";
// An existing output with a known time stamp, and the check that it is
// still exactly that, with no temporary file beside it.
#define OLD_OUTPUT R"sh(printf 'old\n' >out.json && touch -d @978307200 out.json)sh"
const char old_output[] = OLD_OUTPUT;
const char still_old[] =
    R"sh([ "$(cat out.json)" = old ] && [ "$(stat -c %Y out.json)" = 978307200 ] && [ -z "$(ls -A | grep '^\.out')" ])sh";
const char hostile_warnings[] =
    "pidefgen: warning: output \"tokens after the length\": BitSize '8}; int evil = {1' is not a whole number; the "
    "variable gets no length\n"
    "pidefgen: warning: input 5 \"?\\?=?\\?/?\\?'?\\?(?\\?)?\\?!?\\?<?\\?>?\\?-\" gets no names: its name has no letter "
    "or digit for an identifier\n"
    "pidefgen: warning: input 9 \"*/ /*\" gets no names: its name has no letter or digit for an identifier\n";

const cli_case format_cases[] = {
    // Every field of every variable and slave; the bytes are the same on
    // every platform, LF included.
    {.name = "json", .setup = copy_slaves, .args = {"--format=json", "net.xml", "out.json"}, .status = 0,
     .check = R"sh(cmp out.json "$D/slaves.json")sh"},
    {.name = "csv", .setup = copy_slaves, .args = {"net.xml", "out.csv", "--format", "csv"}, .status = 0,
     .check = R"sh(cmp out.csv "$D/slaves.csv")sh"},
    // Both formats read the slaves anyway.
    {.name = "slaves_option_changes_nothing",
     .setup = copy_slaves,
     .args = {"--slaves", "--format=json", "net.xml", "out.json"},
     .status = 0,
     .check = R"sh(cmp out.json "$D/slaves.json")sh"},
    // Quotes, backslashes, line ends, tabs, DEL and UTF-8 in names: JSON
    // escapes, CSV quotes where RFC 4180 asks, and names are whole.
    {.name = "hostile_names_json", .setup = copy_hostile, .args = {"--format=json", "net.xml", "out.json"},
     .status = 0, .err = hostile_warnings, .check = R"sh(cmp out.json "$D/hostile_names.json")sh"},
    {.name = "hostile_names_csv", .setup = copy_hostile, .args = {"--format=csv", "net.xml", "out.csv"},
     .status = 0, .err = hostile_warnings, .check = R"sh(cmp out.csv "$D/hostile_names.csv")sh"},
    // Bidirectional controls are data here, not code: kept as they are.
    {.name = "bidirectional_controls_kept",
     .setup = R"sh(cp "$D/bidi_names.xml" net.xml)sh",
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 0,
     .check = R"sh(grep -q "\"name\":\"Drive $(printf '\342\200\252\342\200\253\342\200\254\342\200\255')\"" out.json
"$TOOL" --format=csv net.xml out.csv
grep -q "^output,0,Drive $(printf '\342\200\252\342\200\253\342\200\254\342\200\255'),0,32," out.csv)sh"},
    {.name = "long_names_whole",
     .setup = R"sh(name=$(printf 'x%.0s' $(seq 1 1100))
printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>%s</Name><BitOffs>208</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>' "$name" >net.xml)sh",
     .args = {"--format=csv", "net.xml", "out.csv"},
     .status = 0,
     .check = R"sh([ "$(sed -n 2p out.csv)" = "input,0,$(printf 'x%.0s' $(seq 1 1023)),0,,,,$(printf 'x%.0s' $(seq 1 1023)),," ])sh"},
    // The warnings of a --names --slaves run, printed and kept in the JSON.
    {.name = "warnings_in_the_json",
     .setup = R"sh(cp "$D/slave_warnings.xml" net.xml)sh",
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 0,
     .err = slave_warnings_xml_warnings,
     .check = R"sh(cmp out.json "$D/slave_warnings.json")sh"},
    // The lines of elements nested too deep, on standard output, are
    // warnings too.
    {.name = "path_notices_in_the_json",
     .setup = R"sh(printf '<EtherCATConfig><Config><ProcessImage><Inputs><Inputs><Inputs><Inputs><Variable><Name>x</Name><BitOffs>208</BitOffs></Variable></Inputs></Inputs></Inputs></Inputs></ProcessImage></Config></EtherCATConfig>' >net.xml)sh",
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 0,
     .out = "path too long!!!\npath too short...\n",
     .check = R"sh(tr -d '\n' <out.json | grep -q '"warnings": \[    "path too long!!!",    "path too short..."  \]')sh"},
    // A flood of them: every line is printed, but the JSON lists the first
    // 1,000 and one line that counts the others.
    {.name = "path_notices_past_the_limit",
     .setup = R"sh({ printf '<EtherCATConfig><Config><ProcessImage><Inputs><Inputs><Inputs><Inputs><Inputs>'
  yes '<Inputs/>' | head -n 600 | tr -d '\n'
  printf '</Inputs></Inputs></Inputs></Inputs></Inputs></ProcessImage></Config></EtherCATConfig>'; } >net.xml)sh",
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 0,
     .out = [] {
       // The fifth Inputs is too deep, and so is each empty one inside it,
       // whose end then finds the path too short.
       std::string lines = "path too long!!!\n";
       for (int i = 0; i < 600; ++i) lines += "path too long!!!\npath too short...\n";
       return lines + "path too short...\n";
     }(),
     .check = R"sh(python3 -c 'import json; w = json.load(open("out.json"))["warnings"]; print(len(w), w[999], w[1000])' >w.txt
[ "$(cat w.txt)" = "1001 path too long!!! 202 more path messages are not listed" ])sh"},
    {.name = "origin_zero",
     .args = {"--bitoffs-origin=0", "--format=json", "$D/from_zero.xml", "out.json"},
     .status = 0,
     .err = "pidefgen: warning: input \"Module.Signed only\": BitOffs ' - ' is not a whole number; the variable is "
            "left out\npidefgen: warning: 3 input variables left out: BitOffs missing or below 0\n",
     .check = R"sh(grep -qx '  "bitoffs_origin": 0,' out.json
grep -q '"bit_offset":0,' out.json)sh"},
    // A path in another encoding than UTF-8 still gives valid JSON.
    {.name = "path_not_in_utf8",
     .setup = R"sh(cp "$D/slaves.xml" "$(printf 'caf\351.xml')")sh",
     .args = {"--format=json", "caf\xE9.xml", "out.json"},
     .status = 0,
     .check = R"sh(grep -qx "  \"configuration\": \"$(printf 'caf\357\277\275.xml')\"," out.json)sh",
     .flags = linux_only},
    // A warning that names such a path too: the JSON carries it in UTF-8,
    // and Python reads it.
    {.name = "warning_naming_a_path_not_in_utf8",
     .setup = R"sh(cp "$D/slaves.xml" "$(printf 'caf\351.xml')")sh",
     .args = {"--bitoffs-origin=0", "--format=json", "caf\xE9.xml", "out.json"},
     .status = 0,
     .err = "pidefgen: warning: every variable in caf\xE9.xml is at BitOffs 208 or more: it may count BitOffs from 208\n",
     .check = R"sh(python3 -c 'import json; print(json.load(open("out.json", encoding="utf-8"))["warnings"][0])' >warning.txt
[ "$(cat warning.txt)" = "$(printf 'every variable in caf\357\277\275.xml is at BitOffs 208 or more: it may count BitOffs from 208')" ])sh",
     .flags = linux_only},
    // A device is written in place, as a header is.
    {.name = "to_standard_output",
     .setup = copy_slaves,
     .args = {"--format=csv", "net.xml", "out.csv"},
     .status = 0,
     .check = R"sh("$TOOL" --format=csv net.xml /dev/stdout >piped.csv
cmp piped.csv out.csv)sh",
     .flags = linux_only},
    // An unchanged output keeps its time stamp, as a header does.
    {.name = "same_bytes_left_alone",
     .setup = R"sh(cp "$D/slaves.xml" net.xml && cp "$D/slaves.json" out.json && touch -d @978307200 out.json)sh",
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 0,
     .check = R"sh([ "$(stat -c %Y out.json)" = 978307200 ])sh"},

    // The options that shape only a header are refused, wherever they
    // stand, before anything is read or written.
    {.name = "names_refused", .setup = copy_slaves, .args = {"--names", "--format=json", "net.xml", "out.json"},
     .status = 255, .err = "pidefgen: --names shapes only a header; it does not go with --format=json\n",
     .check = only_the_configuration},
    {.name = "access_refused_after_the_paths", .setup = copy_slaves,
     .args = {"net.xml", "out.csv", "--format=csv", "--access"}, .status = 255,
     .err = "pidefgen: --access shapes only a header; it does not go with --format=csv\n",
     .check = only_the_configuration},
    {.name = "prefix_refused", .setup = copy_slaves, .args = {"--format", "json", "--prefix", "Line2", "net.xml", "out.json"},
     .status = 255, .err = "pidefgen: --prefix shapes only a header; it does not go with --format=json\n",
     .check = only_the_configuration},
    {.name = "self_contained_refused", .setup = copy_slaves,
     .args = {"--format=json", "net.xml", "out.json", "--self-contained"}, .status = 255,
     .err = "pidefgen: --self-contained shapes only a header; it does not go with --format=json\n",
     .check = only_the_configuration},
    {.name = "first_header_option_named", .setup = copy_slaves,
     .args = {"--prefix=Line2", "--names", "--format=csv", "net.xml", "out.csv"}, .status = 255,
     .err = "pidefgen: --prefix shapes only a header; it does not go with --format=csv\n",
     .check = only_the_configuration},
    // The header is the default, and may be asked for by name.
    {.name = "header_by_name", .args = {"--names", "--format=header", "$E/network.xml", "out.h"}, .status = 0,
     .golden = "$D/network_names.h"},
    {.name = "json_then_header", .args = {"--format=json", "--format=header", "$E/network.xml", "out.h"},
     .status = 0, .golden = "$D/network.h"},
    {.name = "unknown_format", .setup = copy_slaves, .args = {"--format=JSON", "net.xml", "out.json"}, .status = 255,
     .err = "pidefgen: invalid value for --format: 'JSON' (header, json or csv)\n", .check = only_the_configuration},
    {.name = "empty_format", .setup = copy_slaves, .args = {"--format=", "net.xml", "out.json"}, .status = 255,
     .err = "pidefgen: invalid value for --format: '' (header, json or csv)\n", .check = only_the_configuration},
    {.name = "format_without_value", .setup = copy_slaves, .args = {"net.xml", "out.json", "--format"}, .status = 255,
     .err = "pidefgen: --format needs a value: header, json or csv\n", .check = only_the_configuration},
    {.name = "format_with_one_path", .setup = copy_slaves, .args = {"--format=json", "net.xml"}, .status = 255,
     .out = usage_text, .check = only_the_configuration},
    {.name = "xml_guard", .setup = R"sh(cp "$D/slaves.xml" net.xml && cp net.xml other.xml)sh",
     .args = {"--format=json", "net.xml", "other.xml"}, .status = 255,
     .err = "pidefgen: other.xml: refusing to overwrite a file that looks like XML\n",
     .check = R"sh(cmp other.xml net.xml)sh"},

    // Every failure leaves an existing output as it was, with or without
    // --strict: a part of one would look complete.
    {.name = "broken_configuration",
     .setup = R"sh(cp "$D/broken.xml" net.xml && )sh" OLD_OUTPUT,
     .args = {"--format=json", "net.xml", "out.json"},
     .status = 255,
     .err = "mismatched tag at line 7\npidefgen: out.json not written: net.xml could not be read\n",
     .check = still_old},
    // Warnings before the error do not fail a run without --strict; the
    // error does.
    {.name = "broken_configuration_with_a_warning",
     .setup = R"sh(printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>a</Name><BitSize>x</BitSize><BitOffs>208</BitOffs></Variable>\n' >net.xml)sh",
     .args = {"--format=csv", "net.xml", "out.csv"},
     .status = 255,
     .err = "no element found at line 2\n"
            "pidefgen: warning: input \"a\": BitSize 'x' is not a whole number; the variable gets no length\n"
            "pidefgen: out.csv not written: net.xml could not be read\n",
     .check = only_the_configuration},
    {.name = "broken_configuration_strict",
     .setup = R"sh(cp "$D/broken.xml" net.xml && )sh" OLD_OUTPUT,
     .args = {"--strict", "--format=csv", "net.xml", "out.json"},
     .status = 255,
     .err = "net.xml:7:15: error: mismatched tag\npidefgen: out.json not written: net.xml could not be read\n",
     .check = still_old},
    {.name = "missing_configuration",
     .setup = old_output,
     .args = {"--format=csv", "missing.xml", "out.json"},
     .status = 255,
     .err = "pidefgen: cannot open missing.xml: No such file or directory\n"
            "pidefgen: out.json not written: missing.xml could not be read\n",
     .check = still_old},
    {.name = "missing_configuration_no_output",
     .args = {"--format=json", "missing.xml", "out.json"},
     .status = 255,
     .err = "pidefgen: cannot open missing.xml: No such file or directory\n"
            "pidefgen: out.json not written: missing.xml could not be read\n",
     .check = R"sh([ -z "$(ls -A)" ])sh"},
    // --strict makes every warning a failure, named by place where it has one.
    {.name = "strict_warnings",
     .setup = R"sh(cp "$D/hostile_names.xml" net.xml && )sh" OLD_OUTPUT,
     .args = {"--strict", "--format=json", "net.xml", "out.json"},
     .status = 255,
     .err = "net.xml:25:81: warning: output \"tokens after the length\": BitSize '8}; int evil = {1' is not a whole "
            "number; the variable gets no length\n"
            "pidefgen: warning: input 5 \"?\\?=?\\?/?\\?'?\\?(?\\?)?\\?!?\\?<?\\?>?\\?-\" gets no names: its name has no "
            "letter or digit for an identifier\n"
            "pidefgen: warning: input 9 \"*/ /*\" gets no names: its name has no letter or digit for an identifier\n"
            "pidefgen: out.json not written: 3 warnings with --strict\n",
     .check = still_old},
    {.name = "strict_without_warnings", .setup = copy_slaves, .args = {"--strict", "--format=csv", "net.xml", "out.csv"},
     .status = 0, .check = R"sh(cmp out.csv "$D/slaves.csv")sh"},
};

INSTANTIATE_TEST_SUITE_P(Formats, CliTable, ::testing::ValuesIn(format_cases), row_name);

}  // namespace
