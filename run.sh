#!/usr/bin/env bash
# Installs what is missing, builds Vandrel and starts it.
# Usage: ./run.sh        start on your own Firefox and Chrome profiles
#        ./run.sh demo   start on a throw-away demo home, build/demo-home, made
#                        afresh each time (scripts/make-demo-home.py); without
#                        a display it runs under Xvfb and saves screenshots of
#                        its two pages into build/demo-screenshot.png and
#                        build/demo-screenshot-sessions.png instead
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vandrel

if [ "${1:-}" != demo ]; then
  exec build/app/vandrel
fi

home=$PWD/build/demo-home
python3 scripts/make-demo-home.py "$home"
# The program finds its stores below HOME (Chrome's below XDG_CONFIG_HOME).
demo=(env HOME="$home" XDG_CONFIG_HOME="$home/.config")
# The demo sessions have names outside ASCII, which show only under a UTF-8
# locale.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  demo+=(LC_ALL=C.UTF-8)
fi
demo+=(build/app/vandrel)

if [ -n "${DISPLAY:-}" ]; then
  exec "${demo[@]}"
fi

screenshot=$PWD/build/demo-screenshot.png
rm -f "$screenshot" "${screenshot%.png}-sessions.png"
# Under the virtual X server: start the program, wait for its window, take
# the pictures, then close it with Escape (its Cancel).
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  screenshot=$1; shift
  "$@" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vandrel\$" | head -n 1)
  if [ -z "$window" ]; then
    echo "run.sh: the Vandrel window did not appear" >&2
    kill "$pid" 2>/dev/null
    exit 1
  fi
  # Without a window manager nothing activates the window, and GTK draws an
  # inactive window faded.
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 1
  import -window root "$screenshot"
  # The second page, the session list, comes to the front with Ctrl+Page Down.
  xdotool key ctrl+Next
  sleep 1
  import -window root "${screenshot%.png}-sessions.png"
  xdotool key Escape
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -s "$screenshot" ]
' run-demo "$screenshot" "${demo[@]}"
echo "No display: Vandrel ran under Xvfb on the demo home $home."
echo "Screenshots of its window: $screenshot (Locations page)"
echo "                           ${screenshot%.png}-sessions.png (Sessions page)"
