#!/usr/bin/env python3
"""An equal-work reader of Chromium's Session_ files in Python: the header and
records unpacked with struct, the commands Vandrel's reader uses replayed by
the same rules (fixed payload sizes checked, base::Pickle fields read with
their bounds and padding, navigations kept by index, overridden and pruned,
closed tabs and windows dropped), the same windows and tabs built, and the
same windows text written to standard output as `vandrel-cli json FILE`
writes it.

Usage: python_snss.py FILE
"""
import bisect
import re
import struct
import sys

SET_TAB_WINDOW = 0
SET_TAB_INDEX_IN_WINDOW = 2
PRUNED_FROM_BACK = 5
UPDATE_TAB_NAVIGATION = 6
SET_SELECTED_NAVIGATION_INDEX = 7
SET_SELECTED_TAB_IN_INDEX = 8
SET_WINDOW_TYPE = 9
SET_WINDOW_BOUNDS2 = 10
PRUNED_FROM_FRONT = 11
SET_PINNED_STATE = 12
SET_WINDOW_BOUNDS3 = 14
TAB_CLOSED = 16
WINDOW_CLOSED = 17
SET_ACTIVE_WINDOW = 20
PRUNED = 24
SET_TAB_GROUP = 25
SET_TAB_GROUP_METADATA2 = 27
MARKER = 255

FIXED_SIZES = {
    SET_TAB_WINDOW: 8, SET_TAB_INDEX_IN_WINDOW: 8, PRUNED_FROM_BACK: 8, PRUNED_FROM_FRONT: 8,
    SET_SELECTED_NAVIGATION_INDEX: 8, SET_SELECTED_TAB_IN_INDEX: 8, SET_WINDOW_TYPE: 8,
    SET_PINNED_STATE: 8, SET_WINDOW_BOUNDS2: 24, SET_WINDOW_BOUNDS3: 24, TAB_CLOSED: 16,
    WINDOW_CLOSED: 16, SET_ACTIVE_WINDOW: 4, PRUNED: 12, SET_TAB_GROUP: 32,
}

SHOW_STATES = {2: "minimized", 3: "maximized", 5: "fullscreen"}

INT32 = struct.Struct("<i")
UINT32 = struct.Struct("<I")
UINT64 = struct.Struct("<Q")
ID_AND_INDEX = struct.Struct("<ii")
BOUNDS = struct.Struct("<iiiiii")
PRUNED_PAYLOAD = struct.Struct("<iii")


class BadRecord(Exception):
    pass


def session_id(value):
    return value if value > 0 else -1


class Pickle:
    """base::PickleIterator over a command's payload: fields padded to 4 bytes."""

    def __init__(self, command):
        self.data = b""
        self.pos = 0
        if len(command) < 4:
            return
        size = UINT32.unpack_from(command)[0]
        if size >= len(command) or (len(command) - size) % 4:
            return
        self.data = command[len(command) - size:]

    def take(self, size):
        pos = self.pos
        if size > len(self.data) - pos:
            self.pos = len(self.data)
            raise BadRecord
        self.pos = min(pos + size + (-size % 4), len(self.data))
        return pos

    def int32(self):
        return INT32.unpack_from(self.data, self.take(4))[0]

    def uint32(self):
        return UINT32.unpack_from(self.data, self.take(4))[0]

    def uint64(self):
        return UINT64.unpack_from(self.data, self.take(8))[0]

    def string(self):
        length = self.int32()
        if length < 0:
            raise BadRecord
        pos = self.take(length)
        return self.data[pos:pos + length]

    def string16(self):
        length = self.int32()
        if length < 0:
            raise BadRecord
        pos = self.take(2 * length)
        return self.data[pos:pos + 2 * length].decode("utf-16-le", "replace").encode("utf-8")


def records(data):
    """The records after the header, the marker left out; stops before a cut or empty one."""
    pos = 8
    end = len(data)
    while pos < end:
        if end - pos < 2:
            break
        size = data[pos] | data[pos + 1] << 8
        if size == 0 or size > end - pos - 2:
            break
        command = data[pos + 2]
        if command != MARKER:
            yield command, data[pos + 3:pos + 2 + size]
        pos += 2 + size


