#!/bin/sh
# --jobs through the program itself: the lines do not depend on --jobs or on which worker played
# a match (each equals the match played alone by a fresh process), no more workers than
# matches, a worker killed (SIGKILL) or stopped (SIGSTOP) is named and its match played again
# with a non-zero exit, SIGTERM ends the run with whole lines only, and a --json that cannot be
# written fails the run.
# Usage: parallel-matches-check.sh VANTOREL_BINARY WORK_FOLDER
set -eu
vantorel=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The match lines without the match number and the wall-time columns.
bare() {
    grep '^match ' "$1" | sed 's/^match [0-9]*  //; s/  wall .*//'
}

# The children of process $1 (the workers), waiting up to 10 s for at least one.
workers_of() {
    i=0
    while [ $i -lt 100 ]; do
        found=$(pgrep -P "$1" || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Twelve matches alone, each in a fresh process: what every --jobs run must print.
for k in $(seq 0 11); do
    "$vantorel" --headless --autoplay --matches 1 --seed $((500 + k)) >alone.$k
    bare alone.$k >>alone.txt
done

for jobs in 2 5; do
    "$vantorel" --headless --autoplay --matches 12 --seed 500 --jobs $jobs >jobs$jobs.out 2>jobs$jobs.err ||
        fail "--jobs $jobs: $(cat jobs$jobs.err)"
    bare jobs$jobs.out >jobs$jobs.txt
    diff alone.txt jobs$jobs.txt >/dev/null || fail "--jobs $jobs plays other matches than fresh processes"
    grep '^match ' jobs$jobs.out | awk '{ print $2 }' | tr '\n' ' ' | grep -q '^1 2 3 4 5 6 7 8 9 10 11 12 $' ||
        fail "--jobs $jobs: lines out of match order"
done
echo "--jobs 2 and 5: the lines of fresh processes, in match order"

# No more workers than matches.
"$vantorel" --headless --autoplay --matches 2 --seed 500 --jobs 10000 >many.out 2>many.err ||
    fail "--jobs 10000: $(cat many.err)"
grep -q "^2 matches in 2 processes" many.out || fail "--jobs 10000 for 2 matches: $(tail -1 many.out)"
echo "--jobs 10000 for 2 matches starts 2 workers"

# A worker killed mid-run: named, its match played again, every line there, exit 1.
"$vantorel" --headless --autoplay --matches 160 --seed 600 --fire-mode 2 --jobs 2 >killed.out 2>killed.err &
parent=$!
victim=$(workers_of $parent | head -1) || fail "no worker appeared"
sleep 0.2
kill -KILL "$victim" 2>/dev/null || true
status=0
wait $parent || status=$?
[ $status -eq 1 ] || fail "a killed worker: exit status $status, wanted 1"
grep -q "was killed by signal 9 (Killed) while playing match [0-9]*; another worker plays it again" killed.err ||
    fail "a killed worker was not named: $(cat killed.err)"
[ "$(grep -c '^match ' killed.out)" -eq 160 ] || fail "a killed worker's match was lost: $(tail -1 killed.out)"
echo "a killed worker: $(grep -o 'match [0-9]*;' killed.err | head -1) played again, exit 1"

# A stopped worker: found silent, killed, its match played again.
VANTOREL_WORKER_SILENCE=1 "$vantorel" --headless --autoplay --matches 160 --seed 600 --fire-mode 2 --jobs 2 \
    >stopped.out 2>stopped.err &
parent=$!
victim=$(workers_of $parent | head -1) || fail "no worker appeared"
sleep 0.2
kill -STOP "$victim" 2>/dev/null || true
status=0
timeout 60 sh -c "while kill -0 $parent 2>/dev/null; do sleep 0.1; done" || fail "a stopped worker hangs the run"
wait $parent || status=$?
[ $status -eq 1 ] || fail "a stopped worker: exit status $status, wanted 1"
if grep -q "^160 matches" stopped.out; then
    grep -q "said nothing for 1.0* s and was stopped while playing match" stopped.err ||
        fail "a stopped worker was not named: $(cat stopped.err)"
    echo "a stopped worker: named after 1 s of silence, its match played again, exit 1"
else
    fail "a stopped worker's match was lost: $(tail -1 stopped.out) / $(cat stopped.err)"
fi

# SIGTERM: the lines so far, whole; one message for the run; exit 130.
"$vantorel" --headless --autoplay --matches 400 --seed 700 --jobs 4 >term.out 2>term.err &
parent=$!
workers_of $parent >/dev/null || fail "no worker appeared"
sleep 0.4
kill -TERM $parent
status=0
wait $parent || status=$?
[ $status -eq 130 ] || fail "SIGTERM: exit status $status, wanted 130"
grep -v '^match [0-9]*  seed .* real time$' term.out | grep -v '^[0-9]* matches in [0-9]* processes' &&
    fail "SIGTERM left a broken line on stdout"
grep -v '^vantorel: ' term.err && fail "SIGTERM left a broken line on stderr"
[ "$(grep -c interrupted term.err)" -eq 1 ] || fail "SIGTERM: $(cat term.err)"
grep -q "interrupted after [0-9]* of 400 matches" term.err || fail "SIGTERM: $(cat term.err)"
echo "SIGTERM: $(cat term.err | sed 's/^vantorel: //'), whole lines, exit 130"

# SIGTERM while the workers are still being started is answered at once.
"$vantorel" --headless --autoplay --matches 64 --seed 700 --jobs 64 >early.out 2>early.err &
parent=$!
kill -TERM $parent
status=0
timeout 20 sh -c "while kill -0 $parent 2>/dev/null; do sleep 0.05; done" || fail "SIGTERM during start-up ignored"
wait $parent || status=$?
[ $status -eq 130 ] || [ $status -eq 143 ] || fail "SIGTERM during start-up: exit status $status"
echo "SIGTERM during start-up: exit $status"

# A --json that cannot be written is reported and fails the run.
if [ -w /dev/full ]; then
    status=0
    "$vantorel" --headless --autoplay --matches 4 --seed 500 --jobs 2 --json /dev/full >full.out 2>full.err ||
        status=$?
    [ $status -eq 1 ] || fail "--json /dev/full: exit status $status"
    grep -q "/dev/full: a match line could not be written" full.err || fail "--json /dev/full: $(cat full.err)"
    echo "--json /dev/full: reported, exit 1"
fi
