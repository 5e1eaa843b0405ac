#!/usr/bin/env bash
# Cross-builds Vandrel for 64-bit Windows into build-windows/: vandrel.exe and
# vandrel-cli.exe, both linked statically so that they run alone (the portable
# programs), and the installer vandrel-<version>-setup.exe that holds both
# (packaging/installer.nsi). Installs the MinGW toolchain and NSIS and builds
# the static libraries on first use (cached outside the clone; see
# build-deps.sh and build-lz4.sh).
# Usage: scripts/windows/build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/windows/install-deps.sh
prefix=$(scripts/windows/build-deps.sh)
lz4_prefix=$(scripts/windows/build-lz4.sh)

cmake -S . -B build-windows \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DVANDREL_MINGW_PREFIX="$prefix" \
  -DVANDREL_MINGW_LZ4_PREFIX="$lz4_prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DVANDREL_BUILD_TESTS=OFF

cmake --build build-windows -j "${VANDREL_JOBS:-2}" --target vandrel vandrel-cli installer

find build-windows -maxdepth 2 -name '*.exe' -type f
