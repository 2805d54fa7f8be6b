#!/usr/bin/env bash
# What the access functions of --access cost: reads every input and writes
# every output of a generated configuration through the functions, and the
# byte-aligned 8-, 16-, 32- and 64-bit ones also with hand-written memcpy
# loads and stores (little-endian host), at -O2 with gcc and with clang.
# Prints a Markdown table of nanoseconds per access and the ratio of the
# functions to memcpy, the disassembly of one byte-aligned 32-bit getter,
# and what --access adds to the compile time of one file that includes the
# header. It only measures; it never fails because of a time.
#
# Then values off a byte boundary (12, 16, 32 and 64 bits, and single
# bits), each read or written through the functions and by hand-written
# shifts and masks of the same bits: two programs per row, each timed
# whole, alternating, at -O2 with gcc and clang; and the disassembly of
# four such functions.
#
# Usage: bench/access_bench.sh [variables per direction] [unaligned]
# (default 4000; with "unaligned", only the table of values off a byte
# boundary)
set -eu
cd "$(dirname "$0")/.."
per_direction=${1:-4000}
# shellcheck source=bench/setup.sh
. bench/setup.sh


# unaligned_table: one input and one output of each width at an offset off
# a byte boundary; for each, a program that reads (or writes) it 200
# million times through the function and one that does it with the shifts
# and masks a programmer would write, each run whole 7 times, alternating.
unaligned_table() {
  local dir=$work/unaligned
  mkdir -p "$dir"
  # name, DataType, BitSize, BitOffs (the first byte of each at 0, 4, 8, 16, 32)
  local variables="U12 UINT 12 4
U16 UINT 16 35
U32 UDINT 32 69
U64 ULINT 64 131
Bit BOOL 1 262"
  {
    echo '<EtherCATConfig><Config><ProcessImage>'
    for kind in Inputs Outputs; do
      echo "<$kind>"
      echo "$variables" | while read -r name type size at; do
        printf '<Variable><Name>%s</Name><DataType>%s</DataType><BitSize>%d</BitSize><BitOffs>%d</BitOffs></Variable>\n' \
          "$name" "$type" "$size" "$at"
      done
      echo "</$kind>"
    done
    echo '</ProcessImage></Config></EtherCATConfig>'
  } >"$dir/net.xml"
  "$tool" --strict --access --bitoffs-origin=0 "$dir/net.xml" "$dir/network.h"
  # The hand-written reads and writes, p the value's first byte and v the
  # value to write.
  local -A hand_get hand_set
  hand_get[U12]='(uint16_t)((p[0] >> 4 | (unsigned)p[1] << 4) & 0xfffu)'
  hand_get[U16]='(uint16_t)(p[0] >> 3 | (unsigned)p[1] << 5 | (unsigned)p[2] << 13)'
  hand_get[U32]='(uint32_t)(p[0] >> 5 | (uint32_t)p[1] << 3 | (uint32_t)p[2] << 11 | (uint32_t)p[3] << 19 | (uint32_t)p[4] << 27)'
  hand_get[U64]='((uint64_t)p[0] >> 3 | (uint64_t)p[1] << 5 | (uint64_t)p[2] << 13 | (uint64_t)p[3] << 21 | (uint64_t)p[4] << 29 | (uint64_t)p[5] << 37 | (uint64_t)p[6] << 45 | (uint64_t)p[7] << 53 | (uint64_t)p[8] << 61)'
  hand_get[Bit]='(uint8_t)(p[0] >> 6 & 1u)'
  hand_set[U12]='p[0] = (unsigned char)((p[0] & 0x0fu) | (v << 4 & 0xf0u)); p[1] = (unsigned char)(v >> 4);'
  hand_set[U16]='p[0] = (unsigned char)((p[0] & 0x07u) | (v << 3 & 0xf8u)); p[1] = (unsigned char)(v >> 5); p[2] = (unsigned char)((p[2] & 0xf8u) | (v >> 13 & 0x07u));'
  hand_set[U32]='p[0] = (unsigned char)((p[0] & 0x1fu) | (v << 5 & 0xe0u)); p[1] = (unsigned char)(v >> 3); p[2] = (unsigned char)(v >> 11); p[3] = (unsigned char)(v >> 19); p[4] = (unsigned char)((p[4] & 0xe0u) | (v >> 27 & 0x1fu));'
  hand_set[U64]='p[0] = (unsigned char)((p[0] & 0x07u) | (v << 3 & 0xf8u)); p[1] = (unsigned char)(v >> 5); p[2] = (unsigned char)(v >> 13); p[3] = (unsigned char)(v >> 21); p[4] = (unsigned char)(v >> 29); p[5] = (unsigned char)(v >> 37); p[6] = (unsigned char)(v >> 45); p[7] = (unsigned char)(v >> 53); p[8] = (unsigned char)((p[8] & 0xf8u) | (v >> 61 & 0x07u));'
  hand_set[Bit]='p[0] = (unsigned char)((p[0] & 0xbfu) | (v & 1u) << 6);'
  local -A type first_byte
  type=([U12]=uint16_t [U16]=uint16_t [U32]=uint32_t [U64]=uint64_t [Bit]=bool)
  first_byte=([U12]=0 [U16]=4 [U32]=8 [U64]=16 [Bit]=32)
  echo
  echo "Values off a byte boundary: 200 million reads or writes of one value per program, a byte of the image beside the values changed between them; each program timed whole, 11 runs alternating with its hand-written twin, on processor $cpu; the ratio of the fastest runs. Beside it the ratio of the instructions that callgrind counts in 2 million rounds, which no other load on the machine changes."
  echo
  echo "| value | access | gcc -O2, time | gcc -O2, instructions | clang -O2, time | clang -O2, instructions |"
  echo "|---|---|---|---|---|---|"
  local name compiler access variant row rounds
  for name in U12 U16 U32 U64 Bit; do
    for access in get set; do
      row="| $name (${type[$name]}) | $access |"
      for compiler in gcc clang; do
        for variant in functions hand; do
          {
            printf '#include <stdbool.h>\n#include <stdint.h>\n#include <stdio.h>\n'
            printf 'typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;\n#include "network.h"\n'
            printf 'static unsigned char image[48];\nint main(void) {\n  uint64_t sum = 0;\n'
            printf '  for (uint64_t i = 0; i < ROUNDS; ++i) {\n    image[40u + (i & 7u)] += 1u;\n    __asm__ volatile("" ::: "memory");\n'
            if [ $access = get ]; then
              if [ $variant = functions ]; then printf '    sum += ecat_get_in_%s(image);\n' "$name"
              else printf '    { const unsigned char *p = image + %d; sum += %s; }\n' "${first_byte[$name]}" "${hand_get[$name]}"; fi
            else
              if [ $variant = functions ]; then printf '    ecat_set_out_%s(image, (%s)i);\n' "$name" "${type[$name]}"
              else printf '    { unsigned char *p = image + %d; const uint64_t v = (uint64_t)(%s)i; %s }\n' "${first_byte[$name]}" "${type[$name]}" "${hand_set[$name]}"; fi
            fi
            printf '  }\n  for (unsigned k = 0; k < sizeof image; ++k) sum += image[k];\n'
            printf '  printf("%%llu\\n", (unsigned long long)sum);\n  return 0;\n}\n'
          } >"$dir/$variant.c"
          for rounds in 200000000 2000000; do
            (cd "$dir" && $compiler -std=c11 -O2 -Wno-unused-variable -DROUNDS=${rounds}u -o "$variant.$rounds" "$variant.c")
          done
        done
        [ "$("$dir/functions.200000000")" = "$("$dir/hand.200000000")" ] ||
          { echo "the hand-written $access of $name differs" >&2; exit 1; }
        : >"$dir/functions.times"
        : >"$dir/hand.times"
        for _ in $(seq 1 11); do
          for variant in functions hand; do
            hyperfine -N -w 0 -r 1 --export-csv "$dir/round.csv" "taskset -c $cpu $dir/$variant.200000000" >/dev/null 2>&1
            awk -F, 'NR==2{print $4}' "$dir/round.csv" >>"$dir/$variant.times"
          done
        done
        for variant in functions hand; do
          valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dir/$variant.2000000" 2>&1 >/dev/null |
            awk '/Collected/ {print $NF}' >"$dir/$variant.count"
        done
        # The fastest of each: this machine's slow stretches only ever add.
        row="$row $(awk -v f="$(sort -g "$dir/functions.times" | head -n 1)" -v h="$(sort -g "$dir/hand.times" | head -n 1)" 'BEGIN { printf "%.2f", f / h }') |"
        row="$row $(awk -v f="$(cat "$dir/functions.count")" -v h="$(cat "$dir/hand.count")" 'BEGIN { printf "%.2f", f / h }') |"
      done
      echo "$row"
    done
  done
  # What the functions compile to: four of them.
  printf '#include <stdbool.h>\n#include <stdint.h>\ntypedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;\n#include "network.h"\n' >"$dir/four.c"
  printf 'uint16_t get_12_at_bit_4(const void *image) { return ecat_get_in_U12(image); }\n' >>"$dir/four.c"
  printf 'uint32_t get_32_at_bit_5(const void *image) { return ecat_get_in_U32(image); }\n' >>"$dir/four.c"
  printf 'void set_1_at_bit_6(void *image, bool value) { ecat_set_out_Bit(image, value); }\n' >>"$dir/four.c"
  printf 'uint64_t get_64_at_bit_3(const void *image) { return ecat_get_in_U64(image); }\n' >>"$dir/four.c"
  for compiler in gcc clang; do
    echo
    echo "$compiler -O2:"
    echo '```'
    (cd "$dir" && $compiler -std=c11 -O2 -c four.c -o four.o && objdump -d --no-show-raw-insn four.o |
      sed -n '/<get_12_at_bit_4>:/,$p' | grep -vE '^\s*[0-9a-f]+:\s+(nop|xchg|data16|cs nop)' | sed '/^$/d')
    echo '```'
  done
}
if [ "${2:-}" = unaligned ]; then
  unaligned_table
  exit 0
