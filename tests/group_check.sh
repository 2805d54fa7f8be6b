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

# Every name the section uses, besides its macros, its functions, the
# slaves section's direction macros and the language's, starts with ecat_pi_.
sed -n '/^\/\*groups:/,$p' groups.h | grep -v '^#include' |
  perl -0pe 's{/\*.*?\*/}{}gs; s{"(\\.|[^"\\])*"}{}g; s{\b[0-9][0-9A-Za-z]*}{}g' |
  grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u |
  grep -vE '^(ecat_pi_.*|ecat_[A-Za-z0-9_]+_[gs]et_(slave_)?(in|out)_[A-Za-z0-9_]+|ECAT_GROUPS?(_[A-Za-z0-9_]+)?|ECAT_SLAVE_(IN|OUT)|X|u?int(8|16|32|64)_t|size_t|bool|memcpy|static|inline|const|void|unsigned|char|return|if|sizeof|float|double|extern|C|ifdef|endif|define|__cplusplus)$' \
    >stray.txt || true
[ -s stray.txt ] && fail "names that are not the header's own: $(tr '\n' ' ' <stray.txt)"

# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"
write_alone groups.h
passes() { grep -qE '^[0-9]+ passed, 0 failed$' result.txt || fail "$1 $2: $(tail -n 3 result.txt)"; }
in_every_mode group_check passes
cp result.txt native.txt

clang -std=c11 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -o sanitized check.c ||
  fail "no sanitizer build"
./sanitized >result.txt 2>sanitizer.txt || { cat result.txt sanitizer.txt; fail "a sanitizer report"; }
cmp -s result.txt native.txt || fail "the sanitized build gives other results"

command -v s390x-linux-gnu-gcc >/dev/null && command -v qemu-s390x >/dev/null ||
  fail "s390x-linux-gnu-gcc and qemu-s390x are needed (scripts/install-deps.sh test)"
# shellcheck disable=SC2086
s390x-linux-gnu-gcc -std=c99 $flags -O2 -static -o check-s390x check.c || fail "s390x-linux-gnu-gcc does not compile it"
qemu-s390x ./check-s390x >result.txt || { cat result.txt; fail "the group functions give other results on s390x"; }
cmp -s result.txt native.txt || fail "s390x gives other results"
echo "group functions: $(tail -n 1 result.txt), the same on x86-64, under the sanitizers and on s390x"
