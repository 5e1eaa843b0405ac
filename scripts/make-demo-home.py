#!/usr/bin/env python3
"""Creates a throw-away home folder for trying Vandrel out.

Usage: make-demo-home.py HOME_DIR

HOME_DIR gets a Firefox profile whose Session Manager folder holds a handful
of saved sessions (several windows and tabs, non-ASCII titles, favicons, CRLF
and LF files, one damaged file, one of Session Manager 0.6 with a toSource()
body, one encrypted with the profile's key store), with Firefox's own
recovery.jsonlz4 and previous.jsonlz4 beside it, and a Chrome profile holding
a Session Buddy database of the extension's own schema. Running it again
recreates the folder from scratch; a folder that it did not make itself is
never touched.

The profile's key store (key4.db, no primary password) is made, and the
session encrypted, with Firefox's own library NSS (libnss3), as Firefox's
secret decoder ring does.
"""

import base64
import ctypes
import ctypes.util
import json
import re
import shutil
import sqlite3
import struct
import sys
import urllib.parse
import zlib
from pathlib import Path

MARKER = ".vandrel-demo-home"
FIREFOX_PROFILE = "q8v3k1mz.default-release"
SESSION_BUDDY_ORIGIN = "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0"

# Session Buddy's tables as the extension creates them, with its seed row:
# the same file the tests create their databases from.
SESSION_BUDDY_SCHEMA = (Path(__file__).resolve().parent.parent / "testing"
                        / "session-buddy.sql").read_text(encoding="utf-8")

# Chrome's index of the web databases of its profile.
CHROME_DATABASES_SCHEMA = f"""
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
INSERT INTO meta VALUES('mmap_status','-1');
INSERT INTO meta VALUES('version','2');
INSERT INTO meta VALUES('last_compatible_version','1');
CREATE TABLE Databases (id INTEGER PRIMARY KEY AUTOINCREMENT, origin TEXT NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL, estimated_size INTEGER NOT NULL);
INSERT INTO Databases VALUES(1,'{SESSION_BUDDY_ORIGIN}','SB','Session Buddy',5242880);
CREATE INDEX origin_index ON Databases (origin);
CREATE UNIQUE INDEX unique_index ON Databases (origin, name);
"""


