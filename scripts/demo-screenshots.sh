#!/usr/bin/env bash
# Starts the program on a display without a window manager (./run.sh demo runs
# it under xvfb-run), waits for its window, saves pictures of its two pages,
# the second also with its list filtered by an address inside the sessions,
# and closes it with Escape (its Cancel).
# Usage: scripts/demo-screenshots.sh PICTURE.png COMMAND...
#        The Locations page goes to PICTURE.png, the Sessions page to
#        PICTURE-sessions.png and PICTURE-filtered.png; COMMAND starts the
#        program.
set -euo pipefail
source "$(dirname "$0")/lib/wait.sh"

screenshot=$1
shift
"$@" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vandrel$' | head -n 1 || true)
if [ -z "$window" ]; then
  echo "$0: the Vandrel window did not appear" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
# Without a window manager nothing activates the window, and GTK draws an
# inactive window faded.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
import -window root "$screenshot"
# The second page, the session list, comes to the front with Ctrl+Page Down.
xdotool key ctrl+Next
sleep 1
import -window root "${screenshot%.png}-sessions.png"
# The page's first field, the filter, has the keyboard; the sessions'
# addresses are read in the background, in well under two seconds.
xdotool type --delay 50 github
sleep 2
import -window root "${screenshot%.png}-filtered.png"
xdotool key Escape
if ! wait_until_ended "$pid" 5; then
  echo "$0: Vandrel did not end after Escape" >&2
  kill "$pid" 2>/dev/null
fi
wait "$pid" 2>/dev/null || true
[ -s "$screenshot" ]
