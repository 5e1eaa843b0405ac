#!/usr/bin/env bash
# Builds the program and saves a picture of each dialog, as it shows under a
# virtual X server, into build/screenshots/: the main dialog's two pages on a
# demo home (scripts/make-demo-home.py), the Sessions page widened to show the
# names of Firefox's own session files whole, the Sessions page filtered by an
# address inside the sessions and sorted by date, the URL list beside it with the
# session of most windows, the URL list's links of addresses that end in a
# parenthesis or a full stop, the progress window of an import run, its
# message without a failure and with one (and sessions already there), the
# primary password question after a wrong answer, and the About dialog.
# Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests
cmake -S . -B build
cmake --build build -j 2 --target ui_screenshots vandrel
mkdir -p build/screenshots
home=$PWD/build/screenshots/home
python3 scripts/make-demo-home.py "$home" > /dev/null
# Wide enough for the URL list, which opens 420 pixels right of the dialog.
HOME=$home XDG_CONFIG_HOME=$home/.config timeout 300 \
  xvfb-run -a -s "-screen 0 1600x900x24" build/tests/ui/ui_screenshots build/screenshots
