# Sourced by the checks of a generated header's sections (access_check.sh,
# slave_check.sh, group_check.sh, startup_check.sh), which define fail():
# the compilers, standards and flags that the functions are checked in; a
# file that includes the header with nothing before it but ECAT_OFF_LEN,
# as the documentation says, under the pragmas that cover the numbered
# objects; the check of the names a section uses; and the builds besides
# the native ones.
flags="-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Werror"
modes=("gcc -std=c99 .c" "gcc -std=c11 .c" "g++ -std=c++11 .cc" "g++ -std=c++17 .cc"
  "clang -std=c99 .c" "clang -std=c11 .c" "clang++ -std=c++11 .cc" "clang++ -std=c++17 .cc")

# write_alone <header>: alone.c and alone.cc, which include it.
write_alone() {
  printf '%s\n' 'typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;' \
    '#pragma GCC diagnostic push' '#pragma GCC diagnostic ignored "-Wunused-variable"' \
    '#pragma GCC diagnostic ignored "-Wmissing-field-initializers"' "#include \"$1\"" \
    '#pragma GCC diagnostic pop' >alone.c
  cp alone.c alone.cc
}

# in_every_mode <what> [<verify>...]: in each mode, compiles alone.c or
# .cc and check.c or .cc, runs ./check into result.txt, which must succeed,
# and then runs the verify command, if given, with the compiler and the
# standard after its own arguments.
in_every_mode() {
  local what=$1 mode compiler standard suffix
  shift
  for mode in "${modes[@]}"; do
    read -r compiler standard suffix <<<"$mode"
    # shellcheck disable=SC2086
    $compiler $standard $flags -c -o alone.o "alone$suffix" || fail "$compiler $standard does not compile the header alone"
    # shellcheck disable=SC2086
    $compiler $standard $flags -O2 -o check "check$suffix" || fail "$compiler $standard does not compile $what"
    ./check >result.txt || { cat result.txt; fail "$compiler $standard: $what fails"; }
    if [ $# -gt 0 ]; then "$@" "$compiler" "$standard"; fi
  done
}

# check_own_names <section> <header> <names>: every name that the section
# of the header starting at the comment "/*<section>:" uses, outside its
# comments, strings and numbers, matches the extended regular expression
# names (the section's own, ecat_pi_ ones, the language's).
check_own_names() {
  sed -n "/^\/\*$1:/,\$p" "$2" | grep -v '^#include' |
    perl -0pe 's{/\*.*?\*/}{}gs; s{"(\\.|[^"\\])*"}{}g; s{\b[0-9][0-9A-Za-z]*}{}g' |
    grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u | grep -vE "^($3)\$" >stray.txt || true
  if [ -s stray.txt ]; then fail "names that are not the header's own: $(tr '\n' ' ' <stray.txt)"; fi
}

# in_other_builds <what> <verify>: check.c built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and for a big-endian processor (s390x, run
# under qemu); each must run to success with no sanitizer report, and then
# verify runs with the build's name.
in_other_builds() {
  local what=$1 verify=$2
  clang -std=c11 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -o sanitized check.c ||
    fail "no sanitizer build"
  ./sanitized >result.txt 2>sanitizer.txt || { cat result.txt sanitizer.txt; fail "a sanitizer report"; }
  "$verify" "the sanitized build"
  command -v s390x-linux-gnu-gcc >/dev/null && command -v qemu-s390x >/dev/null ||
    fail "s390x-linux-gnu-gcc and qemu-s390x are needed (scripts/install-deps.sh test)"
  # shellcheck disable=SC2086
  s390x-linux-gnu-gcc -std=c99 $flags -O2 -static -o check-s390x check.c || fail "s390x-linux-gnu-gcc does not compile it"
  qemu-s390x ./check-s390x >result.txt || { cat result.txt; fail "$what fails on s390x"; }
  "$verify" s390x
}

# same_as_native <build>: the build printed what the native ones did, kept
# in native.txt.
same_as_native() { cmp -s result.txt native.txt || fail "$1 gives other results"; }
