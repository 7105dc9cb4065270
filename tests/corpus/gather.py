#!/usr/bin/env python3
"""Gathers real pages nobody here wrote into a corpus folder, with the tool that made each one.

Pages come from the documentation of installed packages (several documentation generators and
hand-written pages), from documentation generators run on installed sources (rustdoc, javadoc,
pod2html), from copies of real pages in legacy charsets and as server pages, and from pages written
for the corpus (tests/corpus/written: kinds of page no installed package has). The list is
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

from judge import HIDDEN_PARTS, declared_charset, holder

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
        ("old hand-written", [doc + "/alpine/tech-notes/*.html", doc + "/xfig/html/[!b]*.html",
                              doc + "/ncurses-doc/html/*.html", doc + "/w3m/*.html", doc + "/w3m/de/*.html"]),
        ("ncurses man2html", [doc + "/ncurses-doc/html/man/*.html"]),
        ("hand-written changelog", [doc + "/sqlite3/changelog.html.gz", doc + "/ccache/changelog.html.gz"]),
        ("template pages of a documentation theme", ["/usr/lib/python3/dist-packages/alabaster/*.html"]),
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
    for bom, codec in ((b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if data.startswith(bom):
            data = data[2:8002].decode(codec, "replace").encode("utf-8")
    head = data[:4000].lower()
    if b"<frameset" in data.lower():
        return False  # the program opens no frameset page for editing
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
        base = re.sub(r"\.(x?html?|xht|gz|htm\.gz)+$", "", base, flags=re.I) or "page"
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


def text_of(path):
    """A source file's text (a compressed one unpacked), or None."""
    try:
        return read_page(path).decode("utf-8")
    except (OSError, UnicodeDecodeError, EOFError):
        return None


def unpacked(path, work, name=None):
    """The path of the source itself, or of an unpacked copy in work when it is compressed."""
    if not path.endswith(".gz"):
        return path
    out = os.path.join(work, "unpacked", name or os.path.basename(path)[:-3])
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(read_page(path))
    return out


def asciidoctor(path, work, name):
    """The page Asciidoctor makes of the document at path, or None. Its safe mode writes only
    inside the document's folder, so the document is copied into a folder of its own."""
    folder = os.path.join(work, "adoc", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "doc.adoc"), "wb") as f:
        f.write(read_page(path))
    ok = run(["asciidoctor", "-S", "safe", "-o", "doc.html", "doc.adoc"], cwd=folder)
    return os.path.join(folder, "doc.html") if ok else None


def output_of(cmd, data=None, cwd=None):
    try:
        return subprocess.run(cmd, input=data, cwd=cwd, check=True, capture_output=True, timeout=300).stdout
    except (OSError, subprocess.SubprocessError):
        return None


def markdown_sources():
    doc = "/usr/share/doc"
    paths = glob.glob(doc + "/*/*.md") + glob.glob(doc + "/*/*.md.gz")
    # Real documents with some text in them; a file that is only a link or two tells little.
    return [p for p in sample(paths, 0, "markdown") if len(read_page(p)) > 1500]


def man_pages(section_glob, seed):
    """English manual pages with a page of their own (not a .so link to another)."""
    paths = glob.glob(f"/usr/share/man/{section_glob}/*.gz")
    out = []
    for p in sample(paths, 0, seed):
        try:
            src = read_page(p)
        except (OSError, EOFError):
            continue
        if len(src) > 3000 and not src.startswith(b".so "):
            out.append((p, src))
    return out


def man2html(src):
    """man2html's page; it writes a CGI header before the page, which is no part of it."""
    out = output_of(["man2html", "-r"], src)
    if out is None:
        return None
    start = out.find(b"<!DOCTYPE")
    return out[start:] if start >= 0 else out[out.find(b"\n\n") + 2:]


SPHINX_MODULES = ["json", "textwrap", "shlex", "difflib", "fractions", "statistics", "string", "csv",
                  "heapq", "bisect", "fnmatch", "zipfile", "calendar", "ipaddress"]

# Keeps a Markdown document's pictures out of the office document made from it: they name
# addresses on the network, which the gathering never fetches.
NO_IMAGES = "function Image(el) return el.caption end\n"


