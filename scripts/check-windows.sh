#!/usr/bin/env bash
# Builds the Windows program with MinGW-w64, against Expat built from
# Debian's own source of the release that the Linux build links, and runs
# it under Wine: the example configuration, and the end-to-end tables of
# the test suite, which add the cases only Windows has, with the program
# from the Windows package: a ZIP with the stripped program, its licence
# and those of what it links statically. Leaves build-windows/pidefgen.exe
# and build-windows/pidefgen-<version>-win64.zip.
set -eu
cd "$(dirname "$0")/.."
top=$PWD
fail() {
  echo "check-windows: $*" >&2
  exit 1
}
scripts/install-deps.sh windows

out=$top/build-windows
deps=$out/deps
rm -rf "$deps"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/parts" "$deps/source"
toolchain=$top/cmake/mingw-w64-x86_64.cmake

echo "-- Expat's Debian source"
# A private apt configuration with a deb-src entry for this machine's
# suite; the machine's own sources stay as they are.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
for archive in "debian $suite" "debian $suite-updates" "debian-security $suite-security"; do
  set -- $archive
  echo "deb-src http://deb.debian.org/$1 $2 main"
done >"$deps/apt/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$deps/apt/sources.list" -o "Dir::Etc::SourceParts=$deps/apt/parts"
  -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -q update >/dev/null
# The upstream release of the Expat that Linux uses; of its Debian
# revisions, the newest one that can be fetched.
release=$(dpkg-query -W -f='${Version}' libexpat1-dev | sed 's/-.*//')
fetched=""
for version in $(apt-cache "${apt_options[@]}" showsrc expat | awk '/^Version:/ {print $2}' | grep "^$release-" |
  sort -rVu); do
  if (cd "$deps/source" && apt-get "${apt_options[@]}" -q source --only-source "expat=$version" >"$deps/source.log" 2>&1); then
    fetched=$version
    break
  fi
done
[ -n "$fetched" ] || fail "no source of expat $release could be fetched: $(tail -5 "$deps/source.log")"
echo "expat $fetched (Linux links $(dpkg-query -W -f='${Version}' libexpat1))"

echo "-- Expat for Windows, a static library"
expat_build=$deps/expat-build
cmake -S "$deps/source/expat-$release/expat" -B "$expat_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/expat" -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
# Debian's security patches test "#if XML_DTD == 1", as its own autotools
# build defines it; Expat's CMake build defines XML_DTD without a value.
sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$expat_build/expat_config.h"
cmake --build "$expat_build" -j 2 >/dev/null
cmake --install "$expat_build" >/dev/null

echo "-- the licence texts that a statically linked program carries"
notices=$deps/notices
mkdir -p "$notices"
cp "$deps/source/expat-$release/expat/COPYING" "$notices/expat-COPYING.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$notices/mingw-w64-runtime-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$notices/gcc-runtime-copyright.txt"
cp /usr/share/doc/rapidjson-dev/copyright "$notices/rapidjson-copyright.txt"
printf 'pidefgen.exe is linked statically with Expat %s (Debian source revision %s).\r\n' "$release" "$fetched" \
  >"$notices/EXPAT-REVISION.txt"

echo "-- pidefgen.exe, linked statically"
# RapidJSON is headers only: a copy of the host's, in a folder of its own, so
# that the cross compiler sees none of the host's other headers.
mkdir -p "$deps/rapidjson"
cp -r /usr/include/rapidjson "$deps/rapidjson/"
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DEXPAT_INCLUDE_DIR="$deps/expat/include" -DEXPAT_LIBRARY="$deps/expat/lib/libexpat.a" \
  -DPIDEFGEN_RAPIDJSON_INCLUDE_DIR="$deps/rapidjson" \
  -DCMAKE_CXX_FLAGS="-DXML_STATIC" -DCMAKE_EXE_LINKER_FLAGS="-static" -DPIDEFGEN_NOTICES_DIR="$notices" >/dev/null
cmake --build "$out" -j 2 >/dev/null
exe=$out/pidefgen.exe
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print $3}' | sort | tr '\n' ' ')
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "pidefgen.exe needs more than the system's DLLs: $dlls"

echo "-- the Windows package: a ZIP with the stripped program and the licences"
rm -f "$out"/pidefgen-*.zip
(cd "$out" && cpack -G ZIP >/dev/null) || fail "cpack -G ZIP failed"
zip=$(ls "$out"/pidefgen-*.zip)
rm -rf "$deps/unzipped" && mkdir "$deps/unzipped"
(cd "$deps/unzipped" && cmake -E tar xf "$zip") || fail "the ZIP does not unpack"
packaged=$(find "$deps/unzipped" -mindepth 1 -maxdepth 1 -type d)
for file in bin/pidefgen.exe LICENSE licenses/expat-COPYING.txt licenses/mingw-w64-runtime-copyright.txt \
  licenses/gcc-runtime-copyright.txt licenses/rapidjson-copyright.txt licenses/EXPAT-REVISION.txt; do
  [ -f "$packaged/$file" ] || fail "the ZIP lacks $file"
