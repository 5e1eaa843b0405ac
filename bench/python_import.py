#!/usr/bin/env python3
"""The benchmark's equal-work Python importer: for every Session Manager file
of a folder, what vandrel-cli import does (check the header, parse the body,
pick the members, write the windows text, insert one SavedSessions row,
opening and closing the database for each session).

Usage: python_import.py SESSIONS_DIR BUDDY_DIR
"""
import json
import os
import sqlite3
import sys
import time


def read_session(path):
    with open(path, "rb") as file:
        lines = file.read().replace(b"\r\n", b"\n").split(b"\n", 4)
    if len(lines) < 5 or lines[0] != b"[SessionManager v2]" or not lines[1].startswith(b"name=") \
            or not lines[2].startswith(b"timestamp="):
        return None
    body = lines[4].strip()
    if body.startswith(b"("):
        body = body[1:].rstrip(b")")
    return lines[1][5:].decode("utf-8", "replace"), int(lines[2][10:]) // 1000, json.loads(body)


def windows_text(session):
    windows, next_id = [], 20
    for w, window in enumerate(session["windows"]):
        window_id, next_id = next_id, next_id + 1
        tabs = [t for t in window["tabs"] if "index" in t]
        written = []
        for t, tab in enumerate(tabs):
            entry = tab["entries"][int(tab["index"]) - 1]
            written.append({"favIconUrl": tab["attributes"].get("image", ""), "id": next_id,
                            "incognito": False, "index": t, "pinned": False,
                            "selected": t + 1 == len(tabs), "status": "complete",
                            "title": entry.get("title", entry["url"]), "url": entry["url"],
                            "windowId": window_id})
            next_id += 1
        windows.append({"focused": w + 1 == len(session["windows"]), "height": window["height"],
                        "id": window_id, "incognito": False, "left": window["screenX"],
                        "tabs": written, "top": window["screenY"], "type": "normal",
                        "width": window["width"]})
    return json.dumps(windows, separators=(",", ":"), ensure_ascii=False), windows


def main():
    sessions, buddy = sys.argv[1], sys.argv[2]
    database = os.path.join(buddy, "1")
    imported = 0
    for name in sorted(os.listdir(sessions)):
        read = read_session(os.path.join(sessions, name))
        if read is None:
            continue
        title, seconds, body = read
        text, windows = windows_text(body)
        t = time.gmtime(seconds)
        stamp = "%04d-%02d-%02d-%02d-%02d-%02d" % (t.tm_year, t.tm_mon - 1, t.tm_mday, t.tm_hour,
                                                    t.tm_min, t.tm_sec)
        tab_count = sum(len(w["tabs"]) for w in windows)
        connection = sqlite3.connect(database)
        with connection:
            connection.execute("INSERT INTO SavedSessions VALUES (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               (title, stamp, stamp, stamp, "", "", "false", "", text,
                                len(windows), 0, tab_count, 0))
        connection.close()
        imported += 1
    print(f"{imported} imported")


if __name__ == "__main__":
    main()
