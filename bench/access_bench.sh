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
# Usage: bench/access_bench.sh [variables per direction]   (default 4000)
set -eu
cd "$(dirname "$0")/.."
per_direction=${1:-4000}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPIDEFGEN_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j 2 >/dev/null
tool=$PWD/build-bench/pidefgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu=${BENCH_CPU:-$(taskset -cp $$ | grep -oE '[0-9]+$')}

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