fi

# A process image of byte-aligned USINT, UINT, UDINT and ULINT, BOOL bits,
# and UINT and UDINT that start 3 bits into a byte, in turn.
section() {
  local kind=$1 bit=0 i
  echo "<$kind>"
  for ((i = 0; i < per_direction; ++i)); do
    case $((i % 7)) in
      0) type=USINT size=8 at=$(((bit + 7) / 8 * 8)) ;;
      1) type=UINT size=16 at=$(((bit + 7) / 8 * 8)) ;;
      2) type=UDINT size=32 at=$(((bit + 7) / 8 * 8)) ;;
      3) type=ULINT size=64 at=$(((bit + 7) / 8 * 8)) ;;
      4) type=BOOL size=1 at=$bit ;;
      5) type=UINT size=16 at=$(((bit + 7) / 8 * 8 + 3)) ;;
      6) type=UDINT size=32 at=$(((bit + 7) / 8 * 8 + 3)) ;;
    esac
    printf '<Variable><Name>Device %d.%s %d</Name><DataType>%s</DataType><BitSize>%d</BitSize><BitOffs>%d</BitOffs></Variable>\n' \
      $((i / 8)) "$kind" "$i" "$type" "$size" "$at"
    bit=$((at + size))
  done
  echo "</$kind>"
}
{
  echo '<EtherCATConfig><Config><ProcessImage>'
  section Inputs
  section Outputs
  echo '</ProcessImage></Config></EtherCATConfig>'
} >"$work/net.xml"
"$tool" --strict --access --bitoffs-origin=0 "$work/net.xml" "$work/network.h"

