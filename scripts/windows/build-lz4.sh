#!/usr/bin/env bash
# Builds lz4 (Firefox's compressed session files) for the Windows cross-build,
# static, from Debian's own source package, with the MinGW-w64 compiler. Kept
# apart from build-deps.sh, whose cache key holds that script's own hash, so
# that lz4 has a cache of its own and adding or changing it never rebuilds
# wxWidgets:
#   ${VANDREL_MINGW_CACHE:-${XDG_CACHE_HOME:-~/.cache}/vandrel-mingw}/<key>
# Only lib/lz4.c is compiled: the block format is all Vandrel reads.
# Prints that prefix as the only line on standard output; progress and logs
# go to standard error.
# Usage: scripts/windows/build-lz4.sh
set -euo pipefail

host=x86_64-w64-mingw32
cc=$host-gcc-posix
cache_root=${VANDREL_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vandrel-mingw}

log() { echo "[windows lz4] $*" >&2; }

version=$( (cd / && apt-get source --print-uris -qq lz4) |
  sed -nE "s/^'[^']*' lz4_(.*)\.dsc .*/\1/p" | head -n1)
if [ -z "$version" ]; then
  log "no source package lz4: run scripts/windows/install-deps.sh (it adds a deb-src entry)"
  exit 1
fi
key=$(echo "lz4-${version}_gcc-$($cc -dumpfullversion)_recipe-$(sha256sum "$0" | cut -c1-10)" |
  tr -c 'A-Za-z0-9._\n-' '-')
prefix=$cache_root/$key

mkdir -p "$cache_root"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$prefix.work
rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib" "$work"
log "building into $prefix (logs in $work)"

run_logged() {
  local name=$1
  shift
  if ! nice -n 19 "$@" >"$work/$name.log" 2>&1; then
    log "step '$name' failed; end of $work/$name.log:"
    tail -n 40 "$work/$name.log" >&2
    exit 1
  fi
}

cd "$work"
run_logged fetch apt-get source -qq lz4
cd "$work"/lz4-*/lib
run_logged compile $cc -O2 -DNDEBUG -c lz4.c -o lz4.o
run_logged archive $host-ar rcs liblz4.a lz4.o
cp lz4.h "$prefix/include/"
cp liblz4.a "$prefix/lib/"

cd "$cache_root"
rm -rf "$work"
touch "$prefix/.complete"
log "done"
echo "$prefix"
