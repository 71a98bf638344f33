#!/bin/sh
# Whole matches through the program itself, each step in a fresh process: autoplay matches
# recorded in both fire modes and replayed with every state hash checked, the same recording
# replayed with the software renderer drawing every frame, a tampered and a foreign recording
# refused, several matches in one run and over worker processes, and Ctrl+C ending a long run
# with the matches so far.
# Usage: whole-matches-check.sh VANTOREL_BINARY WORK_FOLDER
set -eu
vantorel=$1
work=$2
crafted=$(cd "$(dirname "$0")/.." && pwd)/fuzz/crashes/replay
fixtures=$(cd "$(dirname "$0")/../tests/data/replay" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Three recorded matches, both fire modes, each replayed by a new process.
for case in "21 1" "22 2" "23 1"; do
    set -- $case
    seed=$1 mode=$2
    "$vantorel" --headless --autoplay --matches 1 --seed "$seed" --fire-mode "$mode" \
        --record "m$seed.rec" --json "m$seed.json" >"m$seed.out" 2>"m$seed.err" ||
        fail "autoplay seed $seed: $(cat "m$seed.err")"
    [ "$(wc -l <"m$seed.out")" -eq 1 ] || fail "seed $seed printed: $(cat "m$seed.out")"
    grep -q "^match 1  seed $seed  fire mode $mode  score [0-9]*  kills [0-9]*  deaths [0-9]*  rank [0-9]*  level [0-9]*  frames [0-9]*  wall " "m$seed.out" ||
        fail "seed $seed match line: $(cat "m$seed.out")"
    grep -q "\"seed\":$seed,\"fire_mode\":$mode," "m$seed.json" || fail "seed $seed JSON: $(cat "m$seed.json")"
    "$vantorel" --headless --replay "m$seed.rec" >"r$seed.out" 2>"r$seed.err" ||
        fail "replay seed $seed: $(cat "r$seed.err")"
    grep -q "every state hash matched" "r$seed.out" || fail "replay seed $seed: $(cat "r$seed.out")"
    echo "seed $seed, fire mode $mode: recorded and replayed ($(grep -c '^h ' "m$seed.rec") frames)"
done

# A recording whose 500th hash was changed is caught at that frame.
awk '/^h / { n++; if (n == 500) { print "h 0123456789abcdef"; next } } { print }' m21.rec >tampered.rec
if "$vantorel" --headless --replay tampered.rec >/dev/null 2>tampered.err; then
    fail "a tampered recording replayed cleanly"
fi
grep -q "tampered.rec: the match differs from the recording at frame 500 " tampered.err ||
    fail "tampered: $(cat tampered.err)"

# A recording from another version is refused, not misplayed.
sed 's/^program .*/program 0.0.1/' m22.rec >foreign.rec
if "$vantorel" --headless --replay foreign.rec >/dev/null 2>foreign.err; then
    fail "a recording from another version was played"
fi
grep -q "foreign.rec:2: recorded by vantorel 0.0.1" foreign.err || fail "foreign: $(cat foreign.err)"

# Recordings of the older formats (byte-wise hashes in format 1, one chain of words in format 2,
# both made by earlier builds of this version) still replay, every hash checked with the hash
# it was written with.
for format in 1 2; do
    "$vantorel" --headless --replay "$fixtures/format$format-seed24.rec" >format.out 2>format.err ||
        fail "format $format replay: $(cat format.err)"
    grep -q "1200 frames, every state hash matched" format.out ||
        fail "format $format: $(cat format.out)"
done

# Files that cannot be written or read are named, and nothing runs.
if "$vantorel" --headless --autoplay --record "$work/no/such/folder/x.rec" >/dev/null 2>unwritable.err; then
    fail "a recording nowhere to write was accepted"
fi
grep -q "no/such/folder/x.rec: cannot be written" unwritable.err || fail "unwritable: $(cat unwritable.err)"
if "$vantorel" --headless --replay missing.rec >/dev/null 2>missing.err; then
    fail "a missing recording replayed"
fi
grep -q "missing.rec: cannot be read" missing.err || fail "missing: $(cat missing.err)"

# Crafted recordings (damaged hashes, a cut end line, headers out of place, too many events
# before a step, more fingers than a hand): each refused, or found to differ, at once, with a
# line naming it and exit status 1.
for rec in "$crafted"/*.rec; do
    status=0
    timeout 60 "$vantorel" --headless --replay "$rec" >/dev/null 2>crafted.err || status=$?
    [ $status -eq 1 ] || fail "$(basename "$rec"): exit status $status: $(cat crafted.err)"
    grep -q "^vantorel: $rec" crafted.err || fail "$(basename "$rec"): $(cat crafted.err)"
done
echo "$(ls "$crafted"/*.rec | wc -l) crafted recordings refused or found to differ"

# Every write error fails the run with a line naming what was lost: a full --json, --record
# and standard output. A FIFO nobody reads is refused instead of blocking the open.
for out in json record stdout; do
    status=0
    case $out in
    stdout) "$vantorel" --headless --autoplay --seed 2 --fire-mode 1 >/dev/full 2>full.err || status=$? ;;
    *) "$vantorel" --headless --autoplay --seed 2 --fire-mode 1 "--$out" /dev/full >/dev/null 2>full.err || status=$? ;;
    esac
    [ $status -eq 1 ] || fail "--$out on a full disk: exit status $status"
    grep -q "No space left on device" full.err || fail "--$out on a full disk: $(cat full.err)"
done
mkfifo nobody-reads
for option in --json --record; do
    status=0
    timeout 60 "$vantorel" --headless --autoplay --frames 10 $option nobody-reads >/dev/null 2>fifo.err || status=$?
    [ $status -eq 1 ] || fail "$option FIFO: exit status $status"
    grep -q "nobody-reads: cannot be written (a pipe that nobody reads)" fifo.err || fail "$option FIFO: $(cat fifo.err)"
done
echo "full disks and FIFOs: reported, exit 1"

# What the headless mode skips changes nothing: 30 s drawn by the software renderer.
"$vantorel" --headless --autoplay --seed 24 --fire-mode 2 --frames 1800 --record drawn.rec >/dev/null 2>&1 ||
    fail "short recording"
"$vantorel" --headless --replay drawn.rec --draw-offscreen >drawn.out 2>drawn.err ||
    fail "drawn replay: $(cat drawn.err)"
grep -q "1800 frames, every state hash matched" drawn.out || fail "drawn: $(cat drawn.out)"
echo "drawn and headless replays agree over 1800 frames"

# Three matches in one process; four over two worker processes.
"$vantorel" --headless --autoplay --matches 3 --seed 1 >three.out 2>/dev/null || fail "three matches"
[ "$(grep -c '^match ' three.out)" -eq 3 ] || fail "three matches printed: $(cat three.out)"
"$vantorel" --headless --autoplay --matches 4 --seed 1 --jobs 2 >jobs.out 2>/dev/null || fail "jobs"
[ "$(grep -c '^match ' jobs.out)" -eq 4 ] || fail "jobs printed: $(cat jobs.out)"
grep -q "^4 matches in 2 processes: .* frames/s" jobs.out || fail "jobs aggregate: $(cat jobs.out)"
for match in 1 2 3 4; do
    grep -q "^match $match  seed $match  " jobs.out || fail "jobs: match $match: $(cat jobs.out)"
done

# Ctrl+C ends a long run with the matches so far reported.
"$vantorel" --headless --autoplay --matches 1000 --seed 1 >long.out 2>long.err &
pid=$!
tries=0
# Read through a pipe: grep counts 0 (not nothing) while the file is not there yet.
while [ "$(cat long.out 2>/dev/null | grep -c '^match ')" -lt 1 ] && [ $tries -lt 1200 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
kill -INT $pid
status=0
wait $pid || status=$?
[ $status -eq 130 ] || fail "Ctrl+C: exit status $status"
grep -q "interrupted after [1-9][0-9]* of 1000 matches" long.err || fail "Ctrl+C: $(cat long.err)"
echo "Ctrl+C after $(grep -c '^match ' long.out) matches: exit 130"
# SIGTERM ends a long replay within a second, at the step it is in.
"$vantorel" --headless --autoplay --matches 64 --seed 30 --record long.rec >/dev/null 2>&1 || fail "long recording"
"$vantorel" --headless --replay long.rec >/dev/null 2>replay-stop.err &
pid=$!
sleep 0.2
kill -TERM $pid
sent=$(date +%s%N)
status=0
wait $pid || status=$?
took=$((($(date +%s%N) - sent) / 1000000))
[ $status -eq 130 ] || fail "SIGTERM during a replay: exit status $status: $(cat replay-stop.err)"
[ $took -lt 1000 ] || fail "SIGTERM during a replay: ended $took ms after the signal"
echo "SIGTERM during a replay: exit 130 after $took ms"
echo "whole matches: all checks passed"
