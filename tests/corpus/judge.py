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
  recode  the page's charset declaration changed in the HTML source (a legacy charset to UTF-8,
          UTF-8 to windows-1251) and a word typed: the saved file declares the new charset and,
          read in it, is the reference's text with the new declaration and the word (judged as
          type). Characters the new charset lacks may be written as the escape of the part of
          the page they are in (a reference, a JavaScript or CSS escape), never in a comment.
  source  a word typed in the HTML Source view where the design view's caret stood, saved from
          there: with preservation the saved file is the page with the word at that place and
          nothing else; without, judged as type.
A page with a byte-order mark keeps it in every step but recode.

Usage: judge.py PAGES_DIR OUT_DIR  (writes OUT_DIR/judged.tsv and OUT_DIR/report.txt)
"""
import codecs
import difflib
import html
import json
import os
import re
import sys
import xml.parsers.expat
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


BOMS = ((b"\xef\xbb\xbf", "utf-8"), (b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be"))
# The charset browsers read a page in by the label it declares, where that is not the label's own
# (a page that says Shift_JIS is read as Windows-31J, one that says UTF-16 without a byte-order
# mark as UTF-8).
READ_AS = {"us-ascii": "ascii", "ascii": "ascii", "iso-8859-1": "latin-1", "latin1": "latin-1",
           "windows-1252": "cp1252", "shift_jis": "cp932", "sjis": "cp932", "gb2312": "gbk",
           "euc-kr": "cp949", "big5": "cp950", "utf-16": "utf-8", "utf-16le": "utf-8",
           "utf-16be": "utf-8", "unicode": "utf-8", "x-user-defined": "cp1252",
           # Thai: browsers read all three as Windows-874, which Python knows only as cp874.
           "windows-874": "cp874", "tis-620": "cp874", "iso-8859-11": "cp874",
           # Hebrew in logical order: ISO-8859-8's characters.
           "iso-8859-8-i": "iso8859_8", "csiso88598i": "iso8859_8", "logical": "iso8859_8",
           "visual": "iso8859_8"}


def bom(data):
    """The byte-order mark the page starts with and the charset it names ((b"", None) for none)."""
    for mark, codec in BOMS:
        if data.startswith(mark):
            return mark, codec
    return b"", None


def unmarked(data):
    """The page's bytes in a charset that keeps ASCII as ASCII: a UTF-16 page in UTF-8 (without
    its mark), any other as it is."""
    mark, codec = bom(data)
    if codec and codec != "utf-8":
        return data[len(mark):].decode(codec, "replace").encode("utf-8")
    return data


XML_ENCODING = re.compile(r"""<\?xml\s[^>]*?encoding\s*=\s*["']\s*([^"'\s]+)""")
CONTENT_CHARSET = re.compile(r"""charset\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s;"']+))""", re.I)
# Elements that leave the parser in the head.
HEAD_TAGS = {"script", "noscript", "style", "link", "meta", "object", "title", "base"}


def known_label(label):
    label = label.strip().lower()
    if not label:
        return False
    if label in READ_AS or label == "x-user-defined":
        return True
    try:
        codecs.lookup(label)
        return True
    except LookupError:
        return False


class MetaFinder(HTMLParser):
    """The first <meta> that declares a charset a browser knows, among the first 1024 bytes or
    further while the parser is in the head; comments and script or style text are no tags."""

    def __init__(self, text):
        super().__init__(convert_charrefs=False)
        self.lines = [0]
        for i, c in enumerate(text):
            if c == "\n":
                self.lines.append(i + 1)
        self.in_head = True
        self.found = None
        self.done = False

    def position(self):
        line, col = self.getpos()
        return self.lines[line - 1] + col

    def tag(self, tag, end):
        if tag not in HEAD_TAGS and (end or tag not in ("html", "head")):
            self.in_head = False
        if not self.in_head and self.position() >= 1024:
            self.done = True

    def handle_starttag(self, tag, attrs):
        if not self.in_head and self.position() >= 1024:
            self.done = True
        if self.done or self.found:
            return
        if tag == "meta":
            seen, pragma, need, charset = set(), False, None, None
            for name, value in attrs:
                if name in seen or value is None:
                    seen.add(name)
                    continue
                seen.add(name)
                if name == "http-equiv" and value.strip().lower() == "content-type":
                    pragma = True
                elif name == "content" and charset is None:
                    m = CONTENT_CHARSET.search(value)
                    if m:
                        charset, need = next(g for g in m.groups() if g is not None), True
                elif name == "charset":
                    charset, need = value, False
            if need is not None and (pragma or not need) and known_label(charset):
                self.found = charset.strip().lower()
                self.found_tag = (self.position(), self.get_starttag_text() or "")
                return
        self.tag(tag, False)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if not self.done and not self.found:
            self.tag(tag, True)


def declared_charset(data):
    """The charset the page declares where a browser reading it as HTML finds it: a <meta> as
    MetaFinder reads it (the HTML parser passes over an XML declaration), else an XML declaration
    at the very start."""
    data = unmarked(data[:1 << 20])
    if data.startswith(BOMS[0][0]):
        data = data[len(BOMS[0][0]):]  # the declaration stands right after a UTF-8 mark
    text = data.decode("latin-1")
    finder = MetaFinder(text)
    for start in range(0, len(text), 4096):
        finder.feed(text[start:start + 4096])
        if finder.found or finder.done:
            break
    if finder.found:
        return finder.found
    m = XML_ENCODING.match(text)
    return m.group(1).lower() if m else None


TAG_LABEL = re.compile(r"""charset\s*=\s*["']?\s*([^\s"';>]+)""", re.I)


def declared_span(text):
    """Where the label of the declaration a browser reading the page as HTML finds stands in the
    page's text: (start, end), or None."""
    finder = MetaFinder(text)
    for start in range(0, len(text), 4096):
        finder.feed(text[start:start + 4096])
        if finder.found or finder.done:
            break
    if not finder.found:
        m = XML_ENCODING.match(text)
        return m.span(1) if m else None
    at, raw = finder.found_tag
    for m in TAG_LABEL.finditer(raw):
        if m.group(1).strip().lower() == finder.found:
            return at + m.start(1), at + m.end(1)
    return None


def codec_of(label):
    return READ_AS.get(label.lower(), label.lower())


JIS_AS_BROWSERS = str.maketrans({"\u301c": "\uff5e", "\u2016": "\u2225", "\u2212": "\uff0d",
                                 "\u00a2": "\uffe0", "\u00a3": "\uffe1", "\u00ac": "\uffe2"})


def _gbk_euro(error):
    """Browsers read GBK with the GB18030 decoder, which takes a lone byte 0x80 as "€"."""
    if isinstance(error, UnicodeDecodeError) and error.object[error.start:error.start + 1] == b"\x80":
        return "\u20ac", error.start + 1
    raise error


codecs.register_error("gbk-euro", _gbk_euro)


def strict_decode(data, label=None):
    """The text in the charset the page is read in (its byte-order mark, else the charset it
    declares, or label), or None when its bytes are not that charset's (ISO-8859-1 has no
    characters at 0x80-0x9F). A page that declares none is read as UTF-8."""
    mark, codec = bom(data)
    if codec:
        try:
            return data[len(mark):].decode(codec)
        except UnicodeDecodeError:
            return None
    cs = label or declared_charset(data) or "utf-8"
    codec = codec_of(cs)
    if codec == "latin-1" and re.search(rb"[\x80-\x9f]", data):
        return None
    try:
        text = data.decode(codec, "gbk-euro" if codec == "gbk" else "strict")
        # Browsers read JIS X 0208 in ISO-2022-JP by the index Windows uses ("〜" is "～").
        return text.translate(JIS_AS_BROWSERS) if codec_of(cs) in ("iso-2022-jp", "iso2022_jp") else text
    except (LookupError, UnicodeDecodeError):
        return None if label or declared_charset(data) else decode(data)


REFERENCE = re.compile(rb"&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")


def references(data):
    return REFERENCE.findall(data)


def decode(data):
    mark, codec = bom(data)
    if codec:
        return data[len(mark):].decode(codec, "replace")
    cs = declared_charset(data)
    for enc in ([codec_of(cs)] if cs else []) + ["utf-8", "cp1252"]:
        try:
            return data.decode({"ascii": "cp1252", "latin-1": "cp1252"}.get(enc, enc))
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
        if tag == "title":
            self.words.append(" ")  # a title's words are its own, apart from the text round it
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
        if tag == "title":
            self.words.append(" ")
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
    return Reader(decode(data)), Reader(unmarked(data).decode("latin-1"))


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


def first_of_each(names):
    return list(dict.fromkeys(names))


def read_as_xml(name, data=b""):
    """Whether the page is read as XML: a browser does by its file name, a reading system for the
    chapters of an e-book named ".html" too, which declare themselves XML (an XML declaration and
    the XHTML namespace)."""
    if name.lower().endswith((".xhtml", ".xht")):
        return True
    head = unmarked(data[:4096]).lstrip(b"\xef\xbb\xbf")
    return head.startswith(b"<?xml") and b"http://www.w3.org/1999/xhtml" in head


def xml_error(data):
    """Why an XML parser does not read the bytes ("" when it does)."""
    parser = xml.parsers.expat.ParserCreate()
    try:
        parser.Parse(data, True)
    except xml.parsers.expat.ExpatError as e:
        return f"{xml.parsers.expat.errors.messages.get(e.code, e.code)} at line {e.lineno}, column {e.offset}"
    return ""


XML_VERSION_ONLY = re.compile(r"""<\?xml\s+version\s*=\s*(["'])[^"']*\1""")


def naming_xml_encoding(text, label):
    """The text of an XML page whose XML declaration names no encoding with that declaration naming
    label, as a page written in another charset than UTF-8 must (an XML parser reads it as UTF-8
    otherwise); the text as it is where that does not apply."""
    if label is None or codec_of(label) in ("utf-8", "utf8") or not text.startswith("<?xml"):
        return text
    end = text.find("?>")
    m = XML_VERSION_ONLY.match(text)
    if end < 0 or not m or "encoding" in text[:end] or "http://www.w3.org/1999/xhtml" not in text[:4096]:
        return text
    q = m.group(1)
    return text[:m.end()] + f" encoding={q}{label}{q}" + text[m.end():]


def xml_named_reference(name, reference, saved):
    """The reference of a typed word: a word the charset holds outside ASCII makes an XML page whose
    XML declaration named no encoding name its charset there (see naming_xml_encoding)."""
    ref = unmarked(reference)
    m = XML_ENCODING.match(unmarked(saved).decode("latin-1"))
    if read_as_xml(name, reference) and m and codec_of(m.group(1)) == codec_of(declared_charset(saved) or ""):
        named = naming_xml_encoding(ref.decode("latin-1"), m.group(1))
        if unmarked(saved).decode("latin-1").startswith(named[:named.find("?>") + 2]):
            ref = named.encode("latin-1")
    return ref


def copied_ids(original, saved):
    """The ids and anchor names saved holds more often than original."""
    a, _ = read(original)
    b, _ = read(saved)
    return sorted(x for x in set(b.anchors) if b.anchors.count(x) > a.anchors.count(x))


def judge_save(mode, original, saved):
    if mode == "preserve":
        return ("pass", "") if saved == original else ("fail", "bytes differ")
    a, _ = read(original)
    b, _ = read(saved)
    # An anchor the engine repeats (an <a name> left open, opened again in each block after it)
    # still leads where it led: the names in their first order count.
    reasons = [r for r in (list_change("text", a.visible().split(), b.visible().split()),
                           list_change("links", a.links, b.links),
                           list_change("anchors", first_of_each(a.anchors), first_of_each(b.anchors))) if r]
    return ("fail", "; ".join(reasons)) if reasons else ("pass", "")


def judge_charset(original, saved):
    """Written in the charset the page declares (a page with a byte-order mark keeps it), with its
    character references as written."""
    if bom(original)[1] != bom(saved)[1]:
        return "fail", f"byte-order mark {bom(original)[1] or 'none'} became {bom(saved)[1] or 'none'}"
    if strict_decode(saved) is None:
        return "fail", f"bytes not in the declared charset {declared_charset(saved)}"
    a, b = references(unmarked(original)), references(unmarked(saved))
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


def page_codec(page):
    """The codec a page's bytes are read in (a UTF-16 page's as unmarked gives them: UTF-8)."""
    mark, codec = bom(page)
    if codec:
        return codec
    cs = declared_charset(page)
    if cs:
        return codec_of(cs)
    try:
        page.decode("utf-8")
        return "utf-8"
    except UnicodeDecodeError:
        return "cp1252"  # as the program and browsers here read a page that declares nothing


def typed_text(data, page):
    """The characters of data, a part of page, read in the page's charset."""
    try:
        codec = page_codec(page)
        return html.unescape(data.decode(codec, "gbk-euro" if codec == "gbk" else "strict"))
    except (LookupError, UnicodeDecodeError):
        return None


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
        inserted = typed_text(saved[p:eb], saved)
        if inserted is not None and inserted in (WORD[i:] + WORD[:i] for i in range(len(WORD))):
            return "pass", ""
        return "fail", f"the word was written as {saved[p:eb]!r}"
    block = typed_block(reference, saved, p)
    if block and block[1] <= p and ea <= block[2] and block[3] <= p and eb <= block[4]:
        # The engine's markup may change there; the text the reader sees may not.
        before = block_text(reference, block[1], block[2])
        after = block_text(saved, block[3], block[4]).replace(WORD, "", 1)
        if before.split() != after.split():
            return "fail", (f"the text of the <{block[0]}> typed into changed: "
                            f"{list_change('text', before.split(), after.split())}")
        return "inside", f"<{block[0]}> also changed: {reference[p:ea][:80]!r} -> {saved[p:eb][:80]!r}"
    return "fail", f"changes outside the block typed into: {reference[p:ea][:80]!r} -> {saved[p:eb][:80]!r}"


def judge_source(mode, reference, saved, detail):
    verdict, reason = judge_type(reference, saved, detail)
    if mode == "preserve" and verdict == "inside":
        return "fail", reason
    if verdict == "pass":
        # Where the design view's caret stood: after a blank, before a letter.
        caret = detail.get("caret", {})
        text = decode(saved)
        at = text.find(WORD)
        before, after = caret.get("before", ""), caret.get("after", "")
        if at >= 0 and before and after and not (text[:at].endswith(before[-1])
                                                 and text[at + len(WORD):].startswith(after[0])):
            return "fail", f"the word went elsewhere than the caret: {text[max(0, at - 30):at + len(WORD) + 30]!r}"
    return verdict, reason


def block_text(data, start, end):
    """The visible text of data[start:end], read in the page's charset."""
    try:
        part = data[start:end].decode(page_codec(data))
    except (LookupError, UnicodeDecodeError):
        part = decode(data[start:end])
    return Reader(part).visible()


TYPED_INTO = BLOCKS | {"td", "th", "caption"}


def typed_block(reference, saved, p):
    """The innermost block the word was typed into: its tag and its span in the reference and in
    the saved page (tag, start, end, saved start, saved end), found as the same element (the same
    tag, as many of them before it) in both; None when there is none."""
    at = saved.find(WORD_HEAD, max(0, p - len(WORD_HEAD)))
    if at < 0:
        return None
    _, sb = read(saved)
    inner = enclosing(sb.spans, at, at + len(WORD_HEAD), TYPED_INTO)
    if not inner:
        return None
    tag, ss, se = inner
    same_saved = sorted(s[1] for s in sb.spans if s[0] == tag)
    k = same_saved.index(ss)
    _, rb = read(reference)
    same_reference = sorted((s[1], s[2]) for s in rb.spans if s[0] == tag)
    if k >= len(same_reference):
        return None
    rs, re_ = same_reference[k]
    return tag, rs, re_, ss, se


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
    try:
        return data[span[1]:span[2]].decode(page_codec(data))
    except (LookupError, UnicodeDecodeError):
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


HIDDEN_PARTS = re.compile(r"(<script\b[^>]*>)(.*?)(</script\s*>)|(<style\b[^>]*>)(.*?)(</style\s*>)|<!--.*?-->",
                          re.I | re.S)
TEXT_REFERENCE = re.compile(r"&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")
SCRIPT_ESCAPE = re.compile(r"\\u\{([0-9A-Fa-f]{1,6})\}|\\u([dD][89abAB][0-9A-Fa-f]{2})\\u([dD][c-fC-F][0-9A-Fa-f]{2})"
                           r"|\\u([0-9A-Fa-f]{4})")
STYLE_ESCAPE = re.compile(r"\\([0-9A-Fa-f]{1,6})(\r\n|[ \t\r\n\f])?")


def holder(codec):
    def holds(c):
        try:
            c.encode(codec)
            return True
        except UnicodeEncodeError:
            return False
    return holds


def unescaped(text, holds):
    """The text with every escape of a character the charset cannot hold written as the character,
    in the form that part of the page reads: a character reference in the page's text and
    attributes, a JavaScript escape in a script, a CSS escape in a style sheet. Comments are taken
    as they stand: nothing reads an escape there."""
    def reference(m):
        c = html.unescape(m.group(0))
        return c if len(c) == 1 and not holds(c) else m.group(0)

    def script_escape(m):
        if m.group(1):
            c = chr(int(m.group(1), 16))
        elif m.group(2):
            c = chr(0x10000 + ((int(m.group(2), 16) - 0xD800) << 10) + int(m.group(3), 16) - 0xDC00)
        else:
            c = chr(int(m.group(4), 16))
        return c if not holds(c) else m.group(0)

    def style_escape(m):
        code = int(m.group(1), 16)
        c = chr(code) if 0 < code <= 0x10FFFF else None
        return c if c and not holds(c) else m.group(0)

    out, at = [], 0
    for m in HIDDEN_PARTS.finditer(text):
        out.append(TEXT_REFERENCE.sub(reference, text[at:m.start()]))
        if m.group(1):
            out.append(m.group(1) + SCRIPT_ESCAPE.sub(script_escape, m.group(2)) + m.group(3))
        elif m.group(4):
            out.append(m.group(4) + STYLE_ESCAPE.sub(style_escape, m.group(5)) + m.group(6))
        else:
            out.append(m.group(0))
        at = m.end()
    out.append(TEXT_REFERENCE.sub(reference, text[at:]))
    return "".join(out)


def unheld_in_hidden(text, holds):
    return sorted({c for m in HIDDEN_PARTS.finditer(text) for c in m.group(0) if not holds(c)})


def judge_recode(ref_text, saved, detail):
    """The page's declaration changed to detail["to"] in the source view and a word typed: the
    saved file, read in the charset it now declares, is the reference text with the new
    declaration and the word. A character the new charset cannot hold may be written as the
    escape of the part of the page it is in; nothing else may change but what the type step
    allows."""
    to = detail.get("to", "")
    if not declared_span(ref_text):
        return "n/a", "the source view showed no charset declaration"
    label = declared_charset(saved)
    unheld = unheld_in_hidden(ref_text, holder(codec_of(to)))
    if unheld and label == "utf-8" and detail.get("messages"):
        to = "UTF-8"  # the program said the charset cannot hold them, and saved as UTF-8
    if label != to.lower():
        return "fail", f"the saved page declares {label}, not {to}"
    mark, marked = bom(saved)
    if marked and codec_of(marked) != codec_of(to):
        return "fail", f"a {marked} byte-order mark under the declaration {to}"
    text = strict_decode(saved, to)
    if text is None:
        if detail.get("from") and strict_decode(saved, detail["from"]) is not None:
            return "fail", f"written in {detail['from']} under the declaration {to}"
        return "fail", f"bytes not in the declared charset {to}"
    a, b = declared_span(ref_text)
    ref_text = ref_text[:a] + to + ref_text[b:]
    # A page that declares its charset in an XML declaration too names the new one there as well
    # (in the letter case the old name was written in).
    m = XML_ENCODING.match(ref_text)
    if m and m.span(1) != (a, a + len(to)):
        old = m.group(1)
        ref_text = ref_text[:m.start(1)] + (to.lower() if old == old.lower() else to) + ref_text[m.end(1):]
    elif not m:
        ref_text = naming_xml_encoding(ref_text, to)
    if "\r" not in ref_text:
        text = text.replace("\r\n", "\n")  # the source view shows lines as the editor keeps them
    verdict, reason = compare_recoded(ref_text, text, holder("utf-8" if marked else codec_of(to)), detail)
    if verdict == "fail" and not marked and detail.get("from"):
        # The same bytes read in the charset the page declared before.
        before = strict_decode(saved, detail["from"])
        if before is not None:
            old = compare_recoded(ref_text, before.replace("\r\n", "\n") if "\r" not in ref_text else before,
                                  holder(codec_of(detail["from"])), detail)
            if old[0] in ("pass", "inside"):
                return "fail", f"written in {detail['from']} under the declaration {to}" + (
                    f"; besides, {old[1]}" if old[1] else "")
    return verdict, reason


def compare_recoded(ref_text, text, holds, detail):
    """The type step's judgement over two texts, each as UTF-8 declaring UTF-8, with escapes of the
    characters the charset cannot hold written as the characters."""
    canonical = []
    for t in (ref_text, text):
        t = unescaped(t, holds)
        m = declared_span(t)
        canonical.append(((t[:m[0]] + "utf-8" + t[m[1]:]) if m else t).encode("utf-8"))
    return judge_type(canonical[0], canonical[1], detail)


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
            if step == "recode" and status == "error: save refused" and detail.get("messages"):
                text = strict_decode(original) or decode(original)
                unheld = unheld_in_hidden(text, holder(codec_of(detail.get("to", "utf-8"))))
                if unheld:
                    verdict = "n/a"
                    reason = (f"{detail.get('to')} cannot hold {''.join(unheld[:8])!r} of a script, style sheet "
                              f"or comment: the save asked [{detail['messages']}]")
            judged.append((name, generator, mode, step, verdict, reason, []))
            continue
        saved = open(saved_path, "rb").read()
        # A page read as XML that an XML parser read stays so, whatever else the step changed, and
        # holds no id more often than the author wrote it.
        if read_as_xml(name, original) and not xml_error(original):
            copied = copied_ids(original, saved)
            if xml_error(saved) or copied:
                why = ("no longer XML: " + xml_error(saved)) if xml_error(saved) else f"ids copied: {copied[:3]}"
                judged.append((name, generator, mode, step, "fail", why, short_diff(original, saved)))
                continue
        reference = original
        if mode == "default" and step != "save":
            ref_path = os.path.join(out, mode, "save", flat)
            if not os.path.exists(ref_path):
                judged.append((name, generator, mode, step, "n/a", "no reference save", []))
                continue
            reference = open(ref_path, "rb").read()
        if step == "save":
            verdict, reason = judge_save(mode, original, saved)
        elif step == "recode":
            # With preservation the text the source view showed is what the author changed;
            # without, the engine's form as a save without an edit writes it.
            if mode == "preserve":
                shown_path = os.path.join(out, mode, "recode-shown", flat)
                if not os.path.exists(shown_path):
                    judged.append((name, generator, mode, step, "fail", "the source view's text was not kept", []))
                    continue
                reference = open(shown_path, "rb").read()
                ref_text = reference.decode("utf-8")
            else:
                ref_text = strict_decode(reference) or decode(reference)
            verdict, reason = judge_recode(ref_text, saved, detail)
        elif bom(reference)[1] != bom(saved)[1]:
            verdict, reason = "fail", f"byte-order mark {bom(reference)[1] or 'none'} became {bom(saved)[1] or 'none'}"
        elif step == "type":
            verdict, reason = judge_type(xml_named_reference(name, reference, saved), unmarked(saved), detail)
        elif step == "source":
            verdict, reason = judge_source(mode, xml_named_reference(name, reference, saved), unmarked(saved),
                                           detail)
        elif step == "join":
            verdict, reason = judge_join(unmarked(reference), unmarked(saved), detail)
        else:
            verdict, reason = judge_dialog(unmarked(reference), unmarked(saved), detail)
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
    order = ["save", "cleanup", "charset", "type", "join", "dialog", "recode", "source"]
    for step in order:
        for mode in ("preserve", "default"):
            c = counts.get((step, mode))
            if c:
                lines.append(f"{step:8} {mode:9} {c['pass']:5} {c['inside']:7} {c['fail']:5} {c['n/a']:5}")
    lines.append("(inside: changes the engine made inside the very block typed into, besides the word)")
    lines.append("(recode: the charset declaration changed in the HTML source, a word typed, saved)")
    lines.append("(source: a word typed in the HTML source, saved from there)")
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
