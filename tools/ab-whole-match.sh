#!/bin/sh
# Whole-process time of one headless 600 s autoplay match (seed 5), two builds alternating in
# one run so that both see the same machine: prints each build's median wall time and new/old.
#
#   tools/ab-whole-match.sh OLD_VANTOREL NEW_VANTOREL [RUNS [CORE]]   (defaults 11 3)
#
# Both read the new build's content unless VANTOREL_CONTENT_DIR is set.
set -eu
old=$1
new=$2
runs=${3:-11}
core=${4:-3}
: "${VANTOREL_CONTENT_DIR:=$(cd "$(dirname "$new")" && pwd)/content}"
export VANTOREL_CONTENT_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

one() {  # program, file to append the wall seconds to
    start=$(date +%s%N)
    taskset -c "$core" "$1" --headless --autoplay --matches 1 --seed 5 >/dev/null
    end=$(date +%s%N)
    echo "$start $end" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }' >>"$2"
}
i=0
while [ $i -lt "$runs" ]; do
    one "$old" "$work/old"
    one "$new" "$work/new"
    i=$((i + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
o=$(median "$work/old")
n=$(median "$work/new")
echo "old: median $o s of $runs ($(sort -n "$work/old" | head -1)-$(sort -n "$work/old" | tail -1))"
echo "new: median $n s of $runs ($(sort -n "$work/new" | head -1)-$(sort -n "$work/new" | tail -1))"
awk -v o="$o" -v n="$n" 'BEGIN { printf "new / old = %.2f\n", n / o }'
