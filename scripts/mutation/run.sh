#!/usr/bin/env bash
# Runs the mutants of scripts/mutation/mutants.tsv: each changes one exact
# text of one source file, as a fault would, and the tests must notice.
#
#   scripts/mutation/run.sh [first line] [last line]
#
# Works in a copy of the sources (build-mutation/ by default, or
# PIDEFGEN_MUTATION_DIR), built once with -DPIDEFGEN_SANITIZE=ON so that a
# mutant that only overruns memory is caught. For each mutant: applies it,
# rebuilds, runs the tests, fastest first, stopping at the first failure,
# records it as killed or survived, and restores the source. A mutant whose
# text is not found exactly once, or that does not compile, is reported as
# such. Prints one line per mutant and the score; the list of survivors
# goes to survivors.txt in the work folder, the output of the test that
# killed each mutant to logs/line-<n>.log there, and the build's output of
# a mutant that does not compile to logs/line-<n>.build.log.
#
# Each line of the list: file, exact text, replacement, what it breaks,
# separated by tabs; lines starting with # and empty lines are skipped. A
# mutant that no input can tell from the original has "equivalent:" at the
# start of its last field, with the reason, and is run all the same.
set -eu
shopt -u patsub_replacement 2>/dev/null || true
cd "$(dirname "$0")/../.."
top=$PWD
list=$top/scripts/mutation/mutants.tsv
work=${PIDEFGEN_MUTATION_DIR:-$top/build-mutation}
first=${1:-1}
last=${2:-100000}
copy=$work/source
build=$work/build
mkdir -p "$copy"
# The tracked files and the new ones that are not ignored, fresh each run.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$copy" -xf -
# A run that was ended while a mutant was applied leaves objects built from
# it, newer than the source that the copy brings back: rebuild that file.
if [ -s "$work/applied" ]; then touch "$copy/$(cat "$work/applied")"; fi
rm -f "$work/applied"
echo "building the sanitized copy in $build"
cmake -S "$copy" -B "$build" -DPIDEFGEN_SANITIZE=ON -DBUILD_TESTING=ON >"$work/configure.log"
cmake --build "$build" -j 2 >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }

# The end-to-end tables in two shards side by side, one per core, less the
# slow tests that fail every write in turn; a failing shard's output is
# kept in test.log.
run_tables() {
  local shard status=0 pids=()
  for shard in 0 1; do
    PIDEFGEN_SANITIZED=1 GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard "$build/tests/pidefgen_cli_tests" \
      --gtest_brief=1 --gtest_fail_fast \
      --gtest_filter='-*EveryWriteThatFailsOnce*:*FailedWritesAndSignals*' >"$work/shard$shard.log" 2>&1 &
    pids+=($!)
  done
  for shard in 0 1; do
    if ! wait "${pids[$shard]}"; then
      status=1
      cp "$work/shard$shard.log" "$work/test.log"
    fi
  done
  return $status
}

run_checks() {
  ctest --test-dir "$build" --stop-on-failure -R 'access_functions|access_straight_line|slave_functions|group_functions|startup_section|self_contained_headers|generated_header|format_outputs|format_decode_image' >"$work/test.log" 2>&1
}

# The tests, fastest first, stopping at the first that fails; for a
# mutant of the code of the access, slave, group or start-up functions,
# the C checks come first.
run_tests() {
  local file=${1:-} checks_first=false
  case "$file" in
    src/writer/access_section.cc | src/writer/slaves_section.cc | src/writer/value_functions.cc | \
      src/writer/groups_section.cc | src/writer/startup_section.cc) checks_first=true ;;
  esac
  if $checks_first; then run_checks || return 1; fi
  "$build/tests/pidefgen_tests" --gtest_brief=1 --gtest_fail_fast >"$work/test.log" 2>&1 || return 1
  run_tables || return 1
  if ! $checks_first; then run_checks || return 1; fi
  PIDEFGEN_SANITIZED=1 "$build/tests/pidefgen_cli_tests" --gtest_brief=1 --gtest_fail_fast \
    --gtest_filter='*EveryWriteThatFailsOnce*:*FailedWritesAndSignals*' >"$work/test.log" 2>&1 || return 1
}

# A run of the whole list first checks that the unchanged copy passes; a
# run of a part of it, such as one resumed, trusts that it does.
if [ "$first" -le 1 ]; then
  echo "checking that the unchanged copy passes"
  run_tests || { tail -40 "$work/test.log"; echo "the unchanged copy fails its tests" >&2; exit 1; }
fi

killed=0 survived=0 equivalent_killed=0 equivalent=0 invalid=0 number=0
: >"$work/survivors.txt"
mkdir -p "$work/logs"
line_number=0
while IFS=$'\t' read -r file from to what; do
  line_number=$((line_number + 1))
  [ -z "$file" ] || [ "${file:0:1}" = "#" ] && continue
  [ "$line_number" -lt "$first" ] || [ "$line_number" -gt "$last" ] && continue
  number=$((number + 1))
  rm -f "$work/logs/line-$line_number".*
  target=$copy/$file
  original=$(cat "$target"; printf x)
  original=${original%x}
  count=$(grep -cF -- "$from" "$target" || true)
  if [ "$count" != 1 ]; then
    echo "line $line_number: INVALID (the text is found $count times in $file): $what"
    invalid=$((invalid + 1))
    continue
  fi
  printf '%s' "$file" >"$work/applied"
  printf '%s' "${original/"$from"/"$to"}" >"$target"
  if ! cmake --build "$build" -j 2 >"$work/build.log" 2>&1; then
    cp "$work/build.log" "$work/logs/line-$line_number.build.log"
    # The build itself runs the program: generated_header_test includes a
    # header that the mutant generates with --strict. When the program
    # and the tests compile, that is a test that failed.
    if cmake --build "$build" -j 2 --target pidefgen pidefgen_tests pidefgen_cli_tests pidefgen_failing_writes \
      >/dev/null 2>&1; then
      result="killed by the build's generated_header_test (see logs/line-$line_number.build.log)"
      killed=$((killed + 1))
    else
      result="INVALID (does not compile; see logs/line-$line_number.build.log)"
      invalid=$((invalid + 1))
    fi
  elif run_tests "$file"; then
    result="SURVIVED"
    if [ "${what#equivalent:}" != "$what" ]; then
      equivalent=$((equivalent + 1))
    else
      survived=$((survived + 1))
      printf 'line %s\t%s\t%s\n' "$line_number" "$file" "$what" >>"$work/survivors.txt"
    fi
  else
    result="killed by $(grep -m1 -E '^\[  FAILED  \]|\(Failed\)|access_check:|Failure' "$work/test.log" | cut -c1-120)"
    killed=$((killed + 1))
    cp "$work/test.log" "$work/logs/line-$line_number.log"
    [ "${what#equivalent:}" != "$what" ] && equivalent_killed=$((equivalent_killed + 1))
  fi
  printf '%s' "$original" >"$target"
  rm -f "$work/applied"
  echo "line $line_number: $result: $file: $what"
done <"$list"
# Leave the build as the sources are.
cmake --build "$build" -j 2 >"$work/build.log" 2>&1 || true
echo "mutants: $number; killed $killed, survived $survived, equivalent and survived $equivalent," \
  "invalid $invalid (equivalent but killed: $equivalent_killed)"
[ "$survived" -eq 0 ] && [ "$invalid" -eq 0 ]
