#!/usr/bin/env bash
# Smoke test of the Windows build under Wine. Builds vandrel.exe and
# vandrel-cli.exe, checks that they need no DLL outside Windows and that
# vandrel.exe carries its icon group, then, in a fresh Wine prefix on a
# virtual X server:
#  - gives the Wine user a Firefox profile with Session Manager files in the
#    roaming AppData folder and a Session Buddy database in the local one;
#  - runs `vandrel-cli.exe list` and `import` without folder options, so both
#    stores are found the Windows way, and checks the new rows with the native
#    sqlite3;
#  - starts vandrel.exe, waits for its window, takes screenshots of its two
#    pages, presses OK (found by its text among the window's controls, with
#    press-button.c) and checks the rows of that import run, and closes it;
#  - installs the installer silently, runs the installed vandrel-cli.exe list,
#    checks the Start menu entry;
#  - runs the installed programs with a German user language: vandrel-cli.exe
#    --help and a button of vandrel.exe are German, their translations found
#    beside them; then uninstalls it again.
# The screenshots are left in build-windows/smoke/: vandrel.png (both pages)
# and import-finished.png (the message at the end of the import run).
# Usage: scripts/windows/smoke-test.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
source scripts/lib/wait.sh

if [ "${1:-}" != --no-build ]; then
  scripts/windows/build.sh
fi

step() { echo "== $*"; }
fail() {
  echo "smoke test FAILED: $*" >&2
  exit 1
}

gui_exe=$(find "$repo/build-windows" -name vandrel.exe -type f | head -n1)
cli_exe=$(find "$repo/build-windows" -name vandrel-cli.exe -type f | head -n1)
setup_exe=$(find "$repo/build-windows" -maxdepth 1 -name 'vandrel-*-setup.exe' -type f | head -n1)
[ -n "$gui_exe" ] && [ -n "$cli_exe" ] || fail "vandrel.exe and vandrel-cli.exe are not built"
[ -n "$setup_exe" ] || fail "the installer vandrel-<version>-setup.exe is not built"

step "the programs run alone: no MinGW runtime DLLs, the right subsystems"
for exe in "$gui_exe" "$cli_exe"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -nE 's/^\s*DLL Name: //p')
  echo "$(basename "$exe"): $(echo $dlls)"
  ! grep -iqE '^(lib.*|zlib1)\.dll$' <<<"$dlls" || fail "$(basename "$exe") needs a DLL outside Windows"
done
file "$gui_exe" | grep -q '(GUI)' || fail "vandrel.exe is not a GUI program: $(file -b "$gui_exe")"
file "$cli_exe" | grep -q '(console)' || fail "vandrel-cli.exe is not a console program: $(file -b "$cli_exe")"

out=$repo/build-windows/smoke
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d /tmp/vandrel-wine-XXXXXX)
xvfb_pid=
gui_pid=

cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -d "$work/wine" ] && WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

step "the icon group ID of vandrel.exe: 16, 32, 48 and 256 pixels, 32-bit colour"
wrestool -x --type=14 --name=ID -o "$work/ID.ico" "$gui_exe" || fail "vandrel.exe has no icon group ID"
icon_sizes=$(icotool -l "$work/ID.ico" | sed -nE 's/.*--width=([0-9]+) --height=\1 --bit-depth=32 .*/\1/p' | sort -n | xargs)
[ "$icon_sizes" = "16 32 48 256" ] || fail "icon group ID holds: $(icotool -l "$work/ID.ico")"

step "virtual X server"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.2
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")

step "fresh Wine prefix"
export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
# Wine's Windows locale follows the Unix one: English, ANSI code page 1252.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer prompts: they could not download anything here.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -n 5 "$work/wineboot.log")"
# Buttons are pressed by their text through the window's controls, which
# xdotool cannot see under Wine.
press_button=$work/press-button.exe
x86_64-w64-mingw32-gcc-posix -Wall -Wextra -O2 -municode -o "$press_button" scripts/windows/press-button.c ||
  fail "cannot build press-button.exe"

