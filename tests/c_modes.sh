# Sourced by access_check.sh and slave_check.sh: the compilers, standards
# and flags that a generated header's functions are checked in, and a file
# that includes the header with nothing before it but ECAT_OFF_LEN, as the
# documentation says, under the pragmas that cover the numbered objects.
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
