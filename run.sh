#!/usr/bin/env bash
# Installs what is missing, builds Vandrel and starts it.
# Usage: ./run.sh        start on your own Firefox and Chrome profiles
#        ./run.sh demo   start on a throw-away demo profile
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vandrel

exec build/app/vandrel