class Tab:
    __slots__ = ("window", "visual_index", "current", "pinned", "group", "indices", "entries")

    def __init__(self):
        self.window = None
        self.visual_index = -1
        self.current = -1
        self.pinned = False
        self.group = None
        self.indices = []  # navigation indices, ascending
        self.entries = []  # (url, title) of each

    def prune(self, index, count):
        if index <= self.current < index + count:
            self.current = index - 1
        elif self.current >= index + count:
            self.current -= count
        first = bisect.bisect_left(self.indices, index)
        after = bisect.bisect_left(self.indices, index + count)
        del self.indices[first:after]
        del self.entries[first:after]
        for i in range(first, len(self.indices)):
            self.indices[i] -= count


class Window:
    __slots__ = ("typed", "selected_tab", "bounds", "state")

    def __init__(self):
        self.typed = False
        self.selected_tab = -1
        self.bounds = None
        self.state = "normal"


def replay(data):
    tabs = {}
    windows = {}
    group_names = {}
    active = None

    def tab_of(tab_id):
        tab = tabs.get(tab_id)
        if tab is None:
            tab = tabs[tab_id] = Tab()
        return tab

    def window_of(window_id):
        window = windows.get(window_id)
        if window is None:
            window = windows[window_id] = Window()
        return window

    for command, payload in records(data):
        fixed = FIXED_SIZES.get(command)
        if fixed is not None and len(payload) != fixed:
            raise BadRecord
        if command == UPDATE_TAB_NAVIGATION:
            pickle = Pickle(payload)
            tab_id = session_id(pickle.int32())
            index = pickle.int32()
            url = pickle.string()
            title = pickle.string16()
            pickle.string()  # page state
            pickle.int32()  # transition
            tab = tab_of(tab_id)
            at = bisect.bisect_left(tab.indices, index)
            if at < len(tab.indices) and tab.indices[at] == index:
                tab.entries[at] = (url, title)
            else:
                tab.indices.insert(at, index)
                tab.entries.insert(at, (url, title))
        elif command == SET_SELECTED_NAVIGATION_INDEX:
            tab_id, index = ID_AND_INDEX.unpack(payload)
            tab_of(session_id(tab_id)).current = index
        elif command == SET_TAB_WINDOW:
            window_id, tab_id = ID_AND_INDEX.unpack(payload)
            tab_of(session_id(tab_id)).window = session_id(window_id)
        elif command == SET_TAB_INDEX_IN_WINDOW:
            tab_id, index = ID_AND_INDEX.unpack(payload)
            tab_of(session_id(tab_id)).visual_index = index
        elif command == PRUNED_FROM_BACK:
            tab_id, index = ID_AND_INDEX.unpack(payload)
            tab = tab_of(session_id(tab_id))
            cut = bisect.bisect_left(tab.indices, index)
            del tab.indices[cut:]
            del tab.entries[cut:]
        elif command == PRUNED_FROM_FRONT:
            tab_id, count = ID_AND_INDEX.unpack(payload)
            if count <= 0:
                raise BadRecord
            tab_of(session_id(tab_id)).prune(0, count)
        elif command == PRUNED:
            tab_id, index, count = PRUNED_PAYLOAD.unpack(payload)
            if index < 0 or count <= 0:
                raise BadRecord
            tab_of(session_id(tab_id)).prune(index, count)
        elif command == SET_SELECTED_TAB_IN_INDEX:
            window_id, index = ID_AND_INDEX.unpack(payload)
            window_of(session_id(window_id)).selected_tab = index
        elif command == SET_WINDOW_TYPE:
            window_of(session_id(INT32.unpack_from(payload)[0])).typed = True
        elif command in (SET_WINDOW_BOUNDS2, SET_WINDOW_BOUNDS3):
            window_id, x, y, width, height, show = BOUNDS.unpack(payload)
            window = window_of(session_id(window_id))
            window.bounds = (x, y, width, height)
            if command == SET_WINDOW_BOUNDS2:
                window.state = "maximized" if payload[20] else "normal"
            else:
                window.state = SHOW_STATES.get(show, "normal")
        elif command == SET_PINNED_STATE:
            tab_of(session_id(INT32.unpack_from(payload)[0])).pinned = payload[4] != 0
        elif command == TAB_CLOSED:
            tabs.pop(session_id(INT32.unpack_from(payload)[0]), None)
        elif command == WINDOW_CLOSED:
            windows.pop(session_id(INT32.unpack_from(payload)[0]), None)
        elif command == SET_ACTIVE_WINDOW:
            active = session_id(INT32.unpack_from(payload)[0])
        elif command == SET_TAB_GROUP:
            tab = tab_of(session_id(INT32.unpack_from(payload)[0]))
            tab.group = (UINT64.unpack_from(payload, 8)[0], UINT64.unpack_from(payload, 16)[0]) \
                if payload[24] else None
        elif command == SET_TAB_GROUP_METADATA2:
            pickle = Pickle(payload)
            token = (pickle.uint64(), pickle.uint64())
            title = pickle.string16()
            pickle.uint32()  # colour
            group_names[token] = title
    return tabs, windows, group_names, active