def png_favicon(red, green, blue):
    """A 16x16 single-colour PNG as a data: address, as Firefox stores favicons."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    row = b"\x00" + bytes((red, green, blue)) * 16
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(row * 16))
           + chunk(b"IEND", b""))
    return "data:image/png;base64," + base64.b64encode(png).decode("ascii")


class Ids:
    """Firefox numbers history entries and doc shells from running counters."""

    def __init__(self):
        self.entry = 40
        self.docshell = 7

    def next_entry(self):
        self.entry += 3
        return self.entry


def tab(ids, history, favicon, accessed, index=None):
    """A tab whose history is [(url, title), ...]; index (1-based) picks the page shown."""
    entries = []
    for url, title in history:
        entry = {"url": url}
        if title is not None:
            entry["title"] = title
        entry.update({"ID": ids.next_entry(), "docshellID": ids.docshell,
                      "docIdentifier": ids.entry + 1})
        entries.append(entry)
    ids.docshell += 2
    return {"entries": entries, "lastAccessed": accessed, "hidden": False,
            "attributes": {"image": favicon} if favicon else {},
            "index": index or len(entries)}


def window(tabs, geometry, title):
    x, y, width, height = geometry
    return {"tabs": tabs, "selected": len(tabs), "_closedTabs": [], "width": width,
            "height": height, "screenX": x, "screenY": y, "sizemode": "normal", "title": title}


def session_body(windows, closed_windows, saved_ms):
    body = {"windows": windows, "selectedWindow": 1, "_closedWindows": closed_windows,
            "session": {"state": "stopped", "lastUpdate": saved_ms,
                        "startTime": saved_ms - 5_400_000, "recentCrashes": 0},
            "scratchpads": [], "global": {}}
    # JSON.stringify's compact form: no blanks, non-ASCII text written as it is.
    return json.dumps(body, separators=(",", ":"), ensure_ascii=False)


def session_file(name, saved_ms, group, windows, closed_windows=(), line_end="\n", cut_at=None):
    tab_count = sum(len(w["tabs"]) for w in windows)
    body = session_body(windows, list(closed_windows), saved_ms)
    if cut_at is not None:
        # Cut off in the middle of a title, as an interrupted save leaves it.
        body = body[:body.index(cut_at) + len(cut_at) // 2]
    header = ["[SessionManager v2]", f"name={name}", f"timestamp={saved_ms}",
              f"autosave=false\tcount={len(windows)}/{tab_count}\tgroup={group}"
              "\tscreensize=1920x1080"]
    text = line_end.join(header + [body])
    if line_end == "\n":
        text += "\n"
    return text.encode("utf-8")


def to_source(value):
    """value as Firefox's toSource() wrote it: keys without quotes, ", " between
    members, text outside ASCII as \\xNN and \\uNNNN escapes."""
    if isinstance(value, dict):
        members = []
        for key, member in value.items():
            name = key if re.fullmatch(r"[A-Za-z_$][A-Za-z0-9_$]*", key) else to_source(key)
            members.append(f"{name}:{to_source(member)}")
        return "{" + ", ".join(members) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(to_source(item) for item in value) + "]"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    text = ""
    for character in value:
        code = ord(character)
        if character in "\\\"":
            text += "\\" + character
        elif 0x20 <= code < 0x7F:
            text += character
        elif code < 0x100:
            text += f"\\x{code:02X}"
        else:
            text += f"\\u{code:04X}"
    return f'"{text}"'


def firefox2_tab(history, favicon):
    """A Firefox 2 tab: the favicon in "xultab", which Session Manager 0.6 kept."""
    return {"entries": [{"url": url, "title": title} for url, title in history],
            "index": len(history), "xultab": f"image={favicon} busy=false" if favicon else "",
            "text": ""}


def older_session_file(name, saved_ms, tabs, geometry):
    """A file of Session Manager 0.6: the "[SessionManager]" header of four lines
    and a one-window body written by toSource(), wrapped in ( )."""
    x, y, width, height = geometry
    body = {"windows": [{"tabs": tabs, "selected": 1, "_closedTabs": [], "width": width,
                         "height": height, "screenX": x, "screenY": y, "sizemode": "normal"}],
            "session": {"state": "stopped"}}
    header = ["[SessionManager]", f"name={name}", f"timestamp={saved_ms}",
              f"autosave=false\tcount=1/{len(tabs)}"]
    return ("\n".join(header) + "\n(" + to_source(body) + ")\n").encode("utf-8")


class SecItem(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("len", ctypes.c_uint)]


def load_nss():
    path = ctypes.util.find_library("nss3") or "libnss3.so"
    try:
        nss = ctypes.CDLL(path)
    except OSError as error:
        sys.exit(f"make-demo-home: NSS (Debian's libnss3, see scripts/install-deps.sh) "
                 f"cannot be loaded: {error}")
    nss.NSS_Initialize.argtypes = [ctypes.c_char_p] * 4 + [ctypes.c_uint]
    nss.PK11_GetInternalKeySlot.restype = ctypes.c_void_p
    for function in ("PK11_NeedUserInit", "PK11_FreeSlot"):
        getattr(nss, function).argtypes = [ctypes.c_void_p]
    nss.PK11_InitPin.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    nss.PK11SDR_Encrypt.argtypes = [ctypes.POINTER(SecItem)] * 3 + [ctypes.c_void_p]
    nss.SECITEM_FreeItem.argtypes = [ctypes.POINTER(SecItem), ctypes.c_int]
    return nss


def encrypt_with_new_key_store(profile, text):
    """Makes the key store of the Firefox profile folder (key4.db and cert9.db,
    no primary password) and encrypts text with it as Firefox's secret decoder
    ring does, its first use making the key: the record in base64."""
    nss = load_nss()
    no_module_db, no_root_certificates = 0x4, 0x10
    if nss.NSS_Initialize(f"sql:{profile}".encode(), b"", b"", b"secmod.db",
                          no_module_db | no_root_certificates) != 0:
        sys.exit(f"make-demo-home: NSS cannot make a key store in {profile}")
    slot = nss.PK11_GetInternalKeySlot()
    try:
        if nss.PK11_NeedUserInit(slot) and nss.PK11_InitPin(slot, None, b"") != 0:
            sys.exit("make-demo-home: NSS cannot set the key store's empty password")
        data = text.encode("utf-8")
        plain = SecItem(0, ctypes.cast(ctypes.create_string_buffer(data, len(data)),
                                       ctypes.POINTER(ctypes.c_ubyte)), len(data))
        key_id, record = SecItem(0, None, 0), SecItem(0, None, 0)
        if nss.PK11SDR_Encrypt(ctypes.byref(key_id), ctypes.byref(plain), ctypes.byref(record),
                               None) != 0:
            sys.exit("make-demo-home: NSS cannot encrypt with the key store")
        encrypted = ctypes.string_at(record.data, record.len)
        nss.SECITEM_FreeItem(ctypes.byref(record), 0)
        return base64.b64encode(encrypted).decode("ascii")
    finally:
        nss.PK11_FreeSlot(slot)
        nss.NSS_Shutdown()


def encrypted_session_file(profile, name, saved_ms, group, windows):
    """A v2 file whose body Session Manager encrypted: the state URI-encoded
    (encodeURIComponent), encrypted with the profile's key store, in base64."""
    text = session_file(name, saved_ms, group, windows).decode("utf-8")
    header, body = text.rstrip("\n").rsplit("\n", 1)
    encoded = urllib.parse.quote(body, safe="-_.!~*'()")
    return (header + "\n" + encrypt_with_new_key_store(profile, encoded) + "\n").encode("utf-8")


