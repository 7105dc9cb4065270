#!/usr/bin/env python3
"""Judges the pages corpus_check saved against the pages they came from, with Python's own HTML
parser as the independent reader.

  save    preserve: the same bytes. default: the same visible text, links and anchors.
  cleanup default: the save's clean-up run twice gives the same text (engine's text and file).
  type    the saved file is the reference with the typed word put in at one place (reference: the
          page in preservation mode, the page saved without an edit in default mode). A change
          that stays inside the block typed into is counted apart.
  join    only the two joined blocks change; no anchor is lost, no span is added, no text changes
          but the white space between the blocks.
  dialog  only the body start tag changes, and in it only the background colour.

Usage: judge.py PAGES_DIR OUT_DIR  (writes OUT_DIR/judged.tsv and OUT_DIR/report.txt)
"""
import difflib
import html
import json
import os
import re
import sys
from collections import defaultdict
from html.parser import HTMLParser

WORD = "qzqxv\u00e9\u20ac"
WORD_HEAD = WORD[:5].encode("ascii")
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
        "track", "wbr", "basefont", "frame", "isindex", "keygen"}
BLOCKS = {"p", "div", "ul", "ol", "dl", "table", "pre", "h1", "h2", "h3", "h4", "h5", "h6",
          "blockquote", "li", "dd", "dt", "form", "hr", "address", "section", "article", "nav",
          "header", "footer", "main", "aside", "details", "summary", "figure", "center"}
HIDDEN = {"script", "style", "template", "noscript"}
LINK_ATTRS = {"href", "src", "background", "action", "usemap", "longdesc", "lowsrc", "cite", "data"}


def declared_charset(data):
    m = re.search(rb"<meta[^>]*charset\s*=\s*[\"']?([A-Za-z0-9_.:-]+)", data[:8192], re.I)
    if m:
        return m.group(1).decode("ascii", "replace").lower()
    return None


def strict_decode(data):
    """The text in the charset the page declares, or None when its bytes are not that charset's
    (ISO-8859-1 has no characters at 0x80-0x9F). A page that declares none is read as UTF-8."""
    cs = (declared_charset(data) or "utf-8").lower()
    codec = {"us-ascii": "ascii", "ascii": "ascii", "iso-8859-1": "latin-1", "latin1": "latin-1",
             "windows-1252": "cp1252"}.get(cs, cs)
    if codec == "latin-1" and re.search(rb"[\x80-\x9f]", data):
        return None
    try:
        return data.decode(codec)
    except (LookupError, UnicodeDecodeError):
        return None if declared_charset(data) else decode(data)


REFERENCE = re.compile(rb"&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")


def references(data):
    return REFERENCE.findall(data)


def decode(data):
    cs = declared_charset(data)
    if data.startswith(b"\xef\xbb\xbf"):
        cs = "utf-8-sig"
    for enc in ([cs] if cs else []) + ["utf-8", "cp1252"]:
        try:
            return data.decode({"us-ascii": "ascii", "iso-8859-1": "cp1252"}.get(enc, enc))
        except (LookupError, UnicodeDecodeError):
            continue
    return data.decode("latin-1")


