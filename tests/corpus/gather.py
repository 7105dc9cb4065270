#!/usr/bin/env python3
"""Gathers real pages nobody here wrote into a corpus folder, with the tool that made each one.

Pages come from the documentation of installed packages (several documentation generators and
hand-written pages), from documentation generators run on installed sources (rustdoc, javadoc,
pod2html), and from copies of real pages in legacy charsets and as server pages. The list is
written to manifest.tsv: file (relative to the folder), generator, where it came from.

Usage: gather.py OUT_DIR [--per-source N]
"""
import argparse
import glob
import gzip
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

MAX_BYTES = 400_000  # longer pages are kept out: the check must stay a matter of minutes
HOME = os.path.expanduser("~")


def rust_doc_root():
    for root in sorted(glob.glob(HOME + "/.rustup/toolchains/*/share/doc/rust/html")):
        return root
    return None


# (generator, glob patterns); a source's pages are sampled in a fixed order.
def installed_sources():
    doc = "/usr/share/doc"
    rust = rust_doc_root()
    sources = [
        ("gi-docgen", [doc + "/libsecret-1/*.html"]),
        ("xsltproc site pages", [doc + "/libxslt1-dev/html/*.html", doc + "/libxslt1-dev/*.html"]),
        ("node doc tool", [doc + "/nodejs/api/*.html"]),
        ("DocBook XSL", [doc + "/valgrind/html/*.html", doc + "/bzip2/*.html", doc + "/ninja-build/*.html"]),
        ("makeinfo", [doc + "/libffi8/html/*.html", doc + "/bc/*.html", doc + "/nettle-dev/*.html",
                      doc + "/time/*.html"]),
        ("DocBook SGML (jade)", [doc + "/base-passwd/*.html", doc + "/fontconfig/*.html",
                                 doc + "/shared-mime-info/*/*.html"]),
        ("Docutils", [doc + "/python3/*.html"]),
        ("gtk-doc", ["/usr/share/gtk-doc/html/*/*.html"]),
        ("npm doc site", ["/usr/lib/node_modules/npm/docs/output/*/*.html"]),
        ("LaTeX2HTML", ["/usr/lib/google-cloud-sdk/platform/gsutil/third_party/httplib2/ref/*.html"]),
        ("hand-written", [doc + "/fp-compiler/*/*.html", doc + "/openbox/*.html",
                          doc + "/zlib1g-dev/examples/*.html", doc + "/libexpat1-dev/expat.html/*.html",
                          doc + "/libjson-c5/*.html", doc + "/adduser/examples/*/*/*.html",
                          doc + "/gcc-12-base/*.html", doc + "/xtrans-dev/*.html*",
                          "/usr/libexec/valgrind/*.html",
                          "/usr/lib/google-cloud-sdk/platform/gsutil/third_party/chardet/tests/*/*.html"]),
        ("hand-written changelog", [doc + "/sqlite3/changelog.html.gz", doc + "/ccache/changelog.html.gz"]),
        ("template pages", ["/usr/lib/google-cloud-sdk/platform/google_appengine/google/appengine/tools/"
                            "devappserver2/admin/templates/*.html",
                            "/usr/share/linkchecker/examples/*.html"]),
    ]
    if rust:
        sources += [
            ("rustdoc", [rust + "/std/*/*.html", rust + "/core/*/*.html", rust + "/alloc/*/*.html"]),
            ("mdBook", [rust + "/book/*.html", rust + "/cargo/*/*.html", rust + "/edition-guide/*/*.html"]),
            ("rustdoc from Markdown", [rust + "/*.html"]),
        ]
    return sources


