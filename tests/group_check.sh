#!/usr/bin/env bash
# Checks the groups section of --groups end to end: generates the
# self-contained header of tests/data/groups.xml, checks that every name of
# the section besides its macros and functions starts with ecat_pi_, and
# builds and runs group_check.c as C99, C11, C++11 and C++17 with gcc and
# clang under strict warnings, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and for a big-endian processor (s390x, under
# qemu), which must all pass the same checks.
#
# Usage: group_check.sh <pidefgen> <source dir>
set -eu
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "group_check: $*" >&2
  exit 1
}

# The fixture's two I/O modules make no group, and say so.
"$tool" --self-contained --groups "$source/tests/data/groups.xml" groups.h 2>warnings.txt || fail "pidefgen failed"
grep -q 'the 2 alike slaves from slave 13 "IO 1" make no group' warnings.txt || fail "no warning of the I/O modules"
cp "$source/tests/group_check.c" check.c
cp check.c check.cc

# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"

# Every name the section uses, besides its macros, its functions, the
# slaves section's direction macros and the language's, starts with ecat_pi_.
check_own_names groups groups.h 'ecat_pi_.*|ecat_[A-Za-z0-9_]+_[gs]et_(slave_)?(in|out)_[A-Za-z0-9_]+|ECAT_GROUPS?(_[A-Za-z0-9_]+)?|ECAT_SLAVE_(IN|OUT)|X|u?int(8|16|32|64)_t|size_t|bool|memcpy|static|inline|const|void|unsigned|char|return|if|sizeof|float|double|extern|C|ifdef|endif|define|__cplusplus'

write_alone groups.h
passes() { grep -qE '^[0-9]+ passed, 0 failed$' result.txt || fail "$1 $2: $(tail -n 3 result.txt)"; }
in_every_mode group_check passes
cp result.txt native.txt

in_other_builds group_check same_as_native
echo "group functions: $(tail -n 1 result.txt), the same on x86-64, under the sanitizers and on s390x"
