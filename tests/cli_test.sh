#!/usr/bin/env bash
# End-to-end checks of the pidefgen program, run as a user runs it.
# Usage: cli_test.sh <pidefgen binary> <source dir> <case> <expectation_to_c binary>
set -u
tool=$(realpath "$1")
data=$(realpath "$2")/tests/data
example=$(realpath "$2")/examples/network.xml
case_name=$3
generator=$(realpath "$4")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# run ARGS...: runs the tool; leaves the status in $status, the outputs in
# $work/out and $work/err.
run() {
  "$tool" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1; stderr: $(cat "$work/err")"; }
expect_stdout() { [ "$(cat "$work/out"; echo .)" = "$1." ] || fail "stdout was: $(cat "$work/out")"; }
expect_stderr() { [ "$(cat "$work/err"; echo .)" = "$1." ] || fail "stderr was: $(cat "$work/err")"; }
expect_file() { cmp -s "$1" "$2" || fail "$1 differs from $2: $(diff "$2" "$1" | head -20)"; }
# The header compiles as C and C++ and holds exactly the expected entries.
expect_compiles() { bash "$here/compile_check.sh" "$generator" "$1" "$2" || fail "the header does not check out"; }

# Cases that need the address space to stay small cannot run under the
# sanitizers, which reserve terabytes of it.
skip_when_sanitized() {
  if [ -n "${PIDEFGEN_SANITIZED:-}" ]; then
    echo "skipped: the sanitizers reserve more address space than the limit this case sets"
    exit 77
  fi
}

usage_text=' pidefgen v1.1 Q.Varn
  usage: pidefgen <xmlfile.xml> <headerfile.h>
        generates a C/C++-headerfile name <headerfile>.h 
        out of the <xmlfile.xml> 
        in which the EtherCAT Input/Output Variablenames
        are listed as #defines
'

case "$case_name" in
usage)
  # Every wrong argument count: the usage text only, status 255, no file.
  mkdir "$work/empty" && cd "$work/empty" || fail "cd"
  for args in "" "$example" "$example out.h extra" "$example out.h extra more"; do
    # shellcheck disable=SC2086
    run $args
    expect_status 255
    expect_stdout "$usage_text"
    expect_stderr ""
    [ -z "$(ls -A)" ] || fail "files created with arguments '$args': $(ls -A)"
  done
  ;;
example)
  # The example configuration gives its golden header, also over an
  # existing longer file.
  head -c 100000 /dev/zero >"$work/out.h"
  run "$example" "$work/out.h"
  expect_status 0
  expect_stdout ""
  expect_stderr ""
  expect_file "$work/out.h" "$data/network.h"
  expect_compiles "$work/out.h" "$data/network.expect"
  ;;
shapes)
  # Latin-1, attributes, CDATA, wrapped names, a vendor section, repeated
  # offsets and a variable beyond ByteSize.
  run "$data/shapes.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  expect_file "$work/out.h" "$data/shapes.h"
  expect_compiles "$work/out.h" "$data/shapes.expect"
  ;;
one_line_document)
  # Several hundred kilobytes without a line end.
  {
    printf '<?xml version="1.0"?><EtherCATConfig><Config>'
    for i in $(seq 1 2000); do printf '<Slave><Info><Name>Device %d</Name></Info><InitCmds><InitCmd><Data>%0128d</Data></InitCmd></InitCmds></Slave>' "$i" 0; done
    printf '<ProcessImage><Inputs><ByteSize>400</ByteSize>'
    for i in $(seq 0 2999); do printf '<Variable><Name>Device.In %d</Name><BitSize>1</BitSize><BitOffs>%d</BitOffs></Variable>' "$i" $((208 + i)); done
    printf '</Inputs></ProcessImage></Config></EtherCATConfig>'
  } >"$work/one_line.xml"
  for i in $(seq 0 2999); do echo "IN $i $i 1 Device.In $i"; done >"$work/one_line.expect"
  [ "$(wc -l <"$work/one_line.xml")" -eq 0 ] || fail "the fixture has line ends"
  run "$work/one_line.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  [ "$(grep -c '^#define ECAT_IN[0-9]* ' "$work/out.h")" -eq 3000 ] || fail "not 3000 inputs"
  expect_compiles "$work/out.h" "$work/one_line.expect"
  ;;
zero_based_offsets)
  # Offsets counted from 0 lose every variable below bit 208: said on stderr.
  run "$data/zero_based.xml" "$work/out.h"
  expect_status 0
  expect_stderr "pidefgen: warning: 3 input variables left out: BitOffs missing or below 208
pidefgen: warning: 1 output variable left out: BitOffs missing or below 208
"
  expect_compiles "$work/out.h" "$data/zero_based.expect"
  ;;
parse_error)
  # The variables before the error are written, but the run fails.
  run "$data/broken.xml" "$work/out.h"
  expect_status 255
  expect_stdout ""
  expect_stderr "mismatched tag at line 7
