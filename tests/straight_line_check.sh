#!/usr/bin/env bash
# The access functions of values that are not byte-aligned compile to
# straight-line code: every getter and setter of tests/data/access.xml that
# goes through ecat_pi_get or ecat_pi_set, each in a function of its own,
# built with gcc and with clang at -O2, has no jump back to an earlier
# instruction in its object code. Exits 77 (skipped) without objdump.
#
# Usage: straight_line_check.sh <pidefgen> <source dir>
set -eu
tool=$1
source=$2
if ! command -v objdump >/dev/null; then
  echo "straight_line_check: skipped: objdump is missing (Debian: binutils)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "straight_line_check: $*" >&2
  exit 1
}

"$tool" --strict --access --bitoffs-origin=0 "$source/tests/data/access.xml" access.h || fail "pidefgen failed"
# One exported function per getter and setter of the bit routines.
{
  printf '#include <stdbool.h>\n#include <stdint.h>\ntypedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;\n'
  printf '#include "access.h"\n'
  awk '/^static inline .* ecat_[gs]et_(in|out)_/ { head = $0; body = ""; next }
       head != "" { body = body $0 }
       head != "" && /^}/ {
         split(head, words, " "); name = words[4]; sub(/\(.*/, "", name)
         if (head ~ / ecat_get_/ && body ~ /_pi_get\(/) {
           type = head; sub(/^static inline /, "", type); sub(/ ecat_get_.*/, "", type)
           printf "%s straight_%s(const void *image) { return %s(image); }\n", type, name, name }
         if (head ~ / ecat_set_/ && body ~ /_pi_set\(/) {
           type = head; sub(/.*_image, /, "", type); sub(/ [a-z_]+\) \{$/, "", type)
           printf "void straight_%s(void *image, %s value) { %s(image, value); }\n", name, type, name }
         head = "" }' access.h
} >functions.c
count=$(grep -c '^[a-z].* straight_' functions.c || true)
[ "$count" -ge 20 ] || fail "only $count functions of the bit routines in access.h"

for compiler in gcc clang; do
  $compiler -std=c99 -O2 -c functions.c -o functions.o || fail "$compiler does not compile the functions"
  # A jump whose target lies at or before the jump itself, within one of
  # the exported functions.
  objdump -d --no-show-raw-insn functions.o | awk '
    function hex(text,   value, i) {
      value = 0
      for (i = 1; i <= length(text); ++i) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return value
    }
    /^[0-9a-f]+ <straight_/ { name = $2; checked++ }
    /^ *[0-9a-f]+:\t(j[a-z]+|loop[a-z]*) +[0-9a-f]+ </ {
      at = $1; sub(/:$/, "", at)
      if (hex($3) <= hex(at)) { print name " jumps back: " $0; bad++ } }
    END { print checked " functions"; exit bad > 0 }' >"$compiler.txt" ||
    { cat "$compiler.txt"; fail "$compiler -O2 makes a loop of a bit routine"; }
  echo "$compiler -O2: $(tail -n 1 "$compiler.txt"), none jumps back"
done
