#!/usr/bin/env bash
# Checks the builds that the README shows, by running its commands as they
# are written, in a copy of the sources with a home folder of its own: the
# install into $HOME/opt/pidefgen, the example consumer against it, a cross
# build for s390x with Makefiles and Ninja and one for 32-bit ARM, each
# program run under qemu, a 32-bit ARM target of clang without a C library
# that finds the 64-bit host's package, the Meson example through a
# configuration's life, and the one-line Makefile rule. The blocks come
# from the README and the guide in doc/.
set -eu
cd "$(dirname "$0")/.."
top=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-builds: $*" >&2
  exit 1
}

# The block after <!-- $1 --> in the README or the guide.
block() { scripts/readme-block.sh "$1" || fail "neither README.md nor doc/ has a block after <!-- $1 -->"; }

# run_block <marker> <log>: runs that block of commands in the copy, as a
# user of a fresh clone would.
run_block() {
  local commands
  commands=$(block "$1")
  (cd "$copy" && HOME=$home bash -eu -o pipefail -c "$commands") >"$2" 2>&1 || {
    cat "$2"
    fail "the commands after <!-- $1 --> failed"
  }
}

copy=$work/source
home=$work/home
prefix=$home/opt/pidefgen
mkdir -p "$copy" "$home"
# The tracked files and the new ones that are not ignored: no build folder.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$copy" -xf -

echo "-- the guide's toolchain file and Meson lines are the real ones"
block "file: cmake/s390x-linux-gnu.cmake" | cmp -s - cmake/s390x-linux-gnu.cmake ||
  fail "the guide shows another cmake/s390x-linux-gnu.cmake"
block "excerpt: examples/meson/meson.build" | while IFS= read -r line; do
  [ -z "$line" ] || grep -qxF -- "$line" examples/meson/meson.build || fail "examples/meson/meson.build lacks: $line"
done

echo "-- install, and the consumer against the prefix"
run_block "run: install" "$work/install.log"
[ -x "$prefix/bin/pidefgen" ] || fail "the install left no $prefix/bin/pidefgen"
run_block "run: consumer" "$work/consumer.log"
# What the program prints ends the log, after the build's lines.
ends_with() { [ "$(tail -n "$(wc -l <"$2")" "$1")" = "$(cat "$2")" ]; }
ends_with "$work/consumer.log" examples/consumer/expected-output.txt || fail "the consumer printed something else"

# check_cross <build folder> <file's words> <qemu> <target root>: every
# program is for the target, prints what it should under qemu, and was
# built with the headers the host's program writes natively.
check_cross() {
  for program in print_process_image_c print_process_image_cpp control_loop; do
    file "$1/$program" | grep -q "$2" || fail "$1/$program is not for the target: $(file "$1/$program")"
  done
  for program in print_process_image_c print_process_image_cpp; do
    "$3" -L "$4" "$1/$program" >"$work/cross.out"
    diff -u examples/consumer/expected-output.txt "$work/cross.out" || fail "$1/$program printed something else"
  done
  "$3" -L "$4" "$1/control_loop" >"$work/cross.out"
  diff -u examples/consumer/expected-control-loop.txt "$work/cross.out" || fail "$1/control_loop printed something else"
  for header in network.h network_access.h; do
    cmp -s "$1/generated/$header" "$copy/build-consumer/generated/$header" ||
      fail "the cross build's $header differs from the native build's"
  done
}
check_s390x() { check_cross "$1" "IBM S/390" qemu-s390x /usr/s390x-linux-gnu; }

echo "-- a cross build for s390x with Makefiles, as the guide shows it"
run_block "run: cross" "$work/cross.log"
grep -q "IBM S/390" "$work/cross.log" || fail "file did not show an s390x program: $(cat "$work/cross.log")"
ends_with "$work/cross.log" examples/consumer/expected-control-loop.txt ||
  fail "the control loop printed something else under qemu: $(cat "$work/cross.log")"
grep -q "CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY" "$copy/cmake/s390x-linux-gnu.cmake" ||
  fail "the toolchain file does not keep find_package() in the target's root"
check_s390x "$copy/build-s390x"

echo "-- the same with Ninja"
commands=$(block "run: cross" | sed 's/build-s390x/build-s390x-ninja/g; s/^cmake -S/cmake -G Ninja -S/')
(cd "$copy" && HOME=$home bash -eu -o pipefail -c "$commands") >"$work/cross-ninja.log" 2>&1 || {
  cat "$work/cross-ninja.log"
  fail "the cross build with Ninja failed"
}
check_s390x "$copy/build-s390x-ninja"

echo "-- a cross build for 32-bit ARM with Debian's gcc, as the guide shows it"
block "file: cmake/arm-linux-gnueabihf.cmake" | cmp -s - cmake/arm-linux-gnueabihf.cmake ||
  fail "the guide shows another cmake/arm-linux-gnueabihf.cmake"
run_block "run: arm" "$work/arm.log"
grep -q "ELF 32-bit LSB .*ARM" "$work/arm.log" || fail "file did not show a 32-bit ARM program: $(cat "$work/arm.log")"
ends_with "$work/arm.log" examples/consumer/expected-control-loop.txt ||
  fail "the control loop printed something else under qemu-arm: $(cat "$work/arm.log")"
check_cross "$copy/build-arm" "ELF 32-bit LSB .*ARM" qemu-arm /usr/arm-linux-gnueabihf

