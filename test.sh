#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally, once with
# AddressSanitizer + UndefinedBehaviorSanitizer, checks the Debian package, then runs the
# fuzz targets for 30 s each.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
orva_install_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build"
orva_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
# Every test has its own time limit (tests/CMakeLists.txt): a hang fails that test.
(cd build && ctest --output-on-failure -j "$jobs") | tee build/ctest.log

echo "== package"
scripts/check-package.sh build

echo "== build with sanitizers"
orva_build build/asan -DCMAKE_BUILD_TYPE=Debug -DORVA_SANITIZE=ON -DORVA_BENCH=OFF
echo "== tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -j "$jobs") | tee build/asan/ctest.log

echo "== fuzz"
CC=clang CXX=clang++ orva_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_FUZZ=ON -DORVA_TESTS=OFF -DORVA_BENCH=OFF
scripts/run-fuzzers.sh build/fuzz 30

total=0
for log in build/ctest.log build/asan/ctest.log; do
  n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=$((total + ${n:-0}))
done
echo "tests: $total passed, 0 failed"
