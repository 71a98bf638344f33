#!/bin/sh
# Proves that a change left the game as it was: the match lines of SEEDS seeds in both fire
# modes (and one run of four matches in a row) from an older build and this one must be the
# same, and every recording the older build makes must replay on this one with each state hash
# matching (a build whose hash differs replays older recordings with the older hash).
#
#   tools/same-game-check.sh OLD_VANTOREL [NEW_VANTOREL [SEEDS]]   (defaults build/default/vantorel 20)
#
# Both programs read the content of the new build unless VANTOREL_CONTENT_DIR is set.
set -eu

old=$1
root=$(cd "$(dirname "$0")/.." && pwd)
new=${2:-$root/build/default/vantorel}
seeds=${3:-20}
: "${VANTOREL_CONTENT_DIR:=$(cd "$(dirname "$new")" && pwd)/content}"
export VANTOREL_CONTENT_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines() {  # program, extra options...; the match lines without their wall-time columns
    bin=$1
    shift
    "$bin" --headless --autoplay "$@" | sed 's/  wall .*//'
}

failed=0
for mode in 1 2; do
    for seed in $(seq 1 "$seeds"); do
        rec=$work/s$seed-m$mode.rec
        lines "$old" --matches 1 --seed "$seed" --fire-mode $mode --record "$rec" >>"$work/old"
        lines "$new" --matches 1 --seed "$seed" --fire-mode $mode >>"$work/new"
        "$new" --headless --replay "$rec" >/dev/null 2>"$work/err" ||
            { echo "replay of seed $seed, fire mode $mode: $(cat "$work/err")"; failed=1; }
    done
done
lines "$old" --matches 4 --seed 77 >>"$work/old"
lines "$new" --matches 4 --seed 77 >>"$work/new"

if ! diff "$work/old" "$work/new"; then
    echo "the match lines differ"
    failed=1
fi
count=$(wc -l <"$work/new")
[ $failed -eq 0 ] && echo "same game: $count match lines identical, $((seeds * 2)) recordings replayed"
exit $failed