def build(tabs, windows, group_names, active):
    """The windows as Chromium restores them: a list of (bounds, state, focused, tabs)."""
    tabs_of_window = {}
    for tab_id, tab in tabs.items():
        if tab.window is not None and tab.indices:
            tabs_of_window.setdefault(tab.window, []).append((tab.visual_index, tab_id, tab))
    built = []
    for window_id in sorted(tabs_of_window):
        window = windows.get(window_id)
        if window is None or not window.typed:
            continue
        members = sorted(tabs_of_window[window_id], key=lambda member: member[:2])
        selected = next((i for i, member in enumerate(members)
                         if member[0] == window.selected_tab), 0)
        window_tabs = []
        for i, (_, _, tab) in enumerate(members):
            at = bisect.bisect_left(tab.indices, tab.current)
            if at == len(tab.indices):
                at -= 1
            url, title = tab.entries[at]
            group = group_names.get(tab.group, b"") if tab.group else b""
            window_tabs.append((url, title, tab.pinned, i == selected, group))
        built.append([window.bounds, window.state, window_id == active, window_tabs])
    if built and not any(window[2] for window in built):
        built[-1][2] = True
    return built


# Chromium's texts are plain: a backslash, a quote and a control byte are
# escaped.
ESCAPED = re.compile(rb'[\\"\x00-\x1f]')


def escape_one(match):
    found = match.group()
    if found in b'\\"':
        return b"\\" + found
    return b"\\u%04x" % found[0]


def escape(text):
    return ESCAPED.sub(escape_one, text)


def windows_text(built):
    out = [b"["]
    next_id = 20
    for w, (bounds, _state, focused, window_tabs) in enumerate(built):
        window_id = next_id
        next_id += 1
        if bounds:
            x, y, width, height = bounds
            x, y, width, height = (b"%d" % n for n in (x, y, max(width, 0), max(height, 0)))
        else:
            x = y = width = height = b""
        if w:
            out.append(b",")
        out.append(b'{"focused":%s,"height":%s,"id":%d,"incognito":false,"left":%s,"tabs":['
                   % (b"true" if focused else b"false", height, window_id, x))
        window_ref = b"%d" % window_id
        for index, (url, title, pinned, selected, _group) in enumerate(window_tabs):
            if index:
                out.append(b",")
            out.append(b'{"favIconUrl":"","id":%d,"incognito":false,"index":%d,"pinned":%s,'
                       b'"selected":%s,"status":"complete","title":"%s","url":"%s","windowId":%s}'
                       % (next_id, index, b"true" if pinned else b"false",
                          b"true" if selected else b"false", escape(title), escape(url),
                          window_ref))
            next_id += 1
        out.append(b'],"top":%s,"type":"normal","width":%s}' % (y, width))
    out.append(b"]\n")
    return b"".join(out)


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 8 or data[:4] != b"SNSS":
        sys.exit("not an SNSS file")
    version = INT32.unpack_from(data, 4)[0]
    if version not in (1, 3):
        sys.exit("SNSS version %d is not read" % version)
    try:
        built = build(*replay(data))
    except (BadRecord, struct.error):
        sys.exit("a record does not read")
    sys.stdout.buffer.write(windows_text(built))


if __name__ == "__main__":
    main(sys.argv[1])