def read_page(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    return data


def looks_like_page(data):
    head = data[:4000].lower()
    return b"<" in head and (b"<html" in head or b"<p" in head or b"<body" in head or b"<h1" in head
                            or b"<!doctype" in head or b"<table" in head)


class Corpus:
    def __init__(self, out):
        self.out = out
        self.rows = []
        self.names = set()

    def add(self, data, generator, origin, ext=".html"):
        if len(data) > MAX_BYTES or not looks_like_page(data):
            return False
        slug = re.sub(r"[^A-Za-z0-9]+", "-", generator).strip("-").lower()
        base = re.sub(r"[^A-Za-z0-9_.-]+", "_", os.path.basename(origin.split(" (")[0]))
        base = re.sub(r"\.(html?|gz|htm\.gz)+$", "", base, flags=re.I) or "page"
        name = f"{slug}/{base}{ext}"
        n = 2
        while name in self.names:
            name = f"{slug}/{base}-{n}{ext}"
            n += 1
        self.names.add(name)
        os.makedirs(os.path.join(self.out, slug), exist_ok=True)
        with open(os.path.join(self.out, name), "wb") as f:
            f.write(data)
        self.rows.append((name, generator, origin))
        return True

    def write_manifest(self):
        # Generators take turns, so that the first pages of the list (a run with a page limit)
        # come from all of them.
        by_generator = {}
        for row in self.rows:
            by_generator.setdefault(row[1], []).append(row)
        queues = list(by_generator.values())
        with open(os.path.join(self.out, "manifest.tsv"), "w", encoding="utf-8") as f:
            while any(queues):
                for q in queues:
                    if q:
                        f.write("\t".join(q.pop(0)) + "\n")


def sample(paths, n, seed):
    paths = sorted(set(paths))
    random.Random(seed).shuffle(paths)
    return paths[:n] if n else paths


def gather_installed(corpus, per_source):
    for generator, patterns in installed_sources():
        paths = [p for pat in patterns for p in glob.glob(pat) if os.path.isfile(p)]
        taken = 0
        for p in sample(paths, 0, generator):
            if taken >= per_source:
                break
            try:
                if corpus.add(read_page(p), generator, p):
                    taken += 1
            except OSError:
                pass


def run(cmd, cwd=None):
    try:
        subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=600)
        return True
    except (OSError, subprocess.SubprocessError):
        return False


RUST_CRATE = r'''//! A small library of shapes, to have something to document.
//!
//! See [`Shape`] and the [`geometry`] module. Links to `file:` addresses are plain text here.

/// Something with an area.
///
/// # Examples
///
/// ```
/// use shapes::{Shape, Circle};
/// let c = Circle { r: 1.0 };
/// assert!(c.area() > 3.0);
/// ```
pub trait Shape {
    /// The area, in square units.
    fn area(&self) -> f64;
    /// The name shown to users; "shape" unless told otherwise.
    fn name(&self) -> &str { "shape" }
}

/// A circle of radius `r`.
#[derive(Debug, Clone, Copy, PartialEq)]
pub struct Circle { /// The radius.
    pub r: f64 }

impl Shape for Circle { fn area(&self) -> f64 { std::f64::consts::PI * self.r * self.r } }

/// Kinds of corner.
pub enum Corner { /// Square.
    Sharp, /// Rounded with a radius.
    Round(f64) }

/// Plane geometry helpers.
pub mod geometry {
    /// The distance between two points `(x, y)`.
    pub fn distance(a: (f64, f64), b: (f64, f64)) -> f64 { ((a.0 - b.0).powi(2) + (a.1 - b.1).powi(2)).sqrt() }
    /// A point & its label < 80 characters.
    pub struct Point { /// x
        pub x: f64, /// y
        pub y: f64 }
}
'''