# The Wine user's folders, as Windows names them, in Unix form.
windows_folder() {
  winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null
}
roaming=$(windows_folder APPDATA)
local_appdata=$(windows_folder LOCALAPPDATA)
[ -d "$roaming" ] && [ -d "$local_appdata" ] || fail "no AppData folders in the Wine prefix"

# ---- Names outside the ANSI code page -----------------------------------
# Session Manager writes names and addresses in UTF-8 and keeps non-ASCII
# characters in file names. Wine's ANSI code page here is 1252, so a Japanese
# file name can only be listed and opened by its UTF-16 name, and a Japanese
# session name only shown by decoding it as UTF-8.
japanese_file=日本旅行.session
japanese_name="旅行の計画 日本"

# Puts a session with a Japanese file name and name into the sessions folder.
add_japanese_session() {
  sed "2s/^name=.*/name=$japanese_name/" "$1/japan_trip.session" >"$1/$japanese_file"
}

# vandrel-cli.exe list writes each line in the ANSI code page when that can
# show all of it, otherwise in UTF-8: decode each line so, and check that the
# Japanese names are shown as they are.
check_listed_names() {
  python3 - "$1" "$japanese_name" "$japanese_file" <<'EOF_NAMES' || fail "list does not show the names outside the ANSI code page"
import sys
listing, japanese_name, japanese_file = sys.argv[1], sys.argv[2], sys.argv[3]
lines = []
for raw in open(listing, "rb").read().split(b"\n"):
    raw = raw.rstrip(b"\r")
    try:
        lines.append(raw.decode("utf-8"))
    except UnicodeDecodeError:
        lines.append(raw.decode("cp1252"))
fields = [line.split("\t")[1:] for line in lines if line]
for expected in (["Reise nach Japan 日本旅行", "japan_trip.session"],
                 [japanese_name, japanese_file],
                 ["Recherche – Café, Crème & Co.", "recherche_cafe.session"]):
    if expected not in fields:
        sys.exit(f"list shows no line {expected}: {fields}")
print("list shows the names outside the ANSI code page as they are")
EOF_NAMES
}

# The import took the session behind the Japanese file name: its row holds
# the name byte for byte.
check_imported_name() {
  [ "$(sqlite3 "$1" "SELECT COUNT(*) FROM SavedSessions WHERE name = '$japanese_name'")" -ge 1 ] ||
    fail "no row for $japanese_file"
  echo "$japanese_file imported"
}
# ---- end of names outside the ANSI code page ------------------------------

step "Firefox profile and Session Buddy database under AppData"
# The demo home holds sessions of every kind the reader meets (non-ASCII
# names, CRLF files, a damaged file, an older format, an encrypted body) and a
# database of the extension's schema;
# its Linux folders move to the places Windows uses.
python3 scripts/make-demo-home.py "$work/home" >/dev/null
profiles=$roaming/Mozilla/Firefox/Profiles
chrome_profile="$local_appdata/Google/Chrome/User Data/Default"
mkdir -p "$profiles" "$(dirname "$chrome_profile")"
for profile in "$work/home/.mozilla/firefox"/*/; do
  mv "$profile" "$profiles/"
done
mv "$work/home/.config/google-chrome/Default" "$chrome_profile"
sessions=$(find "$profiles" -type d -name sessions | head -n1)
database="$chrome_profile/databases/chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/1"
[ -n "$sessions" ] && [ -f "$database" ] || fail "demo home has no sessions folder or database"
# A file name outside ASCII but inside the ANSI code page, holding a session
# of its own (an identical copy would be left out as already there).
sed '2s/^name=.*/name=Crêpes au café/' "$sessions/recipes.session" >"$sessions/café.session"
add_japanese_session "$sessions"
session_count=$(find "$sessions" -maxdepth 1 -type f | wc -l)
# Firefox's own files of the profile are listed after them.
firefox_files=$(find "$(dirname "$sessions")/sessionstore-backups" -maxdepth 1 -type f | wc -l)
# The demo home's damaged file cannot go in, nor its encrypted one here: Wine
# has no Firefox, whose nss3.dll would decrypt it.
damaged=old_laptop.session
encrypted=tax_return.session
[ -f "$sessions/$damaged" ] || fail "the demo home has no $damaged"
[ -f "$sessions/$encrypted" ] || fail "the demo home has no $encrypted"
expected_rows=$((session_count - 2))
rows_before=$(sqlite3 "$database" "SELECT COUNT(*) FROM SavedSessions")
# The dialog's import below starts from the same database: after this one,
# every session would be already there and none written again.
cp "$database" "$work/database-before-import"