class Reader(HTMLParser):
    """Visible text, links, anchors and element spans (as offsets into the text parsed)."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.text = text
        self.line_starts = [0]
        for m in re.finditer("\n", text):
            self.line_starts.append(m.end())
        self.words = []
        self.links = []
        self.anchors = []
        self.spans = []  # (tag, start, end, start_tag_end)
        self.stack = []  # [tag, start, start_tag_end]
        self.hidden = 0
        self.body_tags = []  # (start, end) of body start tags
        try:
            self.feed(text)
            self.close()
        except Exception:  # a page the reader cannot follow: judged on what it read
            pass
        for tag, start, stend in self.stack:
            self.spans.append((tag, start, len(text), stend))

    def place(self):
        line, col = self.getpos()
        return self.line_starts[line - 1] + col

    def close_to(self, i, at):
        while len(self.stack) > i:
            tag, start, stend = self.stack.pop()
            self.spans.append((tag, start, at, stend))
            if tag in HIDDEN:
                self.hidden -= 1

    def handle_starttag(self, tag, attrs):
        at = self.place()
        raw = self.get_starttag_text() or ""
        end = at + len(raw)
        if tag == "body":
            self.body_tags.append((at, end))
        # A block start ends an open paragraph; an item ends the item before it.
        if self.stack and (tag in BLOCKS and self.stack[-1][0] == "p"):
            self.close_to(len(self.stack) - 1, at)
        if tag in ("li", "dd", "dt") and self.stack and self.stack[-1][0] in ("li", "dd", "dt"):
            self.close_to(len(self.stack) - 1, at)
        for name, value in attrs:
            if value is None:
                continue
            if name in LINK_ATTRS:
                self.links.append(f"{tag}.{name}={value}")
            if name == "id" or (tag == "a" and name == "name"):
                self.anchors.append(value)
        if tag in VOID:
            return
        self.stack.append([tag, at, end])
        if tag in HIDDEN:
            self.hidden += 1

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID and self.stack and self.stack[-1][0] == tag:
            self.close_to(len(self.stack) - 1, self.place() + len(self.get_starttag_text() or ""))

    def handle_endtag(self, tag):
        at = self.place()
        close = self.text.find(">", at)
        end = close + 1 if close >= 0 else len(self.text)
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                self.close_to(i + 1, at)
                t, start, stend = self.stack.pop()
                self.spans.append((t, start, end, stend))
                if t in HIDDEN:
                    self.hidden -= 1
                return

    def handle_data(self, data):
        if not self.hidden:
            self.words.append(data)

    def visible(self):
        return " ".join("".join(self.words).split())


def read(data):
    """The reader over the page's characters, and over its bytes (offsets are byte offsets)."""
    return Reader(decode(data)), Reader(data.decode("latin-1"))


def short_diff(a, b, limit=10):
    al = decode(a).splitlines()
    bl = decode(b).splitlines()
    out = []
    for line in difflib.unified_diff(al, bl, "original", "saved", n=0, lineterm=""):
        if line.startswith(("---", "+++")):
            continue
        out.append(line if len(line) <= 200 else line[:200] + " ...")
        if len(out) >= limit:
            out.append("...")
            break
    return out


def first_difference(a, b):
    p = 0
    n = min(len(a), len(b))
    while p < n and a[p] == b[p]:
        p += 1
    s = 0
    while s < n - p and a[len(a) - 1 - s] == b[len(b) - 1 - s]:
        s += 1
    return p, len(a) - s, len(b) - s  # changed: a[p:ea] became b[p:eb]


