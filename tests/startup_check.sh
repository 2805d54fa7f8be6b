#!/usr/bin/env bash
# Checks the startup section of --startup end to end: generates the
# self-contained header of tests/data/startup.xml, checks that every name
# of the section besides its macros and function starts with ecat_pi_, and
# builds and runs startup_check.c as C99, C11, C++11 and C++17 with gcc and
# clang under strict warnings, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and for a big-endian processor (s390x, under
# qemu). Each must print tests/data/startup_check.txt.
#
# Usage: startup_check.sh <pidefgen> <source dir>
set -eu
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "startup_check: $*" >&2
  exit 1
}

"$tool" --strict --self-contained --names --startup "$source/tests/data/startup.xml" startup.h || fail "pidefgen failed"
cp "$source/tests/startup_check.c" check.c
cp check.c check.cc
expected=$source/tests/data/startup_check.txt

# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"

# Every name the section uses, besides its macros, its function, the slaves
# section's and the language's, starts with ecat_pi_.
check_own_names startup startup.h 'ecat_pi_.*|ecat_slave_startup|ECAT_(SM_[A-Z_]+|TRANSITION_[A-Z]+|SYNC_MANAGERS|PDOS|PDO_ENTRIES|COE_INIT_COMMANDS|DISTRIBUTED_CLOCKS|SLAVE_IN|SLAVE_OUT|SLAVE_COUNT)|ECAT_(IN|OUT)[0-9]+_ENTRY|ECAT_(IN|OUT)_[A-Za-z0-9_]+_ENTRY|X|u?int(8|16|32)_t|size_t|static|inline|const|void|unsigned|long|int|char|return|if|for|continue|typedef|struct|extern|C|ifdef|endif|define|undef|__cplusplus'

write_alone startup.h
prints_expected() { diff -u "$expected" result.txt || fail "$1 $2 prints other rows or calls"; }
in_every_mode startup_check prints_expected

in_other_builds startup_check prints_expected
echo "startup section: every row and call as expected on x86-64, under the sanitizers and on s390x"