# The benchmark program: one function per way of access, generated from
# the header's getters and setters, which name how each reads its bytes.
awk -v per="$per_direction" '
  /^static inline .* ecat_get_in_/ { name = $4; sub(/\(.*/, "", name); type = $3; getline body
    if (body ~ /_load(8|16|32|64)\(/) { match(body, /\+ [0-9]+\)/); byte = substr(body, RSTART + 2, RLENGTH - 3)
      aligned_get = aligned_get "  s += " name "(in);\n"
      memcpy_get = memcpy_get "  { " type " v; memcpy(&v, in + " byte ", sizeof v); s += v; }\n"; na++ }
    else if (type == "uint8_t" && body ~ /, 1u\)/) { bit_get = bit_get "  s += " name "(in);\n"; nb++ }
    else { unaligned_get = unaligned_get "  s += " name "(in);\n"; nu++ } }
  /^static inline void ecat_set_out_/ { name = $4; sub(/\(.*/, "", name); split($0, p, "image, "); type = p[2]; sub(/ .*/, "", type); getline body
    value = (type == "bool") ? "(v & 1) != 0" : "(" type ")v"
    if (body ~ /_store(8|16|32|64)\(/) { match(body, /\+ [0-9]+,/); byte = substr(body, RSTART + 2, RLENGTH - 3)
      aligned_set = aligned_set "  " name "(out, " value "); ++v;\n"
      memcpy_set = memcpy_set "  { " type " w = " value "; memcpy(out + " byte ", &w, sizeof w); } ++v;\n"; ma++ }
    else if (type == "bool") { bit_set = bit_set "  " name "(out, " value "); ++v;\n"; mb++ }
    else { unaligned_set = unaligned_set "  " name "(out, " value "); ++v;\n"; mu++ } }
  END {
    print "#include <stdint.h>\n#include <stdio.h>\n#include <string.h>\n#include <time.h>"
    print "typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;"
    print "#pragma GCC diagnostic ignored \"-Wunused-variable\"\n#include \"network.h\""
    print "#define READER(f, body) __attribute__((noinline)) static uint64_t f(const unsigned char *in) { uint64_t s = 0;\\\n body return s; }"
    print "#define WRITER(f, body) __attribute__((noinline)) static void f(unsigned char *out, uint64_t v) { body }"
    printf "READER(get_functions, %s)\nREADER(get_memcpy, %s)\nREADER(get_unaligned, %s)\nREADER(get_bits, %s)\n", \
      aligned_get, memcpy_get, unaligned_get, bit_get
    printf "WRITER(set_functions, %s)\nWRITER(set_memcpy, %s)\nWRITER(set_unaligned, %s)\nWRITER(set_bits, %s)\n", \
      aligned_set, memcpy_set, unaligned_set, bit_set
    printf "static const int counts[8] = {%d, %d, %d, %d, %d, %d, %d, %d};\n", na, na, nu, nb, ma, ma, mu, mb
  }' "$work/network.h" | sed 's/\\n/\n/g' >"$work/bench.c"
cat >>"$work/bench.c" <<'C'
static unsigned char in[ECAT_IN_IMAGE_BYTES], out[ECAT_OUT_IMAGE_BYTES];
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec * 1e-9; }
typedef uint64_t (*reader)(const unsigned char *);
typedef void (*writer)(unsigned char *, uint64_t);
/* The median of 7 timings of enough calls to last about 20 ms each. */
static double nanoseconds(reader r, writer w, int count) {
  double best[7];
  uint64_t sink = 0;
  int rounds = 1, k, i;
  for (;;) {
    double start = now();
    for (i = 0; i < rounds; ++i) { if (r) sink += r(in); else w(out, (uint64_t)i); in[i % sizeof in] ^= 1; __asm__ volatile("" ::: "memory"); }
    if (now() - start > 0.02) break;
    rounds *= 2;
  }
  for (k = 0; k < 7; ++k) {
    double start = now();
    for (i = 0; i < rounds; ++i) { if (r) sink += r(in); else w(out, (uint64_t)i); in[i % sizeof in] ^= 1; __asm__ volatile("" ::: "memory"); }
    best[k] = (now() - start) * 1e9 / rounds / count;
  }
  for (k = 1; k < 7; ++k) { double v = best[k]; int j = k - 1; while (j >= 0 && best[j] > v) { best[j + 1] = best[j]; --j; } best[j + 1] = v; }
  if (sink == 42) printf(" ");
  return best[3];
}
int main(int argc, char **argv) {
  double f = nanoseconds(get_functions, 0, counts[0]), m = nanoseconds(get_memcpy, 0, counts[1]);
  double sf = nanoseconds(0, set_functions, counts[4]), sm = nanoseconds(0, set_memcpy, counts[5]);
  printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", argc > 1 ? argv[1] : "?",
         f, m, f / m, nanoseconds(get_unaligned, 0, counts[2]), nanoseconds(get_bits, 0, counts[3]),
         sf, sm, sf / sm, nanoseconds(0, set_unaligned, counts[6]), nanoseconds(0, set_bits, counts[7]));
  return 0;
}
C
echo "Inputs and outputs: $per_direction each (byte-aligned 8-, 16-, 32- and 64-bit variables, BOOL bits, and 16- and 32-bit variables 3 bits into a byte, in turn); medians of 7 timings, on processor $cpu; nanoseconds per access."
echo
echo "| compiler | get, functions | get, memcpy | ratio | get, unaligned | get, bit | set, functions | set, memcpy | ratio | set, unaligned | set, bit |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for compiler in gcc clang; do
  (cd "$work" && $compiler -std=c11 -D_POSIX_C_SOURCE=199309L -O2 -o bench bench.c)
  taskset -c "$cpu" "$work/bench" "$compiler -O2"
