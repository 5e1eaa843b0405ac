#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small valid and damaged session
bodies and files. Run it again after changing a seed; it rewrites only the
seeds it knows, so regression inputs added by hand stay.

Usage: fuzz/make_corpus.py
"""
import base64
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOW = 32768


def tab(url, title=None, index=1, image=None, extra_entries=0):
    entries = ['{"url":"%s"%s}' % (url, ',"title":"%s"' % title if title is not None else "")]
    entries = ['{"url":"about:blank","title":"earlier","ID":7}'] * extra_entries + entries
    attributes = '{"image":"%s"}' % image if image is not None else "{}"
    return '{"entries":[%s],"index":%d,"attributes":%s,"hidden":false}' % (
        ",".join(entries), index + extra_entries, attributes)


def window(tabs, x="4", y="0", width="1024", height="768", closed_tabs=()):
    return ('{"tabs":[%s],"selected":1,"_closedTabs":[%s],"width":%s,"height":%s,'
            '"screenX":%s,"screenY":%s,"sizemode":"normal"}' % (
                ",".join(tabs), ",".join(closed_tabs), width, height, x, y))


def closed_tab(state):
    """A closed tab as Firefox keeps it: its tab state under "state"."""
    return '{"state":%s,"title":"closed","pos":1,"closedAt":1338700000000}' % state


def body(windows, wrap=True, closed_windows=()):
    text = '{"windows":[%s],"selectedWindow":1,"_closedWindows":[%s],"session":{"state":"stop"}}' % (
        ",".join(windows), ",".join(closed_windows))
    return "(" + text + ")" if wrap else text


def encrypted_body():
    """A body as Session Manager encrypted it: base64 of a record of Firefox's
    secret decoder ring (key id, Triple DES with its iv, ciphertext)."""
    key_id = b"\xf8" + b"\x00" * 14 + b"\x01"
    algorithm = b"\x30\x14\x06\x08\x2a\x86\x48\x86\xf7\x0d\x03\x07\x04\x08" + bytes(range(8))
    ciphertext = bytes(range(0x40, 0x60))
    inner = b"\x04\x10" + key_id + algorithm + b"\x04" + bytes([len(ciphertext)]) + ciphertext
    return base64.b64encode(b"\x30" + bytes([len(inner)]) + inner).decode("ascii")


def session_file(text, name="Seed session", timestamp="1338700000123", line_end="\n"):
    return line_end.join(["[SessionManager v2]", "name=" + name, "timestamp=" + timestamp,
                          "autosave=false\tcount=1/2\tscreensize=1920x1080", text]) + line_end


def nested(depth, arrays=False):
    """depth objects inside each other, or depth arrays of objects."""
    if arrays:
        return '{"a":[' * depth + '{"b":1}' + "]}" * depth
    return '{"a":' * depth + "1" + "}" * depth


ONE_WINDOW = body([window([tab("http://example.com/", "Example", image="http://example.com/favicon.ico"),
                           tab("about:blank")])])
WITH_CLOSED = body([window([tab("http://a.example/", "A")],
                          closed_tabs=[closed_tab(tab("http://closed.example/", "Closed")),
                                       closed_tab('{"entries":[],"index":0}')])],
                   closed_windows=[window([tab("http://gone.example/", "Gone")], x="-8",
                                          closed_tabs=[closed_tab(tab("http://gone.example/old"))])])
TWO_WINDOWS = body([window([tab("http://a.example/", "A"), tab("http://b.example/", "B", extra_entries=2)]),
                    window([tab("http://c.example/", "C")], x="-8", y="-8", width="800", height="600")])


def big_body():
    """A body longer than the window, with a string across its refill point."""
    padding = "p" * (WINDOW // 2 - 200)
    long_title = "t" * (WINDOW + 5000)
    return body([window([tab("http://example.com/%d" % i, "Tab %d %s" % (i, padding)) for i in range(3)]
                        + [tab("http://long.example/", long_title),
                           tab("http://quote.example/", 'q\\"' * 9000 + "end")])])


def firefox_state():
    """Firefox's own state as its files hold it: "version" (strings in an array),
    nested arrays, white space between tokens, and a save time."""
    text = ONE_WINDOW[1:-1].replace('{"windows":', '{"version":["sessionrestore",1],\n "windows": ', 1)
    text = text.replace('"hidden":false}', '"hidden":false, "formdata":{"id":{"q":[["x",1],[],["]"]]}}}')
    text = text.replace('"session":{"state":"stop"}',
                        '"session": {"state":"stop", "lastUpdate": 1797416000123}')
    return text[:-1] + ', "cookies": [ {"value":"[1,2]"} ]}\n'


def lz4_literal_block(data):
    """One LZ4 block holding data as literals only (valid for any data)."""
    length = len(data)
    token = bytes([min(length, 15) << 4])
    extra = b""
    if length >= 15:
        rest = length - 15
        extra = b"\xff" * (rest // 255) + bytes([rest % 255])
    return token + extra + data


def lz4_length_bytes(length):
    """The bytes after a length's nibble of 15."""
    rest = length - 15
    return b"\xff" * (rest // 255) + bytes([rest % 255])


def lz4_sequence(literals, distance=None, length=4):
    """One LZ4 sequence: literals, then (unless it is the last) a match of
    length bytes from distance back."""
    nibble = min(len(literals), 15)
    match_nibble = 0 if distance is None else min(length - 4, 15)
    sequence = bytes([nibble << 4 | match_nibble])
    if nibble == 15:
        sequence += lz4_length_bytes(len(literals))
    sequence += literals
    if distance is not None:
        sequence += distance.to_bytes(2, "little")
        if match_nibble == 15:
            sequence += lz4_length_bytes(length - 4)
    return sequence


def mozlz4_block(block, stated):
    return (b"mozLz40\0" + stated.to_bytes(4, "little") + block).decode("latin-1")


# Blocks with matches, for the decoder: overlapping ones (1 to 4 back), one
# from as far back as a match reaches, and damaged ones.
OVERLAPS = (lz4_sequence(b"a", 1, 40) + lz4_sequence(b"bc", 2, 30) + lz4_sequence(b"def", 3, 20)
            + lz4_sequence(b"ghij", 4, 300) + lz4_sequence(b"the end....."))
FAR = lz4_sequence(b"x", 1, 70000) + lz4_sequence(b"y", 65535, 100) + lz4_sequence(b"the end.....")
DECODER_SEEDS = {
    "overlapping-matches": mozlz4_block(OVERLAPS, 1 + 40 + 2 + 30 + 3 + 20 + 4 + 300 + 12),
    "far-match": mozlz4_block(FAR, 1 + 70000 + 1 + 100 + 12),
    "distance-0": mozlz4_block(lz4_sequence(b"abcd", 0) + lz4_sequence(b"!"), 9),
    "before-the-start": mozlz4_block(lz4_sequence(b"abcd", 5) + lz4_sequence(b"!"), 9),
    "cut-in-a-length": mozlz4_block(lz4_sequence(b"x" * 300)[:2], 300),
    "ends-after-a-match": mozlz4_block(lz4_sequence(b"abcd", 4), 8),
    # The bare block, which the decoder's target also takes as one.
    "block-overlapping-matches": OVERLAPS.decode("latin-1"),
    "block-far-match": FAR.decode("latin-1"),
}


def mozlz4(text, stated=None):
    """Firefox's container: magic, decompressed size (32-bit little-endian), one LZ4 block."""
    data = text.encode("latin-1")
    size = len(data) if stated is None else stated
    return (b"mozLz40\0" + size.to_bytes(4, "little") + lz4_literal_block(data)).decode("latin-1")


BODIES = {
    "minimal": '{"a":"x"}',
    "wrapped": '({"a":"x"})\n',
    "scalars": '{"a":1,"b":true,"c":null,"d": 1,"e":-2.5e3,"f":x y z}',
    "containers": '{"e":[],"o":{},"w":[{"x":1},{"x":2},{}],"n":[3,4],"z":[007]}',
    "escapes": '{"q":"say \\"hi\\"","b":"a\\\\b","u":"a\\/b\\u00e9","odd":"x\\\\"y","nl":"a\\nb"}',
    "line-ends": '{"a":1,\n"b":2,\r\n"c":{"d":3}\r\n}\n',
    "session-one-window": ONE_WINDOW,
    "session-two-windows": TWO_WINDOWS,
    "session-big": big_body(),
    "session-closed": WITH_CLOSED,
    "nesting-deep-ok": nested(900),
    "nesting-too-deep": nested(1200),
    "nesting-arrays": nested(400, arrays=True),
    "damaged-empty-object": "{}",
    "damaged-empty": "",
    "damaged-space-before-colon": '{"a" :1}',
    "damaged-unquoted-key": '{a:1}',
    "damaged-negative-array": '{"n":[-5]}',
    "damaged-string-array": '{"s":["a"]}',
    "damaged-open-number-array": '{"n":[5,6',
    "damaged-open-string": '{"a":"never closed',
    "damaged-after-root": '{"a":{}}}]"b":1',
    "damaged-truncated": ONE_WINDOW[: len(ONE_WINDOW) // 2],
    "damaged-zero-byte": '{"a":"x\0y","b":1}',
    "firefox-state": firefox_state(),
    "arrays-mixed": '{"w":[{"x":1},2,"y",[3,["]"]],{"x":4}, null ],"n":[0,[1]],"k":[1,"[",[2]]}',
    "damaged-open-nested-array": '{"n":[[5],[6',
}

OLDER_HEADER = "[SessionManager]\nname=Older seed\ntimestamp=1186523179484\n"
OLDER_TO_SOURCE = ('({windows:[{tabs:[{entries:[{url:"http://a.example/", title:"A \\xBB", children:[]}, '
                   '{url:"http://b.example/"}], index:2, xultab:"image=http://b.example/i.ico", text:"", '
                   'ownerURI:"http://a.example/"}, {entries:[{url:"http://c.example/"}], index:1, '
                   'xultab:"", attributes:{image:"http://c.example/i.png"}}], selected:2, width:1062, '
                   'height:990, screenX:55, screenY:49, _closedTabs:[]}], '
                   "cookies:{'x.example':\"a=b\"}, session:{state:\"running\"}})")
OLDER_INI = ("[Window1]\nwidth=800\nheight=600\nscreenX=-4\nscreenY=0\n\n[Window1.Tab1]\nindex=1\n"
             "xultab=image=http://w.example/i.ico\n\n[Window1.Tab1.Entry1]\nuri=http://w.example/?a=1%3Bb\n"
             "title=%20Semi%3Bcolon%09tab%25\n\n[Window1.Tab2]\nindex=1\n\n[Window1.Tab2.Entry1]\n"
             "uri=http://v.example/\n; a comment\n")

FILES = {
    "one-window": session_file(ONE_WINDOW),
    "two-windows": session_file(TWO_WINDOWS),
    "crlf": session_file(TWO_WINDOWS.replace("],", "],\r\n"), line_end="\r\n"),
    "unwrapped": session_file(body([window([tab("http://x.example/", "X")])], wrap=False)),
    "no-windows": session_file(body([])),
    "window-without-tabs": session_file(body([window([]), window([tab("http://x.example/")])])),
    "tab-without-index": session_file(body([window([tab("http://x.example/").replace('"index":1,', "")])])),
    "index-zero": session_file(body([window([tab("http://x.example/", index=0)])])),
    "index-past-entries": session_file(body([window([tab("http://x.example/", index=5)])])),
    "no-attributes": session_file(body([window([tab("http://x.example/").replace(',"attributes":{}', "")])])),
    "attributes-array": session_file(body([window([tab("http://x.example/").replace(
        '"attributes":{}', '"attributes":[{"image":"i"}]')])])),
    "width-object": session_file(body([window([tab("http://x.example/")], width='{"w":1}')])),
    "timestamp-garbage": session_file(ONE_WINDOW, timestamp="12ab"),
    "timestamp-negative": session_file(ONE_WINDOW, timestamp="-1500"),
    "timestamp-huge": session_file(ONE_WINDOW, timestamp="99999999999999999999999"),
    "name-binary": session_file(ONE_WINDOW, name="'); DROP TABLE SavedSessions; -- \x01\xff\xc3("),
    "big": session_file(big_body()),
    "deep": session_file(nested(2000)),
    "header-bom": "\xef\xbb\xbf" + session_file(ONE_WINDOW),
    "header-trailing-space": session_file(ONE_WINDOW).replace("v2]", "v2] ", 1),
    "header-only": "\n".join(["[SessionManager v2]", "name=x", "timestamp=1", "autosave=false"]) + "\n",
    "body-on-settings-line": "\n".join(["[SessionManager v2]", "name=x", "timestamp=1", ONE_WINDOW]),
    "damaged-body": session_file(TWO_WINDOWS[:-40]),
    "closed-windows-and-tabs": session_file(WITH_CLOSED),
    "closed-tab-without-state": session_file(
        body([window([tab("http://a.example/")], closed_tabs=['{"title":"no state"}'])])),
    # Session Manager before 0.7: toSource() bodies under three or four
    # header lines, and 0.4's INI bodies.
    "older-tosource": OLDER_HEADER + OLDER_TO_SOURCE + "\n",
    "older-tosource-settings-crlf": (OLDER_HEADER + "autosave=false\tcount=1/2\n"
                                     + OLDER_TO_SOURCE).replace("\n", "\r\n"),
    "older-tosource-escapes": OLDER_HEADER + "({windows:[{tabs:[{entries:[{url:'http://x.example/', "
                              "title:\"\\xBB \\u2019 \\v \\0 \\'q\\' \\\"\"}], index:1, "
                              "xultab:\"image=i busy=true\"}], width:1, height:2, screenX:NaN, "
                              "screenY:(void 0)}], 'odd key':-Infinity})",
    "older-json": OLDER_HEADER + "autosave=session/\tcount=1/2\n" + ONE_WINDOW,
    "older-ini": OLDER_HEADER + "\n" + OLDER_INI,
    "older-ini-untimed": "[SessionManager]\nname=Untimed\n\n" + OLDER_INI,
    "older-ini-damaged": OLDER_HEADER + OLDER_INI.replace("Tab2", "Tab3").replace("%3B", "%E2%8"),
    "firefox-plain": firefox_state(),
    "firefox-wrapped": "(" + firefox_state() + ")",
    "firefox-container": mozlz4(firefox_state()),
    "firefox-container-size-lies": mozlz4(firefox_state(), stated=len(firefox_state()) + 1),
    "firefox-container-size-absurd": mozlz4("{}", stated=0xFFFFFFF0),
    "firefox-container-cut": mozlz4(firefox_state())[:-7],
    "firefox-container-bad-magic": "mozLz41" + mozlz4(firefox_state())[7:],
    "encrypted-body": session_file(encrypted_body()),
    # Session Manager's closed windows file: entries apart by an empty line,
    # each a name line and a window's state.
    "closed-windows-file": ("Work window\n" + ONE_WINDOW + "\n\nNews\n"
                            + TWO_WINDOWS + "\n").replace("\n", "\r\n"),
}

WRITER_FILES = {
    "title-quotes": session_file(body([window([tab("http://x.example/", 'Say \\"hi\\" \\"\\"')])])),
    "title-escapes": session_file(body([window([tab("http://x.example/", "a\\\\b \\n \\u00e9\\u20ac \\/")])])),
    "title-bad-escapes": session_file(body([window([tab("http://x.example/", "a\\x b\\u12 c\\")])])),
    "title-quirk-quote": session_file(body([window([tab("http://x.example/", "odd\\\\\\\"end")])])),
    "title-control-bytes": session_file(body([window([tab("http://x.example/", "tab\there\x01\x1f")])])),
    "title-high-bytes": session_file(body([window([tab("http://x.example/", "caf\xc3\xa9 \xff\xfe \xc3(")])])),
    "url-quote": session_file(body([window([tab('http://x.example/?q=\\"a\\"', "T")])])),
    "url-escapes": session_file(body([window([tab("http:\\/\\/x.example\\/\\u00e9", "T",
                                                  image="data:image\\/png;base64,AA==")])])),
    "favicon-backslash": session_file(body([window([tab("http://x.example/", "T", image="c:\\\\icons\\\\x.ico")])])),
    "geometry-text": session_file(body([window([tab("http://x.example/")], x='"4"', width="1e3")])),
}


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, text in seeds.items():
        with open(os.path.join(path, name), "wb") as out:
            out.write(text.encode("latin-1"))


write("parse_body", BODIES)
write("read_session", FILES)
write("windows_json", WRITER_FILES)
write("decode_mozlz4", {**DECODER_SEEDS,
                        **{name: text for name, text in FILES.items() if name.startswith("firefox-container")}})
