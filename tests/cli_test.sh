#!/usr/bin/env bash
# End-to-end checks of the pidefgen program, run as a user runs it.
# Usage: cli_test.sh <pidefgen binary> <source dir> <case>
set -u
tool=$(realpath "$1")
data=$(realpath "$2")/tests/data
example=$(realpath "$2")/examples/network.xml
case_name=$3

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
  ;;
shapes)
  # Latin-1, attributes, CDATA, wrapped names, a vendor section, repeated
  # offsets and a variable beyond ByteSize.
  run "$data/shapes.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  expect_file "$work/out.h" "$data/shapes.h"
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
  [ "$(wc -l <"$work/one_line.xml")" -eq 0 ] || fail "the fixture has line ends"
  run "$work/one_line.xml" "$work/out.h"
  expect_status 0
  expect_stderr ""
  [ "$(grep -c '^#define ECAT_IN[0-9]* ' "$work/out.h")" -eq 3000 ] || fail "not 3000 inputs"
  grep -qxF 'static  ECAT_OFF_LEN ecat_in2999={2999,1};' "$work/out.h" || fail "last input wrong"
  ;;
zero_based_offsets)
  # Offsets counted from 0 lose every variable below bit 208: said on stderr.
  run "$data/zero_based.xml" "$work/out.h"
  expect_status 0
  expect_stderr "pidefgen: warning: 3 input variables left out: BitOffs missing or below 208
pidefgen: warning: 1 output variable left out: BitOffs missing or below 208
"
  grep -qxF '#define ECAT_IN0 "In.D" ' "$work/out.h" || fail "In.D is not input 0"
  grep -q 'ECAT_OUT' "$work/out.h" && fail "an output was listed"
  ;;
parse_error)
  # The variables before the error are written, but the run fails.
  run "$data/broken.xml" "$work/out.h"
  expect_status 255
  expect_stdout ""
  expect_stderr "mismatched tag at line 7
"
  [ "$(grep -c '^#define ECAT_IN[0-9]* ' "$work/out.h")" -eq 2 ] || fail "not the two complete inputs"
  grep -q 'Cut.C' "$work/out.h" && fail "the cut variable was listed"
  ;;
missing_config)
  run "$work/none.xml" "$work/out.h"
  expect_status 255
  expect_stderr "pidefgen: cannot open $work/none.xml: No such file or directory
"
  expect_file "$work/out.h" "$data/empty.h"
  ;;
config_is_directory)
  mkdir "$work/dir.xml"
  run "$work/dir.xml" "$work/out.h"
  expect_status 255
  expect_stderr "pidefgen: cannot read $work/dir.xml: Is a directory
"
  expect_file "$work/out.h" "$data/empty.h"
  ;;
config_without_write_permission)
  # Reading needs no write permission. Root ignores permission bits, so
  # the tool runs as an unprivileged user there.
  cp "$example" "$work/net.xml"
  chmod 444 "$work/net.xml"
  chmod 777 "$work"
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      "$tool" "$work/net.xml" "$work/out.h" >"$work/out" 2>"$work/err"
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
*)
  fail "no such case"
  ;;
esac
echo "ok ($case_name)"