JAVA_SOURCES = {
    "org/example/shapes/Shape.java": '''package org.example.shapes;
/**
 * Something with an area. Implementations are <em>immutable</em>; see {@link Circle}.
 * <p>Areas are in square units &amp; never negative.</p>
 */
public interface Shape {
    /** The area. @return the area, at least 0 */
    double area();
    /** The name shown to users. @return "shape" unless overridden */
    default String name() { return "shape"; }
}
''',
    "org/example/shapes/Circle.java": '''package org.example.shapes;
/**
 * A circle.
 * <ul><li>radius &gt;= 0</li><li>centre at the origin</li></ul>
 * @see Shape
 */
public class Circle implements Shape {
    private final double r;
    /** Makes a circle. @param r the radius @throws IllegalArgumentException if r is negative */
    public Circle(double r) { if (r < 0) throw new IllegalArgumentException(); this.r = r; }
    /** {@inheritDoc} */
    @Override public double area() { return Math.PI * r * r; }
    /** The radius. @return r */
    public double radius() { return r; }
}
''',
    "org/example/shapes/Corner.java": '''package org.example.shapes;
/** Kinds of corner, for {@link Circle}'s cousins. */
public enum Corner {
    /** Square. */ SHARP,
    /** Rounded. */ ROUND
}
''',
    "org/example/shapes/package-info.java": '''/**
 * Shapes and their areas. Start with {@link org.example.shapes.Shape}.
 */
package org.example.shapes;
''',
}


