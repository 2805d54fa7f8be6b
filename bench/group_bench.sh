#!/usr/bin/env bash
# What --groups costs. First a control loop over the 24 drives of
# examples/robot.xml: each round reads every drive's 16-bit status word
# and 32-bit position and writes its control word, through the group's
# functions, and, as a programmer would write it without them, through a
# hand-written table of each value's byte offset and memcpy (a
# little-endian host); each program built with gcc and with clang at -O2,
# timed whole in alternation, and its instructions counted by callgrind.
# Then the run itself: --groups against --slaves --access on the
# benchmark's 10 MB document, whose 1,000 drives make one group. It only
# measures; it never fails because of a time.
#
# Usage: bench/group_bench.sh [runs]   (default 11)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-11}
# shellcheck source=bench/setup.sh
. bench/setup.sh

"$tool" --strict --self-contained --groups examples/robot.xml "$work/robot.h"
# The byte offsets the hand-written loop uses, from the header's lists.
offsets() {  # <list> <member name>
  grep -E "^  X\([0-9]+, \"Slave_[0-9]+ \[Drive \]\.$2\", " "$work/robot.h" | sed -n "/$1/!p" |
    sed -E 's/^  X\([0-9]+, "[^"]*", ([0-9]+), .*/\1/' | awk '{printf "%s%du", (NR > 1 ? ", " : ""), $1 / 8}'
}
status=$(offsets ECAT_OUTPUTS 'Inputs\.Status word')
position=$(offsets ECAT_OUTPUTS 'Inputs\.Position actual value')
control=$(offsets ECAT_INPUTS 'Outputs\.Control word')
[ "$(echo "$status" | tr ',' '\n' | wc -l)" = 24 ] || { echo "group_bench: not 24 drives in robot.h" >&2; exit 1; }

# Both loops: a byte of the input image changes each round, so that no
# round can be folded into the next, and the sum of what was read is
# printed, so that nothing is left out.
cat >"$work/loop.h" <<'C'
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "robot.h"
static unsigned char inputs[ECAT_IN_IMAGE_BYTES], outputs[ECAT_OUT_IMAGE_BYTES];
static void cycle(void);
int main(int argc, char **argv) {
  const long rounds = argc > 1 ? atol(argv[1]) : 1;
  uint64_t sum = 0;
  long r;
  for (r = 0; r < rounds; ++r) {
    inputs[r % ECAT_IN_IMAGE_BYTES] = (unsigned char)r;
    cycle();
    sum += outputs[r % ECAT_OUT_IMAGE_BYTES];
  }
  printf("%llu\n", (unsigned long long)sum);
  return 0;
}
C
cat >"$work/group.c" <<'C'
#include "loop.h"
static void cycle(void) {
  size_t i;
  for (i = 0; i < ECAT_GROUP_Slave_Drive_COUNT; ++i) {
    const uint16_t status = ecat_Slave_Drive_get_in_Inputs_Status_word(inputs, i);
    const int32_t position = ecat_Slave_Drive_get_in_Inputs_Position_actual_value(inputs, i);
    ecat_Slave_Drive_set_out_Outputs_Control_word(outputs, i, (uint16_t)(status ^ (uint16_t)position));
  }
}
C
cat >"$work/hand.c" <<C
#include "loop.h"
static const unsigned status_at[24] = {$status};
static const unsigned position_at[24] = {$position};
static const unsigned control_at[24] = {$control};
static void cycle(void) {
  size_t i;
  for (i = 0; i < 24; ++i) {
    uint16_t status, control;
    int32_t position;
    memcpy(&status, inputs + status_at[i], sizeof status);
    memcpy(&position, inputs + position_at[i], sizeof position);
    control = (uint16_t)(status ^ (uint16_t)position);
    memcpy(outputs + control_at[i], &control, sizeof control);
  }
}
C

