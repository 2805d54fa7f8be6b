// Numbers read whole, and --strict, end to end: what a run prints, its
// exit status, and whether the header is written or left exactly as it was.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

// Keeps a generated text alive for a row's const char * fields.
const char *kept(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text)).c_str();
}

// A setup that writes n.xml with one input variable, Drive.Status, whose
// BitSize and BitOffs elements hold the given texts.
const char *one_variable(const std::string &bit_size, const std::string &bit_offs) {
  return kept(
      "printf '%s' '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>Drive.Status</Name>"
      "<BitSize>" +
      bit_size + "</BitSize><BitOffs>" + bit_offs +
      "</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>' >n.xml");
}

const char *header_holds(const char *line) {
  return kept(std::string(R"sh(tr -d "\r" <out.h | grep -qxF ')sh") + line + "'");
}

const char listed_nothing[] = R"sh(! grep -q ECAT_IN0 out.h)sh";
const char left_out_one[] = "pidefgen: warning: 1 input variable left out: BitOffs missing or below 0\n";

std::string bit_offs_warning(const std::string &text, const std::string &what) {
  return "pidefgen: warning: input \"Drive.Status\": BitOffs '" + text + "' " + what + "; the variable is left out\n";
}

std::string bit_size_warning(const std::string &text, const std::string &what) {
  return "pidefgen: warning: input \"Drive.Status\": BitSize '" + text + "' " + what +
         "; the variable gets no length\n";
}

const std::string long_text = std::string(1100, '2');