def demo_sessions(profile):
    """(file name, contents) of each demo session."""
    ids = Ids()
    wikipedia = "https://www.wikipedia.org/static/favicon/wikipedia.ico"
    news = [
        window([tab(ids, [("https://www.bbc.co.uk/news", "Home - BBC News")],
                    "https://www.bbc.co.uk/favicon.ico", 1369042153000),
                tab(ids, [("https://www.theguardian.com/uk", "News, sport and opinion | The Guardian")],
                    "https://www.theguardian.com/favicon.ico", 1369042198000)],
               (0, 24, 1280, 1000), "Home - BBC News"),
        window([tab(ids, [("https://news.ycombinator.com/", "Hacker News")],
                    "https://news.ycombinator.com/favicon.ico", 1369042230000),
                tab(ids, [("https://www.metoffice.gov.uk/weather/forecast/gcpvj0v07",
                           "London weather - Met Office")], None, 1369042251000)],
               (640, 60, 1280, 960), "Hacker News"),
    ]
    cafe = [
        window([tab(ids, [("https://fr.wikipedia.org/wiki/Caf%C3%A9", "Café — Wikipédia")],
                    wikipedia, 1370255040000),
                tab(ids, [("https://fr.wikipedia.org/wiki/Cr%C3%A8me", "Crème — Wikipédia"),
                          ("https://fr.wikipedia.org/wiki/Cr%C3%A8me_br%C3%BBl%C3%A9e",
                           "Crème brûlée — Wikipédia"),
                          ("https://fr.wikipedia.org/wiki/Cr%C3%A8me_anglaise",
                           "Crème anglaise — Wikipédia")],
                    wikipedia, 1370255101000, index=2),
                tab(ids, [("https://www.marmiton.org/recettes/recette_creme-brulee_11491.aspx",
                           "Crème brûlée : recette de Crème brûlée – Marmiton")],
                    png_favicon(0xE8, 0x4C, 0x3D), 1370255190000)],
               (8, 8, 1440, 900), "Café — Wikipédia"),
    ]
    japan = [
        window([tab(ids, [("https://ja.wikipedia.org/wiki/%E4%BA%AC%E9%83%BD%E5%B8%82",
                           "京都市 - Wikipedia")], wikipedia, 1372160520000),
                tab(ids, [("https://www.jma.go.jp/bosai/forecast/#area_type=offices&area_code=130000",
                           "東京都の天気予報 | 気象庁")], png_favicon(0x1E, 0x5A, 0xA8),
                    1372160577000),
                tab(ids, [("https://www.japan-guide.com/e/e2158.html", None)],
                    "https://www.japan-guide.com/favicon.ico", 1372160600000)],
               (0, 0, 1920, 1050), "京都市 - Wikipedia"),
        window([tab(ids, [("https://www.hyperdia.com/en/", "Hyperdia – 時刻表・乗換案内")],
                    None, 1372160711000)],
               (200, 120, 1024, 768), "Hyperdia"),
    ]
    work = [
        window([tab(ids, [("https://github.com/vandrel/vandrel/issues/1234",
                           "Issue #1234: \"Save\" button does nothing · vandrel/vandrel")],
                    "https://github.com/favicon.ico", 1374654900000),
                tab(ids, [("https://github.com/vandrel/vandrel/pulls", "Pull requests"),
                          ("https://github.com/vandrel/vandrel/pull/1240",
                           "Fix the save button by mj · Pull Request #1240")],
                    "https://github.com/favicon.ico", 1374654961000)],
               (0, 0, 1920, 1080), "Issue #1234"),
        window([tab(ids, [("https://en.cppreference.com/w/cpp/container/vector",
                           "std::vector - cppreference.com")],
                    "https://en.cppreference.com/favicon.ico", 1374655012000),
                tab(ids, [("https://www.sqlite.org/lang_insert.html", "INSERT")],
                    None, 1374655040000),
                tab(ids, [("about:blank", None)], None, 1374655050000)],
               (1920, 0, 1920, 1080), "std::vector"),
        window([tab(ids, [("https://calendar.google.com/calendar/r/week",
                           "Google Calendar – Week of 22 July 2013")],
                    png_favicon(0x42, 0x85, 0xF4), 1374655111000)],
               (600, 300, 900, 700), "Google Calendar"),
    ]
    recipes = [
        window([tab(ids, [("https://www.bbcgoodfood.com/search?q=pancakes&sort=-rating",
                           "Pancake recipes | BBC Good Food")],
                    "https://www.bbcgoodfood.com/favicon.ico", 1375870800000),
                tab(ids, [("https://www.allrecipes.com/recipe/21014/good-old-fashioned-pancakes/",
                           "The \"best\" pancakes — Good Old-Fashioned Pancakes")],
                    None, 1375870870000)],
               (100, 50, 1200, 900), "Pancake recipes"),
    ]
    closed = [window([tab(ids, [("https://www.youtube.com/watch?v=dQw4w9WgXcQ", "YouTube")],
                          None, 1369042100000)], (0, 0, 800, 600), "YouTube")]
    summer_2008 = [
        firefox2_tab([("http://www.euro2008.uefa.com/", "UEFA EURO 2008\u2122 \u2013 Official site")],
                     "http://www.euro2008.uefa.com/favicon.ico"),
        firefox2_tab([("http://de.wikipedia.org/wiki/Hauptseite", "Wikipedia \u2013 Die freie Enzyklop\u00e4die"),
                      ("http://de.wikipedia.org/wiki/Fu%C3%9Fball-Europameisterschaft_2008",
                       "Fu\u00dfball-Europameisterschaft 2008 \u2013 Wikipedia")],
                     "http://de.wikipedia.org/favicon.ico"),
        firefox2_tab([("http://maps.google.com/maps?q=Z%C3%BCrich", "Z\u00fcrich - Google Maps")],
                     "http://maps.google.com/favicon.ico"),
    ]
    tax = [
        window([tab(ids, [("https://www.gov.uk/self-assessment-tax-returns",
                           "Self Assessment tax returns - GOV.UK")],
                    "https://www.gov.uk/favicon.ico", 1390210000000),
                tab(ids, [("https://www.gov.uk/log-in-file-self-assessment-tax-return",
                           "Log in to file your Self Assessment tax return - GOV.UK")],
                    "https://www.gov.uk/favicon.ico", 1390210060000)],
               (0, 0, 1280, 1000), "Self Assessment tax returns"),
    ]
    laptop = [
        window([tab(ids, [("https://www.debian.org/releases/wheezy/", "Debian „wheezy“ Release Information")],
                    "https://www.debian.org/favicon.ico", 1366970000000),
                tab(ids, [("https://wiki.debian.org/InstallingDebianOn", "InstallingDebianOn - Debian Wiki")],
                    None, 1366970100000)],
               (0, 0, 1366, 768), "Debian"),
    ]
    return [
        ("morning_news.session",
         session_file("Morning news", 1369042260000, "Daily", news, closed)),
        ("recherche_cafe.session",
         session_file("Recherche – Café, Crème & Co.", 1370255200000, "", cafe, line_end="\r\n")),
        ("japan_trip.session",
         session_file("Reise nach Japan 日本旅行", 1372160800000, "Travel", japan)),
        ("work_sprint_42.session",
         session_file("Work — sprint 42", 1374655200000, "Work", work, line_end="\r\n")),
        ("recipes.session",
         session_file("Recipes & pancakes", 1375870900000, "", recipes)),
        ("old_laptop.session",
         session_file("Old laptop (damaged)", 1366970200000, "", laptop, line_end="\r\n",
                      cut_at="InstallingDebianOn - Debian Wiki")),
        ("summer_2008.session",
         older_session_file("Summer 2008 (Firefox 2)", 1213570800000, summer_2008,
                            (4, 4, 1016, 710))),
        ("tax_return.session",
         encrypted_session_file(profile, "Tax return (encrypted)", 1390210200000, "", tax)),
    ]