echo "-- a 32-bit ARM target with clang and no C library finds the 64-bit host's package"
mkdir -p "$work/arm32/sysroot"
cat >"$work/arm32/toolchain.cmake" <<CMAKE
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET arm-linux-gnueabihf)
# No ARM C library here: the compiler checks build a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH $work/arm32/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
CMAKE
cat >"$work/arm32/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(arm32 C)
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR "not a 32-bit target: CMAKE_SIZEOF_VOID_P is ${CMAKE_SIZEOF_VOID_P}")
endif()
find_package(pidefgen 2.0 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_library(machine STATIC machine.c)
pidefgen_generate(machine CONFIG net.xml HEADER generated/network.h)
CMAKE
cat >"$work/arm32/machine.c" <<'C'
typedef struct { int bit_offset; int bit_length; } ECAT_OFF_LEN;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#include "network.h"
#pragma GCC diagnostic pop
int status_word_offset(void) { return ecat_in2.bit_offset; }
C
cp examples/network.xml "$work/arm32/net.xml"
cmake -S "$work/arm32" -B "$work/arm32/build" -DCMAKE_TOOLCHAIN_FILE="$work/arm32/toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/arm32.log" 2>&1 || { cat "$work/arm32.log"; fail "the 32-bit target did not take the package"; }
cmake --build "$work/arm32/build" >>"$work/arm32.log" 2>&1 || { cat "$work/arm32.log"; fail "the 32-bit target did not build"; }
object=$(find "$work/arm32/build" -name 'machine.c.o')
file "$object" | grep -q "ELF 32-bit LSB relocatable, ARM" || fail "not compiled for 32-bit ARM: $(file "$object")"
cmp -s "$work/arm32/build/generated/network.h" tests/data/network.h || fail "the 32-bit build's header differs"

echo "-- Meson, as the guide shows it"
run_block "run: meson" "$work/meson.log"
ends_with "$work/meson.log" examples/consumer/expected-control-loop.txt ||
  fail "the Meson control loop printed something else: $(cat "$work/meson.log")"
meson_build=$copy/build-meson
config=$copy/examples/network.xml
header=$meson_build/network_access.h
# The times of the header and of the object files, to the nanosecond.
times() { find "$meson_build" \( -name '*.o' -o -name network_access.h \) -printf '%p %T@\n' | sort; }
ninja_build() { PATH="$prefix/bin:$PATH" ninja -C "$meson_build" >"$work/ninja.log" 2>&1; }

echo "-- Meson: touch of the configuration compiles nothing again"
times >"$work/times.before"
sleep 1
touch "$config"
ninja_build || { cat "$work/ninja.log"; fail "the build after touch failed"; }
grep -q "Generating network_access.h" "$work/ninja.log" || fail "the touched configuration was not read"
times >"$work/times.after"
diff "$work/times.before" "$work/times.after" || fail "touch of the configuration changed the header or an object file"
ninja_build
grep -q "no work to do" "$work/ninja.log" || { cat "$work/ninja.log"; fail "a second build did work"; }

echo "-- Meson: an edit inside the process image compiles the source again"
sed -i 's/Digital I\/O.Input 2/Digital I\/O.Input two/' "$config"
ninja_build || { cat "$work/ninja.log"; fail "the build after an edit failed"; }
grep -q "Compiling C object" "$work/ninja.log" || { cat "$work/ninja.log"; fail "the edit compiled nothing"; }
grep -q '"Digital I/O.Input two"' "$header" || fail "the header does not show the edit"

echo "-- Meson: a broken configuration fails the build and keeps the last good header"
cp "$header" "$work/good.h"
echo "<EtherCATConfig>" >"$config"
for attempt in first second; do
  if ninja_build; then fail "the $attempt build after breaking the configuration succeeded"; fi
done
grep -q "network.xml:[0-9]*:[0-9]*: error: "  "$work/ninja.log" || { cat "$work/ninja.log"; fail "the failed build did not say why"; }
cmp -s "$header" "$work/good.h" || fail "the failed build changed the header"

echo "-- the one-line Makefile rule"
mkdir "$work/make"
block "run: makefile" >"$work/make/Makefile"
cp examples/network.xml "$work/make/network.xml"
make_run() { PATH="$prefix/bin:$PATH" make -C "$work/make" >"$work/make.log" 2>&1; }
make_run || { cat "$work/make.log"; fail "make does not generate the header"; }
cmp -s "$work/make/network.h" tests/data/network.h || fail "make generated another header"
before=$(stat -c '%i %Y' "$work/make/network.h")
sleep 1
sed -i 's|<Config>|<Config><Extra/>|' "$work/make/network.xml"
make_run || { cat "$work/make.log"; fail "make failed after an edit outside the process image"; }
grep -q "pidefgen --strict" "$work/make.log" || fail "make did not run the program after the edit"
[ "$(stat -c '%i %Y' "$work/make/network.h")" = "$before" ] || fail "the header was replaced by the same bytes"
echo "<EtherCATConfig>" >"$work/make/network.xml"
for attempt in first second; do
  if make_run; then fail "the $attempt make after breaking the configuration succeeded"; fi
done
cmp -s "$work/make/network.h" tests/data/network.h || fail "a failed make changed the header"

cd "$top"
echo "build checks passed"
