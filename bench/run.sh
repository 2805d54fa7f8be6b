#!/usr/bin/env bash
# Measures pidefgen against Expat alone on generated documents of about 1,
# 10 and 100 MB, and prints a Markdown table: median wall time of each over
# several runs, their ratio, the tool's throughput, and the peak resident
# memory of each. It only measures; it never fails because of a time.
#
# Then the same for --names and --access against a plain run, --slaves, and
# --format=json and --format=csv.
#
# Usage: bench/run.sh [runs] [formats]   (default 15 runs per program and
# document; with "formats", only the table of --format)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-15}
# shellcheck source=bench/setup.sh
. bench/setup.sh
baseline=$PWD/build-bench/bench/expat_baseline
read_loop=$PWD/build-bench/bench/read_loop

# peak_kb <command...>: the median of three peak resident set sizes, in KB.
peak_kb() {
  for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 2p
}

# measure <name> <megabytes> <variables>: one row of the table.
measure() {
  local doc=$work/$1.xml
  build-bench/bench/make_config "$2" "$3" >"$doc"
  "$baseline" "$doc" || { echo "the generated document is not well-formed" >&2; exit 1; }
  alternate 1 "$tool $doc $work/out.h" 2 "$baseline $doc"
  local tool_s base_s bytes listed tool_kb base_kb
  tool_s=$(median "$work/1.times")
  base_s=$(median "$work/2.times")
  bytes=$(stat -c %s "$doc")
  listed=$(grep -cE '^#define ECAT_(IN|OUT)[0-9]+ ' "$work/out.h" || true)
  tool_kb=$(peak_kb "$tool" "$doc" "$work/out.h")
  base_kb=$(peak_kb "$baseline" "$doc")
  awk -v n="$1" -v b="$bytes" -v v="$listed" -v t="$tool_s" -v e="$base_s" -v tk="$tool_kb" -v ek="$base_kb" 'BEGIN {
    mb = b / 1048576; limit = (300 * v + 8 * 1048576) / 1024
    printf "| %s | %.1f | %d | %.3f | %.3f | %.2f | %.0f | %.1f | %.1f | %.1f |\n",
      n, mb, v, t, e, t / e, mb / t, tk / 1024, ek / 1024, limit / 1024 }'
}

# The tool asks for huge pages for its records; whether it gets them
# depends on this setting.
# format_table: what --format=json and --format=csv cost on the 10 MB
# document against a plain header run, in time and in peak memory. Both
# read the names and the slaves, and stream their output.
format_table() {
  echo
  echo "| run on the 10 MB document | output MB | median s | vs plain | peak MB | vs plain |"
  echo "|---|---|---|---|---|---|"
  local plain="$tool $work/10mb.xml $work/plain.h" plain_kb
  plain_kb=$(peak_kb $plain)
  for format in header json csv; do
    alternate 1 "$plain" 2 "$tool --format=$format $work/10mb.xml $work/out.$format"
    awk -v f="$format" -v b="$(stat -c %s "$work/out.$format")" -v t="$(median "$work/2.times")" \
      -v p="$(median "$work/1.times")" -v k="$(peak_kb "$tool" --format=$format "$work/10mb.xml" "$work/out.$format")" \
      -v pk="$plain_kb" 'BEGIN {
      printf "| --format=%s | %.1f | %.3f | %.2f | %.1f | %.2f |\n", f, b / 1048576, t, t / p, k / 1024, k / pk }'
  done
}
if [ "${2:-}" = formats ]; then
  build-bench/bench/make_config 10 10000 >"$work/10mb.xml"
  format_table
  exit 0
fi

huge_pages=$(sed -n 's/.*\[\(.*\)\].*/\1/p' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || true)
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/{print $2; exit}' /proc/cpuinfo), $(uname -sr), transparent huge pages: ${huge_pages:-unknown}; Expat $(dpkg-query -W -f='${Version}' libexpat1 2>/dev/null); $runs runs each, on processor $cpu"
echo
echo "| document | MB | variables listed | pidefgen median s | Expat alone median s | ratio | pidefgen MB/s | pidefgen peak MB | Expat peak MB | memory limit MB |"
echo "|---|---|---|---|---|---|---|---|---|---|"
measure 1mb 1 1000
measure 10mb 10 10000
measure 100mb 100 100000
# The same variables with ten times the device descriptions around them:
# the tool's memory must not grow.
measure 10mb-few 10 2000
measure 100mb-few 100 2000

# What the chunk size costs the parse: the tool's read loop alone, handlers
# empty, feeding the 100 MB document in 512-byte and in 64 KB chunks.
alternate 1 "$read_loop $work/100mb.xml 512" 2 "$read_loop $work/100mb.xml 65536"
echo
awk -v small="$(median "$work/1.times")" -v large="$(median "$work/2.times")" 'BEGIN {
  printf "Read loop alone on the 100mb document: 512-byte chunks %.3f s, 64 KB chunks %.3f s (medians); 512-byte chunks cost %.1f %% more.\n",
    small, large, 100 * (small / large - 1) }'

# What --names and --access cost: 20,000 variables and nothing else (10,000
# inputs and 10,000 outputs, names of about 25 bytes), against a plain run.
build-bench/bench/make_config 0 20000 >"$work/names.xml"
plain="$tool $work/names.xml $work/plain.h"
echo
echo "| run on 20,000 variables | header MB | median s | vs plain | peak MB | extra bytes per variable |"
echo "|---|---|---|---|---|---|"
plain_kb=$(peak_kb $plain)
for option in "" --names --access; do
  alternate 1 "$plain" 2 "$tool $option $work/names.xml $work/option.h"
  awk -v o="${option:-plain}" -v b="$(stat -c %s "$work/option.h")" -v t="$(median "$work/2.times")" \
    -v p="$(median "$work/1.times")" -v k="$(peak_kb "$tool" $option "$work/names.xml" "$work/option.h")" -v pk="$plain_kb" 'BEGIN {
    printf "| %s | %.1f | %.3f | %.2f | %.1f | %.0f |\n", o, b / 1048576, t, t / p, k / 1024, (k - pk) * 1024 / 20000 }'
done

# What --slaves costs on the 10 MB document, whose every device has a
# slave section with its Info and ProcessData, against a plain run; and,
# with BENCH_BASE=<another build of pidefgen>, a plain run against that
# program's plain run, which shows that the slaves' handlers, installed
# only with the option, cost a plain run nothing.
echo
echo "| run on the 10 MB document | header MB | median s | vs plain |"
echo "|---|---|---|---|"
plain="$tool $work/10mb.xml $work/plain.h"
alternate 1 "$plain" 2 "$tool --slaves $work/10mb.xml $work/option.h"
awk -v b="$(stat -c %s "$work/option.h")" -v t="$(median "$work/2.times")" -v p="$(median "$work/1.times")" \
  -v pb="$(stat -c %s "$work/plain.h")" 'BEGIN {
  printf "| plain | %.1f | %.3f | 1.00 |\n| --slaves | %.1f | %.3f | %.2f |\n", pb / 1048576, p, b / 1048576, t, t / p }'
if [ -n "${BENCH_BASE:-}" ]; then
  alternate 1 "$BENCH_BASE $work/10mb.xml $work/base.h" 2 "$plain"
  cmp -s "$work/base.h" "$work/plain.h" || echo "(the two programs' plain headers differ)"
  awk -v b="$(median "$work/1.times")" -v t="$(median "$work/2.times")" 'BEGIN {
    printf "| plain, BENCH_BASE | | %.3f | %.2f (this build / BENCH_BASE) |\n", b, t / b }'
fi

format_table
