#!/usr/bin/env bash
# Builds the program and saves a picture of each dialog, as it shows under a
# virtual X server, into build/screenshots/: the main dialog's two pages, the
# URL list with some addresses, and the About dialog.
# Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j 2 --target ui_screenshots vandrel
mkdir -p build/screenshots
xvfb-run -a -s "-screen 0 1024x768x24" build/tests/ui/ui_screenshots build/screenshots
