#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally, once with
# AddressSanitizer + UndefinedBehaviorSanitizer, then the fuzz targets for 30 s each.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
orva_install_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build"
orva_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== build with sanitizers"
orva_build build/asan -DCMAKE_BUILD_TYPE=Debug -DORVA_SANITIZE=ON -DORVA_BENCH=OFF
echo "== tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== fuzz"
CC=clang CXX=clang++ orva_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_FUZZ=ON -DORVA_TESTS=OFF -DORVA_BENCH=OFF
scripts/run-fuzzers.sh build/fuzz 30
