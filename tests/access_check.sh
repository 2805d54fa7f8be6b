#!/usr/bin/env bash
# Checks the access functions of --access end to end: generates the header
# of tests/data/access.xml, checks which variables have functions and that
# every other name of the section is the header's own, compiles the header
# with nothing before it but ECAT_OFF_LEN, and builds and runs
# access_check.c as C99, C11, C++11 and C++17 with gcc and clang under
# strict warnings, under AddressSanitizer and UndefinedBehaviorSanitizer,
# and for a big-endian processor (s390x, under qemu), which must give the
# same results; then access_edges.c in the same modes, on the images of
# tests/data/access_image*.xml.
#
# Usage: access_check.sh <pidefgen> <source dir>
set -eu
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "access_check: $*" >&2
  exit 1
}

"$tool" --strict --access --bitoffs-origin=0 "$source/tests/data/access.xml" access.h || fail "pidefgen failed"
cp "$source/tests/access_check.c" check.c
cp check.c check.cc

# Functions for every named variable of 1 to 64 bits, and none for 72 bits
# or without BitSize.
[ "$(grep -c '^static inline .* ecat_get_\(in\|out\)_' access.h)" = 30 ] || fail "not 30 getters"
[ "$(grep -c '^static inline void ecat_set_\(in\|out\)_' access.h)" = 30 ] || fail "not 30 setters"
grep -q 'ecat_[gs]et_in_In_\(Big\|No_size\)' access.h && fail "functions for a variable of 72 bits or without BitSize"

# shellcheck source=c_modes.sh
. "$source/tests/c_modes.sh"

# Every name the section uses, besides the functions, the image sizes, the
# language's and the standard headers', starts with ecat_pi_.
check_own_names access access.h 'ecat_pi_.*|ecat_[gs]et_(in|out)_.*|ecat_[gs]et_bits|ECAT_(IN|OUT)_IMAGE_BYTES|u?int(8|16|32|64)_t|memcpy|bool|static|inline|const|void|unsigned|char|return|if|for|while|sizeof|float|double|extern|C|ifdef|ifndef|endif|define|defined|else|__cplusplus|__BYTE_ORDER__|__ORDER_LITTLE_ENDIAN__|u'

write_alone access.h
in_every_mode access_check
tail -n 1 result.txt
cp result.txt native.txt

in_other_builds access_check same_as_native

# The edges, each on an input image of exactly its size: a size that rounds
# up (10 bytes), a value in the high half of 1 byte, and 60 bits of 8 bytes,
# in every mode above, under the sanitizers at -O0 and -O2, and on s390x.
cp "$source/tests/access_edges.c" edges.c
cp edges.c edges.cc
for size in 10 1 8; do
  "$tool" --strict --access --bitoffs-origin=0 "$source/tests/data/access_image$size.xml" edge.h ||
    fail "pidefgen failed on access_image$size.xml"
  for mode in "${modes[@]}"; do
    set -- $mode
    # shellcheck disable=SC2086
    $1 $2 $flags -O2 -DEDGE_IMAGE_$size -o edges "edges$3" || fail "$1 $2 does not compile access_edges for $size"
    ./edges >result.txt || { cat result.txt; fail "$1 $2: the edges of a $size-byte image fail"; }
  done
  for level in -O0 -O2; do
    clang -std=c11 $level -g -fsanitize=address,undefined -fno-sanitize-recover=all -DEDGE_IMAGE_$size \
      -o edges-sanitized edges.c || fail "no sanitizer build of access_edges"
    ./edges-sanitized >result.txt 2>sanitizer.txt ||
      { cat result.txt sanitizer.txt; fail "a sanitizer report on a $size-byte image at $level"; }
  done
  s390x-linux-gnu-gcc -std=c99 $flags -O2 -static -DEDGE_IMAGE_$size -o edges-s390x edges.c ||
    fail "s390x-linux-gnu-gcc does not compile access_edges"
  qemu-s390x ./edges-s390x >result.txt || { cat result.txt; fail "the edges of a $size-byte image fail on s390x"; }
done
echo "access functions: the same results on x86-64, under the sanitizers and on s390x; the edges hold"