def gather_generated(corpus, per_source, work):
    # rustdoc on a tiny crate.
    crate = os.path.join(work, "crate")
    os.makedirs(crate, exist_ok=True)
    with open(os.path.join(crate, "lib.rs"), "w") as f:
        f.write(RUST_CRATE)
    rustdoc = shutil.which("rustdoc")
    if rustdoc and run([rustdoc, "--crate-name", "shapes", "--edition", "2021", "-o", "doc", "lib.rs"], cwd=crate):
        pages = sorted(glob.glob(os.path.join(crate, "doc", "shapes", "**", "*.html"), recursive=True))
        for p in pages[:per_source]:
            corpus.add(read_page(p), "rustdoc (generated)", p)

    # javadoc on a tiny package.
    jsrc = os.path.join(work, "java")
    for rel, text in JAVA_SOURCES.items():
        path = os.path.join(jsrc, "src", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    javadoc = shutil.which("javadoc")
    if javadoc and run([javadoc, "-quiet", "-d", "api", "-sourcepath", "src", "org.example.shapes"], cwd=jsrc):
        pages = sorted(glob.glob(os.path.join(jsrc, "api", "**", "*.html"), recursive=True))
        for p in pages[:per_source]:
            corpus.add(read_page(p), "javadoc (generated)", p)

    # pod2html on the POD files of installed Perl modules.
    pod2html = shutil.which("pod2html")
    if pod2html:
        pods = sample(glob.glob("/usr/share/perl/*/**/*.pod", recursive=True)
                      + glob.glob("/usr/lib/x86_64-linux-gnu/perl*/**/*.pod", recursive=True)
                      + glob.glob("/usr/share/doc/man-db/examples/*.pod"), 0, "pod")
        taken = 0
        for pod in pods:
            if taken >= per_source:
                break
            out = os.path.join(work, "pod", f"{taken}.html")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            if run([pod2html, "--infile", pod, "--outfile", out, "--cachedir", os.path.dirname(out), "--quiet"]):
                if corpus.add(read_page(out), "pod2html (generated)", pod):
                    taken += 1


CHARSET_META = re.compile(rb"<meta[^>]*charset[^>]*>", re.I)


def declare_charset(data, charset):
    meta = b'<meta http-equiv="Content-Type" content="text/html; charset=' + charset.encode() + b'">'
    if CHARSET_META.search(data):
        return CHARSET_META.sub(lambda m: meta, data, count=1)
    head = re.search(rb"<head[^>]*>", data, re.I)
    if head:
        return data[:head.end()] + meta + data[head.end():]
    return meta + b"\n" + data


def copies_of(corpus, rows, seed):
    """The pages of those rows in a fixed random order: name, generator, bytes."""
    generator = {r[0]: r[1] for r in rows}
    for name in sample(list(generator), 0, seed):
        yield name, generator[name], open(os.path.join(corpus.out, name), "rb").read()


def gather_charsets(corpus, per_source):
    """Copies of UTF-8 pages saved in a legacy charset that they declare: characters the charset
    lacks become character references, as a careful author would write them."""
    charsets = ["ISO-8859-1", "windows-1252", "US-ASCII"]
    candidates = [r for r in corpus.rows if not r[1].startswith(("template", "hand-written"))]
    taken = 0
    for name, gen, data in copies_of(corpus, candidates, "charset"):
        if taken >= per_source:
            break
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if all(ord(c) < 128 for c in text) and taken % 2:
            continue  # a page with something outside ASCII tells more
        cs = charsets[taken % len(charsets)]
        codec = {"US-ASCII": "ascii"}.get(cs, cs)
        # iconv writes the bytes; it refuses a character the charset lacks, so those are made
        # references first.
        text = "".join(c if c.encode(codec, "ignore") else f"&#{ord(c)};" for c in text)
        try:
            out = subprocess.run(["iconv", "-f", "UTF-8", "-t", cs], input=text.encode("utf-8"),
                                 capture_output=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            out = text.encode(codec)
        out = declare_charset(out, cs)
        if corpus.add(out, f"{gen}, in {cs}", name + f" (converted to {cs})"):
            taken += 1


def gather_server_pages(corpus, per_source):
    """Real pages with server code put where authors put it: before the page, in text, in
    attribute values, choosing between two body tags."""
    candidates = [r for r in corpus.rows if r[1] in ("DocBook XSL", "makeinfo", "hand-written",
                                                      "xsltproc site pages", "Docutils", "gtk-doc",
                                                      "DocBook SGML (jade)", "LaTeX2HTML", "npm doc site")]
    taken = 0
    for name, gen, data in copies_of(corpus, candidates, "server"):
        if taken >= per_source:
            break
        body = re.search(rb"<body[^>]*>", data, re.I)
        para = re.search(rb"<p[ >]", data, re.I)
        link = re.search(rb'<a href="', data, re.I)
        if not body or not para:
            continue
        php = taken % 2 == 0
        if php:
            pre, text, attr = (b'<?php $base = "/docs"; $title = "Manual"; ?>\n',
                               b"<?php echo htmlspecialchars($title); ?> ", b"<?php echo $base ?>/")
        else:
            pre, text, attr = (b'<%@ Language=VBScript %>\n<% Dim base : base = "/docs" %>\n',
                               b"<%= Session(\"user\") %> ", b"<%= base %>/")
        out = data
        if link and link.start() > body.end():
            out = out[:link.end()] + attr + out[link.end():]
        para = re.search(rb"<p[^>]*>", out[body.end():], re.I)
        at = body.end() + para.end()
        out = out[:at] + text + out[at:]
        if not php and taken % 4 == 1:
            tag = body.group(0)
            alt = re.sub(rb"(?i)<body", b'<BODY class="print"', tag, count=1)
            out = out.replace(tag, b'<% If Request("print") = "1" Then %>' + alt + b"<% Else %>" + tag
                              + b"<% End If %>", 1)
        out = pre + out
        if corpus.add(out, f"{gen}, as server page", name + " (server code added)",
                      ext=".php" if php else ".asp"):
            taken += 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-source", type=int, default=30)
    args = ap.parse_args()
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    corpus = Corpus(args.out)
    with tempfile.TemporaryDirectory() as work:
        gather_installed(corpus, args.per_source)
        gather_generated(corpus, args.per_source, work)
    gather_charsets(corpus, max(args.per_source, 24))
    gather_server_pages(corpus, max(args.per_source // 2, 16))
    corpus.write_manifest()
    gens = {}
    for _, g, _ in corpus.rows:
        gens[g.split(",")[0]] = gens.get(g.split(",")[0], 0) + 1
    print(f"{len(corpus.rows)} pages from {len(gens)} generators or hand-written sources:")
    for g, n in sorted(gens.items(), key=lambda x: -x[1]):
        print(f"  {n:4}  {g}")


if __name__ == "__main__":
    sys.exit(main())