"
  expect_compiles "$work/out.h" "$data/broken.expect"
  ;;
missing_config)
  run "$work/none.xml" "$work/out.h"
  expect_status 255
  expect_stderr "pidefgen: cannot open $work/none.xml: No such file or directory
"
  expect_file "$work/out.h" "$data/empty.h"
  expect_compiles "$work/out.h" "$data/empty.expect"
  ;;
config_is_directory)
  mkdir "$work/dir.xml"
  run "$work/dir.xml" "$work/out.h"
  expect_status 255
  expect_stderr "pidefgen: cannot read $work/dir.xml: Is a directory
"
  expect_file "$work/out.h" "$data/empty.h"
  expect_compiles "$work/out.h" "$data/empty.expect"
  ;;
config_without_write_permission)
  # Reading needs no write permission. Root ignores permission bits, so
  # the tool runs as an unprivileged user there.
  cp "$example" "$work/net.xml"
  chmod 444 "$work/net.xml"
  chmod 777 "$work"
  if [ "$(id -u)" -eq 0 ]; then
    # The build tree may lie where that user cannot reach it.
    cp "$tool" "$work/pidefgen"
    chmod 755 "$work/pidefgen"
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      "$work/pidefgen" "$work/net.xml" "$work/out.h" >"$work/out" 2>"$work/err"
    status=$?
  else
    run "$work/net.xml" "$work/out.h"
  fi
  expect_status 0
  expect_stderr ""
  expect_file "$work/out.h" "$data/network.h"
  ;;
no_process_image)
  printf '<?xml version="1.0"?>\n<Document><Config/></Document>\n' >"$work/other.xml"
  run "$work/other.xml" "$work/out.h"
  expect_status 0
  expect_stderr "pidefgen: warning: no process image found in $work/other.xml
"
  expect_file "$work/out.h" "$data/empty.h"
  expect_compiles "$work/out.h" "$data/empty.expect"
  ;;
header_in_missing_directory)
  run "$example" "$work/missing/out.h"
  expect_status 255
  expect_stdout ""
  expect_stderr "pidefgen: cannot write $work/missing/out.h: No such file or directory
"
  ;;
header_on_full_device)
  run "$example" /dev/full
  expect_status 255
  expect_stderr "pidefgen: cannot write /dev/full: No space left on device
"
  ;;
same_file_twice)
  # However the header path is spelled, the configuration survives.
  cp "$example" "$work/net.xml"
  mkdir "$work/sub"
  ln "$work/net.xml" "$work/hard.xml"
  ln -s "$work/net.xml" "$work/link.h"
  for header in "$work/net.xml" "$work/sub/../net.xml" "$work/hard.xml" "$work/link.h"; do
    run "$work/net.xml" "$header"
    expect_status 255
    expect_stdout ""
    expect_stderr "pidefgen: $header: the header would overwrite the configuration file
"
    expect_file "$work/net.xml" "$example"
  done
  ;;
out_of_memory)
  skip_when_sanitized
  # Records for 100,000 ByteSize elements do not fit in 16 MB of address
  # space: the message, status 255, and the old header left as it was.
  {
    printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
    yes '<ByteSize>1</ByteSize>' | head -n 100000
    printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
  } >"$work/big.xml"
  echo "old header" >"$work/out.h"
  (ulimit -v 16000 && exec "$tool" "$work/big.xml" "$work/out.h") >"$work/out" 2>"$work/err"
  status=$?
  expect_status 255
  expect_stdout "new alloc space error no room!!!
"
  [ "$(cat "$work/out.h")" = "old header" ] || fail "the old header was changed"
  ;;
hostile_names)
  # Quotes, backslashes, line ends, control bytes, trigraphs and UTF-8 in
  # names, and lengths that are not plain numbers.
  run "$data/hostile_names.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  expect_compiles "$work/out.h" "$data/hostile_names.expect"
  ;;
billion_laughs)
  # Expat's own protection ends the entity expansion with its error line.
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE EtherCATConfig ['
    echo '  <!ENTITY lol0 "lol">'
    for i in $(seq 1 12); do
      j=$((i - 1))
      printf '  <!ENTITY lol%d "&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;&lol%d;">\n' "$i" $j $j $j $j $j $j $j $j $j $j
    done
    echo ']>'
    echo '<EtherCATConfig><Config><ProcessImage><Inputs>'
    echo '<Variable><Name>&lol12;</Name><BitOffs>208</BitOffs></Variable>'
    echo '</Inputs></ProcessImage></Config></EtherCATConfig>'
  } >"$work/laughs.xml"
  run "$work/laughs.xml" "$work/out.h"
  expect_status 255
  grep -qE '^limit on input amplification factor \(from DTD and entities\) breached at line [0-9]+$' "$work/err" ||
    fail "stderr was: $(cat "$work/err")"
  expect_compiles "$work/out.h" "$data/empty.expect"
  ;;
