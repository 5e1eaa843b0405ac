#!/usr/bin/env bash
# Builds the Debian package of a build folder (cpack -G DEB), installs it into
# a throw-away root (with CI=true into the system itself, through apt-get,
# which also proves its dependencies) and checks what it installed: the
# AppStream metainfo validates, both man pages are there, `vandrel-cli --help`
# answers, in German too (its translations found under its own prefix), and
# the installed program starts and closes
# (tests/ui/ProgramCloses.sh). Needs a display (./test.sh runs it under
# xvfb-run) and a build folder with everything built.
# Usage: scripts/test-package.sh BUILD-FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
build=$(realpath "$1")

fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d /tmp/vandrel-package-XXXXXX)
installed_in_system=0
cleanup() {
  if [ "$installed_in_system" -eq 1 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq vandrel >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== cpack -G DEB"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.log 2>&1) ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vandrel_${version}_amd64.deb" ] ||
  fail "the package is named $(basename "$deb"), not vandrel_${version}_amd64.deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
# dpkg-shlibdeps names the package of each shared library the programs use.
for library in libwxgtk3.2-1 libwxbase3.2-1 libsqlite3-0 libstdc++6; do
  grep -qF ", $library" <<<", $depends" || fail "Depends names no $library"
done
cp "$deb" "$build/"

root=$work/root
if [ "${CI:-}" = true ]; then
  echo "== apt-get install ./$(basename "$deb")"
  installed_in_system=1
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb"
  root=
else
  echo "== dpkg -x into $root"
  dpkg -x "$deb" "$root"
fi

for file in usr/bin/vandrel usr/bin/vandrel-cli usr/share/applications/vandrel.desktop \
  usr/share/icons/hicolor/256x256/apps/vandrel.png usr/share/man/man1/vandrel.1 \
  usr/share/man/man1/vandrel-cli.1 usr/share/metainfo/io.github.vandrel.vandrel.metainfo.xml \
  usr/share/locale/de/LC_MESSAGES/vandrel.mo usr/share/locale/ja/LC_MESSAGES/vandrel.mo; do
  [ -s "$root/$file" ] || fail "the package does not install /$file"
done
grep -q '^\.SH DESCRIPTION' "$root/usr/share/man/man1/vandrel-cli.1" &&
  grep -q 'import' "$root/usr/share/man/man1/vandrel-cli.1" ||
  fail "the vandrel-cli man page does not describe its commands"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.vandrel.vandrel.metainfo.xml" ||
  fail "the AppStream metainfo does not validate"

echo "== the installed vandrel-cli --help"
"$root/usr/bin/vandrel-cli" --help >"$work/help.txt" || fail "vandrel-cli --help failed"
grep -q 'import' "$work/help.txt" || fail "vandrel-cli --help does not name its commands"

echo "== the installed vandrel-cli finds its translations beside it"
VANDREL_LANG=de "$root/usr/bin/vandrel-cli" --help >"$work/help-de.txt" || fail "vandrel-cli --help in German failed"
grep -q 'Kopiert Sitzungen' "$work/help-de.txt" || fail "vandrel-cli --help is not German with VANDREL_LANG=de"

echo "== the installed vandrel starts and closes"
tests/ui/ProgramCloses.sh "$root/usr/bin/vandrel" || fail "the installed program did not start and close"
echo "package test passed: $build/$(basename "$deb")"
