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