def list_change(name, a, b):
    if a == b:
        return None
    sm = difflib.SequenceMatcher(None, a, b, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op != "equal":
            return f"{name}: {a[i1:i2][:3]} -> {b[j1:j2][:3]}"
    return f"{name} differ"


def judge_save(mode, original, saved):
    if mode == "preserve":
        return ("pass", "") if saved == original else ("fail", "bytes differ")
    a, _ = read(original)
    b, _ = read(saved)
    reasons = [r for r in (list_change("text", a.visible().split(), b.visible().split()),
                           list_change("links", a.links, b.links),
                           list_change("anchors", a.anchors, b.anchors)) if r]
    return ("fail", "; ".join(reasons)) if reasons else ("pass", "")


def judge_charset(original, saved):
    """Written in the charset the page declares, with its character references as written."""
    if strict_decode(saved) is None:
        return "fail", f"bytes not in the declared charset {declared_charset(saved)}"
    a, b = references(original), references(saved)
    if a != b:
        return "fail", list_change("character references", [x.decode() for x in a], [x.decode() for x in b])
    return "pass", ""


def enclosing(spans, start, end, tags=None):
    best = None
    for tag, s, e, _ in spans:
        if s <= start and end <= e and (tags is None or tag in tags):
            if best is None or e - s < best[2] - best[1]:
                best = (tag, s, e)
    return best


def typed_text(data):
    text = strict_decode(data)
    return None if text is None else html.unescape(text)


def judge_type(reference, saved, detail):
    if saved.count(WORD_HEAD) != reference.count(WORD_HEAD) + 1:
        return "fail", "the typed word is not in the file" if WORD_HEAD not in saved else "word written twice"
    if strict_decode(saved) is None:
        return "fail", f"bytes not in the declared charset {declared_charset(saved)}"
    p, ea, eb = first_difference(reference, saved)
    # The word put in at one place, written in the page's charset or as references: the rest is
    # the reference. (The shortest difference may start inside the word when the text before
    # the place ends as the word does.)
    if ea == p:
        inserted = typed_text(saved[p:eb])
        if inserted is not None and inserted in (WORD[i:] + WORD[:i] for i in range(len(WORD))):
            return "pass", ""
        return "fail", f"the word was written as {saved[p:eb]!r}"
    _, rb = read(reference)
    block = enclosing(rb.spans, p, ea, BLOCKS | {"td", "th", "span", "a"})
    if block and block[0] in BLOCKS | {"td", "th"}:
        return "inside", f"<{block[0]}> also changed: {reference[p:ea][:80]!r} -> {saved[p:eb][:80]!r}"
    return "fail", f"changes outside the block typed into: {reference[p:ea][:80]!r} -> {saved[p:eb][:80]!r}"


def squash(s):
    return re.sub(r"\s+", "", s)


def judge_join(reference, saved, detail):
    join = detail.get("join", {})
    tag, k = join.get("tag", "p"), join.get("index", 0)
    rt, rb = read(reference)
    st, sb = read(saved)
    reasons = []
    lost = sorted(set(rt.anchors) - set(st.anchors))
    if lost:
        reasons.append(f"anchors lost: {lost[:3]}")
    if saved.lower().count(b"<span") > reference.lower().count(b"<span"):
        reasons.append("span added")
    if squash(rt.visible()) != squash(st.visible()):
        reasons.append(list_change("text", rt.visible().split(), st.visible().split()) or "text differs")
    if rt.links != st.links:
        reasons.append(list_change("links", rt.links, st.links))
    # The two blocks in the reference, found by their place among the elements of their kind and
    # checked by their text.
    spans = sorted((s for s in rb.spans if s[0] == tag), key=lambda s: s[1])
    want = squash(join.get("first", ""))
    at = None
    if k < len(spans) - 1 and squash(html.unescape(strip_tags(decode_range(reference, spans[k])))) == want:
        at = k
    else:
        for i in range(len(spans) - 1):
            if squash(html.unescape(strip_tags(decode_range(reference, spans[i])))) == want:
                at = i
                break
    p, ea, eb = first_difference(reference, saved)
    if at is None:
        reasons.append("joined blocks not found in the reference")
    else:
        start, end = spans[at][1], spans[at + 1][2]
        if p < start:
            reasons.append(f"changes before the joined blocks: {reference[p:min(ea, p + 80)]!r} -> "
                           f"{saved[p:min(eb, p + 80)]!r}")
        elif ea > end:
            # The last change, where it ends: the element after the blocks that changed.
            reasons.append(f"changes after the joined blocks: ...{reference[max(end, ea - 80):ea]!r} -> "
                           f"...{saved[max(p, eb - 80):eb]!r}")
    return ("fail", "; ".join(reasons)) if reasons else ("pass", "")


def decode_range(data, span):
    return decode(data[span[1]:span[2]])


def strip_tags(s):
    return re.sub(r"<[^>]*>", "", s)


BGCOLOR = re.compile(rb"""\s+bgcolor\s*=\s*("[^"]*"|'[^']*'|[^\s>]*)""", re.I)


def judge_dialog(reference, saved, detail):
    _, rb = read(reference)
    _, sb = read(saved)
    if not rb.body_tags:
        # No body tag: the colour needs one. The page with one body start tag put in is the least
        # change; the engine's wrappers round a fragment are counted apart.
        if b"123456" not in saved:
            return "fail", ("no body tag: the new colour was not written" +
                            (" (file unchanged)" if saved == reference else "") +
                            (f", dialog {detail['dialog']}" if detail.get("dialog") else ""))
        if len(sb.body_tags) == 1:
            ss, se = sb.body_tags[0]
            if saved[:ss] + saved[se:] == reference and b"123456" in saved[ss:se]:
                return "pass", ""
        wrapped = re.sub(rb"^<html><head></head><body[^>]*>", b"", saved)
        wrapped = re.sub(rb"</body></html>(\s*)$", rb"\1", wrapped)
        if wrapped == reference:
            return "n/a", "fragment: wrapped in <html><head></head><body bgcolor> to hold the colour"
        return "fail", "no body tag: more than a body tag changed"
    if len(sb.body_tags) != len(rb.body_tags):
        return "fail", f"{len(rb.body_tags)} body tags became {len(sb.body_tags)}"
    (rs, re_), (ss, se) = rb.body_tags[0], sb.body_tags[0]
    old, new = reference[rs:re_], saved[ss:se]
    reasons = []
    if reference[:rs] != saved[:ss] or reference[re_:] != saved[se:]:
        p, ea, eb = first_difference(reference[:rs] + reference[re_:], saved[:ss] + saved[se:])
        reasons.append(f"changes outside the body tag: {(reference[:rs] + reference[re_:])[p:p + 80]!r} -> "
                       f"{(saved[:ss] + saved[se:])[p:p + 80]!r}")
    if b"123456" not in new:
        reasons.append(f"new colour not written: {new[:120]!r}")
    if BGCOLOR.sub(b"", old).lower() != BGCOLOR.sub(b"", new).lower() or (
            BGCOLOR.sub(b"", old) != BGCOLOR.sub(b"", new) and detail.get("mode") == "preserve"):
        reasons.append(f"body tag rewritten: {old[:120]!r} -> {new[:120]!r}")
    return ("fail", "; ".join(reasons)) if reasons else ("pass", "")


def main():
    pages, out = sys.argv[1], sys.argv[2]
    rows = []
    with open(os.path.join(out, "results.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) >= 6:
                rows.append(cols)
    judged = []
    for name, generator, mode, step, status, detail_text in rows:
        detail = json.loads(detail_text or "{}")
        detail["mode"] = mode
        flat = name.replace("/", "__")
        original = open(os.path.join(pages, name), "rb").read()
        saved_path = os.path.join(out, mode, step, flat)
        if step == "save" and mode == "default":
            c = detail.get("cleanupTwice", "")
            judged.append((name, generator, mode, "cleanup",
                           "pass" if c == "same" else "fail", "" if c == "same" else f"clean-up twice {c}", []))
            if status == "ok":
                judged.append((name, generator, mode, "charset",
                               *judge_charset(original, open(saved_path, "rb").read()), []))
        if status != "ok":
            verdict = "n/a" if status.startswith("na") else "fail"
            reason = status + (f" [{detail['messages']}]" if detail.get("messages") else "")
            judged.append((name, generator, mode, step, verdict, reason, []))
            continue
        saved = open(saved_path, "rb").read()
        reference = original
        if mode == "default" and step != "save":
            ref_path = os.path.join(out, mode, "save", flat)
            if not os.path.exists(ref_path):
                judged.append((name, generator, mode, step, "n/a", "no reference save", []))
                continue
            reference = open(ref_path, "rb").read()
        if step == "save":
            verdict, reason = judge_save(mode, original, saved)
        elif step == "type":
            verdict, reason = judge_type(reference, saved, detail)
        elif step == "join":
            verdict, reason = judge_join(reference, saved, detail)
        else:
            verdict, reason = judge_dialog(reference, saved, detail)
        diff = short_diff(reference, saved) if verdict in ("fail", "inside") else []
        judged.append((name, generator, mode, step, verdict, reason, diff))

    with open(os.path.join(out, "judged.tsv"), "w", encoding="utf-8") as f:
        for name, generator, mode, step, verdict, reason, _ in judged:
            f.write("\t".join((name, generator, mode, step, verdict, reason.replace("\t", " "))) + "\n")

    counts = defaultdict(lambda: defaultdict(int))
    for _, _, mode, step, verdict, _, _ in judged:
        counts[(step, mode)][verdict] += 1
    pages_seen = {r[0] for r in rows}
    generators = {r[1].split(",")[0] for r in rows}
    lines = [f"{len(pages_seen)} pages from {len(generators)} generators or hand-written sources", "",
             f"{'step':8} {'mode':9} {'pass':>5} {'inside':>7} {'fail':>5} {'n/a':>5}"]
    order = ["save", "cleanup", "charset", "type", "join", "dialog"]
    for step in order:
        for mode in ("preserve", "default"):
            c = counts.get((step, mode))
            if c:
                lines.append(f"{step:8} {mode:9} {c['pass']:5} {c['inside']:7} {c['fail']:5} {c['n/a']:5}")
    lines.append("(inside: changes the engine made inside the very block typed into, besides the word)")
    detail_lines = []
    for step in order:
        for mode in ("preserve", "default"):
            bad = [j for j in judged if j[2] == mode and j[3] == step and j[4] in ("fail", "inside")]
            if not bad:
                continue
            detail_lines.append(f"\n== {step}, {mode}: {len(bad)}")
            for name, generator, _, _, verdict, reason, diff in sorted(bad, key=lambda j: (j[4], j[1], j[0])):
                detail_lines.append(f"-- {verdict.upper()} {name} [{generator}] {reason}")
                detail_lines.extend("     " + d for d in diff)
    with open(os.path.join(out, "report.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines + detail_lines) + "\n")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
