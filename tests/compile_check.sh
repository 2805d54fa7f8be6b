#!/usr/bin/env bash
# Compiles a generated header as C (c99, c11) and C++ (c++11, c++17) inside a
# program that checks, at run time, every name, offset and length against
# an expectation file written independently of the tool. Then compiles a
# program that uses a single variable, with the header included the
# documented way, with gcc and clang as C and C++ and -Werror.
#
# Usage: compile_check.sh <expectation_to_c> <header.h> <expectations>
# The expectation format is described in expectation_to_c.cc. A header that
# lists more entries than expected fails too.
#
# A self-contained header, which never names ECAT_OFF_LEN, is checked
# through its macros alone, under -Wpedantic too, and used with nothing
# before it and no pragma.
set -u
generator=$1
header=$(realpath "$2")
expectations=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

self_contained=
grep -q ECAT_OFF_LEN "$header" || self_contained=self-contained
# shellcheck disable=SC2086
"$generator" "$expectations" "$header" $self_contained >"$work/check.c" || exit 1
cp "$work/check.c" "$work/check.cc"

status=0
# The check program's own pairs may have an empty length.
flags="-Wall -Wextra -Werror -Wno-missing-field-initializers${self_contained:+ -Wpedantic}"
for mode in "gcc -std=c99 check.c" "gcc -std=c11 check.c" "g++ -std=c++11 check.cc" "g++ -std=c++17 check.cc"; do
  # shellcheck disable=SC2086
  set -- $mode
  if ! (cd "$work" && $1 $2 $flags -o check "$3") >"$work/log" 2>&1; then
    echo "compile_check: $mode does not compile $header:" >&2
    head -20 "$work/log" >&2
    status=1
    continue
  fi
  if ! "$work/check" >"$work/log" 2>&1; then
    echo "compile_check: $mode: $header does not hold what was expected:" >&2
    head -20 "$work/log" >&2
    status=1
  fi
done
cp "$header" "$work/pi.h"
one_flags="-Wall -Wextra -Werror"
if [ -n "$self_contained" ]; then
  cp "$(dirname "$0")/use_one_variable_self_contained.c" "$work/one.c"
  one_flags="$one_flags -Wpedantic"
else
  cp "$(dirname "$0")/use_one_variable.c" "$work/one.c"
fi
cp "$work/one.c" "$work/one.cc"
for mode in "gcc -std=c11 one.c" "clang -std=c11 one.c" "g++ -std=c++17 one.cc" "clang++ -std=c++17 one.cc"; do
  # shellcheck disable=SC2086
  set -- $mode
  # shellcheck disable=SC2086
  if ! (cd "$work" && $1 $2 $one_flags -o one "$3") >"$work/log" 2>&1; then
    echo "compile_check: $mode does not compile one variable of $header cleanly:" >&2
    head -20 "$work/log" >&2
    status=1
  fi
done
exit $status
