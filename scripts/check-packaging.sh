#!/usr/bin/env bash
# Checks what users of the installed tool get: the install tree, the man
# page, the CMake package with pidefgen_generate() used by a separate
# project, and the Debian package.
set -eu
cd "$(dirname "$0")/.."
top=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-packaging: $*" >&2
  exit 1
}

echo "-- install into a temporary prefix"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-package -j 2 >/dev/null
prefix=$work/prefix
cmake --install build-package --prefix "$prefix" >/dev/null
for file in bin/pidefgen share/man/man1/pidefgen.1.gz share/doc/pidefgen/copyright share/doc/pidefgen/changelog.gz \
  share/doc/pidefgen/pidefgen-json.schema.json \
  lib/cmake/pidefgen/pidefgen-config.cmake \
  lib/cmake/pidefgen/pidefgen-config-version.cmake lib/cmake/pidefgen/pidefgen-targets.cmake \
  lib/cmake/pidefgen/pidefgen-generate.cmake; do
  [ -e "$prefix/$file" ] || fail "the install tree lacks $file"
done
# The README and the guide, in their places, so that their links hold.
for guide in README.md doc/*.md doc/pidefgen-json.schema.json; do
  cmp -s "$guide" "$prefix/share/doc/pidefgen/$guide" || fail "the install tree lacks $guide"
done

echo "-- the man page renders without warnings"
warnings=$(groff -man -ww -Tutf8 -z doc/pidefgen.1 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"

# The object files of the consumer, with their timestamps.
object_times() { find "$consumer" -name '*.o' -printf '%p %T@\n' | sort; }

# check_consumer <generator>: the example consumer, built against the
# installed package with that CMake generator, through the life of a
# configuration.
check_consumer() {
  echo "-- $1: a separate project builds against the installed package"
  cp examples/network.xml "$work/network.xml"
  consumer=$work/consumer-build-${1// /-}
  cmake -S examples/consumer -B "$consumer" -G "$1" -DCMAKE_PREFIX_PATH="$prefix" \
    -DNETWORK_CONFIG="$work/network.xml" >/dev/null
  cmake --build "$consumer" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the consumer does not build"; }
  grep -q "Generating generated/network.h" "$work/build.log" || fail "the first build generated no header"
  for program in print_process_image_c print_process_image_cpp; do
    "$consumer/$program" >"$work/$program.out"
    diff -u examples/consumer/expected-output.txt "$work/$program.out" || fail "$program printed something else"
  done
  "$consumer/control_loop" >"$work/control_loop.out"
  diff -u examples/consumer/expected-control-loop.txt "$work/control_loop.out" || fail "control_loop printed something else"

  echo "-- $1: an unchanged configuration is not generated again"
  cmake --build "$consumer" >"$work/build.log" 2>&1
  grep -q "Generating" "$work/build.log" && fail "the header was generated without a change"

  echo "-- $1: an edit outside the process image compiles nothing again"
  object_times >"$work/objects.before"
  sleep 1
  sed -i 's|<Config>|<Config><Extra>outside the process image</Extra>|' "$work/network.xml"
  cmake --build "$consumer" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the rebuild failed"; }
  grep -q "Generating generated/network.h" "$work/build.log" || fail "the edited configuration was not read"
  object_times >"$work/objects.after"
  diff "$work/objects.before" "$work/objects.after" || fail "an edit outside the process image recompiled the above"
  [ -s "$work/objects.after" ] || fail "no object files found"
  cmake --build "$consumer" >"$work/build.log" 2>&1
  grep -q "Generating" "$work/build.log" && fail "the header was generated again without a change"

  echo "-- $1: a changed process image is generated again and compiled"
  sed -i 's/Digital I\/O.Input 2/Digital I\/O.Input two/' "$work/network.xml"
  cmake --build "$consumer" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the rebuild failed"; }
  grep -q "Generating generated/network.h" "$work/build.log" || fail "the changed configuration was not generated"
  "$consumer/print_process_image_c" | grep -qx "input 1: Digital I/O.Input two at bit 1, 1 bits" ||
    fail "the rebuilt program does not show the change"

  echo "-- $1: a renamed variable that the control loop uses stops the build"
  sed -i 's/Servo Drive.Status word/Servo Drive.Statusword/' "$work/network.xml"
  if cmake --build "$consumer" >"$work/build.log" 2>&1; then fail "a renamed variable did not stop the build"; fi
  grep -q "ecat_get_in_Servo_Drive_Status_word" "$work/build.log" || { cat "$work/build.log"; fail "the build failed for another reason"; }
  sed -i 's/Servo Drive.Statusword/Servo Drive.Status word/' "$work/network.xml"

  echo "-- $1: a rebuilt program runs again"
  sleep 1
  touch "$prefix/bin/pidefgen"
  cmake --build "$consumer" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the rebuild failed"; }
  grep -q "Generating generated/network.h" "$work/build.log" || fail "a new program did not run again"

  echo "-- $1: a broken configuration fails the build, and again on the next build"
  echo "<EtherCATConfig>" >"$work/network.xml"
  for attempt in first second; do
    if cmake --build "$consumer" >"$work/build.log" 2>&1; then
      fail "the $attempt build after breaking the configuration succeeded"
    fi
  done
  # The program runs on the header itself, so its messages name it.
  grep -q "pidefgen: $consumer/generated/network.h not written" "$work/build.log" ||
    { cat "$work/build.log"; fail "the failed build's message does not name the header"; }
  if grep -q "\.tmp" "$work/build.log"; then fail "the failed build's messages name a temporary file"; fi
}
check_consumer "Unix Makefiles"
check_consumer Ninja

# generated_project <dir> <configuration> <pidefgen_generate arguments>: a
# project whose one program includes nothing but has a generated header.
generated_project() {
  mkdir -p "$work/$1"
  cp "$2" "$work/$1/net.xml"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(generated C)\nfind_package(pidefgen REQUIRED)\nfile(WRITE ${CMAKE_BINARY_DIR}/main.c "int main(void){return 0;}")\nadd_executable(app ${CMAKE_BINARY_DIR}/main.c)\npidefgen_generate(app CONFIG net.xml HEADER pi.h %s)\n' \
    "$3" >"$work/$1/CMakeLists.txt"
  cmake -S "$work/$1" -B "$work/$1/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$1/build" >"$work/build.log" 2>&1
}

echo "-- a configuration that counts from 0 fails the build without BITOFFS_ORIGIN"
if generated_project origin-missing tests/data/zero_based.xml ""; then fail "a build without BITOFFS_ORIGIN passed"; fi
grep -q "not written: 2 warnings with --strict" "$work/build.log" || { cat "$work/build.log"; fail "the failed build did not say why"; }
[ ! -e "$work/origin-missing/build/pi.h" ] || fail "the failed build left a header"

echo "-- BITOFFS_ORIGIN passes the origin"
generated_project origin tests/data/zero_based.xml "BITOFFS_ORIGIN 0" || { cat "$work/build.log"; fail "BITOFFS_ORIGIN 0 does not build"; }
grep -qx "#define ECAT_IN0_OL {0,1}" "$work/origin/build/pi.h" || fail "BITOFFS_ORIGIN 0 gave another header"

echo "-- NAMES passes --names; a name collision fails the build unless LENIENT"
generated_project names examples/network.xml "NAMES" || { cat "$work/build.log"; fail "NAMES does not build"; }
grep -q "^#define ECAT_OUTPUTS(X)" "$work/names/build/pi.h" || fail "NAMES gave no names section"
if generated_project collision tests/data/names.xml "NAMES"; then fail "a name collision passed"; fi
generated_project lenient tests/data/names.xml "NAMES LENIENT" || { cat "$work/build.log"; fail "LENIENT does not build"; }
grep -q "^#define ECAT_INPUTS(X)" "$work/lenient/build/pi.h" || fail "LENIENT gave no names section"

echo "-- the guide's custom command writes the JSON at build time"
mkdir -p "$work/json"
cp examples/network.xml "$work/json/network.xml"
{
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(json NONE)\n'
  sed -n '/a JSON file at build time comes/,/^```$/p' doc/other-tools.md | sed -n '/^```cmake$/,/^```$/p' | sed '1d;$d'
} >"$work/json/CMakeLists.txt"
grep -q add_custom_command "$work/json/CMakeLists.txt" || fail "doc/other-tools.md has no custom command for the JSON"
cmake -S "$work/json" -B "$work/json/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/json/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the JSON's custom command fails"; }
"$prefix/bin/pidefgen" --format=json "$work/json/network.xml" "$work/json/expected.json"
cmp "$work/json/build/network.json" "$work/json/expected.json" || fail "the custom command wrote another JSON"

echo "-- a library exports the generated header to its users, and installs it"
mkdir -p "$work/library/include"
cp examples/network.xml "$work/library/net.xml"
cat >"$work/library/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(library C)
find_package(pidefgen 2.0 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_library(machine STATIC machine.c)
target_include_directories(machine PUBLIC "$<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>"
                                          "$<INSTALL_INTERFACE:include>")
pidefgen_generate(machine CONFIG net.xml HEADER generated/network.h SCOPE PUBLIC OUT_VAR network_header)
add_executable(app app.c)
target_link_libraries(app PRIVATE machine)
get_target_property(sources machine SOURCES)
if(NOT sources MATCHES "generated/network.h")
  message(FATAL_ERROR "the header is not among the library's sources: ${sources}")
endif()
install(TARGETS machine EXPORT machine-targets ARCHIVE DESTINATION lib)
install(FILES include/machine.h "${network_header}" DESTINATION include)
install(EXPORT machine-targets DESTINATION lib/cmake/machine)
CMAKE
printf '#include "network.h"\nint machine_status_offset(void);\n' >"$work/library/include/machine.h"
printf '#include "machine.h"\nint machine_status_offset(void) { return 16; }\n' >"$work/library/machine.c"
printf '#include <stdio.h>\ntypedef struct { int offset; int length; } ECAT_OFF_LEN;\n#include "machine.h"\nint main(void) { ECAT_OFF_LEN status = ECAT_IN2_OL; printf("%%d %%d\\n", status.offset, machine_status_offset()); return 0; }\n' \
  >"$work/library/app.c"
sed -i '1i typedef struct { int offset; int length; } ECAT_OFF_LEN;' "$work/library/machine.c"
cmake -S "$work/library" -B "$work/library/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "the library project does not configure"
cmake --build "$work/library/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the library's user does not build"; }
[ "$("$work/library/build/app")" = "16 16" ] || fail "the library's user reads another offset"
cmake --install "$work/library/build" --prefix "$work/library/installed" >/dev/null
[ -f "$work/library/installed/include/network.h" ] || fail "the generated header is not installed"
grep -q "$work/library/build" "$work/library/installed/lib/cmake/machine/machine-targets.cmake" &&
  fail "the installed library exports a build path"

echo "-- wrong calls stop the configuration with a message"
for call in "pidefgen_generate()" "pidefgen_generate(app HEADER x.h)" "pidefgen_generate(app CONFIG x.xml)" \
  "pidefgen_generate(nothing CONFIG x.xml HEADER x.h)" "pidefgen_generate(app CONFIG missing.xml HEADER x.h)" \
  "pidefgen_generate(app CONFIG main.c HEADER x.h BITOFFS_ORIGIN -1)" \
  "pidefgen_generate(app CONFIG main.c HEADER x.h PREFIX a__b)" "pidefgen_generate(app CONFIG main.c HEADER x.h SCOPE OTHER)" \
  "pidefgen_generate(app CONFIG main.c HEADER x.h BITOFFS_ORIGIN 0)\npidefgen_generate(app CONFIG main.c HEADER x.h)"; do
  mkdir -p "$work/wrong"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(wrong C)\nfind_package(pidefgen REQUIRED)\nfile(WRITE ${CMAKE_BINARY_DIR}/main.c "int main(void){return 0;}")\nadd_executable(app ${CMAKE_BINARY_DIR}/main.c)\n'"$call"'\n' \
    >"$work/wrong/CMakeLists.txt"
  echo "int main(void){return 0;}" >"$work/wrong/main.c"
  if cmake -S "$work/wrong" -B "$work/wrong/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/wrong.log" 2>&1; then
    fail "$call was accepted"
  fi
  grep -q "pidefgen_generate" "$work/wrong.log" || fail "$call failed without saying why: $(cat "$work/wrong.log")"
  rm -rf "$work/wrong"
done

echo "-- the Debian package"
(cd build-package && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls build-package/pidefgen_*.deb)
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Depends | grep -q libexpat1 || fail "the package does not depend on the Expat runtime"
# The same without dpkg-shlibdeps.
cmake -S . -B "$work/no-shlibdeps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DPIDEFGEN_DPKG_SHLIBDEPS=PIDEFGEN_DPKG_SHLIBDEPS-NOTFOUND >/dev/null
cmake --build "$work/no-shlibdeps" -j 2 >/dev/null
(cd "$work/no-shlibdeps" && cpack -G DEB >/dev/null) || fail "cpack failed without dpkg-shlibdeps"
dpkg-deb -f "$work"/no-shlibdeps/pidefgen_*.deb Depends | grep -q libexpat1 ||
  fail "without dpkg-shlibdeps, the package does not depend on the Expat runtime"
dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/pidefgen" examples/network.xml "$work/from-deb.h" || fail "the packaged program failed"
cmp -s "$work/from-deb.h" tests/data/network.h || fail "the packaged program wrote another header"
[ -f "$work/unpacked/usr/share/man/man1/pidefgen.1.gz" ] || fail "the package lacks the man page"
for guide in README.md doc/*.md; do
  cmp -s "$guide" "$work/unpacked/usr/share/doc/pidefgen/$guide" || fail "the package lacks $guide"
done
cmp -s "$work/unpacked/usr/share/doc/pidefgen/copyright" packaging/debian/copyright || fail "the package lacks the copyright file"
grep -q "Permission is hereby granted" LICENSE "$work/unpacked/usr/share/doc/pidefgen/copyright" ||
  fail "the licence is not MIT"

echo "-- lintian: no error and no warning"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"
echo "maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ -f "$work/unpacked/usr/lib/cmake/pidefgen/pidefgen-config.cmake" ] || fail "the package lacks the CMake package"

echo "packaging checks passed"
