#!/bin/sh
# Runs each libFuzzer target of a fuzz build for a set time, seeded from fuzz/corpus/<reader>.
# New corpus entries stay in the build folder; a crash input is saved to fuzz/crashes/<reader>/,
# where the ordinary build's tests replay it from then on. Prints executions per second.
#   tools/run-fuzzers.sh BUILD_DIR SECONDS READER...
set -u
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shift 2

failed=""
for reader in "$@"; do
  work="$build/corpus/$reader"
  mkdir -p "$work" "fuzz/crashes/$reader"
  dict=""
  case $reader in
    tables|layout|animation|settings) dict="-dict=fuzz/dict/json.dict" ;;
    replay) dict="-dict=fuzz/dict/replay.dict" ;;
    tmx|plist) dict="-dict=fuzz/dict/xml.dict" ;;
  esac
  log="$build/fuzz-$reader.log"
  "$build/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=1048576 -print_final_stats=1 $dict -artifact_prefix="fuzz/crashes/$reader/" \
    "$work" "fuzz/corpus/$reader" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/.* exec\/s: \([0-9]*\).*/\1/p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz_$reader: ${runs:-?} runs in ${seconds} s (${rate:-?} exec/s), no findings"
  else
    echo "fuzz_$reader: FOUND A PROBLEM after ${runs:-?} runs; see $log and fuzz/crashes/$reader/"
    failed="$failed $reader"
  fi
done
[ -z "$failed" ] || { echo "findings in:$failed"; exit 1; }
