#!/usr/bin/env bash
# Cross-builds Vandrel for 64-bit Windows into build-windows/: vandrel.exe, and
# vandrel-cli.exe where the tree has the command-line tool. Both are linked
# statically and run alone. Installs the MinGW toolchain and builds the static
# libraries on first use (cached outside the clone; see build-deps.sh).
# Usage: scripts/windows/build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/windows/install-deps.sh
prefix=$(scripts/windows/build-deps.sh)

cmake -S . -B build-windows \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DVANDREL_MINGW_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DVANDREL_BUILD_TESTS=OFF

targets=(vandrel)
[ -f cli/CMakeLists.txt ] && targets+=(vandrel-cli)
cmake --build build-windows -j "${VANDREL_JOBS:-2}" --target "${targets[@]}"

for target in "${targets[@]}"; do
  find build-windows -name "$target.exe" -type f
done
