#!/usr/bin/env bash
# Installs the Debian packages that only the Windows cross-build and its Wine
# smoke test need (the normal build does not), and a deb-src entry so that
# `apt-get source` can fetch the sources of wxWidgets, libpng and SQLite.
# Only what is missing, so running it again is cheap.
set -euo pipefail
source "$(dirname "$0")/../lib/packages.sh"

packages=(
  build-essential cmake pkg-config dpkg-dev tcl file
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev mingw-w64 nsis
  libcli11-dev
  wine wine64 xvfb xauth xdotool imagemagick sqlite3 python3 icoutils
  # the translations (msgfmt) with wxWidgets' own, and a German locale for
  # Wine's German run
  gettext wx3.2-i18n locales
)

# Prints "URI<tab>keyring" (keyring may be empty) of the first apt source,
# in the system's own configuration, that serves the binary packages of the
# suite $1.
system_source_of_suite() {
  local suite=$1 file line key value types= uris= suites= keyring=
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas, separated by empty lines.
    while IFS= read -r line; do
      if [ -z "${line//[[:space:]]/}" ]; then
        if [[ " $types " == *" deb "* && " $suites " == *" $suite "* && -n $uris ]]; then
          printf '%s\t%s\n' "${uris%% *}" "$keyring"
          return 0
        fi
        types= uris= suites= keyring=
        continue
      fi
      [[ $line =~ ^([A-Za-z-]+):[[:space:]]*(.*)$ ]] || continue
      key=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
      case "${key,,}" in
        types) types=$value ;;
        uris) uris=$value ;;
        suites) suites=$value ;;
        # A path; an embedded key (value on the lines below) is not reused.
        signed-by) [[ $value == /* ]] && keyring=$value ;;
      esac
    done < <(cat "$file"; echo)
  done
  # One-line entries: deb [options] URI suite components...
  local options uri entry_suite
  while read -r line; do
    options=
    if [[ $line =~ ^deb[[:space:]]+\[([^]]*)\][[:space:]]*(.*)$ ]]; then
      options=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]}
    else
      line=${line#deb}
    fi
    read -r uri entry_suite _ <<<"$line"
    [ "$entry_suite" = "$suite" ] || continue
    keyring=
    [[ $options =~ signed-by=([^[:space:]]+) ]] && keyring=${BASH_REMATCH[1]}
    printf '%s\t%s\n' "$uri" "$keyring"
    return 0
  done < <(grep -hsE '^deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  return 1
}

# Debian's source packages come from the same mirror and suite as the
# binaries; the address is the system's own, never one of ours.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if ! source=$(system_source_of_suite "$codename"); then
    echo "scripts/windows/install-deps.sh: apt has no source for Debian $codename in" \
      "/etc/apt/sources.list or /etc/apt/sources.list.d/, so there is no mirror to fetch" \
      "the source packages from. Add your mirror's \"deb\" entry for $codename (or a" \
      "\"deb-src\" entry) and run this again." >&2
    exit 1
  fi
  IFS=$'\t' read -r mirror keyring <<<"$source"
  echo "Adding a deb-src entry for $codename ($mirror, from the system's apt sources)"
  {
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$codename"
    [ -z "$keyring" ] || printf 'Signed-By: %s\n' "$keyring"
  } | as_root tee /etc/apt/sources.list.d/vandrel-deb-src.sources >/dev/null
  # apt-get source needs the lists of the new entry even when nothing is missing.
  update_package_lists
fi

install_missing_packages "${packages[@]}"
