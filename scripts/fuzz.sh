#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 into build-fuzz/ (core library
# instrumented, AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# them one after the other on their seed corpus and dictionary.
# Usage: scripts/fuzz.sh            30 seconds per target (what ./test.sh runs)
#        scripts/fuzz.sh SECONDS    SECONDS per target, e.g. 600 for a long run
# New inputs go to build-fuzz/corpus/<target>/, the seeds in fuzz/corpus/ stay
# as they are; a crash, leak or broken property stops the script and leaves its
# input in build-fuzz/findings/<target>/ (add it to fuzz/corpus/<target>/ once
# fixed, as a regression case).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
targets=(parse_body read_session read_snss windows_json decode_mozlz4 read_text_list
         read_session_buddy_windows read_json_sessions)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVANDREL_BUILD_GUI=OFF -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF -DVANDREL_SANITIZE=OFF \
  -DVANDREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
  seeds=("fuzz/corpus/$target")
  # The writer reads whole session files too: it starts from the reader's seeds as well.
  [ "$target" = windows_json ] && seeds+=(fuzz/corpus/read_session)
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
  echo "== Fuzzing $target for ${seconds} s"
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -dict=fuzz/session.dict -artifact_prefix="build-fuzz/findings/$target/" -print_final_stats=1 \
    "build-fuzz/corpus/$target" "${seeds[@]}"
done