step "vandrel-cli.exe list"
wine "$cli_exe" list >"$out/list.txt" 2>"$out/list.err" || fail "list: $(cat "$out/list.err")"
tr -d '\r' <"$out/list.txt"
listed=$(grep -c . "$out/list.txt" || true)
[ "$listed" -eq $((session_count + firefox_files)) ] ||
  fail "list shows $listed sessions, the folder has $session_count and the profile $firefox_files Firefox files"
check_listed_names "$out/list.txt"

step "vandrel-cli.exe import"
import_status=0
wine "$cli_exe" import >"$out/import.txt" 2>"$out/import.err" || import_status=$?
cat "$out/import.txt" "$out/import.err" | tr -d '\r'
failures=$(tr -d '\r' <"$out/import.err" | grep '^Failed to import session' || true)
[ "$(grep -c . <<<"$failures")" -eq 2 ] && grep -qF "\\$damaged)" <<<"$failures" &&
  grep -F "\\$encrypted)" <<<"$failures" | grep -qF "no Firefox is installed" ||
  fail "the import should fail for $damaged and, saying that no Firefox is installed, for $encrypted; it failed for: ${failures:-none}"
[ "$import_status" -eq 1 ] || fail "import exited with $import_status, expected 1 (two sessions failed)"

step "rows in the Session Buddy database (native sqlite3)"
rows_after=$(sqlite3 "$database" "SELECT COUNT(*) FROM SavedSessions")
added=$((rows_after - rows_before))
echo "$added new rows for $session_count sessions"
[ "$added" -eq "$expected_rows" ] || fail "$added rows added, expected $expected_rows"
check_imported_name "$database"
# Each new row carries the name of one session file, byte for byte, and a
# windows text that is JSON.
python3 - "$database" "$rows_before" "$sessions" <<'EOF' || fail "the new rows do not match the session files"
import json, pathlib, sqlite3, sys
database, rows_before, sessions = sys.argv[1], int(sys.argv[2]), pathlib.Path(sys.argv[3])
names = set()
for path in sessions.iterdir():
    lines = path.read_bytes().split(b"\n")
    if len(lines) > 1 and lines[1].startswith(b"name="):
        names.add(lines[1][5:].rstrip(b"\r"))
connection = sqlite3.connect(database)
connection.text_factory = bytes
rows = connection.execute("SELECT name, windows FROM SavedSessions ORDER BY id").fetchall()[rows_before:]
for name, windows in rows:
    if name not in names:
        sys.exit(f"row name {name!r} is not the name of a session file")
    if not json.loads(windows):
        sys.exit(f"row {name!r} has no windows")
print(f"{len(rows)} new rows: names match the session files, windows texts are JSON")
EOF

# Wait for a visible top-level window by its exact title; prints its id.
wait_for_window() {
  local found
  for _ in $(seq 120); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$found" ] && break
    kill -0 "$gui_pid" 2>/dev/null || fail "vandrel.exe ended while waiting for \"$1\""
    sleep 0.5
  done
  [ -n "$found" ] || fail "no \"$1\" window within 60 s"
  echo "$found"
}

step "vandrel.exe"
cp "$work/database-before-import" "$database"
wine "$gui_exe" >"$work/gui.log" 2>&1 &
gui_pid=$!
window=$(wait_for_window Vandrel)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
crop=${WIDTH}x${HEIGHT}+${X}+${Y}
import -window root -crop "$crop" +repage "$out/locations.png"
# The Sessions page: the notebook takes Ctrl+Tab as the next page.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+Tab
sleep 1
import -window root -crop "$crop" +repage "$out/sessions.png"
convert "$out/locations.png" "$out/sessions.png" +append "$out/vandrel.png"

