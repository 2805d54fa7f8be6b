#!/usr/bin/env bash
# Checks the slaves section of --slaves end to end: generates the header of
# tests/data/slaves.xml, checks that every name of the section besides the
# documented ones starts with ecat_pi_, compiles the header with nothing
# before it but ECAT_OFF_LEN, and builds and runs slave_check.c as C99,
# C11, C++11 and C++17 with gcc and clang under strict warnings, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and for a big-endian
# processor (s390x, under qemu). Each must print tests/data/slave_check.txt.
#
# Usage: slave_check.sh <pidefgen> <source dir>
set -eu
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "slave_check: $*" >&2
  exit 1
}

"$tool" --strict --names --slaves "$source/tests/data/slaves.xml" slaves.h || fail "pidefgen failed"
cp "$source/tests/slave_check.c" check.c
cp check.c check.cc
expected=$source/tests/data/slave_check.txt

# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"

# Every name the section uses, besides its macros and functions, the
# language's and the standard header's, starts with ecat_pi_.
check_own_names slaves slaves.h 'ecat_pi_.*|ecat_slave_(check|at_position|name|field)|ecat_bus_check|ECAT_SLAVE(S|_COUNT|_RANGES|_IN|_OUT|_MISSING|_HAS_[A-Z_]+|[0-9]+(_IN_OL|_OUT_OL)?|_[A-Za-z0-9_]+_INDEX)|ECAT_(IN|OUT)[0-9]+_SLAVE(_OL)?|ECAT_REVISION_[A-Z_]+|X|uint32_t|static|inline|const|void|unsigned|long|int|char|return|if|else|for|while|continue|typedef|struct|extern|C|ifdef|endif|define|undef|__cplusplus'

write_alone slaves.h
# The same slaves, rows and results in every mode.
prints_expected() { diff -u "$expected" result.txt || fail "$1 $2 prints other slaves"; }
in_every_mode slave_check prints_expected

in_other_builds slave_check prints_expected
echo "slave functions: $(tail -n 1 result.txt), the same on x86-64, under the sanitizers and on s390x"
