#!/usr/bin/env bash
# Installs what is missing, builds Vandrel and runs every test suite.
# Usage: ./test.sh
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --tests

jobs=$(nproc)

echo "== Build and test (build/)"
# Every option named, whatever an earlier configure of build/ chose.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_BUILD_GUI=ON \
  -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=ON -DVANDREL_FUZZ=OFF -DVANDREL_SANITIZE=OFF
cmake --build build -j "$jobs"
# The GUI suites need a display; one virtual X server serves the whole run.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Debian package: built, installed into a throw-away root and run (build/)"
xvfb-run -a -s "-screen 0 1280x1024x24" scripts/test-package.sh build

echo "== Sanitizers: the non-GUI tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_BUILD_GUI=OFF \
  -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=OFF -DVANDREL_FUZZ=OFF -DVANDREL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# Any report, leaks included, ends its test with a failure.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Fuzzing: each target for 30 s on its seed corpus (build-fuzz/)"
./scripts/fuzz.sh 30
