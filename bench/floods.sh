#!/usr/bin/env bash
# Measures the peak memory of pidefgen on documents made to exhaust it, and
# prints a Markdown table: a flood of 2,500,000 empty slaves (20 MB), one of
# 25,000,000 (200 MB), each with one variable, and 3,000,000 empty Inputs
# inside Inputs nested too deep (27 MB), each giving two path messages; and
# for --startup one slave with 3,000,000 empty CoE InitCmd (30 MB), each a
# command without Index, and one PDO with 3,000,000 empty Entry (24 MB).
# Each run plain and with --names, --access, --slaves, --groups, --startup,
# --format=json and --format=csv. It only measures; it never fails because
# of a figure.
#
# Usage: bench/floods.sh [base program]   (a second pidefgen, such as an
# older build, measured beside this one)
set -eu
cd "$(dirname "$0")/.."
base=${1:-}
# shellcheck source=bench/setup.sh
. bench/setup.sh

variable='<ProcessImage><Inputs><Variable><Name>In</Name><BitSize>1</BitSize><BitOffs>208</BitOffs></Variable></Inputs></ProcessImage>'
slaves() {
  printf '<EtherCATConfig><Config>'
  yes '<Slave/>' | head -n "$1" | tr -d '\n'
  printf '%s</Config></EtherCATConfig>' "$variable"
}
slaves 2500000 >"$work/slaves-2.5M.xml"
slaves 25000000 >"$work/slaves-25M.xml"
{
  printf '<EtherCATConfig><Config><ProcessImage><Inputs><Inputs><Inputs><Inputs><Inputs>'
  yes '<Inputs/>' | head -n 3000000 | tr -d '\n'
  printf '</Inputs></Inputs></Inputs></Inputs></Inputs></ProcessImage></Config></EtherCATConfig>'
} >"$work/paths-3M.xml"
# one_slave <element> <count> <before> <after>: a slave that holds the
# element count times.
one_slave() {
  printf '<EtherCATConfig><Config><Slave><Info><Name>D</Name></Info>%s' "$3"
  yes "<$1/>" | head -n "$2" | tr -d '\n'
  printf '%s</Slave>%s</Config></EtherCATConfig>' "$4" "$variable"
}
one_slave InitCmd 3000000 '<Mailbox><CoE><InitCmds>' '</InitCmds></CoE></Mailbox>' >"$work/initcmds-3M.xml"
one_slave Entry 3000000 '<ProcessData><RxPdo Sm="2">' '</RxPdo></ProcessData>' >"$work/entries-3M.xml"

# peak_mb <program> <options> <document>: the peak resident set size in MB;
# the program's messages and output are thrown away.
peak_mb() {
  local out=$work/out
  # shellcheck disable=SC2086
  /usr/bin/time -f %M -o "$work/time" "$1" $2 "$3" "$out" >/dev/null 2>&1 || true
  awk '{ printf "%.1f", $1 / 1024 }' "$work/time"
}

echo "| document | options | peak MB |${base:+ base peak MB |}"
echo "|---|---|---|${base:+---|}"
for document in slaves-2.5M slaves-25M paths-3M initcmds-3M entries-3M; do
  for options in "" --names --access --slaves --groups --startup --format=json --format=csv; do
    row="| $document ($(($(stat -c %s "$work/$document.xml") / 1048576)) MB) | ${options:-plain} | $(peak_mb "$tool" "$options" "$work/$document.xml") |"
    if [ -n "$base" ]; then
      # An option the base program does not know has no base figure.
      if "$base" $options examples/network.xml "$work/probe.h" >/dev/null 2>&1; then
        row="$row $(peak_mb "$base" "$options" "$work/$document.xml") |"
      else
        row="$row |"
      fi
    fi
    echo "$row"
  done
done