step "OK in vandrel.exe: the import run"
rows_before_gui=$(sqlite3 "$database" "SELECT COUNT(*) FROM SavedSessions")
wine "$press_button" Vandrel OK || fail "no OK button in the Vandrel window"
message_box=$(wait_for_window "Import Finished")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$message_box")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/import-finished.png"
xdotool key Return
sleep 1
added_by_gui=$(($(sqlite3 "$database" "SELECT COUNT(*) FROM SavedSessions") - rows_before_gui))
echo "$added_by_gui new rows"
[ "$added_by_gui" -eq "$expected_rows" ] ||
  fail "the dialog's import added $added_by_gui rows, expected $expected_rows"

# Closing the window (Alt+F4) ends the program.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+F4
status=0
wait_until_ended "$gui_pid" 30 || fail "vandrel.exe still running 30 s after its window was closed"
wait "$gui_pid" || status=$?
gui_pid=
[ "$status" -eq 0 ] || fail "vandrel.exe exited with $status"

step "the installer: silent install, the installed vandrel-cli.exe list, uninstall"
wine "$setup_exe" /S || fail "the silent install failed"
install_dir=$(windows_folder ProgramFiles)/Vandrel
start_menu_entry="$(windows_folder ProgramData)/Microsoft/Windows/Start Menu/Programs/Vandrel.lnk"
for file in vandrel.exe vandrel-cli.exe uninstall.exe; do
  [ -f "$install_dir/$file" ] || fail "the installer put no $file into $install_dir"
done
[ -f "$start_menu_entry" ] || fail "the installer made no Start menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vandrel'
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the installer did not register $uninstall_key"
wine "$install_dir/vandrel-cli.exe" list >"$out/installed-list.txt" 2>"$out/installed-list.err" ||
  fail "the installed vandrel-cli.exe list: $(cat "$out/installed-list.err")"
cmp -s "$out/list.txt" "$out/installed-list.txt" ||
  fail "the installed vandrel-cli.exe lists other sessions than the portable one"

step "the installed programs in German"
# Wine takes the user's language from the Unix locale, which must exist: made
# here, as no system locale is assumed.
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>"$work/localedef.log" ||
  fail "localedef cannot make de_DE.UTF-8 (Debian package locales): $(cat "$work/localedef.log")"
in_german() { LOCPATH=$work/locale LC_ALL=de_DE.UTF-8 "$@"; }
for language in de ja; do
  [ -f "$install_dir/$language/vandrel.mo" ] || fail "the installer put no $language\\vandrel.mo beside the programs"
done
in_german wine "$install_dir/vandrel-cli.exe" --help >"$out/help-de.txt" 2>&1 ||
  fail "the installed vandrel-cli.exe --help in German: $(cat "$out/help-de.txt")"
tr -d '\r' <"$out/help-de.txt" | grep -q 'Kopiert Sitzungen' ||
  fail "vandrel-cli.exe --help is not German with a German user language: $(head -n 3 "$out/help-de.txt")"
in_german wine "$install_dir/vandrel.exe" >"$work/gui-de.log" 2>&1 &
gui_pid=$!
window=$(wait_for_window Vandrel)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/vandrel-de.png"
# "Select All", on the Sessions page: pressing it changes nothing on disk.
wine "$press_button" Vandrel "Alle auswählen" || fail "no German button \"Alle auswählen\" in vandrel.exe"
# wxWidgets' own texts came along: its stock Cancel button is German too,
# and closes the program.
wine "$press_button" Vandrel "Abbrechen" || fail "no German stock button \"Abbrechen\" in vandrel.exe"
wait_until_ended "$gui_pid" 30 || fail "the German vandrel.exe still running 30 s after Abbrechen"
gui_pid=

wine "$install_dir/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait until every Wine process
# of the prefix has ended.
wineserver -w
[ ! -e "$install_dir" ] && [ ! -e "$start_menu_entry" ] ||
  fail "the uninstaller left $(ls -d "$install_dir" "$start_menu_entry" 2>/dev/null)"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller left $uninstall_key"

echo "smoke test passed; screenshots in build-windows/smoke/ (vandrel-de.png: in German)"
