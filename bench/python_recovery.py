#!/usr/bin/env python3
"""What the recovery scripts people use do with Firefox's recovery.jsonlz4:
lz4.block decompresses it, json parses it; then the members Vandrel's reader
picks are picked (windows' geometry; each tab's index, image, url and title).
Needs python3-lz4.

Usage: python_recovery.py FILE
"""
import json
import sys

import lz4.block


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"mozLz40\0":
        sys.exit("not a mozLz40 file")
    state = json.loads(lz4.block.decompress(data[12:], uncompressed_size=int.from_bytes(data[8:12], "little")))
    tabs = picked = 0
    for window in state["windows"]:
        picked += sum(len(str(window[key])) for key in ("width", "height", "screenX", "screenY"))
        for tab in window["tabs"]:
            if "index" not in tab:
                continue
            entry = tab["entries"][tab["index"] - 1]
            url = entry["url"]
            picked += len(tab["attributes"].get("image", "")) + len(url) + len(entry.get("title", url))
            tabs += 1
    print(tabs, picked)


if __name__ == "__main__":
    main(sys.argv[1])
