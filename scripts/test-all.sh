#!/usr/bin/env bash
# Builds and runs every test: the release build's suite, the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, the packaging
# checks, the README's cross, Meson and Make builds, the Windows program
# under Wine, and each fuzzer for a bounded
# time. Fails on the first failure, report or crash.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

echo "== release build and tests"
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j 2
ctest --test-dir build --output-on-failure -j 2

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DPIDEFGEN_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-sanitize -j 2
ctest --test-dir build-sanitize --output-on-failure -j 2

echo "== install, CMake package, man page, Debian package"
scripts/check-packaging.sh

echo "== cross builds, Meson and Make, as the README shows them"
scripts/check-builds.sh

echo "== the Windows program, built with MinGW-w64 and run under Wine"
scripts/check-windows.sh

echo "== fuzzers"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPIDEFGEN_FUZZ=ON
cmake --build build-fuzz -j 2
seconds=${PIDEFGEN_FUZZ_SECONDS:-45}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir "$corpus/run" "$corpus/parse_context" "$corpus/artifacts"
# Seeds: every fixture, the example, and every input that once failed.
cp tests/data/*.xml examples/*.xml tests/fuzz/regressions/* "$corpus/run/"
for target in run parse_context; do
  echo "-- ${target}_fuzzer for ${seconds} s"
  build-fuzz/tests/fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -dict=tests/fuzz/element_names.dict -artifact_prefix="$corpus/artifacts/" \
    -print_final_stats=1 "$corpus/$target" >"$corpus/$target.log" 2>&1 || {
    tail -60 "$corpus/$target.log"
    # The failing input, to keep in tests/fuzz/regressions/.
    for artifact in "$corpus/artifacts/"*; do echo "$artifact (base64):"; base64 "$artifact"; done
    echo "${target}_fuzzer failed" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$corpus/$target.log" || true
done
echo "all tests passed"
