#!/usr/bin/env bash
# Installs what is missing, builds Vandrel into build-run/ and starts it.
# Usage: ./run.sh        start on your own Firefox and Chrome profiles
#        ./run.sh demo   start on a throw-away demo home, build-run/demo-home,
#                        made afresh each time (scripts/make-demo-home.py);
#                        without a display it runs under Xvfb and saves
#                        screenshots of its two pages into
#                        build-run/demo-screenshot.png and
#                        build-run/demo-screenshot-sessions.png (and the
#                        list filtered, -filtered.png) instead
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
# A build folder of its own, without tests, fuzzing or benchmark, so that it
# never changes the options of ./test.sh's build/.
build=build-run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF -DVANDREL_FUZZ=OFF -DVANDREL_SANITIZE=OFF
cmake --build "$build" -j "$(nproc)" --target vandrel

if [ "${1:-}" != demo ]; then
  exec "$build/app/vandrel"
fi

home=$PWD/$build/demo-home
python3 scripts/make-demo-home.py "$home"
# The program finds its stores below HOME (Chrome's below XDG_CONFIG_HOME).
demo=(env HOME="$home" XDG_CONFIG_HOME="$home/.config")
# The demo sessions have names outside ASCII, which show only under a UTF-8
# locale.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  demo+=(LC_ALL=C.UTF-8)
fi
demo+=("$build/app/vandrel")

if [ -n "${DISPLAY:-}" ]; then
  exec "${demo[@]}"
fi

screenshot=$PWD/$build/demo-screenshot.png
rm -f "$screenshot" "${screenshot%.png}-sessions.png"
xvfb-run -a -s "-screen 0 1024x768x24" scripts/demo-screenshots.sh "$screenshot" "${demo[@]}"
echo "No display: Vandrel ran under Xvfb on the demo home $home."
echo "Screenshots of its window: $screenshot (Locations page)"
echo "                           ${screenshot%.png}-sessions.png (Sessions page)"
