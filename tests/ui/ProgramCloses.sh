#!/usr/bin/env bash
# Starts the program with arguments it must ignore, waits for its main
# dialog, presses Escape (the dialog's Cancel) and expects the process to end
# with exit code 0. Usage: ProgramCloses.sh PATH-TO-vandrel
set -u
source "$(dirname "$0")/../../scripts/lib/wait.sh"
program=$1

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home "$program" --help --verbose some-argument &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vandrel$' | head -n 1)
if [ -z "$window" ]; then
  echo "the main dialog did not appear"
  kill "$pid" 2>/dev/null
  exit 1
fi
# Without a window manager nothing gives the dialog the keyboard focus.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape

if ! wait_until_ended "$pid" 10; then
  echo "the program is still running after its dialog was cancelled"
  kill "$pid"
  exit 1
fi
wait "$pid"
status=$?
echo "exit code $status"
[ "$status" -eq 0 ]
