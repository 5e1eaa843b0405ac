#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vandrel
# need; only what is missing, so running it again is cheap.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  libx11-dev libxfixes-dev
  rapidjson-dev libsimdjson-dev valgrind
  clang-14 libclang-rt-14-dev
  python3 xvfb xauth imagemagick
  xdotool python3-pil fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
