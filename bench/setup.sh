# shellcheck shell=bash disable=SC2034,SC2154
# ($tool and the rest are for the sourcing script; $runs comes from it.)
# The set-up every benchmark script shares, sourced from the project's top
# folder after set -eu: the tools a measurement needs, a Release build in
# build-bench/ ($tool), a work folder removed at the end ($work), the
# processor that timed runs are pinned to ($cpu), and median.
scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPIDEFGEN_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j 2 >/dev/null
tool=$PWD/build-bench/pidefgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every timed run is pinned to one processor. On the virtual machine this
# was measured on, one processor at a time can run half again as slowly as
# the other, so unpinned runs fell on either at random and their times came
# in two clusters. The last processor this script may use is taken;
# BENCH_CPU chooses another.
cpu=${BENCH_CPU:-$(taskset -cp $$ | grep -oE '[0-9]+$')}

# alternate <name 1> <command 1> <name 2> <command 2>: $runs wall times
# of each, in seconds, in $work/<name>.times, after two runs of each to warm
# up; hyperfine times each run, and the two alternate run by run, so that a
# slow stretch of the machine slows both rather than one. The commands are
# split into words as written.
alternate() {
  hyperfine -N -w 2 -r 2 "taskset -c $cpu $2" "taskset -c $cpu $4" >/dev/null
  : >"$work/$1.times"
  : >"$work/$3.times"
  for _ in $(seq 1 "$runs"); do
    hyperfine -N -w 0 -r 1 --export-csv "$work/round.csv" "taskset -c $cpu $2" "taskset -c $cpu $4" >/dev/null 2>&1
    awk -F, 'NR==2{print $4}' "$work/round.csv" >>"$work/$1.times"
    awk -F, 'NR==3{print $4}' "$work/round.csv" >>"$work/$3.times"
  done
}

# median [file]: the median of the numbers in the file, or on standard
# input, one per line.
median() { sort -g "$@" | awk '{v[NR]=$1} END {print NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