def gather_document_tools(corpus, per_source, work):
    """Pages made by documentation tools installed from Debian, run on documents installed with
    the system: Markdown, AsciiDoc and manual pages, C headers, Python modules, office documents."""
    markdown = markdown_sources()

    if shutil.which("pandoc"):
        taken = 0
        for p in markdown:
            if taken >= per_source:
                break
            title = os.path.basename(os.path.dirname(p))
            out = output_of(["pandoc", "-f", "gfm", "-t", "html5", "-s", "--metadata", f"pagetitle={title}",
                             unpacked(p, work, f"pandoc-{taken}.md")])
            if out and corpus.add(out, "pandoc (generated)", p):
                taken += 1

    if shutil.which("cmark"):
        taken = 0
        for p in reversed(markdown):
            if taken >= per_source // 2:
                break
            out = output_of(["cmark", unpacked(p, work, f"cmark-{taken}.md")])
            if out and corpus.add(out, "cmark (generated)", p):
                taken += 1

    if shutil.which("asciidoctor"):
        sources = sorted(glob.glob("/usr/share/doc/*/*.adoc.gz") + glob.glob("/usr/share/doc/*/*.adoc")
                         + glob.glob("/usr/share/rubygems-integration/all/gems/asciidoctor-*/data/reference/*.adoc"))
        taken = 0
        for i, p in enumerate(sources):
            if taken >= per_source:
                break
            dest = asciidoctor(p, work, f"adoc-{i}")
            if dest and corpus.add(
                    read_page(dest), "Asciidoctor (generated)", p):
                taken += 1

    if shutil.which("sphinx-build"):
        src = os.path.join(work, "sphinx", "src")
        os.makedirs(src, exist_ok=True)
        with open(os.path.join(src, "conf.py"), "w") as f:
            f.write("project = 'Standard modules'\nextensions = ['sphinx.ext.autodoc']\n")
        with open(os.path.join(src, "index.rst"), "w") as f:
            f.write("Standard modules\n================\n\nSome modules of Python's library, as their "
                    "docstrings tell.\n\n.. toctree::\n   :maxdepth: 1\n\n"
                    + "".join(f"   {m}\n" for m in SPHINX_MODULES))
        for m in SPHINX_MODULES:
            with open(os.path.join(src, m + ".rst"), "w") as f:
                f.write(f"The ``{m}`` module\n{'=' * (len(m) + 15)}\n\n.. automodule:: {m}\n   :members:\n")
        out = os.path.join(work, "sphinx", "html")
        if run(["sphinx-build", "-q", "-b", "html", src, out]):
            pages = [os.path.join(out, m + ".html") for m in SPHINX_MODULES] + [
                os.path.join(out, n) for n in ("index.html", "genindex.html", "py-modindex.html", "search.html")]
            for p in pages[:per_source]:
                if os.path.isfile(p):
                    corpus.add(read_page(p), "Sphinx (generated)", p)

    # Manual pages through three converters, each on pages of its own.
    converters = [
        ("groff -Thtml (generated)", "man1", lambda src, cwd: output_of(
            ["groff", "-t", "-man", "-Thtml", "-P-D" + cwd], src, cwd=cwd)),
        ("mandoc -Thtml (generated)", "man[578]", lambda src, cwd: output_of(["mandoc", "-Thtml"], src, cwd=cwd)),
        ("man2html (generated)", "man[1-8]", lambda src, cwd: man2html(src)),
    ]
    used = set()
    for generator, section, convert in converters:
        if not shutil.which(generator.split()[0]):
            continue
        cwd = os.path.join(work, "man", section)
        os.makedirs(cwd, exist_ok=True)
        taken = 0
        for p, src in man_pages(section, generator):
            if taken >= per_source // 2:
                break
            if p in used:
                continue
            out = convert(src, cwd)
            if out and corpus.add(out, generator, p):
                used.add(p)
                taken += 1

    if shutil.which("doxygen"):
        headers = [h for h in ["/usr/include/x86_64-linux-gnu/curl", "/usr/include/hunspell",
                               "/usr/include/zlib.h", "/usr/include/expat.h"] if os.path.exists(h)]
        dox = os.path.join(work, "doxygen")
        os.makedirs(dox, exist_ok=True)
        with open(os.path.join(dox, "Doxyfile"), "w") as f:
            f.write("PROJECT_NAME = \"Installed C headers\"\nOUTPUT_DIRECTORY = out\nGENERATE_LATEX = NO\n"
                    "EXTRACT_ALL = YES\nQUIET = YES\nWARNINGS = NO\nHAVE_DOT = NO\nRECURSIVE = YES\n"
                    "FILE_PATTERNS = *.h *.hxx\nINPUT = " + " ".join(headers) + "\n")
        if headers and run(["doxygen", "Doxyfile"], cwd=dox):
            pages = [p for p in glob.glob(os.path.join(dox, "out", "html", "*.html"))]
            taken = 0
            for p in sample(pages, 0, "doxygen"):
                if taken >= per_source:
                    break
                if corpus.add(read_page(p), "Doxygen (generated)", p):
                    taken += 1

    soffice = shutil.which("soffice")
    if soffice:
        # The office suite's own templates (letters, faxes, agendas, an index example), and
        # office documents made from Markdown documents, exported as web pages in one run.
        docs = sample(glob.glob("/usr/lib/libreoffice/share/template/common/**/*.ot[tp]", recursive=True)
                      + glob.glob("/usr/lib/libreoffice/share/template/common/**/*.odt", recursive=True),
                      0, "office")
        docs = [d for d in docs if d.endswith((".ott", ".odt"))][:per_source // 2]
        office = os.path.join(work, "office")
        os.makedirs(office, exist_ok=True)
        with open(os.path.join(office, "no-images.lua"), "w") as f:
            f.write(NO_IMAGES)
        inputs = {}
        for i, d in enumerate(docs):
            copy = os.path.join(office, f"t{i}-" + os.path.basename(d))
            shutil.copy(d, copy)
            inputs[copy] = d
        for i, p in enumerate(markdown[-per_source // 2:]):
            docx = os.path.join(office, f"m{i}.docx")
            if run(["pandoc", "-f", "gfm", "--lua-filter", os.path.join(office, "no-images.lua"), "-o", docx,
                    unpacked(p, work, f"office-{i}.md")]):
                inputs[docx] = p + " (as an office document)"
        if inputs and run([soffice, "-env:UserInstallation=file://" + os.path.join(office, "profile"),
                           "--headless", "--norestore", "--convert-to", "html:HTML (StarWriter)",
                           "--outdir", os.path.join(office, "html")] + sorted(inputs)):
            for copy, origin in sorted(inputs.items()):
                page = os.path.join(office, "html", os.path.splitext(os.path.basename(copy))[0] + ".html")
                if os.path.isfile(page):
                    corpus.add(read_page(page), "LibreOffice Writer export", origin)


DOCBOOK_XSL = "/usr/share/xml/docbook/stylesheet/docbook-xsl"


def book_pages(epub, limit):
    """The pages of an e-book unzipped as a reading system reads it: its navigation documents first,
    then its chapters in name order (at most limit in all). (name inside the book, bytes)"""
    import zipfile
    try:
        with zipfile.ZipFile(epub) as z:
            names = [n for n in z.namelist() if n.lower().endswith((".xhtml", ".html", ".htm", ".xht"))]
            names.sort(key=lambda n: (0 if "nav" in os.path.basename(n).lower()
                                      or "toc" in os.path.basename(n).lower() else 1, n))
            return [(n, z.read(n)) for n in names[:limit]]
    except (OSError, zipfile.BadZipFile):
        return []


def zipped(folder, out):
    """folder packed into the e-book out (the mimetype first, stored), as an EPUB is."""
    import zipfile
    with zipfile.ZipFile(out, "w") as z:
        mimetype = os.path.join(folder, "mimetype")
        if os.path.isfile(mimetype):
            z.write(mimetype, "mimetype", compress_type=zipfile.ZIP_STORED)
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                full = os.path.join(root, f)
                rel = os.path.relpath(full, folder)
                if rel != "mimetype":
                    z.write(full, rel, compress_type=zipfile.ZIP_DEFLATED)
    return out


def gather_ebooks(corpus, per_source, work):
    """E-books made from documents installed with the system, unzipped: pandoc's EPUB 2 and EPUB 3
    books (chapters and navigation documents, .xhtml), DocBook XSL's e-book stylesheets (EPUB 2:
    XHTML 1.1 chapters with an XML declaration, named .html; EPUB 3: .xhtml with a navigation
    document) and the office suite's EPUB export. Each page keeps its name's extension."""
    markdown = markdown_sources()
    books = os.path.join(work, "books")
    os.makedirs(books, exist_ok=True)
    with open(os.path.join(books, "no-images.lua"), "w") as f:
        f.write(NO_IMAGES)
    sources = markdown[1:1 + max(per_source // 3, 2)]

    def add_book(epub, generator, origin):
        for name, data in book_pages(epub, 4):
            corpus.add(data, generator, f"{origin} ({name} of the e-book)", ext=os.path.splitext(name)[1].lower())

    if shutil.which("pandoc"):
        for kind in ("epub2", "epub3"):
            for i, p in enumerate(sources):
                src = unpacked(p, work, f"book-{kind}-{i}.md")
                title = os.path.basename(os.path.dirname(p))
                epub = os.path.join(books, f"{kind}-{i}.epub")
                if run(["pandoc", "-f", "gfm", "-t", kind, "--lua-filter", os.path.join(books, "no-images.lua"),
                        "--metadata", f"title={title}", "-o", epub, src]):
                    add_book(epub, f"pandoc {kind.upper()} (generated)", p)

    if shutil.which("pandoc") and shutil.which("xsltproc") and os.path.isdir(DOCBOOK_XSL):
        for kind, sheet in (("EPUB 2", "epub/docbook.xsl"), ("EPUB 3", "epub3/chunk.xsl")):
            for i, p in enumerate(sources):
                folder = os.path.join(books, f"docbook-{kind[-1]}-{i}")
                os.makedirs(folder, exist_ok=True)
                xml = os.path.join(folder, "book.xml")
                title = os.path.basename(os.path.dirname(p))
                if not run(["pandoc", "-f", "gfm", "-t", "docbook4", "-s", "--top-level-division=chapter",
                            "--lua-filter", os.path.join(books, "no-images.lua"), "--metadata", f"title={title}",
                            "-o", xml, unpacked(p, work, f"docbook-{i}.md")]):
                    continue
                out = os.path.join(folder, "out")
                os.makedirs(out, exist_ok=True)
                if run(["xsltproc", "--nonet", "--stringparam", "base.dir", "OEBPS/",
                        os.path.join(DOCBOOK_XSL, sheet), xml], cwd=out):
                    add_book(zipped(out, os.path.join(books, f"docbook-{kind[-1]}-{i}.epub")),
                             f"DocBook XSL {kind} (generated)", p)

    soffice = shutil.which("soffice")
    if soffice:
        office = os.path.join(books, "office")
        os.makedirs(office, exist_ok=True)
        inputs = []
        for i, p in enumerate(sources):
            docx = os.path.join(office, f"b{i}.docx")
            if run(["pandoc", "-f", "gfm", "--lua-filter", os.path.join(books, "no-images.lua"), "-o", docx,
                    unpacked(p, work, f"office-book-{i}.md")]):
                inputs.append((docx, p))
        if inputs and run([soffice, "-env:UserInstallation=file://" + os.path.join(office, "profile"),
                           "--headless", "--norestore", "--convert-to", "epub", "--outdir",
                           os.path.join(office, "epub")] + [d for d, _ in inputs]):
            for docx, origin in inputs:
                epub = os.path.join(office, "epub", os.path.splitext(os.path.basename(docx))[0] + ".epub")
                if os.path.isfile(epub):
                    add_book(epub, "LibreOffice EPUB export", origin + " (as an office document)")


CHARSET_META = re.compile(rb"<meta[^>]*charset[^>]*>", re.I)


CHARSET_LABEL = re.compile(rb"""(charset\s*=\s*["']?)([A-Za-z0-9_.:-]+)""", re.I)


def declare_charset(data, charset):
    """The page declaring charset: the label of its own declaration changed (either form of the
    meta tag), else a declaration put at the start of its head."""
    meta = b'<meta http-equiv="Content-Type" content="text/html; charset=' + charset.encode() + b'">'
    found = CHARSET_META.search(data)
    if found:
        tag = CHARSET_LABEL.sub(lambda m: m.group(1) + charset.encode(), found.group(0), count=1)
        return data[:found.start()] + tag + data[found.end():]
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


# Legacy charsets, with the languages whose real pages they are written in, the name iconv
# writes them by and the Python codec that tells which characters they hold. Shift_JIS is
# written as Windows-31J, as browsers read a page that declares it.
LEGACY = [
    ("KOI8-R", ["ru"], "KOI8-R", "koi8_r"),
    ("windows-1251", ["uk", "ru"], "WINDOWS-1251", "cp1251"),
    ("ISO-8859-2", ["pl", "cs", "hu"], "ISO-8859-2", "iso8859_2"),
    ("windows-1250", ["cs", "hu", "pl"], "WINDOWS-1250", "cp1250"),
    ("ISO-8859-7", ["el"], "ISO-8859-7", "iso8859_7"),
    ("Shift_JIS", ["ja"], "CP932", "cp932"),
    ("EUC-JP", ["ja"], "EUC-JP", "euc_jp"),
    ("GB2312", ["zh_CN"], "GB2312", "gb2312"),
    ("Big5", ["zh_TW"], "BIG5", "big5"),
    ("EUC-KR", ["ko"], "EUC-KR", "euc_kr"),
]


def in_charset(text, charset, iconv_name, codec):
    """The page's text in a legacy charset, declaring it: characters the charset lacks are written
    as character references, as a careful author does. None when such a character is in a script,
    a style sheet or a comment, where no reference would be read."""
    holds = holder(codec)
    for m in HIDDEN_PARTS.finditer(text):
        if not all(holds(c) for c in m.group(0)):
            return None
    text = "".join(c if ord(c) < 128 or holds(c) else f"&#{ord(c)};" for c in text)
    out = output_of(["iconv", "-f", "UTF-8", "-t", iconv_name], text.encode("utf-8"))
    if out is None:
        out = text.encode(codec)
    return declare_charset(out, charset)


def localized_sources(lang, work, count):
    """Real pages in a language: its manual pages through man2html and through pandoc, then
    hand-written pages and AsciiDoc documents in it. (page bytes in UTF-8, generator, origin)"""
    pages = []
    mans = sample(glob.glob(f"/usr/share/man/{lang}/man*/*.gz"), 0, "localized " + lang)
    for i, p in enumerate(mans):
        if len(pages) >= count:
            break
        try:
            src = read_page(p)
        except (OSError, EOFError):
            continue
        if src.startswith(b".so ") or len(src) < 1500:
            continue
        if i % 2 == 0 and shutil.which("man2html"):
            page, gen = man2html(src), "man2html (generated)"
        elif shutil.which("pandoc"):
            page, gen = output_of(["pandoc", "-f", "man", "-t", "html5", "-s", "--metadata",
                                   "pagetitle=" + os.path.basename(p).split(".")[0]], src), "pandoc (generated)"
        else:
            continue
        if page:
            pages.append((page, gen, p))
    hand = {"ja": ["/usr/share/doc/xfig/html/japanese/*.html", "/usr/share/doc/w3m/ja/*.html"]}.get(lang, [])
    for p in sample([f for pat in hand for f in glob.glob(pat)], 0, "hand " + lang):
        pages.insert(len(pages) // 3, (read_page(p), "old hand-written", p))
    adoc = {"ja": "README-jp", "zh_CN": "README-zh_CN"}.get(lang)
    if adoc and shutil.which("asciidoctor") and os.path.exists(f"/usr/share/doc/asciidoctor/{adoc}.adoc.gz"):
        src = f"/usr/share/doc/asciidoctor/{adoc}.adoc.gz"
        dest = asciidoctor(src, work, adoc)
        if dest:
            pages.insert(1, (read_page(dest), "Asciidoctor (generated)", src))
    return pages


def gather_legacy_charsets(corpus, per_charset, work):
    """Real pages in the languages legacy charsets were made for, converted into them with iconv;
    and a few of each in UTF-8 as they came."""
    sources, used = {}, {}
    for charset, langs, iconv_name, codec in LEGACY:
        taken = 0
        for lang in langs:
            if lang not in sources:
                sources[lang] = localized_sources(lang, work, 2 * per_charset + 1)
                # One page of each language as it came, in UTF-8.
                for page, gen, origin in sources[lang][:1]:
                    corpus.add(page, f"{gen}, in UTF-8 ({lang})", origin)
                used[lang] = 1
            # Two charsets of one language take different pages while there are enough.
            pages = sources[lang][used[lang]:] + sources[lang][1:used[lang]]
            for page, gen, origin in pages:
                if taken >= per_charset:
                    break
                used[lang] += 1
                out = in_charset(page.decode("utf-8"), charset, iconv_name, codec)
                if out and corpus.add(out, f"{gen}, in {charset}", origin + f" (converted to {charset})"):
                    taken += 1
            if taken >= per_charset:
                break


XML_DECLARED = re.compile(r"""^(<\?xml[^>]*?encoding\s*=\s*["'])[^"']*""")


def gather_bom_pages(corpus, per_kind):
    """Copies of UTF-8 pages with a byte-order mark: UTF-8 with its mark, and UTF-16 in both byte
    orders declaring UTF-16."""
    candidates = [r for r in corpus.rows if "," not in r[1] and not r[1].startswith("template")]
    kinds = [("UTF-8 with BOM", "utf-8-sig", None), ("UTF-16LE", "utf-16-le", "UTF-16"),
             ("UTF-16BE", "utf-16-be", "UTF-16")]
    taken = {k[0]: 0 for k in kinds}
    k = 0
    for name, gen, data in copies_of(corpus, candidates, "bom"):
        if all(n >= per_kind for n in taken.values()):
            break
        if len(data) > MAX_BYTES // 2 or data.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff")):
            continue
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            continue
        label, codec, declared = kinds[k % len(kinds)]
        k += 1
        if taken[label] >= per_kind:
            continue
        if declared:
            text = declare_charset(text.encode("utf-8"), declared).decode("utf-8")
            # An XML declaration names the charset too, as in a page saved in it.
            text = XML_DECLARED.sub(lambda m: m.group(1) + declared, text, count=1)
            out = ("\ufeff" + text).encode(codec)
        else:
            out = text.encode(codec)
        if corpus.add(out, f"{gen}, in {label}", name + f" (as {label})"):
            taken[label] += 1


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


# Pages written for the corpus, as their authors would, of kinds no installed package has:
# right-to-left pages in the legacy charsets made for Arabic and Hebrew (one Hebrew page in visual
# order, as ISO-8859-8 pages were), left-to-right pages with right-to-left blocks, MathML as three
# kinds of converter write it, inline SVG from two plotting tools, a documentation generator and a
# graph layout tool, pages with their authors' own scripts and handlers, HTML 2.0 pages with the
# elements read as text (an example in XMP, a README after PLAINTEXT), a theme's sidebar template
# with no html or body of its own, pages in a stateful charset (ISO-2022-JP) and in the multi-byte
# charsets of Korean and Chinese, a legacy-charset page holding characters beyond U+FFFF, a page
# whose <base> sends its addresses to another folder, an XHTML page named .htm that declares its
# charset both in an XML declaration and in a <meta>, and pages a browser reads as XML (".xhtml": an
# e-book chapter with prefixed SVG, CDATA and self-closed anchors, a LaTeX converter's notes with
# MathML and a contents list of self-closed anchors), pages a word processor saved as web pages
# (windows-1252, CRLF, office elements and both kinds of conditional comment: the comment the
# browser skips and the "<![if ...]>" it shows what is inside of), and a page declaring a charset
# label no browser knows (read as a page that declares none). Each is kept in UTF-8 and written in the
# charset it declares, under its own extension. (file in written/, generator, iconv's name for the
# charset, Python codec)
WRITTEN = [
    ("ar-chess-club.html", "hand-written right-to-left", "WINDOWS-1256", "cp1256"),
    ("ar-library-hours.html", "hand-written right-to-left", "ISO-8859-6", "iso8859_6"),
    ("he-hiking-trip.html", "hand-written right-to-left", "WINDOWS-1255", "cp1255"),
    ("he-apple-cake.html", "hand-written right-to-left", "ISO-8859-8", "iso8859_8"),
    ("he-course-notices-visual.html", "hand-written right-to-left, visual order", "ISO-8859-8", "iso8859_8"),
    ("fa-tea-notes.html", "blog theme right-to-left", None, None),
    ("fr-ar-bilingual.html", "hand-written with right-to-left blocks", "WINDOWS-1256", "cp1256"),
    ("en-greetings-rtl-blocks.html", "hand-written with right-to-left blocks", None, None),
    ("mathml-prefixed-xhtml.html", "MathML with prefixes (office converter)", None, None),
    ("mathml-semantics.html", "MathML with semantics (LaTeX converter)", None, None),
    ("mathml-mstyle-entities.html", "MathML with mstyle and entities (Markdown converter)", None, None),
    ("svg-plot-lines.html", "inline SVG (plotting library)", None, None),
    ("svg-plot-bars.html", "inline SVG (plotting program)", None, None),
    ("svg-class-diagram.html", "inline SVG (documentation generator)", None, None),
    ("js-photo-gallery.html", "author's own scripts", None, None),
    ("js-old-form-check.html", "author's own scripts", None, None),
    ("js-module-template.html", "author's own scripts", None, None),
    ("ja-iso2022jp-club.html", "hand-written Japanese", "ISO-2022-JP", "iso2022_jp"),
    ("ko-euckr-notice.html", "hand-written Korean", "EUC-KR", "euc_kr"),
    ("zh-gbk-menu.html", "hand-written Chinese", "GBK", "gbk"),
    ("uk-windows1251-chat.html", "hand-written with characters beyond U+FFFF", "WINDOWS-1251", "cp1251"),
    ("base-href-docs.html", "hand-written with a base address", None, None),
    ("xhtml-two-declarations.htm", "XHTML with two charset declarations", "ISO-8859-2", "iso8859_2"),
    ("html2-nextid-listing.html", "HTML 2.0 with LISTING, XMP, NEXTID and ISINDEX", None, None),
    ("html2-plaintext-readme.html", "HTML 2.0 ending in PLAINTEXT", None, None),
    ("svg-dot-graph.html", "inline SVG (graph layout tool)", None, None),
    ("template-sidebar-about.html", "documentation theme's sidebar template", None, None),
    ("xhtml-epub-chapter.xhtml", "XHTML read as XML (e-book chapter)", None, None),
    ("xhtml-latex-notes.xhtml", "XHTML read as XML (LaTeX converter)", None, None),
    ("word-list-paragraphs.htm", "word processor's web page", "WINDOWS-1252", "cp1252", "crlf"),
    ("word-newsletter-vml.htm", "word processor's web page", "WINDOWS-1252", "cp1252", "crlf"),
    ("undeclared-label-windows-1200.html", "a charset label no browser knows", None, None),
    ("undeclared-label-windows-1200.html", "a charset label no browser knows, in windows-1252 bytes",
     "WINDOWS-1252", "cp1252"),
]


def gather_written(corpus):
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "written")
    for name, generator, iconv_name, codec, *form in WRITTEN:
        path = os.path.join(here, name)
        text = read_page(path).decode("utf-8")
        if "crlf" in form:
            text = text.replace("\n", "\r\n")
        # The charset as the page itself names it (ISO-8859-8-I is ISO-8859-8 in logical order).
        declared = declared_charset(text.encode("utf-8"))
        if codec and declared:
            data = in_charset(text, declared, iconv_name, codec)
            generator += f", in {declared.upper() if declared.startswith('iso') else declared}"
        elif codec:
            # A page whose label names no charset: its bytes are those of the one it was written in.
            data = text.encode(codec)
        else:
            data = text.encode("utf-8")
        if data is None or not corpus.add(data, generator, path, ext=os.path.splitext(name)[1]):
            raise SystemExit(f"gather: the written page {name} could not be added")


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
        gather_document_tools(corpus, max(args.per_source * 2 // 5, 8), work)
        gather_ebooks(corpus, max(args.per_source * 2 // 5, 8), work)
    gather_charsets(corpus, max(args.per_source, 24))
    with tempfile.TemporaryDirectory() as work:
        gather_legacy_charsets(corpus, max(args.per_source // 6, 4), work)
    gather_bom_pages(corpus, max(args.per_source // 6, 4))
    gather_server_pages(corpus, max(args.per_source // 2, 16))
    gather_written(corpus)
    corpus.write_manifest()
    gens = {}
    for _, g, _ in corpus.rows:
        gens[g.split(",")[0]] = gens.get(g.split(",")[0], 0) + 1
    print(f"{len(corpus.rows)} pages from {len(gens)} generators or hand-written sources:")
    for g, n in sorted(gens.items(), key=lambda x: -x[1]):
        print(f"  {n:4}  {g}")


if __name__ == "__main__":
    sys.exit(main())
