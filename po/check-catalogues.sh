#!/usr/bin/env bash
# Fails when a translation is out of step with the sources: vandrel.pot or a
# <lang>.po lacks a text the sources mark, or keeps one they no longer do; a
# message is untranslated or fuzzy; or a translation's placeholders do not
# match its text's (msgfmt --check).
# Usage: po/check-catalogues.sh
set -euo pipefail
po="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$po/make-pot.sh" "$work/fresh.pot"
status=0
fail() { echo "$1" >&2; status=1; }

# Both ways: each message of one is in the other.
msgcmp --use-untranslated "$po/vandrel.pot" "$work/fresh.pot" 2>"$work/err" \
  || fail "vandrel.pot lacks texts of the sources (run po/make-pot.sh): $(cat "$work/err")"
msgcmp --use-untranslated "$work/fresh.pot" "$po/vandrel.pot" 2>"$work/err" \
  || fail "vandrel.pot holds texts the sources no longer mark (run po/make-pot.sh): $(cat "$work/err")"

while read -r lang; do
  case "$lang" in ''|'#'*) continue ;; esac
  file="$po/$lang.po"
  [ -f "$file" ] || { fail "$lang.po is missing (named in LINGUAS)"; continue; }
  # Untranslated and fuzzy messages count as missing.
  msgcmp "$file" "$work/fresh.pot" 2>"$work/err" \
    || fail "$lang.po: missing, untranslated or fuzzy messages: $(cat "$work/err")"
  msgcmp --use-untranslated --use-fuzzy "$work/fresh.pot" "$file" 2>"$work/err" \
    || fail "$lang.po: messages the sources no longer mark: $(cat "$work/err")"
  if [ -n "$(msgattrib --only-obsolete "$file")" ]; then
    fail "$lang.po: obsolete (#~) messages: remove them with msgattrib --no-obsolete"
  fi
  msgfmt --check --output-file=/dev/null "$file" 2>"$work/err" \
    || fail "$lang.po: msgfmt --check: $(cat "$work/err")"
done <"$po/LINGUAS"
exit "$status"