// Every form a number takes, read with an origin of 0.
const cli_case number_cases[] = {
    {.name = "number_after_blanks",
     .setup = one_variable("16", "         20"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .check = header_holds("#define ECAT_IN0_OL {20,16}")},
    {.name = "number_on_a_line_of_its_own",
     .setup = one_variable("\n    16\n  ", "\r\n\t20\r\n"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .check = header_holds("#define ECAT_IN0_OL {20,16}")},
    {.name = "number_with_sign_and_zeros",
     .setup = one_variable("+016", "+00020"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .check = header_holds("#define ECAT_IN0_OL {20,16}")},
    {.name = "bit_offs_with_letters",
     .setup = one_variable("16", "16x"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning("16x", "is not a whole number") + left_out_one),
     .check = listed_nothing},
    {.name = "bit_offs_in_exponent_form",
     .setup = one_variable("16", "2.08e2"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning("2.08e2", "is not a whole number") + left_out_one),
     .check = listed_nothing},
    {.name = "bit_offs_in_hexadecimal",
     .setup = one_variable("16", "0x10"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning("0x10", "is not a whole number") + left_out_one),
     .check = listed_nothing},
    {.name = "bit_offs_with_a_blank_inside",
     .setup = one_variable("16", "1 6"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning("1 6", "is not a whole number") + left_out_one),
     .check = listed_nothing},
    {.name = "bit_offs_out_of_range",
     .setup = one_variable("16", "99999999999999"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning("99999999999999", "is outside the range of a 32-bit number") + left_out_one),
     .check = listed_nothing},
    // Cut at the 1023 bytes that an element's text keeps: the message
    // shows its start.
    {.name = "bit_offs_longer_than_kept",
     .setup = one_variable("16", long_text),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_offs_warning(std::string(40, '2') + "...", "is longer than 1023 bytes") + left_out_one),
     .check = listed_nothing},
    // Absent, empty and blank: left out and counted, without a line of
    // its own.
    {.name = "bit_offs_blank",
     .setup = one_variable("16", " \n "),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = left_out_one,
     .check = listed_nothing},
    {.name = "bit_size_with_letters",
     .setup = one_variable("16x", "20"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_size_warning("16x", "is not a whole number")),
     .check = header_holds("#define ECAT_IN0_OL {20,}")},
    {.name = "bit_size_zero",
     .setup = one_variable("0", "20"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_size_warning("0", "is below 1")),
     .check = header_holds("#define ECAT_IN0_OL {20,}")},
    {.name = "bit_size_negative",
     .setup = one_variable("-16", "20"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .err = kept(bit_size_warning("-16", "is below 1")),
     .check = header_holds("#define ECAT_IN0_OL {20,}")},
    {.name = "bit_size_blank",
     .setup = one_variable("  ", "20"),
     .args = {"--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 0,
     .check = header_holds("#define ECAT_IN0_OL {20,}")},
};

INSTANTIATE_TEST_SUITE_P(Numbers, CliTable, ::testing::ValuesIn(number_cases), row_name);

// Names whose 63rd byte falls inside a 2-, a 3- and a 4-byte character are
// cut before that character, in the string macros and in the lists: clang
// rejects a literal that ends in half a character.
const cli_case name_cases[] = {
    {.name = "names_cut_between_characters",
     .setup = R"sh(
a=$(printf 'a%.0s' $(seq 1 62)); b=$(printf 'b%.0s' $(seq 1 61)); c=$(printf 'c%.0s' $(seq 1 60))
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  printf '<Variable><Name>%s\303\244 2</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>\n' "$a"
  printf '<Variable><Name>%s\342\202\254 3</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable>\n' "$b"
  printf '<Variable><Name>%s\360\237\230\200 4</Name><BitSize>1</BitSize><BitOffs>210</BitOffs></Variable>\n' "$c"
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >names.xml
printf 'IN 0 0 1 %s\nIN 1 1 1 %s\nIN 2 2 1 %s\n' "$a" "$b" "$c" >names.expect
)sh",
     .args = {"--names", "names.xml", "out.h"},
     .status = 0,
     .check = R"sh(
printf 'IN 0 0 1 %s\nIN 1 1 1 %s\nIN 2 2 1 %s\n' "$(printf 'a%.0s' $(seq 1 62))" "$(printf 'b%.0s' $(seq 1 61))" \
  "$(printf 'c%.0s' $(seq 1 60))" | cmp - <(sed -n 's/^#define ECAT_IN\([0-9]\) "\(.*\)" $/IN \1 \1 1 \2/p' out.h)
cat >use.c <<'C'
typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;
#pragma GCC diagnostic ignored "-Wunused-variable"
#include "out.h"
#define NAME(number, name, offset, length, type) name,
static const char *const names[] = {ECAT_INPUTS(NAME) ECAT_IN0, ECAT_IN1, ECAT_IN2};
int main(void) { return names[0][0] != 'a'; }
C
clang -std=c11 -Wall -Wextra -Werror use.c -o use && ./use
)sh",
     .flags = linux_only},
};

INSTANTIATE_TEST_SUITE_P(Names, CliTable, ::testing::ValuesIn(name_cases), row_name);

// An old header with a known modification time, and the check that it is
// still exactly that, with no temporary file left beside it.
const char old_header[] = R"sh(printf 'old header\n' >out.h && touch -d @978307200 out.h)sh";
const char untouched[] =
    R"sh([ "$(cat out.h)" = "old header" ] && [ "$(stat -c %Y out.h)" = 978307200 ] && [ -z "$(ls -A | grep '^\.out\.h\.')" ])sh";
const char still_absent[] = R"sh([ ! -e out.h ] && [ -z "$(ls -A | grep '^\.out\.h\.')" ])sh";

const char *with_old_header(const std::string &setup) { return kept(setup + " && " + old_header); }

const char *numbers_document() { return kept(std::string(one_variable("16x", "2.08e2")) + " && " + old_header); }

const cli_case strict_failures[] = {
    // Each warning fails the run. The number warnings name the place.
    {.name = "strict_number_warnings",
     .setup = numbers_document(),
     .args = {"--strict", "n.xml", "out.h"},
     .status = 255,
     .err = "n.xml:1:94: warning: input \"Drive.Status\": BitSize '16x' is not a whole number; the variable gets no "
            "length\n"
            "n.xml:1:119: warning: input \"Drive.Status\": BitOffs '2.08e2' is not a whole number; the variable is "
            "left out\n"
            "pidefgen: warning: 1 input variable left out: BitOffs missing or below 208"
            " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n"
            "pidefgen: out.h not written: 3 warnings with --strict\n",
     .check = untouched},
    {.name = "strict_header_still_absent",
     .setup = one_variable("16", "x"),
     .args = {"--strict", "n.xml", "out.h"},
     .status = 255,
     .err =
         "n.xml:1:113: warning: input \"Drive.Status\": BitOffs 'x' is not a whole number; the variable is left out\n"
         "pidefgen: warning: 1 input variable left out: BitOffs missing or below 208"
         " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n"
         "pidefgen: out.h not written: 2 warnings with --strict\n",
     .check = still_absent},
    {.name = "strict_left_out",
     .setup = old_header,
     .args = {"$D/zero_based.xml", "out.h", "--strict"},
     .status = 255,
     .err = "pidefgen: warning: 3 input variables left out: BitOffs missing or below 208"
            " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n"
            "pidefgen: warning: 1 output variable left out: BitOffs missing or below 208"
            " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0, or BITOFFS_ORIGIN 0 in pidefgen_generate())\n"
            "pidefgen: out.h not written: 2 warnings with --strict\n",
     .check = untouched},
    {.name = "strict_other_origin",
     .setup = old_header,
     .args = {"--strict", "--bitoffs-origin=0", "$E/network.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: warning: every variable in $E/network.xml is at BitOffs 208 or more: it may count BitOffs from "
            "208\n"
            "pidefgen: out.h not written: 1 warning with --strict\n",
     .check = untouched},
    {.name = "strict_device_description",
     .setup = with_old_header("printf '<EtherCATInfo/>' >dev.xml"),
     .args = {"--strict", "dev.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: warning: dev.xml is not a network configuration (root element EtherCATInfo)\n"
            "pidefgen: out.h not written: 1 warning with --strict\n",
     .check = untouched},
    {.name = "strict_encrypted",
     .setup = with_old_header("printf '<EncryptedEtherCATConfig/>' >enc.xml"),
     .args = {"--strict", "enc.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: warning: enc.xml is encrypted; export the configuration unencrypted\n"
            "pidefgen: out.h not written: 1 warning with --strict\n",
     .check = untouched},
    {.name = "strict_no_process_image",
     .setup = with_old_header("printf '<EtherCATConfig><Config/></EtherCATConfig>' >net.xml"),
     .args = {"--strict", "net.xml", "out.h"},
     .status = 255,
     .err =
         "pidefgen: warning: no process image found in net.xml\npidefgen: out.h not written: 1 warning with --strict\n",
     .check = untouched},
    {.name = "strict_name_collision",
     .setup = old_header,
     .args = {"--strict", "--names", "$D/names.xml", "out.h"},
     .status = 255,
     .err = kept(std::string(names_xml_warnings) + "pidefgen: out.h not written: 2 warnings with --strict\n"),
     .check = untouched},
    // A BitSize of 1,100 blanks is cut at 1023 bytes, not taken as empty.
    {.name = "strict_bit_size_of_blanks_longer_than_kept",
     .setup = with_old_header(one_variable(std::string(1100, ' '), "20")),
     .args = {"--strict", "--bitoffs-origin=0", "n.xml", "out.h"},
     .status = 255,
     .err = "n.xml:1:1191: warning: input \"Drive.Status\": BitSize '" + std::string(40, ' ') +
            "...' is longer than 1023 bytes; the variable gets no length\n"
            "pidefgen: out.h not written: 1 warning with --strict\n",
     .check = untouched},
    // Variables inside elements nested too deep for the path are lost.
    {.name = "strict_path_messages",
     .setup = with_old_header(
         "printf '<EtherCATConfig><Config><ProcessImage><Inputs><Inputs><Inputs><Inputs>"
         "<Variable/></Inputs></Inputs></Inputs></Inputs></ProcessImage></Config></EtherCATConfig>' >n.xml"),
     .args = {"--strict", "n.xml", "out.h"},
     .status = 255,
     .out = "path too long!!!\npath too short...\n",
     .err = "pidefgen: out.h not written: 2 warnings with --strict\n",
     .check = untouched},
    // Every failure leaves the header alone too, in the form compilers use
    // for a parse error.
    {.name = "strict_parse_error",
     .setup = old_header,
     .args = {"--strict", "$D/broken.xml", "out.h"},
     .status = 255,
     .err = "$D/broken.xml:7:15: error: mismatched tag\npidefgen: out.h not written: $D/broken.xml could not be read\n",
     .check = untouched},
    {.name = "strict_missing_config",
     .setup = old_header,
     .args = {"--strict", "none.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: cannot open none.xml: No such file or directory\n"
            "pidefgen: out.h not written: none.xml could not be read\n",
     .check = untouched},
    {.name = "strict_config_is_directory",
     .setup = with_old_header("mkdir dir.xml"),
     .args = {"--strict", "dir.xml", "out.h"},
     .status = 255,
     .err = "pidefgen: cannot read dir.xml: Is a directory\npidefgen: out.h not written: dir.xml could not be read\n",
     .check = untouched,
     .windows_err =
         "pidefgen: cannot open dir.xml: Permission denied\npidefgen: out.h not written: dir.xml could not be read\n"},
    {.name = "strict_out_of_memory",
     .setup = with_old_header(R"sh(
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
  yes '<Variable><Name>v</Name><BitOffs>208</BitOffs></Variable>' | head -n 400000
  printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
} >big.xml)sh"),
     .args = {"--strict", "big.xml", "out.h"},
     .status = 255,
     .out = "new alloc space error no room!!!\n",
     .check = untouched,
     .flags = limit_address_space},
    {.name = "strict_header_in_missing_directory",
     .args = {"--strict", "$E/network.xml", "missing/out.h"},
     .status = 255,
     .err = "pidefgen: cannot write missing/out.h: No such file or directory\n",
     .check = R"sh([ -z "$(ls -A)" ])sh"},
};

INSTANTIATE_TEST_SUITE_P(StrictFailures, CliTable, ::testing::ValuesIn(strict_failures), row_name);

const cli_case strict_successes[] = {
    // A run without warning writes exactly the bytes of a plain run, and
    // a replaced header keeps its mode.
    {.name = "strict_replaces_the_header",
     .setup = R"sh(printf 'old\n' >out.h)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .expect = "$D/network.expect",
     .check = R"sh([ -z "$(ls -A | grep '^\.out\.h\.')" ])sh"},
    {.name = "strict_keeps_the_mode",
     .setup = R"sh(printf 'old\n' >out.h && chmod 640 out.h)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .check = R"sh([ "$(stat -c %a out.h)" = 640 ])sh",
     .flags = linux_only},
    {.name = "strict_with_names",
     .args = {"--strict", "--names", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network_names.h"},
    // A header that already holds the bytes is left alone: its time
    // stamp, inode and mode stay, also behind a link, and no temporary
    // file remains. A plain run writes it all the same.
    {.name = "strict_leaves_an_unchanged_header",
     .setup = R"sh(cp "$D/network.h" out.h && chmod 640 out.h && touch -d 2001-02-03 out.h &&
          stat -c '%i %Y %a' out.h >before)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .check = R"sh([ "$(stat -c '%i %Y %a' out.h)" = "$(cat before)" ] && [ -z "$(ls -A | grep '^\.out\.h\.')" ])sh",
     .flags = linux_only},
    {.name = "strict_leaves_an_unchanged_header_behind_a_link",
     .setup = R"sh(mkdir real && cp "$D/network.h" real/a.h && touch -d 2001-02-03 real/a.h && ln -s real/a.h out.h &&
          stat -c '%i %Y' real/a.h >before)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh([ -L out.h ] && [ "$(stat -c '%i %Y' real/a.h)" = "$(cat before)" ] && [ -z "$(ls -A real | grep '^\.')" ])sh",
     .flags = linux_only},
    {.name = "strict_replaces_a_header_that_differs_in_its_last_byte",
     .setup = R"sh(head -c -1 "$D/network.h" >out.h && printf 'x' >>out.h && touch -d 2001-02-03 out.h)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .check = R"sh([ "$(stat -c %Y out.h)" != "$(date -d 2001-02-03 +%s)" ])sh",
     .flags = linux_only},
    {.name = "plain_run_writes_an_unchanged_header",
     .setup = R"sh(cp "$D/network.h" out.h && touch -d 2001-02-03 out.h)sh",
     .args = {"$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .check = R"sh([ "$(stat -c %Y out.h)" != "$(date -d 2001-02-03 +%s)" ])sh",
     .flags = linux_only},
    // A new header gets the mode a plain run gives it.
    {.name = "strict_new_header_mode",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .golden = "$D/network.h",
     .check = R"sh("$TOOL" "$E/network.xml" plain.h && [ "$(stat -c %a out.h)" = "$(stat -c %a plain.h)" ])sh",
     .flags = linux_only},
    // Through a symbolic link, at the file it names, existing or not.
    {.name = "strict_through_a_link",
     .setup = R"sh(mkdir real && printf 'old\n' >real/a.h && ln -s real/a.h out.h)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh([ -L out.h ] && cmp real/a.h "$D/network.h" && [ -z "$(ls -A real | grep '^\.')" ])sh",
     .flags = linux_only},
    // A relative target counts from the link's folder, not from the
    // working directory, where nothing is written.
    {.name = "strict_through_a_relative_link_in_another_folder",
     .setup = R"sh(mkdir sub && printf 'old\n' >sub/real.h && ln -s real.h sub/link.h)sh",
     .args = {"--strict", "$E/network.xml", "sub/link.h"},
     .status = 0,
     .check = R"sh([ -L sub/link.h ] && cmp sub/real.h "$D/network.h" && [ "$(ls -A)" = sub ] &&
          [ "$(ls -A sub | tr '\n' ' ')" = "link.h real.h " ])sh",
     .flags = linux_only},
    // A header whose name has 248 to 255 bytes: the temporary file's
    // longer name is cut to fit the folder's limit, as are the JSON's.
    {.name = "strict_output_name_near_the_limit",
     .args = {"--version"},
     .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n",
     .check = R"sh(name=$(printf 'h%.0s' $(seq 248)).h
"$TOOL" --strict "$E/network.xml" "$name"
cmp "$name" "$D/network.h"
json=$(printf 'j%.0s' $(seq 250)).json
"$TOOL" --format=json "$E/network.xml" "$json"
grep -q '"Servo Drive.Status word"' "$json"
"$TOOL" --format=json "$E/network.xml" "$json"
[ "$(ls -A | wc -l)" = 2 ])sh",
     .flags = linux_only},
    // The temporary file lies beside the header: a run from a working
    // directory that was removed succeeds.
    {.name = "strict_from_a_removed_working_directory",
     .args = {"--version"},
     .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n",
     .check = R"sh(mkdir out gone && cd gone && rmdir ../gone && "$TOOL" --strict "$E/network.xml" "$W/out/net.h" &&
          cmp "$W/out/net.h" "$D/network.h" && [ "$(ls -A "$W/out")" = net.h ])sh",
     .flags = linux_only},
    {.name = "strict_through_a_dangling_link",
     .setup = R"sh(mkdir real && ln -s real/new.h out.h)sh",
     .args = {"--strict", "$E/network.xml", "out.h"},
     .status = 0,
     .check = R"sh([ -L out.h ] && cmp real/new.h "$D/network.h")sh",
     .flags = linux_only},
    // A pipe is written in place, and the XML guard does not read it: it
    // would wait for the pipe's reader, which waits for the header.
    {.name = "header_to_a_pipe",
     .args = {"--version"},
     .status = 0,
     .out = "pidefgen " PIDEFGEN_VERSION "\n",
     .check = R"sh(timeout 20 "$TOOL" "$E/network.xml" /dev/stdout | cat >plain.h && cmp plain.h "$D/network.h" &&
          timeout 20 "$TOOL" --strict "$E/network.xml" /dev/stdout | cat >strict.h && cmp strict.h "$D/network.h")sh",
     .flags = linux_only},
};

INSTANTIATE_TEST_SUITE_P(StrictSuccesses, CliTable, ::testing::ValuesIn(strict_successes), row_name);

// A document whose header is larger than the stream buffer, so that stdio
// writes while the header is still being formatted. Its names are all
// different: a run that reads names then warns of nothing.
std::string large_document() {
  std::string document = "<EtherCATConfig><Config><ProcessImage><Inputs>";
  for (int i = 0; i < 450; ++i)
    document += "<Variable><Name>" + std::string(60, 'v') + std::to_string(i) +
                "</Name><BitSize>1</BitSize><BitOffs>" + std::to_string(208 + i) + "</BitOffs></Variable>";
  return document + "</Inputs></ProcessImage></Config></EtherCATConfig>";
}

struct work_folder {
  std::string path = make_temp_dir();
  ~work_folder() { std::filesystem::remove_all(path); }
};

// Whether the folder holds the configuration and the old header, as it was,
// and nothing else.
void expect_untouched(const std::string &folder) {
  EXPECT_TRUE(run_script(untouched, folder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

// Every single write's failure, and a signal at every write, leave the old
// header as it was and no temporary file: with --strict, and for the JSON
// and CSV outputs without it.
TEST(StrictTest, FailedWritesAndSignalsLeaveTheHeaderAlone) {
  if (testing_windows()) GTEST_SKIP() << "the copy with a wrapped fwrite is built for Linux only";
  const struct {
    std::vector<std::string> args;
    int fewest_writes;  // what the output needs at least, with its close
  } runs[] = {{{"--strict", "net.xml", "out.h"}, 3},
              {{"--format=json", "net.xml", "out.h"}, 2},
              {{"--format=csv", "net.xml", "out.h"}, 2}};
  for (const auto &run : runs) {
    SCOPED_TRACE(run.args[0]);
    work_folder work;
    write_file(work.path + "/net.xml", large_document());
    const std::string program = PIDEFGEN_FAILING_WRITES_PATH;
    const std::vector<std::string> &args = run.args;
    run_outcome counted = run_program(program, args, work.path, 0, {"PIDEFGEN_COUNT_WRITES=1"});
    ASSERT_EQ(counted.status, 0);
    // Larger than the stream's buffer: written while it is formatted.
    ASSERT_GT(read_file(work.path + "/out.h").size(), 1u << 16);
    const int writes = std::stoi(counted.err);
    ASSERT_GE(writes, run.fewest_writes);
    for (int at = 1; at <= writes; ++at) {
      SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(writes));
      ASSERT_TRUE(run_script(old_header, work.path));
      run_outcome failed = run_program(program, args, work.path, 0, {"PIDEFGEN_FAIL_WRITE=" + std::to_string(at)});
      EXPECT_EQ(failed.status, 255);
      EXPECT_EQ(failed.err, "pidefgen: cannot write out.h: Input/output error\n");
      expect_untouched(work.path);
      // A signal at the first, a middle and the last write.
      if (at != 1 && at != writes / 2 && at != writes) continue;
      for (const char *signal : {"2", "15", "1"}) {
        SCOPED_TRACE(std::string("signal ") + signal);
        run_outcome ended = run_program(
            program, args, work.path, 0,
            {"PIDEFGEN_RAISE_AT_WRITE=" + std::to_string(at), std::string("PIDEFGEN_RAISE_SIGNAL=") + signal});
        EXPECT_EQ(ended.status, 128 + std::stoi(signal));
        expect_untouched(work.path);
      }
    }
  }
}

// A signal that the caller ignores, as nohup does, stays ignored: the run
// goes on and writes the header.
TEST(StrictTest, IgnoredSignalsStayIgnored) {
  if (testing_windows()) GTEST_SKIP() << "the copy with a wrapped fwrite is built for Linux only";
  work_folder work;
  const std::string program = PIDEFGEN_FAILING_WRITES_PATH;
  for (const char *signal : {"2", "15", "1"}) {
    SCOPED_TRACE(std::string("signal ") + signal);
    EXPECT_TRUE(run_script(std::string("rm -f out.h\ntrap '' INT TERM HUP\nPIDEFGEN_RAISE_AT_WRITE=1 PIDEFGEN_RAISE_SIGNAL=") +
                               signal + " '" + program + "' --strict \"$E/network.xml\" out.h\ncmp out.h \"$D/network.h\"\n",
                           work.path));
  }
}

}  // namespace
