#!/usr/bin/env bash
# Installs the Debian packages that Vandrel needs; only what is missing, so
# running it again is cheap.
# Usage: scripts/install-deps.sh           what building and running need (./run.sh)
#        scripts/install-deps.sh --tests   that, and what the tests add (./test.sh)
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"

packages=(
  build-essential cmake pkg-config help2man
  libwxgtk3.2-dev libsqlite3-dev libcli11-dev liblz4-dev
  # NSS decrypts encrypted sessions with a Firefox profile's key store
  libnss3-dev
  # the translations: msgfmt compiles them, xgettext makes their template;
  # wxWidgets' own texts in the user's language
  gettext wx3.2-i18n
  # the demo home, and a look into its database
  python3 sqlite3
  # the demo without a display: a virtual X server and screenshots
  xvfb xauth xdotool imagemagick
  # a font for Latin text, and one for the demo's Japanese session name
  fonts-dejavu-core fonts-wqy-microhei
)
test_packages=(
  libgtest-dev libgmock-dev nlohmann-json3-dev
  # the screen tests read the X server's pointer
  libx11-dev libxfixes-dev
  # the reading benchmark's peers and its instruction counts
  rapidjson-dev libsimdjson-dev valgrind
  # the recovery-file benchmark's Python peer (lz4.block)
  python3-lz4
  # a real browser, headless: it imports the bookmarks export and writes a
  # recovery file for the tests
  firefox-esr
  # another real browser: the tests read the session files it writes
  chromium
  # a CommonMark reader: the tests read the Markdown export back with it
  cmark
  # fuzzing
  clang-14 libclang-rt-14-dev
  # the Debian package and its AppStream metainfo
  dpkg-dev appstream
  # a Latin-1 locale for the text conversion tests (made with localedef)
  locales
  # ui/images/make_images.py
  python3-pil
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac
install_missing_packages "${packages[@]}"