rounds=20000000
echo "A control loop over 24 drives: $rounds rounds of reading two values and writing one of each drive; the median of $runs timed runs, alternating, on processor $cpu, and callgrind's instructions for 200,000 rounds."
echo
echo "| compiler | group functions, s | hand-written, s | ratio | group functions, instructions | hand-written, instructions | ratio |"
echo "|---|---|---|---|---|---|---|"
for compiler in gcc clang; do
  for variant in group hand; do
    $compiler -std=c99 -O2 -Wall -Wextra -Werror -I"$work" -o "$work/$variant" "$work/$variant.c"
  done
  [ "$("$work/group" 1000)" = "$("$work/hand" 1000)" ] || { echo "group_bench: the loops differ" >&2; exit 1; }
  alternate group "$work/group $rounds" hand "$work/hand $rounds"
  for variant in group hand; do
    valgrind --tool=callgrind --callgrind-out-file="$work/$variant.out" "$work/$variant" 200000 >/dev/null 2>"$work/$variant.log"
    grep -E '^summary:' "$work/$variant.out" | awk '{print $2}' >"$work/$variant.instructions"
  done
  awk -v c=$compiler -v g="$(median <"$work/group.times")" -v h="$(median <"$work/hand.times")" \
    -v gi="$(cat "$work/group.instructions")" -v hi="$(cat "$work/hand.instructions")" 'BEGIN {
    printf "| %s -O2 | %.3f | %.3f | %.2f | %d | %d | %.3f |\n", c, g, h, g / h, gi, hi, gi / hi }'
done

echo
build-bench/bench/make_config 10 10000 >"$work/10mb.xml"
echo "The run on the benchmark's 10 MB document (1,000 drives in one group): the median of $runs runs each, alternating, and callgrind's instructions."
echo
echo "| run | median s | instructions | vs --slaves --access |"
echo "|---|---|---|---|"
alternate base "$tool --slaves --access $work/10mb.xml $work/base.h" groups "$tool --groups $work/10mb.xml $work/groups.h"
for variant in base groups; do
  options="--slaves --access"
  [ $variant = groups ] && options=--groups
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file="$work/$variant.out" "$tool" $options "$work/10mb.xml" "$work/$variant.h" 2>/dev/null
  grep -E '^summary:' "$work/$variant.out" | awk '{print $2}' >"$work/$variant.instructions"
done
awk -v b="$(median <"$work/base.times")" -v g="$(median <"$work/groups.times")" -v bi="$(cat "$work/base.instructions")" \
  -v gi="$(cat "$work/groups.instructions")" 'BEGIN {
  printf "| --slaves --access | %.3f | %d | 1.00 |\n| --groups | %.3f | %d | %.3f (time %.2f) |\n", b, bi, g, gi, gi / bi, g / b }'

echo
# One group of many members: two alike slaves of 100,000 one-byte inputs
# each. A group writes one table per range its members lie in, found in
# one pass, so that the run grows with the members and not their square.
awk -v n=100000 'BEGIN {
  printf "<EtherCATConfig><Config>"
  for (s = 0; s < 2; s++)
    printf "<Slave><Info><Name>Dev %d</Name><VendorId>2</VendorId><ProductCode>16</ProductCode></Info>" \
      "<ProcessData><Recv><BitStart>%d</BitStart><BitLength>%d</BitLength></Recv></ProcessData></Slave>", s + 1, 208 + s * n * 8, n * 8
  printf "<ProcessImage><Inputs>"
  for (s = 0; s < 2; s++)
    for (i = 0; i < n; i++)
      printf "<Variable><Name>Dev %d.v%d</Name><DataType>USINT</DataType><BitSize>8</BitSize><BitOffs>%d</BitOffs></Variable>", s + 1, i, 208 + (s * n + i) * 8
  printf "</Inputs></ProcessImage></Config></EtherCATConfig>\n"
}' >"$work/members.xml"
"$tool" --strict --groups "$work/members.xml" "$work/members.h" && grep -q '^#define ECAT_GROUP_COUNT 1$' "$work/members.h" ||
  { echo "group_bench: the two slaves make no group" >&2; exit 1; }
echo "Two alike slaves of 100,000 members each, one group: the median of $runs runs each, alternating."
echo
echo "| run | median s | vs --slaves --access |"
echo "|---|---|---|"
alternate base "$tool --slaves --access $work/members.xml $work/base.h" groups "$tool --groups $work/members.xml $work/groups.h"
awk -v b="$(median <"$work/base.times")" -v g="$(median <"$work/groups.times")" 'BEGIN {
  printf "| --slaves --access | %.3f | 1.00 |\n| --groups | %.3f | %.2f |\n", b, g, g / b }'
