#!/usr/bin/env bash
# What --startup costs. First the build: a file that includes the
# --startup --access header of a generated configuration of 24 drives, each
# with its sync managers, PDOs and CoE start-up commands, compiled by gcc
# -O2, against the same file with the --slaves --access header; both timed
# whole in alternation. Then the run: --startup against a plain run on the
# benchmark's 10 MB document, whose every drive has PDOs and CoE commands,
# with callgrind's instructions beside; and, with BENCH_BASE=<another build
# of pidefgen>, a plain run against that program's plain run, which shows
# that a plain run passes the start-up elements over as fast as before. It
# only measures; it never fails because of a time.
#
# Usage: bench/startup_bench.sh [runs]   (default 11)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-11}
# shellcheck source=bench/setup.sh
. bench/setup.sh

# The 24 drives: 120 input and 120 output variables, five each per drive.
build-bench/bench/make_config 0 240 >"$work/drives.xml"
"$tool" --strict --self-contained --startup --access "$work/drives.xml" "$work/startup.h"
"$tool" --strict --self-contained --slaves --access "$work/drives.xml" "$work/slaves.h"
[ "$(grep -c '^#define ECAT_SLAVE[0-9]* "' "$work/slaves.h")" = 24 ] || { echo "startup_bench: not 24 drives" >&2; exit 1; }
for variant in startup slaves; do
  printf '#include "%s.h"\nint use(void) { return (int)ECAT_SLAVE_COUNT; }\n' $variant >"$work/$variant.c"
done
echo "Compiling a file that includes the header of 24 generated drives (gcc -O2 -c): the median of $runs runs each, alternating."
echo
echo "| header | bytes | median s | vs --slaves --access |"
echo "|---|---|---|---|"
alternate startup "gcc -O2 -c -o $work/startup.o $work/startup.c" slaves "gcc -O2 -c -o $work/slaves.o $work/slaves.c"
awk -v s="$(median <"$work/startup.times")" -v b="$(median <"$work/slaves.times")" \
  -v sb="$(stat -c %s "$work/startup.h")" -v bb="$(stat -c %s "$work/slaves.h")" 'BEGIN {
  printf "| --slaves --access | %d | %.3f | 1.00 |\n| --startup --access | %d | %.3f | %.2f |\n", bb, b, sb, s, s / b }'

echo
build-bench/bench/make_config 10 10000 >"$work/10mb.xml"
"$tool" --strict --startup "$work/10mb.xml" "$work/check.h" ||
  { echo "startup_bench: --startup warns on the 10 MB document" >&2; exit 1; }
echo "The run on the benchmark's 10 MB document: the median of $runs runs each, alternating, and callgrind's instructions."
echo
echo "| run | median s | instructions | vs plain |"
echo "|---|---|---|---|"
alternate plain "$tool $work/10mb.xml $work/plain.h" startup "$tool --startup $work/10mb.xml $work/option.h"
for variant in plain startup; do
  options=
  [ $variant = startup ] && options=--startup
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file="$work/$variant.out" "$tool" $options "$work/10mb.xml" "$work/$variant.h" 2>/dev/null
  grep -E '^summary:' "$work/$variant.out" | awk '{print $2}' >"$work/$variant.instructions"
done
awk -v p="$(median <"$work/plain.times")" -v s="$(median <"$work/startup.times")" \
  -v pi="$(cat "$work/plain.instructions")" -v si="$(cat "$work/startup.instructions")" 'BEGIN {
  printf "| plain | %.3f | %d | 1.00 |\n| --startup | %.3f | %d | %.3f (time %.2f) |\n", p, pi, s, si, si / pi, s / p }'
if [ -n "${BENCH_BASE:-}" ]; then
  alternate base "$BENCH_BASE $work/10mb.xml $work/base.h" plain "$tool $work/10mb.xml $work/plain.h"
  cmp -s "$work/base.h" "$work/plain.h" || echo "(the two programs' plain headers differ)"
  valgrind --tool=callgrind --callgrind-out-file="$work/base.out" "$BENCH_BASE" "$work/10mb.xml" "$work/base.h" 2>/dev/null
  awk -v b="$(median <"$work/base.times")" -v p="$(median <"$work/plain.times")" \
    -v bi="$(grep -E '^summary:' "$work/base.out" | awk '{print $2}')" -v pi="$(cat "$work/plain.instructions")" 'BEGIN {
    printf "| plain, BENCH_BASE | %.3f | %d | %.3f (this build / BENCH_BASE; time %.2f) |\n", b, bi, pi / bi, p / b }'
fi