done

# The byte-aligned getter of a 32-bit variable, as each compiler makes it.
getter=$(grep -m1 -oE 'ecat_get_in_[A-Za-z0-9_]+' <(grep -B1 '_load32(' "$work/network.h" | grep '^static inline'))
printf '#include "network.h"\nuint32_t read_one(const void *image) { return %s(image); }\n' "$getter" >"$work/one.c"
sed -i '1i typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;' "$work/one.c"
for compiler in gcc clang; do
  echo
  echo "$compiler -O2, $getter:"
  echo '```'
  (cd "$work" && $compiler -std=c11 -O2 -Wno-unused-variable -c one.c -o one.o && objdump -d --no-show-raw-insn one.o |
    sed -n '/<read_one>:/,/^$/p' | sed '/^$/d')
  echo '```'
done

# What --access adds to compiling one file that includes the header: a
# header of 400 variables and one of this size, with and without it.
compile_time() {  # <header> -> median seconds of 5 compiles at -O2
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %e gcc -std=c11 -O2 -Wno-unused-variable -c "$work/use.c" -include "$1" -o /dev/null 2>&1 | tail -n 1
  done | sort -g | sed -n 3p
}
printf 'typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;\n' >"$work/prelude.h"
echo 'int main(void) { return 0; }' >"$work/use.c"
echo
echo "| variables | header MB, --names | compile s, --names | header MB, --access | compile s, --access |"
echo "|---|---|---|---|---|"
for doc in small large; do
  if [ $doc = small ]; then
    # Counted from the process image, as the image above.
    origin=--bitoffs-origin=0
    { echo '<EtherCATConfig><Config><ProcessImage>'; per_direction=200; section Inputs; section Outputs
      echo '</ProcessImage></Config></EtherCATConfig>'; } >"$work/$doc.xml"
  else
    origin=--bitoffs-origin=208
    build-bench/bench/make_config 100 100000 >"$work/$doc.xml"
  fi
  "$tool" --strict $origin --names "$work/$doc.xml" "$work/$doc-names.h"
  "$tool" --strict $origin --access "$work/$doc.xml" "$work/$doc-access.h"
  for variant in names access; do cat "$work/prelude.h" "$work/$doc-$variant.h" >"$work/$doc-$variant-all.h"; done
  listed=$(grep -cE '^#define ECAT_(IN|OUT)[0-9]+ ' "$work/$doc-names.h")
  printf '| %d | %.1f | %s | %.1f | %s |\n' "$listed" \
    "$(echo "$(stat -c %s "$work/$doc-names.h") / 1048576" | bc -l)" "$(compile_time "$work/$doc-names-all.h")" \
    "$(echo "$(stat -c %s "$work/$doc-access.h") / 1048576" | bc -l)" "$(compile_time "$work/$doc-access-all.h")"
done

unaligned_table
