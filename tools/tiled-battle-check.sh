#!/bin/sh
# A battlefield saved by Tiled, swapped into a copy of the content, played by the program
# itself: its obstacle group holds a template object, a tile object, a hidden object and a
# polygon. The match must start and end normally, and the polygon, the one object the game
# cannot block with, is one line on stderr naming the map, the group and the object.
# Usage: tiled-battle-check.sh VANTOREL_BINARY CONTENT_DIR FIXTURE_DIR WORK_FOLDER
set -eu
vantorel=$1
content=$2
fixtures=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
cp -R "$content" "$work/content"
cp "$fixtures/map.tmx" "$fixtures/wall.tx" "$work/content/map/"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

VANTOREL_CONTENT_DIR="$work/content" "$vantorel" --headless --autoplay --matches 1 --seed 5 \
    >"$work/out" 2>"$work/err" || fail "the match did not run: $(cat "$work/err")"
grep -q "^match 1  seed 5  fire mode [12]  score [0-9]*  kills " "$work/out" ||
    fail "no match line: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "stderr should hold one line: $(cat "$work/err")"
grep -q 'map/map.tmx: object 4 "pond" of group "zhangai" is a polygon; obstacles are axis-aligned rectangles, so it is left out' "$work/err" ||
    fail "the polygon's line: $(cat "$work/err")"
echo "the Tiled battlefield played: $(cut -c1-60 "$work/out")"