external_entity)
  # An external entity is never read: its text does not reach the header.
  echo "SECRET-TEXT" >"$work/secret.txt"
  cat >"$work/external.xml" <<XML
<?xml version="1.0"?>
<!DOCTYPE EtherCATConfig [ <!ENTITY secret SYSTEM "file://$work/secret.txt"> ]>
<EtherCATConfig><Config><ProcessImage><Inputs>
<Variable><Name>before &secret; after</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>
</Inputs></ProcessImage></Config></EtherCATConfig>
XML
  run "$work/external.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  grep -q SECRET "$work/out.h" && fail "the external file was read"
  echo "IN 0 0 1 before  after" >"$work/external.expect"
  expect_compiles "$work/out.h" "$work/external.expect"
  ;;
deep_nesting)
  # 100,000 nested unknown elements inside a variable.
  {
    printf '<EtherCATConfig><Config><ProcessImage><Inputs><Variable><Name>deep</Name>'
    yes '<X>' | head -n 100000 | tr -d '\n'
    yes '</X>' | head -n 100000 | tr -d '\n'
    printf '<BitSize>8</BitSize><BitOffs>216</BitOffs></Variable></Inputs></ProcessImage></Config></EtherCATConfig>\n'
  } >"$work/deep.xml"
  run "$work/deep.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  echo "IN 0 8 8 deep" >"$work/deep.expect"
  expect_compiles "$work/out.h" "$work/deep.expect"
  ;;
long_names)
  # Names of 1023 and 5,000 bytes are cut to their first 63.
  a1023=$(printf 'a%.0s' $(seq 1 1023))
  b5000=$(printf 'b%.0s' $(seq 1 5000))
  printf '<EtherCATConfig><Config><ProcessImage><Outputs><Variable><Name>%s</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable><Variable><Name>%s</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable></Outputs></ProcessImage></Config></EtherCATConfig>' \
    "$a1023" "$b5000" >"$work/long.xml"
  run "$work/long.xml" "$work/out.h"
  expect_status 0
  printf 'OUT 0 0 1 %s\nOUT 1 1 1 %s\n' "${a1023:0:63}" "${b5000:0:63}" >"$work/long.expect"
  expect_compiles "$work/out.h" "$work/long.expect"
  ;;
huge_stream)
  # 400 MB of comments and white space, streamed through a pipe into an
  # address space of 16 MB: memory must not grow with the document.
  skip_when_sanitized
  mkfifo "$work/stream.xml"
  comment="<!-- $(printf 'c%.0s' $(seq 1 990)) -->"
  {
    printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
    printf '<Variable><Name>first</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable>\n'
    yes "$comment" | head -n 200000
    yes '                                                                                                    ' | head -n 2000000
    printf '<Variable><Name>last</Name><BitSize>1</BitSize><BitOffs>209</BitOffs></Variable>\n'
    printf '</Inputs></ProcessImage></Config></EtherCATConfig>\n'
  } >"$work/stream.xml" &
  (ulimit -v 16000 && exec "$tool" "$work/stream.xml" "$work/out.h") >"$work/out" 2>"$work/err"
  status=$?
  wait
  expect_status 0
  expect_stderr ""
  printf 'IN 0 0 1 first\nIN 1 1 1 last\n' >"$work/stream.expect"
  expect_compiles "$work/out.h" "$work/stream.expect"
  ;;
many_comments)
  # Every comment text is released: the sanitizer build checks for leaks
  # at exit, and valgrind does where it is installed.
  {
    printf '<EtherCATConfig><Config><ProcessImage><Inputs>\n'
    for i in $(seq 0 1999); do
      printf '<Variable><Name>v%d</Name><Comment>first comment of v%d</Comment><Comment>%0500d</Comment><BitSize>1</BitSize><BitOffs>%d</BitOffs></Variable>\n' "$i" "$i" 0 $((208 + i))
    done
    # A variable cut off by an error keeps its comment in the scratch record.
    printf '<Variable><Name>cut</Name><Comment>dropped</Comment></Oops>\n'
  } >"$work/comments.xml"
  for i in $(seq 0 1999); do echo "IN $i $i 1 v$i"; done >"$work/comments.expect"
  run "$work/comments.xml" "$work/out.h"
  expect_status 255
  expect_stderr "mismatched tag at line 2002
"
  expect_compiles "$work/out.h" "$work/comments.expect"
  if [ -z "${PIDEFGEN_SANITIZED:-}" ] && command -v valgrind >/dev/null; then
    for config in "$work/comments.xml" "$example"; do
      valgrind -q --error-exitcode=3 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        "$tool" "$config" "$work/valgrind.h" >"$work/out" 2>"$work/err"
      [ $? -ne 3 ] || fail "valgrind reports on $config: $(head -30 "$work/err")"
    done
  fi
  ;;
*)
  fail "no such case"
  ;;
esac
echo "ok ($case_name)"
