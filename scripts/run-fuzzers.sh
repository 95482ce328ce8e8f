#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, from its seed corpus.
set -euo pipefail
dir=$1; seconds=$2
shopt -s nullglob
ran=0
for fuzzer in "$dir"/fuzz/*Fuzz; do
  name=$(basename "$fuzzer")
  seeds=fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "-- $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
  ran=$((ran + 1))
done
echo "fuzz targets run: $ran"
