#!/bin/sh
# Plays MATCHES autoplay matches back to back in one process and checks that nothing builds
# up: the run ends cleanly (under ASan: no error, no leak), engine objects alive as a match
# begins do not grow from the first hundred matches to the last, and resident memory at the
# last match is within 1 % of that at match CHECKPOINT.
#   tools/soak.sh BUILD_DIR MATCHES [CHECKPOINT]      (BUILD_DIR holds the vantorel program)
# CHECKPOINT "-" leaves memory unchecked: under ASan freed memory sits in its quarantine, so
# resident memory grows by design there.
set -u
cd "$(dirname "$0")/.."
build=$1
matches=$2
checkpoint=${3:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/vantorel" --headless --autoplay \
  --matches "$matches" --seed 1 --json "$work/matches.json" >"$work/out.log" 2>"$work/err.log"
status=$?
if [ $status -ne 0 ]; then
  echo "soak: $build/vantorel ended with status $status after $(wc -l <"$work/matches.json") matches"
  grep -v '^[DI]/' "$work/err.log" | head -20
  exit 1
fi
python3 - "$work/matches.json" "$checkpoint" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
checkpoint = int(sys.argv[2]) if sys.argv[2] != "-" else None
n = len(rows)
window = max(1, min(100, n // 10))
# The count in the step each match began varies a little with the archers' skins; a leak of one
# object every 50 matches would still lift the last window's mean by more than the allowance.
first = sum(r["live_objects"] for r in rows[:window]) / window
last = sum(r["live_objects"] for r in rows[-window:]) / window
growth = (last - first) / first * 100 if first else 0.0
print(f"soak: {n} matches, {sum(r['frames'] for r in rows)} frames, no crash")
print(f"soak: engine objects alive as a match begins: {first:.1f} on average in matches "
      f"1-{window}, {last:.1f} in matches {n - window + 1}-{n} ({growth:+.2f} %)")
ok = growth < 0.5
if checkpoint is not None and n >= checkpoint:
    a = rows[checkpoint - 1]["resident_kb"]
    b = rows[-1]["resident_kb"]
    change = (b - a) / a * 100
    print(f"soak: resident memory {a} kB at match {checkpoint}, {b} kB at match {n} ({change:+.2f} %)")
    ok = ok and abs(change) <= 1.0
sys.exit(0 if ok else 1)
PY
