#!/usr/bin/env bash
# Installs the Debian packages that pidefgen needs, and only those that are
# missing. Without an argument, what building the program needs, RapidJSON's
# headers and make included, which CMake's default generator runs and a machine that installs
# no recommended packages lacks. With
# "test", also what the whole test run needs: GoogleTest, clang and its
# fuzzer runtime, gcc for the C compile checks, valgrind, groff for the man
# page, dpkg-dev and lintian for the Debian package, make and Ninja for the
# packaging checks, the MinGW-w64 cross compiler, the s390x cross
# compilers with qemu, which run the access functions and the example
# consumer on a big-endian processor, the 32-bit ARM cross compilers, with
# which the example consumer is built for a board's processor and run
# under qemu (their C library, libc6-dev-armhf-cross, comes with them),
# file, which tells a program's
# processor, Meson for the Meson example, and Python's jsonschema and jq,
# which check the JSON and CSV outputs;
# with "windows", what scripts/check-windows.sh needs: the cross compiler,
# Wine, dpkg-dev for apt-get source, and what the end-to-end tests need,
# all without recommended packages;
# with "bench", what the benchmark needs: hyperfine and GNU time.
set -eu
packages="cmake g++ libexpat1-dev rapidjson-dev make"
recommends=""
if [ "${1:-}" = windows ]; then
  packages="$packages libgtest-dev gcc clang g++-mingw-w64-x86-64 wine64 dpkg-dev"
  recommends="--no-install-recommends"
elif [ "${1:-}" = test ]; then
  packages="$packages libgtest-dev gcc clang libclang-rt-dev valgrind util-linux groff-base dpkg-dev lintian ninja-build python3-jsonschema jq g++-mingw-w64-x86-64 gcc-s390x-linux-gnu g++-s390x-linux-gnu gcc-arm-linux-gnueabihf g++-arm-linux-gnueabihf qemu-user file meson"
elif [ "${1:-}" = bench ]; then
  packages="$packages hyperfine time"
fi
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $recommends $missing