def mozlz4(data):
    """Firefox's compressed container ("mozLz40\\0", the size, one LZ4 block),
    its block written as one run of literals, which every LZ4 decoder takes."""
    token, rest = (0xF0, len(data) - 15) if len(data) >= 15 else (len(data) << 4, None)
    length = b""
    if rest is not None:
        length = b"\xff" * (rest // 255) + bytes([rest % 255])
    return b"mozLz40\0" + struct.pack("<I", len(data)) + bytes([token]) + length + data


def add_firefox_session_files(profile):
    """Firefox's own session files in the profile: the crash recovery file of
    the running session and the session before it, listed after Session
    Manager's sessions."""
    ids = Ids()
    recovered = [
        window([tab(ids, [("https://www.mozilla.org/en-GB/firefox/", "Firefox")],
                    "https://www.mozilla.org/favicon.ico", 1797415800000),
                tab(ids, [("https://support.mozilla.org/en-US/kb/restore-previous-session",
                           "Restore previous session | Firefox Help")], None, 1797415900000)],
               (0, 24, 1280, 1000), "Firefox"),
        window([tab(ids, [("https://en.wikipedia.org/wiki/Crash_(computing)",
                           "Crash (computing) - Wikipedia")],
                    "https://en.wikipedia.org/favicon.ico", 1797415950000)],
               (640, 60, 1280, 960), "Crash (computing) - Wikipedia"),
    ]
    # A tab closed in the second window and a window closed before the crash,
    # which "Include closed windows and tabs" brings back.
    recovered[1]["_closedTabs"] = [{
        "state": tab(ids, [("https://www.bbc.co.uk/weather", "BBC Weather")],
                     "https://www.bbc.co.uk/favicon.ico", 1797415700000),
        "title": "BBC Weather", "image": "https://www.bbc.co.uk/favicon.ico",
        "closedAt": 1797415960000, "pos": 1}]
    closed_windows = [dict(
        window([tab(ids, [("https://developer.mozilla.org/en-US/docs/Web/HTML",
                           "HTML: HyperText Markup Language | MDN")],
                    "https://developer.mozilla.org/favicon.ico", 1797415600000)],
               (100, 80, 1024, 768), "HTML: HyperText Markup Language | MDN"),
        closedAt=1797415650000)]
    previous = [
        window([tab(ids, [("https://www.openstreetmap.org/", "OpenStreetMap")], None,
                        1797329000000)],
               (0, 24, 1280, 1000), "OpenStreetMap"),
    ]
    backups = profile / "sessionstore-backups"
    backups.mkdir(parents=True)
    # Saved at 2026-12-16 10:13:20 and 2026-12-15 10:13:20 UTC.
    for name, windows, closed, saved_ms in (
            ("recovery.jsonlz4", recovered, closed_windows, 1797416000000),
            ("previous.jsonlz4", previous, [], 1797329600000)):
        body = session_body(windows, closed, saved_ms)
        (backups / name).write_bytes(mozlz4(body.encode("utf-8")))


def create_database(path, schema):
    path.parent.mkdir(parents=True, exist_ok=True)
    connection = sqlite3.connect(path)
    try:
        connection.executescript(schema)
        connection.commit()
    finally:
        connection.close()


def make_demo_home(home):
    if home.exists():
        if not (home / MARKER).exists() and any(home.iterdir()):
            sys.exit(f"make-demo-home: {home} exists and is not a demo home; not touching it")
        shutil.rmtree(home)
    home.mkdir(parents=True)
    (home / MARKER).write_text("Made by scripts/make-demo-home.py; removed when it runs again.\n")

    firefox = home / ".mozilla" / "firefox"
    sessions = firefox / FIREFOX_PROFILE / "sessions"
    sessions.mkdir(parents=True)
    (firefox / "profiles.ini").write_text(
        "[General]\nStartWithLastProfile=1\n\n"
        f"[Profile0]\nName=default-release\nIsRelative=1\nPath={FIREFOX_PROFILE}\nDefault=1\n")
    for file_name, contents in demo_sessions(firefox / FIREFOX_PROFILE):
        (sessions / file_name).write_bytes(contents)
    add_firefox_session_files(firefox / FIREFOX_PROFILE)

    databases = home / ".config" / "google-chrome" / "Default" / "databases"
    create_database(databases / SESSION_BUDDY_ORIGIN / "1", SESSION_BUDDY_SCHEMA)
    create_database(databases / "Databases.db", CHROME_DATABASES_SCHEMA)
    return sessions, databases / SESSION_BUDDY_ORIGIN


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-demo-home.py HOME_DIR")
    sessions, buddy = make_demo_home(Path(sys.argv[1]).absolute())
    print(f"Session Manager sessions: {sessions}")
    print(f"Session Buddy database folder: {buddy}")


if __name__ == "__main__":
    main()
