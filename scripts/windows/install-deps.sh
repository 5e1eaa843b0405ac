#!/usr/bin/env bash
# Installs the Debian packages that only the Windows cross-build and its Wine
# smoke test need (the normal build does not), and a deb-src entry so that
# `apt-get source` can fetch the sources of wxWidgets, libpng and SQLite.
# Only what is missing, so running it again is cheap.
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev tcl file
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev mingw-w64
  libcli11-dev
  wine wine64 xvfb xauth xdotool imagemagick sqlite3 python3 icoutils
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Debian's source packages come from the same mirror and suite as the binaries.
sources_file=/etc/apt/sources.list.d/vandrel-deb-src.sources
need_update=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  mirror=$(grep -rhsoE '^URIs: *[^ ]+/debian/?$' /etc/apt/sources.list.d/ | head -n1 | sed -E 's/^URIs: *//')
  [ -n "$mirror" ] || mirror=$(grep -hsoE '^deb +[^ ]+/debian/? ' /etc/apt/sources.list | head -n1 | awk '{print $2}')
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Adding deb-src entry for $codename ($mirror)"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | "${sudo[@]}" tee "$sources_file" >/dev/null
  need_update=1
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ] && exit 0

"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
