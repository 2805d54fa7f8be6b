#!/usr/bin/env bash
# Checks that a --self-contained header, with every section, compiles with
# nothing before it and no pragma around it, without a single warning under
# the strictest flags, as C99, C11, C++11 and C++17 with gcc and clang: on
# the example, on configurations whose names collide or are hostile, on the
# benchmark's generated configurations of real size, and as two headers of
# two prefixes in one file.
#
# Usage: self_contained_check.sh <pidefgen> <source dir> <make_config>
set -eu
tool=$1
source=$2
make_config=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "self_contained_check: $*" >&2
  exit 1
}
# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"

# compile_alone <file stem>: stem.c and stem.cc in every mode, as objects.
compile_alone() {
  local mode compiler standard suffix
  cp "$1.c" "$1.cc"
  for mode in "${modes[@]}"; do
    read -r compiler standard suffix <<<"$mode"
    # shellcheck disable=SC2086
    $compiler $standard $flags -c -o "$1.o" "$1$suffix" 2>"$1.log" ||
      { cat "$1.log"; fail "$compiler $standard does not compile $1 cleanly"; }
  done
}

"$make_config" 1 1000 >bench1.xml
"$make_config" 10 10000 >bench10.xml
for config in "$source/examples/network.xml" "$source/tests/data/names.xml" "$source/tests/data/slaves.xml" \
  "$source/tests/data/hostile_names.xml" bench1.xml bench10.xml; do
  name=$(basename "$config" .xml)
  # Warnings are beside the point here: names.xml collides on purpose.
  "$tool" --self-contained --access --slaves "$config" "$name.h" 2>/dev/null || fail "pidefgen failed on $config"
  grep -q ECAT_OFF_LEN "$name.h" && fail "$name.h still needs ECAT_OFF_LEN"
  grep -qx '#ifndef ECAT_PROCESS_IMAGE_H' "$name.h" || fail "$name.h has another guard"
  printf '#include "%s"\nint count_of_inputs(void);\nint count_of_inputs(void) { return ECAT_IN_COUNT; }\n' \
    "$name.h" >"alone_$name.c"
  compile_alone "alone_$name"
done

# Two networks in one file: the example and the colliding names, with two
# prefixes. Nothing is defined before them and nothing silenced.
"$tool" --self-contained --access --slaves --prefix=line1 "$source/examples/network.xml" line1.h
"$tool" --self-contained --access --slaves --prefix=line2 "$source/tests/data/names.xml" line2.h 2>/dev/null
cat >two.c <<'C'
#include "line1.h"
#include "line2.h"
unsigned two_lines(const unsigned char *first, const unsigned char *second);
unsigned two_lines(const unsigned char *first, const unsigned char *second) {
  static const int status[2] = LINE1_IN_Servo_Drive_Status_word_OL;
  return (unsigned)status[0] + line1_get_in_Servo_Drive_Status_word(first) +
         line2_get_in_Axis_2_Status_word(second) + (unsigned)LINE1_SLAVE_COUNT + (unsigned)LINE2_OUT_COUNT;
}
C
compile_alone two
echo "self-contained headers: no warning in ${#modes[@]} modes, alone and two in one file"
