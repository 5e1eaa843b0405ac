#!/usr/bin/env bash
# Writes the template of Vandrel's texts (vandrel.pot) from the sources:
# every text marked _(), wxPLURAL(), wxTRANSLATE() or wxGetTranslation().
# Usage: po/make-pot.sh [OUTPUT]   (default: po/vandrel.pot beside this script)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/po/vandrel.pot}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cd "$root"
# The rooms whose texts a person reads; sorted, so that the template is the
# same on every machine.
find app ui cli session import export sqlite stores run text platform sources \
    -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$output.files"
xgettext --files-from="$output.files" --output="$output" --c++ --from-code=UTF-8 \
  --keyword=_ --keyword=wxPLURAL:1,2 --keyword=wxTRANSLATE --keyword=wxGetTranslation \
  --add-comments=TRANSLATORS: --package-name=Vandrel --msgid-bugs-address=https://github.com/vandrel/vandrel \
  --sort-by-file --no-wrap
rm -f "$output.files"
