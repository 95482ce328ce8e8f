#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, all at once, each from a copy
# of its seed corpus. Any crash, leak, undefined behaviour, slow input or memory past the
# limit fails the run: the finding is printed with the path of the input that reproduces it
# (run the target with that path to see it again). Prints each target's rate.
set -uo pipefail
dir=$1; seconds=$2
rss_mb=${ORVA_FUZZ_RSS_MB:-256}
findings=$dir/findings
shopt -s nullglob
rm -rf "$findings"
mkdir -p "$findings"
# Quarantine bounded so that memory stays under the limit; every report is fatal.
# Allocation stacks of one frame: Qt's libraries have no frame pointers, so every frame
# after the first of an allocation made in them is whatever their registers held, and
# AddressSanitizer keeps each such stack for the process's life (the settings target grew
# past its memory limit). A reproducer run shows whole stacks (see below).
export ASAN_OPTIONS=quarantine_size_mb=16:malloc_context_size=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# What the font libraries keep for the process's lifetime is not a leak of ours.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen

pids=(); names=()
for fuzzer in "$dir"/fuzz/*Fuzz; do
  name=$(basename "$fuzzer")
  work=$findings/$name
  mkdir -p "$work/corpus" "$work/crashes"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name"/. "$work/corpus"/
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb" \
    -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" >"$work/log" 2>&1 &
  pids+=($!); names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}; work=$findings/$name
  wait "${pids[$i]}"; code=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/log" | tail -n 1)
  echo "-- $name: ${runs:-?} inputs, ${rate:-?}/s, peak ${rss:-?} MB"
  if [ "$code" -ne 0 ]; then
    failed=1
    echo "!! $name FAILED (exit $code):"
    # The report itself, from its first line to libFuzzer's summary.
    sed -n '/ERROR: \|runtime error\|==ERROR\|WARNING: .*Sanitizer\|ALARM\|out-of-memory\|deadly signal/,/SUMMARY/p' "$work/log" | head -n 60
    grep -h 'Test unit written to\|artifact_prefix' "$work/log" | sed 's/^/   /'
    for crash in "$work"/crashes/*; do
      echo "   reproduce: ASAN_OPTIONS=malloc_context_size=30 LSAN_OPTIONS=$LSAN_OPTIONS $dir/fuzz/$name $crash"
    done
    echo "   full log: $work/log"
  fi
done
echo "fuzz targets run: ${#pids[@]}"
[ "${#pids[@]}" -gt 0 ] || { echo "no fuzz targets found in $dir/fuzz"; exit 1; }
exit "$failed"