done
x86_64-w64-mingw32-objdump -h "$packaged/bin/pidefgen.exe" | grep -q '\.debug' && fail "the packaged program is not stripped"
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes; pidefgen.exe $(stat -c %s "$packaged/bin/pidefgen.exe") bytes stripped, $(stat -c %s "$exe") built"
# What follows runs the program as the package ships it.
exe=$packaged/bin/pidefgen.exe

echo "-- the example under Wine"
export WINEPREFIX=$deps/wine-prefix WINEDEBUG=-all
wine=/usr/lib/wine/wine64
# One wine server for every run: one that ends after a program, while the
# other shard's next program connects to it, fails that program with
# "wine client error: ... Connection reset by peer". A persistent server
# can start only when none runs: the one an interrupted run left is ended
# first, and the one that wineboot starts is waited for.
/usr/lib/wine/wineserver -k 2>/dev/null || true
"$wine" wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
work=$(mktemp -d)
trap 'rm -rf "$work"; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
(cd "$work" && "$wine" "$exe" "$top/examples/network.xml" network.h) || fail "the example failed"
sed 's/$/\r/' tests/data/network.h | cmp -s - "$work/network.h" ||
  fail "the example's header is not the golden one with CR LF line ends"

# build_for_windows <check> [options...]: tests/<check>.c built by MinGW
# into $work/<check>.exe, with the warnings the native checks turn into
# errors.
build_for_windows() {
  local check=$1
  shift
  cp "tests/$check.c" "$work/$check.c"
  x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wcast-qual \
    -Werror -O2 -static "$@" -o "$work/$check.exe" "$work/$check.c" || fail "MinGW does not compile $check.c"
}

# passes_under_wine <check> <what>: $work/<check>.exe, run under Wine,
# ends with "<n> passed, 0 failed"; its last line is printed after what.
passes_under_wine() {
  local result
  result=$(cd "$work" && "$wine" "$1.exe" | tr -d '\r' | tail -n 1)
  echo "$2$result"
  [[ "$result" =~ ^[0-9]+\ passed,\ 0\ failed$ ]] || fail "$1 fails under Wine"
}

# prints_under_wine <check> <expected>: $work/<check>.exe, run under Wine,
# prints the expected file.
prints_under_wine() {
  (cd "$work" && "$wine" "$1.exe") | tr -d '\r' >"$work/$1.txt"
  diff -u "$2" "$work/$1.txt" || fail "$1 prints other results under Wine"
}

echo "-- the access functions under Wine"
(cd "$work" && "$wine" "$exe" --strict --access --bitoffs-origin=0 "$top/tests/data/access.xml" access.h) ||
  fail "pidefgen.exe --access failed"
build_for_windows access_check
passes_under_wine access_check ""
for size in 10 1 8; do
  (cd "$work" && "$wine" "$exe" --strict --access --bitoffs-origin=0 "$top/tests/data/access_image$size.xml" edge.h) ||
    fail "pidefgen.exe --access failed on access_image$size.xml"
  build_for_windows access_edges "-DEDGE_IMAGE_$size"
  passes_under_wine access_edges "the edges of a $size-byte image: "
done

echo "-- the slave functions under Wine"
(cd "$work" && "$wine" "$exe" --strict --names --slaves "$top/tests/data/slaves.xml" slaves.h) ||
  fail "pidefgen.exe --slaves failed"
build_for_windows slave_check
prints_under_wine slave_check tests/data/slave_check.txt
tail -n 1 "$work/slave_check.txt"

echo "-- the group functions and the whole-bus check under Wine"
(cd "$work" && "$wine" "$exe" --self-contained --groups "$top/tests/data/groups.xml" groups.h 2>/dev/null) ||
  fail "pidefgen.exe --groups failed"
build_for_windows group_check
passes_under_wine group_check ""

echo "-- the startup section under Wine"
(cd "$work" && "$wine" "$exe" --strict --self-contained --names --startup "$top/tests/data/startup.xml" startup.h) ||
  fail "pidefgen.exe --startup failed"
build_for_windows startup_check
prints_under_wine startup_check tests/data/startup_check.txt

echo "-- the end-to-end tables under Wine"
cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build -j 2 --target pidefgen_cli_tests >/dev/null
# Two shards side by side: each run of the program starts Wine.
for shard in 0 1; do
  PIDEFGEN_TOOL=$exe PIDEFGEN_RUNNER=$wine GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard \
    build/tests/pidefgen_cli_tests >"$work/shard$shard.log" 2>&1 &
done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
for shard in 0 1; do grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$work/shard$shard.log" || true; done
if [ $status -ne 0 ]; then
  cat "$work/shard0.log" "$work/shard1.log" | grep -B2 -A20 'Failure' | head -80
  fail "the end-to-end tables fail under Wine"
fi
echo "Windows checks passed"
