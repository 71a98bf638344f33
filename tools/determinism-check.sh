#!/bin/sh
# Records autoplay matches with the first build's game and replays every recording with each
# build named (release, debug, ASan, clang...): every per-step state hash must match.
#   tools/determinism-check.sh MATCHES RECORDING_BUILD [REPLAY_BUILD...]
# A build is a folder holding the vantorel program, like build/default.
set -u
cd "$(dirname "$0")/.."
matches=$1
recorder=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-determinism-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

m=1
while [ "$m" -le "$matches" ]; do
  "$recorder/vantorel" --headless --autoplay --seed $((1000 + m)) --record "$work/match-$m.rec" \
    >/dev/null 2>&1 || { echo "recording match $m with $recorder failed"; exit 1; }
  m=$((m + 1))
done

mismatches=0
for build in "$recorder" "$@"; do
  bad=0
  m=1
  while [ "$m" -le "$matches" ]; do
    if ! "$build/vantorel" --headless --replay "$work/match-$m.rec" >"$work/replay.log" 2>&1; then
      bad=$((bad + 1))
      echo "$build: match $m (seed $((1000 + m))) does not replay:"
      grep -v '^[DI]/' "$work/replay.log" | head -3
    fi
    m=$((m + 1))
  done
  echo "$build: $matches recorded matches, $bad mismatches"
  mismatches=$((mismatches + bad))
done
[ "$mismatches" -eq 0 ]
