#!/usr/bin/python3
"""Listens on the desktop's accessibility bus as a screen reader does, for one program.

Usage: accessibility_listener.py PID
Writes one JSON object a line: {"ready": true} once it listens, then one per event of the program
(focus, caret moves, text changes) with the object's role, name, place in its parent and whether
the parent lists it there. Reads commands on its standard input, one a line:
  boundaries NAME   asks the text of the program's object named NAME at every offset for every
                    boundary kind, as a screen reader does while the caret moves; answers
                    {"boundaries": NAME, "found": bool, "calls": n, "slowest_ms": ms, "failed": n,
                    "error": the first failure's message}
Ends when its input closes, or after ten minutes whatever happens.
"""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PID = int(sys.argv[1])
# A call the program does not answer in this time counts as failed: generous, for a busy machine;
# a program that froze never answers.
Atspi.set_timeout(20000, 60000)


def say(obj):
    print(json.dumps(obj), flush=True)


def of_program(acc):
    try:
        return acc.get_process_id() == PID
    except GLib.Error:
        return False


def describe(acc):
    d = {}
    try:
        d["role"] = acc.get_role_name()
        d["name"] = acc.get_name()
        index = acc.get_index_in_parent()
        d["index"] = index
        parent = acc.get_parent()
        d["listed"] = bool(parent is not None and index >= 0 and parent.get_child_at_index(index) == acc)
    except GLib.Error as e:
        d["error"] = e.message
    return d


def on_event(event):
    src = event.source
    if src is None or not of_program(src):
        return
    d = {"type": event.type, "detail1": event.detail1, "detail2": event.detail2}
    if event.type.startswith("object:text-changed"):
        d["text"] = event.any_data if isinstance(event.any_data, str) else None
    d.update(describe(src))
    say(d)


def find(acc, name, depth=0):
    if acc is None or depth > 40:
        return None
    try:
        if acc.get_name() == name and acc.get_text_iface() is not None:
            return acc
        for i in range(acc.get_child_count()):
            hit = find(acc.get_child_at_index(i), name, depth + 1)
            if hit is not None:
                return hit
    except GLib.Error:
        return None
    return None


def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and of_program(app):
            return app
    return None


def boundaries(name):
    box = find(program(), name)
    answer = {"boundaries": name, "found": box is not None, "calls": 0, "slowest_ms": 0, "failed": 0, "error": ""}
    if box is None:
        return answer
    kinds = [Atspi.TextBoundaryType.CHAR, Atspi.TextBoundaryType.WORD_START, Atspi.TextBoundaryType.WORD_END,
             Atspi.TextBoundaryType.SENTENCE_START, Atspi.TextBoundaryType.SENTENCE_END,
             Atspi.TextBoundaryType.LINE_START, Atspi.TextBoundaryType.LINE_END]
    try:
        length = box.get_character_count()
    except GLib.Error:
        answer["failed"] += 1
        return answer
    calls = []
    for offset in range(0, length + 1):
        for kind in kinds:
            calls.append(lambda o=offset, k=kind: box.get_text_at_offset(o, k))
            calls.append(lambda o=offset, k=kind: box.get_text_before_offset(o, k))
            calls.append(lambda o=offset, k=kind: box.get_text_after_offset(o, k))
    for call in calls:
        start = time.monotonic()
        try:
            call()
        except GLib.Error as e:
            answer["failed"] += 1
            answer["error"] = answer["error"] or e.message
        answer["calls"] += 1
        answer["slowest_ms"] = max(answer["slowest_ms"], int((time.monotonic() - start) * 1000))
    return answer


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        Atspi.event_quit()
        return False
    words = line.strip().split(" ", 1)
    if words[0] == "boundaries" and len(words) == 2:
        say(boundaries(words[1]))
    return True


listener = Atspi.EventListener.new(on_event)
for kind in ("object:state-changed:focused", "focus:", "object:text-caret-moved", "object:text-changed:insert",
             "object:text-changed:delete"):
    listener.register(kind)
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
GLib.timeout_add_seconds(600, lambda: Atspi.event_quit())
say({"ready": True})
Atspi.event_main()
