#!/bin/sh
# Instructions per frame of the battle world, counted by callgrind: wall times on a shared
# machine drift, instruction counts do not. Counts only the frames of a fixed slice of a seeded
# match (the benchmark's BM_MatchSlice), the set-up and the frames before the slice excluded.
#
#   tools/callgrind-frames.sh [SEED [FIRST_FRAME [FRAMES]]]   (defaults 20240611 600 600)
#
# Needs a built benchmark (make bench, or cmake --build build/default --target vantorel_bench).
set -eu

seed=${1:-20240611}
first=${2:-600}
frames=${3:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${VANTOREL_BENCH:-$root/build/default/vantorel_bench}
case $bench in /*) ;; *) bench=$PWD/$bench ;; esac
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

[ -x "$bench" ] || { echo "no benchmark program at $bench (build it first)" >&2; exit 1; }

cd "$(dirname "$bench")"
VANTOREL_BENCH_SLICE="$seed $first $frames" valgrind --tool=callgrind \
    --callgrind-out-file="$out/callgrind.out" \
    --toggle-collect='bench::BattleWorld::stepMeasured()' \
    "$bench" --benchmark_filter='^BM_MatchSlice' >"$out/log" 2>&1 ||
    { cat "$out/log" >&2; exit 1; }

total=$(callgrind_annotate "$out/callgrind.out" 2>/dev/null |
    sed -n 's/^ *\([0-9,]*\) *(100.0%) *PROGRAM TOTALS.*/\1/p' | tr -d ,)
[ -n "$total" ] || { echo "callgrind gave no total" >&2; exit 1; }
echo "seed $seed, frames $first..$((first + frames - 1)): $total instructions, $((total / frames)) per frame"
