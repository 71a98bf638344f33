#!/bin/sh
# Recordings made on one processor replay on the other with every state hash matching: the
# x86-64 program records autoplay matches (three seeds, both fire modes) that the ARM64 program
# (make arm64) replays under qemu-aarch64, and the ARM64 program records the same matches for
# the x86-64 program to replay; both must also print the same match lines. Exits 77 (skipped)
# with the reason when the ARM64 program or qemu-aarch64 is missing.
# Usage: cross-replay-check.sh X86_64_VANTOREL ARM64_VANTOREL CONTENT_FOLDER WORK_FOLDER
set -eu
[ $# -eq 4 ] || { echo "usage: $0 X86_64_VANTOREL ARM64_VANTOREL CONTENT_FOLDER WORK_FOLDER" >&2; exit 2; }
native=$(realpath "$1")
arm64=$(realpath -m "$2")
content=$(realpath -m "$3")
work=$4

if ! command -v qemu-aarch64 >/dev/null 2>&1; then
    echo "skipped: no qemu-aarch64 (Debian's qemu-user) to run the ARM64 program"
    exit 77
fi
if [ ! -x "$arm64" ]; then
    echo "skipped: no ARM64 program at $arm64 (make arm64 builds it; needs g++-aarch64-linux-gnu)"
    exit 77
fi
sysroot=/usr/aarch64-linux-gnu
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export VANTOREL_CONTENT_DIR="$content" VANTOREL_LANG=en

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

run_arm64() {
    qemu-aarch64 -L "$sysroot" "$arm64" "$@"
}

# The match line without its wall-time columns, which differ from run to run.
match_line() {
    sed 's/  wall .*//' "$1"
}

for seed in 1 5 9; do
    for mode in 1 2; do
        name=s$seed-m$mode
        "$native" --headless --autoplay --matches 1 --seed "$seed" --fire-mode "$mode" \
            --record "x86-$name.rec" >"x86-$name.out" 2>"x86-$name.err" ||
            fail "x86-64 autoplay $name: $(cat "x86-$name.err")"
        run_arm64 --headless --autoplay --matches 1 --seed "$seed" --fire-mode "$mode" \
            --record "arm64-$name.rec" >"arm64-$name.out" 2>"arm64-$name.err" ||
            fail "ARM64 autoplay $name: $(cat "arm64-$name.err")"
        [ "$(match_line "x86-$name.out")" = "$(match_line "arm64-$name.out")" ] ||
            fail "$name: x86-64 printed '$(match_line "x86-$name.out")', ARM64 '$(match_line "arm64-$name.out")'"
        run_arm64 --headless --replay "x86-$name.rec" >"arm64-replay-$name.out" 2>&1 ||
            fail "ARM64 replaying the x86-64 recording $name: $(cat "arm64-replay-$name.out")"
        grep -q "every state hash matched" "arm64-replay-$name.out" ||
            fail "ARM64 replay $name: $(cat "arm64-replay-$name.out")"
        "$native" --headless --replay "arm64-$name.rec" >"x86-replay-$name.out" 2>&1 ||
            fail "x86-64 replaying the ARM64 recording $name: $(cat "x86-replay-$name.out")"
        grep -q "every state hash matched" "x86-replay-$name.out" ||
            fail "x86-64 replay $name: $(cat "x86-replay-$name.out")"
        cmp -s "x86-$name.rec" "arm64-$name.rec" || echo "note: $name recordings differ in bytes"
        echo "seed $seed, fire mode $mode: $(grep -c '^h ' "x86-$name.rec") frames, every hash matched both ways"
    done
done
echo "cross-replay: passed"
