// Keys and insertions at the edges of blocks keep what the page has: joining two blocks keeps the
// second one's anchors and writes no style of the engine's, typing keeps the blanks round the
// caret, and a rule, table or picture put at a paragraph's or a link's end leaves the text as it
// was. Keys go through the view, on a short page and on a long one typed into unfocused; the saved
// file is compared whole, with and without source preservation, and again after undoing and
// redoing.
#include "design_form.h"

#include "dialogs/form_image.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"
#include "support/page_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// A stretch of a manual page as a documentation generator writes it. The style sheet gives the
// blocks the different looks the engine writes into style spans when it joins them.
const QString kHead = "<html>\n<head>\n<title>Manual</title>\n<style>body { font-size: .9em } p { font-size: "
                      "14.4px } h2, h3 { color: rgb(116, 36, 15) } ul.tight { font-size: small; color: "
                      "#206020 } code.literal { white-space: pre-wrap }</style>\n</head>\n<body>\n";
const QString kBody =
    "<ul>\n<li class=\"listitem\"><p>Function Wrapping</p></li>\n</ul>\n"
    "<div class=\"sect1\">\n"
    "<div class=\"titlepage\"><div><div><h2 class=\"title\" style=\"clear: both\">\n"
    "<a name=\"manual-core-adv.clientreq\"></a>3.1. The Client Request mechanism</h2></div></div></div>\n"
    "<p>Valgrind has a trapdoor mechanism via which the client\nprogram can pass requests.</p>\n"
    "<div><p class=\"releaseinfo\">Release 3.19.0 11 Apr 2022</p></div>\n"
    "<ul class=\"tight\">\n<li>Short item</li>\n</ul>\n"
    "<p>A point of terminology: most references refer to the Valgrind core services.  </p>\n"
    "<p>It is harder to see around large C++ apps.  For example, debugging is easier.</p>\n"
    "<p>separate them with the <code class=\"option\">-c</code> option.\n    </p>\n"
    "<h3><a name=\"relay\"></a>In combination with GDB</h3>\n"
    "<p>For example:</p>\n<pre class=\"programlisting\">valgrind --tool=memcheck\n  prog</pre>\n"
    "<p>Run it as <code class=\"literal\">valgrind --help</code></p>\n<p>It <b>lists</b> every option.</p>\n"
    "<p>Email: <a class=\"ulink\" href=\"mailto:valgrind@valgrind.org\" "
    "target=\"_top\">valgrind@valgrind.org</a>\n</p>\n"
    "</div>\n";
const QString kTail = "</body>\n</html>\n";

// Paragraphs that take the page past the length typed into unfocused.
QString filler() {
    QString s;
    for (int i = 0; s.size() < DHTMLEdit::kUnfocusedTypingBytes + 20000; ++i)
        s += QString("<p>Filler paragraph %1 with a few words of text to make the page long.</p>\n").arg(i);
    return s;
}

// A script string literal.
QString literal(const QString& s) {
    QString out = "'";
    for (const QChar c : s) {
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "'";
}

class KeptMarkupTest : public TypingFormTest {
  public:
    // Where the marked text stands, "|" marking the place in it: a text node and an offset.
    QString place(const QString& marked) {
        return QString(
                   "(function () { const marked = %1, i = marked.indexOf('|'), t = marked.replace('|', '');"
                   " const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
                   " for (let n; (n = w.nextNode());) { const k = n.data.indexOf(t);"
                   " if (k >= 0) return [n, k + i]; } return null; })()")
            .arg(literal(marked));
    }
    // Selects from one place to another (the same for a caret).
    void selectSpec(const QString& from, const QString& to) {
        ASSERT_TRUE(
            js("{const a = " + place(from) + ", b = " + place(to) +
               "; if (!a || !b) false; else { const r = document.createRange(); r.setStart(a[0], a[1]);"
               " r.setEnd(b[0], b[1]); getSelection().removeAllRanges(); getSelection().addRange(r); "
               "true; }}")
                .toBool())
            << from.toStdString();
        settle();
    }
    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // Opens the manual page; answers the text its save writes before any change.
    QString openManual(bool longPage, bool preserve) {
        path = site.path() + "/manual.html";
        testutil::writeFile(path, (kHead + kBody + (longPage ? filler() : QString()) + kTail).toUtf8());
        setPreserve(preserve);
        openPath(path);
        form->page().waitWhileBusy();
        EXPECT_EQ(form->page().design().typesUnfocused(), longPage);
        form->page().design().SetFocus();
        settle();
        return saved(site.path() + "/before.html");
    }
    QString saved(const QString& to = {}) {
        EXPECT_TRUE(form->page().save(to.isEmpty() ? path : to));
        return QString::fromUtf8(testutil::readFile(to.isEmpty() ? path : to));
    }

    QString path;
};

struct Edit {
    const char* name;
    const char* caret; // where the caret goes, "|" marking the place
    const char* to;    // and the end of a selection from there, if any
    std::function<void(KeptMarkupTest&)> keys;
    const char* from; // the page's text before, once
    const char* into; // and what the saved page has in its place
    int undos;        // steps that take it back
};
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

// What joining the paragraph "Function Wrapping" and the heading after it must give.
const char* kHeadingJoinFrom =
    "<p>Function Wrapping</p></li>\n</ul>\n<div class=\"sect1\">\n<div class=\"titlepage\"><div><div><h2 "
    "class=\"title\" style=\"clear: both\">\n<a name=\"manual-core-adv.clientreq\"></a>3.1. The Client "
    "Request "
    "mechanism</h2></div></div></div>\n";
const char* kHeadingJoinInto =
    "<p>Function Wrapping<a name=\"manual-core-adv.clientreq\"></a>3.1. The Client "
    "Request mechanism</p></li>\n</ul>\n<div class=\"sect1\">\n";

const Edit kEdits[] = {
    // Guards: the heading's text written in a style span and its anchor, the target of links to
    // it, dropped.
    {"delete at a paragraph's end joins the heading after it", "Function Wrapping|", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Delete); }, kHeadingJoinFrom, kHeadingJoinInto, 1},
    {"ctrl delete too", "Function Wrapping|", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Delete, Qt::ControlModifier); }, kHeadingJoinFrom,
     kHeadingJoinInto, 1},
    {"backspace at the heading's start", "|3.1. The", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Backspace); }, kHeadingJoinFrom, kHeadingJoinInto, 1},
    {"ctrl backspace too", "|3.1. The", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Backspace, Qt::ControlModifier); }, kHeadingJoinFrom,
     kHeadingJoinInto, 1},
    // Guards: a style span round the joined text, and a no-break space for the blank.
    {"enter then backspace gives the paragraph back", "Release| 3.19.0", nullptr,
     [](KeptMarkupTest& t) {
         t.key(Qt::Key_Return);
         t.key(Qt::Key_Backspace);
     },
     "", "", 2},
    {"enter after a blank then backspace", "Release |3.19.0", nullptr,
     [](KeptMarkupTest& t) {
         t.key(Qt::Key_Return);
         t.key(Qt::Key_Backspace);
     },
     "", "", 2},
    // Guards: the list's size and colour written round the new paragraph's text as font tags.
    {"enter in an empty list item ends the list", "Short item|", nullptr,
     [](KeptMarkupTest& t) {
         t.key(Qt::Key_Return);
         t.key(Qt::Key_Return);
         t.type("New");
     },
     "<li>Short item</li>\n</ul>\n", "<li>Short item</li>\n</ul><p>New</p>\n", 3},
    // Guards: the engine's own join (text whose white space a style keeps) writing the moved text
    // in a span of the body's font size, and its bold text with that size too.
    {"delete at the end of text whose blanks a style keeps", "valgrind --help|", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Delete); },
     "--help</code></p>\n<p>It <b>lists</b> every option.</p>\n",
     "--help</code>It <b>lists</b> every option.</p>\n", 1},
    // Guards: the blanks before the end tag turned into a blank between the two texts.
    {"delete before the blanks ending a paragraph", "option.|", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Delete); },
     "option.\n    </p>\n<h3><a name=\"relay\"></a>In combination with GDB</h3>\n",
     "option.<a name=\"relay\"></a>In combination with GDB\n    </p>\n", 1},
    {"delete before preformatted text takes its first line", "For example:|", nullptr,
     [](KeptMarkupTest& t) { t.key(Qt::Key_Delete); },
     "<p>For example:</p>\n<pre class=\"programlisting\">valgrind --tool=memcheck\n  prog</pre>",
     "<p>For example:valgrind --tool=memcheck</p>\n<pre class=\"programlisting\">  prog</pre>", 1},
    {"typing over a selection across blocks", "Function |Wrapping", "3.1.| The",
     [](KeptMarkupTest& t) { t.type("X"); }, kHeadingJoinFrom,
     "<p>Function X The Client Request mechanism</p></li>\n</ul>\n<div class=\"sect1\">\n", 1},
    {"a heading's words copied into a paragraph", "3.1. The |Client", "3.1. The Client Request|",
     [](KeptMarkupTest& t) {
         t.key(Qt::Key_C, Qt::ControlModifier);
         t.selectSpec("can pass requests.|", "can pass requests.|");
         t.key(Qt::Key_V, Qt::ControlModifier);
     },
     "program can pass requests.</p>", "program can pass requests.Client Request</p>", 1},
    // Guards: the blanks before the end tag dropped, and a blank of two taken for the typed text.
    {"typing at a paragraph's end keeps its closing blanks", "core services.|", nullptr,
     [](KeptMarkupTest& t) {
         t.key(Qt::Key_End);
         t.type("X Y");
     },
     "services.  </p>", "services.X Y  </p>", 1},
    {"typing after two blanks", "apps.  |For", nullptr, [](KeptMarkupTest& t) { t.type("P"); }, "apps.  For",
     "apps.  PFor", 1},
    {"typing between two blanks", "apps. | For", nullptr, [](KeptMarkupTest& t) { t.type("P"); },
     "apps.  For", "apps.  PFor", 1},
    {"typing before two blanks", "apps.|  For", nullptr, [](KeptMarkupTest& t) { t.type("Q"); }, "apps.  For",
     "apps.Q  For", 1},
    {"typing after a link at a line's end", "valgrind.org|", nullptr, [](KeptMarkupTest& t) { t.type("X"); },
     "valgrind@valgrind.org</a>\n</p>", "valgrind@valgrind.org</a>X\n</p>", 1},
};

class KeptMarkupKeys : public KeptMarkupTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(KeptMarkupKeys, SaveOnlyWhatWasDone) {
    const Edit& e = GetParam();
    const struct { bool longPage, preserve; } modes[] = {{false, true}, {false, false}, {true, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(std::string(m.longPage ? "long page" : "short page") +
                     (m.preserve ? ", preserving" : ", not preserving"));
        const QString before = openManual(m.longPage, m.preserve);
        QString want = before;
        if (*e.from) {
            ASSERT_EQ(before.count(e.from), 1);
            want.replace(e.from, e.into);
        }
        selectSpec(e.caret, e.to ? e.to : e.caret);
        e.keys(*this);
        settle();
        EXPECT_EQ(saved(), want);
        for (int i = 0; i < e.undos; ++i)
            key(Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(saved(), before);
        for (int i = 0; i < e.undos; ++i)
            key(Qt::Key_Y, Qt::ControlModifier);
        settle();
        EXPECT_EQ(saved(), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, KeptMarkupKeys, ::testing::ValuesIn(kEdits), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return name.toStdString();
});

// Pages written by hand, with markup the parser mends and spellings the engine writes otherwise,
// edited with a source-preserving save: the saved file is the page with only the edit in it.
const QByteArray kLegacyBody =
    "<P>One more.</P>\n<P>Two more.</P>\n<OL type=1>\n<LI>Item\n</OL>\n"
    "<pre class=code>say &quot;hi&quot; &#X2013; a > b</pre>\n<P><U>under</U> &amp; over</P>\n"
    "<TABLE CellSpacing=2 BORDER>\n<col width=10>\n<TR><TD>cell</TD></TR>\n</TABLE>\n"
    "<p>Last</p>\n";
const QByteArray kMisnested =
    "<p class=\"logo\"><a href=\"index.html\">Alpha bravo charlie <h1>Title</h1></a></p>\n<p>After</p>\n";
// As DocBook's stylesheets write it: tags broken over lines, a carriage return as a reference.
const QByteArray kDocBook =
    "<DIV\nCLASS=\"SECT1\"\n><P\n>&#13;First block here.\nsay &quot;hi&quot; a > b\n  </P\n><P\n>"
    "Second block.\n  </P\n></DIV\n>\n<P\n>Last</P\n>\n";
// Paragraphs and items without end tags.
const QByteArray kOpenEnded = "<P>Alpha one\n<P>Beta two\n<UL><LI>Item one\n<LI>Item two\n</UL>\n";
// As book generators write it: pictures kept for scripts in templates after the text.
const QByteArray kTemplates = "<P>One more.</P>\n<P>Two more.</P>\n<template id=fa-eye><span class=fa-svg>"
                              "<svg viewBox=\"0 0 1 1\"><path d=\"M0 0\"/></svg></span></template>\n";
// A block the body's end tag closes, before line breaks after "</BODY>" and "</HTML>".
const QByteArray kOpenAtBodyEnd =
    "<DIV>If you are not redirected, please go <a href=\"index.html\">here</a>.\n    ";
// An old page: a paragraph a font's end tag closes, and inline markup closed out of order.
const QByteArray kFontClosed = "<CENTER><FONT FACE=Arial SIZE=2><P>First para text here.</FONT>\n<P>Second "
                               "para.\n</CENTER>\n<P>Far <b><i>x</b> y</i> away</P>\n";
const QByteArray kMisnestedInline =
    "<p>One <code><strong>alpha</code> beta</strong> two</p>\n<p>Then "
    "<code><strong>a</code></strong> more</p>\n<P>Far <b><i>x</b> y</i> away</P>\n";
const QByteArray kCrossedEnd = "<p>Alpha <b>bold</p> tail</b>\n<p>Other</p>\n";
// Character references as a generator writes them.
const QByteArray kReferences = "<p>It&#x27;s a &quot;test&quot; here</p>\n<p>Next &#x27;one&#x27;</p>\n";
// A template page: text of the template language round the markup, a value in a link.
const QByteArray kJinja =
    "{% extends \"base.html\" %}\n{% block body %}\n"
    "<div id=\"feedback\" {% if error %}class=\"errorbox\"{% endif %}>{{ message }}</div>\n"
    "<p><a href=\"{{ url_for('cron') }}\">Cron   jobs</a></p>\n"
    "<p>Go <a href=\"{{ url_for('index') }}\">home</a>  now</p>\n<p>Second {{ name }}</p>\n{% endblock %}\n";
// Its loops between a table's rows, which the parser moves ahead of the table.
const QByteArray kJinjaTable = "{% block body %}\n<div id=\"list\">\n  <table class=\"ae-table\">\n"
                               "    {% for m in modules %}\n    <tr><td>{{ m.name }}</td></tr>\n"
                               "    {% endfor %}\n  </table>\n</div>\n{% endblock %}\n";
// A frame as an office suite's export writes it: paragraphs in a span inside a paragraph.
const QByteArray kFrame =
    "<p lang=\"en-US\">Head\n\t<span id=\"3\" style=\"position: absolute; top: 0in\"><p lang=\"en-US\">\n"
    "\t\t<b>One</b></p>\n\t\t<p lang=\"en-US\">Two</p>\n\t</span><img src=\"a.gif\" border=\"0\"/>\n"
    "tail</p>\n<p lang=\"en-US\">Next<br/>\n\n</p>\n<div title=\"footer\"><p>Foot\n\t<span style=\"position: "
    "absolute\"><p>Date</p>\n\t</span>#page#\n\t</p>\n</div>\n";
// A manual page converted to HTML: paragraphs over several lines, two blank lines between two.
const QByteArray kManPage =
    "<H2>DESCRIPTION</H2>\n<P>List information about the FILEs\n(the current directory by default).</P>\n\n\n"
    "<P>Mandatory arguments to long options are\nmandatory for short options too.</P>\n"
    "<DL COMPACT>\n<DT><B>-a</B>\n<DD>do not ignore entries\n</DL>\n";
// A theme's sidebar: a fragment starting with the template language's text, its blocks inside
// links and paragraphs, tags over several lines, "/>".
const QByteArray kSidebar =
    "{% if sidebar %}\n<p class=\"caption\"><a href=\"{{ pathto(root_doc) }}\"\n   class=\"home\">{% if logo %}"
    "<img src=\"{{ logo }}\"\n   alt=\"\"/>{% endif %}Home</a></p>\n"
    "<p class=\"blurb\">{% if desc %}{{ desc }}{% else %}A theme{% endif %}</p>\n"
    "<p\n  class=\"last\">{% if prev %}<a href=\"{{ prev.link }}\">{{ prev.title }}</a>{% endif %}"
    " and more</p>\n{% endif %}\n";
// An HTML 2.0 page showing its README after <PLAINTEXT>, which nothing ends: the rest of the file is
// its text, "<https://...>", references and end tags alike.
const QByteArray kPlaintext =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML>\n<HEAD>\n<TITLE>README</TITLE>\n"
    "<NEXTID N=z2>\n<ISINDEX>\n</HEAD>\n<BODY>\n<H1>README for GNU Hello</H1>\n"
    "<P>This is the README file.\n<P>Back to <A HREF=index.html>the package page</A>.\n<HR>\n<PLAINTEXT>\n"
    "GNU Hello prints a friendly greeting.\nHome: <https://fsf.org/> &amp; <A HREF=x>the list</A>\n"
    "</PLAINTEXT>\n</BODY>\n</HTML>\n";
// A documentation theme's sidebar template: no html or body, the template language's blocks round
// the markup, a heading inside a link inside a paragraph (which the parser takes apart), tags over
// several lines ending "/>".
const QByteArray kAbout =
    "{% if theme_logo %}\n<p class=\"logo\">\n  <a href=\"{{ pathto(master_doc) }}\">\n"
    "    <img class=\"logo\" src=\"{{ pathto('_static/' ~ theme_logo, 1) }}\"\n         alt=\"Logo\"/>\n"
    "    {% if theme_logo_name %}\n    <h1 class=\"logo logo-name\">{{ project }}</h1>\n    {% endif %}\n"
    "  </a>\n</p>\n{% else %}\n"
    "<h1 class=\"logo\"><a href=\"{{ pathto(master_doc) }}\">{{ project }}</a></h1>\n"
    "{% endif %}\n\n<p class=\"blurb\">{{ theme_description }}</p>\n"
    "<p>\n<a class=\"badge\" href=\"{{ badge_link }}\">\n    <img\n        alt=\"{{ badge_alt }}\"\n"
    "        src=\"{{ badge_src }}\"\n    />\n</a>\n</p>\n"
    "<h3>Navigation</h3>\n<p>Read the <a href=\"{{ pathto('contents') }}\">contents</a> first.</p>\n"
    "<p>Questions go to the list.</p>\n";
// The same theme's logo as another writes it: the project's name in the link and in a heading in it.
const QByteArray kAboutLogo =
    "{% if theme_logo %}\n<p class=\"logo\"><a href=\"{{ pathto(master_doc) }}\">\n"
    "  {% if logo %}<img class=\"logo\" src=\"{{ pathto('_static/' + logo, 1) }}\"\n"
    "       alt=\"Logo\"/>{% endif %}\n"
    "  {{ project }}\n  <h1 class=\"logo\">{{ project }}</h1>\n</a></p>\n{% endif %}\n"
    "{% if theme_description %}\n<p class=\"blurb\">{{ theme_description }}</p>\n{% endif %}\n"
    "<h3>Navigation</h3>\n<p>Read the <a href=\"{{ pathto('contents') }}\">contents</a> first.</p>\n";
const QByteArray kUnclosed = "<p>First paragraph.</p><p>Second paragraph.</p><pi>Send mail to the list</p>"
                             "<h3>License</h3><p>Free software.</p>\n";

TEST_F(KeptMarkupTest, HandWrittenPagesKeepAllButTheEdit) {
    const QByteArray head = "<HTML>\n<HEAD><TITLE>Old</TITLE></HEAD>\n<BODY BGCOLOR=white>\n";
    const QByteArray tail = "</BODY>\n</HTML>\n";
    const auto end = [](KeptMarkupTest& t) {
        t.key(Qt::Key_End);
        t.key(Qt::Key_Delete);
    };
    const auto zz = [](KeptMarkupTest& t) { t.type("zz"); };
    const struct {
        const char* what;
        QByteArray page;
        const char* caret;
        std::function<void(KeptMarkupTest&)> keys;
        QByteArray from, into;
    } cases[] = {
        // Guards: the typed word missing from the file, which kept its old bytes.
        {"typing inside a link the parser split", head + kMisnested + tail, "cha|rlie", zz, "charlie",
         "chazzrlie"},
        {"the same in a fragment", kMisnested, "cha|rlie", zz, "charlie", "chazzrlie"},
        // Guards: the paragraph and the heading written in the engine's form, the link twice
        // ("<a href=...>Alpha bravo charlie</a><a href=...>Title</a>"), an empty paragraph after.
        {"joining a paragraph with the heading the parser moved out of its link", head + kMisnested + tail,
         "charlie|", end, "charlie <h1>Title</h1></a></p>", "charlieTitle</a></p>"},
        {"the same in a fragment", kMisnested, "charlie|", end, "charlie <h1>Title</h1></a></p>",
         "charlieTitle</a></p>"},
        // Guards: the rest of the body written twice, "</pi></body></p>" between the copies.
        {"joining above an unclosed element", head + kUnclosed + tail, "First| paragraph", end,
         "paragraph.</p><p>Second", "paragraph.Second"},
        {"the same in a fragment", kUnclosed, "First| paragraph", end, "paragraph.</p><p>Second",
         "paragraph.Second"},
        // Guards: every later block in the engine's spelling ("&quot;" and "&#X2013;" as
        // characters, quoted values, lower-case tags, a colgroup round the col, "&gt;").
        // (the line break before the second block stays, as in the document)
        {"joining two paragraphs", head + kLegacyBody + tail, "One| more", end,
         "more.</P>\n<P>Two more.</P>\n", "more.Two more.</P>\n"},
        {"typing into a paragraph", head + kLegacyBody + tail, "Two| more", zz, "Two more", "Twozz more"},
        // Guards: "<html><head></head><body>" and "</body></html>" round the fragment too.
        {"joining in a fragment", kLegacyBody, "One| more", end, "more.</P>\n<P>Two more.</P>\n",
         "more.Two more.</P>\n"},
        {"typing after the join's blocks in a fragment", kLegacyBody, "Item|", zz, "Item\n", "Itemzz\n"},
        // Guards: "</P\n>" dropped, "&quot;" and ">" on the paragraph's other lines respelled.
        {"typing in tags broken over lines", head + kDocBook + tail, "Fi|rst", zz, "First", "Fizzrst"},
        {"joining tags broken over lines", head + kDocBook + tail, "a > b|", end,
         "say &quot;hi&quot; a > b\n  </P\n><P\n>Second block.\n",
         "say &quot;hi&quot; a > bSecond block.\n  \n"},
        // Guards: the whole page written in the engine's form (lower case, quoted values, "</p>"
        // added, far paragraphs mended), "</BODY>\n</HTML>" joined.
        {"typing in a paragraph a font's end tag closes", head + kFontClosed + tail, "Fi|rst", zz, "First",
         "Fizzrst"},
        {"typing in misnested inline markup", head + kMisnestedInline + tail, "alp|ha", zz, "alpha",
         "alpzzha"},
        {"typing after it", head + kMisnestedInline + tail, "tw|o", zz, " two", " twzzo"},
        {"typing where the parser mended a paragraph's end", head + kCrossedEnd + tail, "Al|pha", zz, "Alpha",
         "Alzzpha"},
        // (only the two blocks joined, in the engine's form but where the page spells them alike)
        {"joining a paragraph of misnested inline markup", head + kMisnestedInline + tail, "two|", end,
         "<p>One <code><strong>alpha</code> beta</strong> two</p>\n<p>Then <code><strong>a</code></strong> "
         "more</p>",
         "<p>One <code><strong>alpha</strong></code><strong> beta</strong> twoThen "
         "<code><strong>a</strong></code> "
         "more</p>"},
        // Guards: the references written as characters.
        {"typing between references", head + kReferences + tail, "he|re", zz, "here", "hezzre"},
        {"joining blocks with references", head + kReferences + tail, "here|", end,
         "here</p>\n<p>Next &#x27;one&#x27;</p>\n", "hereNext &#x27;one&#x27;</p>\n"},
        // Guards: the template's values and blanks far from the join in the engine's form, and
        // "<html><head></head><body>" and "</body></html>" round the page.
        {"joining on a template page", kJinja, "now|", end, "now</p>\n<p>Second {{ name }}</p>\n",
         "nowSecond {{ name }}</p>\n"},
        // Guards: the blank lines between the two at the join, three of them after the joined
        // block, lines away.
        {"joining paragraphs two blank lines apart", head + kManPage + tail, "by default).|", end,
         "default).</P>\n\n\n<P>Mandatory", "default).Mandatory"},
        // Guards: the whole page in the engine's form ("<html><head></head><body>", "/>" and the
        // line breaks in tags gone) for a change in the text the fragment starts with.
        // (the line break after the first line stays, after the text joined to it)
        {"joining a fragment's first line with the paragraph after it", kSidebar, "{% if sidebar %}|", end,
         "{% if sidebar %}\n<p class=\"caption\"><a href=\"{{ pathto(root_doc) }}\"\n   class=\"home\">"
         "{% if logo %}<img src=\"{{ logo }}\"\n   alt=\"\"/>{% endif %}Home</a></p>\n",
         "{% if sidebar %}<a href=\"{{ pathto(root_doc) }}\"\n   class=\"home\">"
         "{% if logo %}<img src=\"{{ logo }}\"\n   alt=\"\"/>{% endif %}Home</a>\n\n"},
        {"typing in a fragment's first line", kSidebar, "{% if| sidebar", zz, "{% if sidebar",
         "{% ifzz sidebar"},
        {"joining paragraphs in a fragment", kSidebar, "Home|", end,
         "Home</a></p>\n<p class=\"blurb\">{% if desc", "Home</a>{% if desc"},
        {"typing on a template page", kJinja, "Sec|ond", zz, "Second", "Seczzond"},
        // Guards: the element round the loop written anew, the loop's text moved before the table.
        {"typing in a template's loop between a table's rows", kJinjaTable, "for |m in", zz, "for m in",
         "for zzm in"},
        {"joining paragraphs in a frame inside a paragraph", head + kFrame + tail, "One|", end,
         "<b>One</b></p>\n\t\t<p lang=\"en-US\">Two</p>\n\t</span>", "<b>One</b>Two</p>\n\t</span>"},
        // (the stray end tags the frame leaves between the blocks joined go with the join)
        {"joining a frame's last paragraph with the text after it", head + kFrame + tail, "Two|", end,
         "<p lang=\"en-US\">Two</p>\n\t</span><img src=\"a.gif\" border=\"0\"/>\ntail</p>\n",
         "<p lang=\"en-US\">Two<img src=\"a.gif\" border=\"0\"/>\ntail</p><p></p>\n"},
        {"the same in the footer", head + kFrame + tail, "Date|", end,
         "<p>Date</p>\n\t</span>#page#\n\t</p>\n", "<p>Date#page#\n\t</p><p></p>\n"},
        // Guards: "</P>" and "</LI>" added.
        {"typing in a paragraph without its end tag", head + kOpenEnded + tail, "Al|pha", zz, "Alpha",
         "Alzzpha"},
        {"typing in an item without its end tag", kOpenEnded, "Item o|ne", zz, "Item one", "Item ozzne"},
        {"joining a paragraph without its end tag", head + kOpenEnded + tail, "Alpha one|", end,
         "Alpha one\n<P>Beta two\n", "Alpha oneBeta two\n\n"},
        // Guards: the host's marks on the tags inside a template left in the document, so the kept
        // text never read as it and the whole page went in the engine's form, the marks in it.
        {"typing on a page with templates", head + kTemplates + tail, "Two| more", zz, "Two more",
         "Twozz more"},
        {"joining on a page with templates", head + kTemplates + tail, "One| more", end,
         "more.</P>\n<P>Two more.</P>\n", "more.Two more.</P>\n"},
        // Guards: the line breaks the parser moved into the open block written again before
        // "</BODY>", so the whole page went in the engine's form.
        {"typing in a block the body's end closes", head + kOpenAtBodyEnd + tail, "If yo|u", zz, "If you",
         "If yozzu"},
        {"the same without a line break at the end", head + kOpenAtBodyEnd + tail.chopped(1), "If yo|u", zz,
         "If you", "If yozzu"},
        // Guards: a block put after the page's last one, where its text ends, written as the whole
        // page in the engine's form.
        {"a paragraph after the last one at the text's end", head + "<P>Last</P>", "Last|",
         [](KeptMarkupTest& t) {
             t.key(Qt::Key_Return);
             t.type("x");
         },
         "<P>Last</P>", "<P>Last</P><p>x</p>"},
        {"the same in a fragment", "<P>First</P>\n<P>Last</P>", "Last|",
         [](KeptMarkupTest& t) {
             t.key(Qt::Key_Return);
             t.type("x");
         },
         "<P>Last</P>", "<P>Last</P><p>x</p>"},
        {"typing at the end of a fragment", "<P>First</P>\nLast words", "words|", zz, "words", "wordszz"},
        // Guards: the offset marks shown in the README's text and written into it, the whole page
        // in the engine's form, "</plaintext></isindex></nextid></body></html>" after the text.
        {"typing in a plaintext's text", kPlaintext, "fri|endly", zz, "friendly", "frizzendly"},
        {"joining two of its lines", kPlaintext, "greeting.|", end, "greeting.\nHome", "greeting.Home"},
        {"typing in a paragraph before it", kPlaintext, "READ|ME file", zz, "README file", "READzzME file"},
        {"joining the paragraphs before it", kPlaintext, "README file.|", end,
         "file.\n<P>Back to <A HREF=index.html>the package page</A>.\n",
         "file.Back to <A HREF=index.html>the package page</A>.\n\n"},
        // Guards: "<html><head></head><body>" round the template, its tags each on one line, "/>"
        // dropped, the logo's link written twice.
        {"joining paragraphs in a theme's sidebar", kAbout, "first.|", end, "first.</p>\n<p>Questions",
         "first.Questions"},
        {"typing in it", kAbout, "Ques|tions", zz, "Questions", "Queszztions"},
        // Guards: "<html><head></head><body>" round the template, the picture's tag on one line without
        // "/>", and the link written twice ("{{ project }}</a></p><a href=...>"): the parser copied the
        // link again for the blanks after the heading, which the join left beside the paragraph.
        {"joining a theme's logo paragraph with the heading the parser moved out of its link", kAboutLogo,
         "{{ project }}|", end, "{{ project }}\n  <h1 class=\"logo\">{{ project }}</h1>\n</a></p>",
         "{{ project }}{{ project }}\n</a></p>"},
        {"the same on a page",
         head + "<p class=\"logo\"><a href=\"x\">Alpha <h1>Title</h1>\n</a></p>\n<p>After</p>\n" + tail,
         "Alpha|", end, "Alpha <h1>Title</h1>\n</a></p>", "AlphaTitle\n</a></p>"},
    };
    setPreserve(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        path = site.path() + "/old.html";
        testutil::writeFile(path, c.page);
        openPath(path);
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        settle();
        selectSpec(c.caret, c.caret);
        c.keys(*this);
        settle();
        QByteArray want = c.page;
        ASSERT_EQ(want.count(c.from), 1);
        want.replace(c.from, c.into);
        const qsizetype shown = prompts.messages().size();
        EXPECT_EQ(saved(), QString::fromUtf8(want));
        EXPECT_EQ(prompts.messages().size(), shown);
        form->page().setModified(false);
    }
}

// Saved in the engine's form, a page keeps the text of the elements the parser reads as text and
// the drawings it holds as the page writes them.
TEST_F(KeptMarkupTest, TextElementsAndDrawingsKeepTheirTextWrittenAnew) {
    setPreserve(false);
    const auto openPage = [this](const QByteArray& page) {
        path = site.path() + "/old.html";
        testutil::writeFile(path, page);
        openPath(path);
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        settle();
    };
    {
        SCOPED_TRACE("plaintext");
        // Guards: the README's tags lowered and quoted, "</plaintext></isindex></nextid></body></html>"
        // written after it, which a browser shows as more of its text.
        openPage(kPlaintext);
        selectSpec("fri|endly", "fri|endly");
        type("zz");
        settle();
        const QString text = saved();
        const QString readme = QString::fromUtf8(kPlaintext.mid(kPlaintext.indexOf("<PLAINTEXT>") + 11))
                                   .replace("friendly", "frizzendly");
        EXPECT_TRUE(text.endsWith("<plaintext>" + readme)) << text.toStdString();
        EXPECT_FALSE(text.contains("data-tw")) << text.toStdString();
        // The page read again shows the same.
        openPage(text.toUtf8());
        EXPECT_EQ(saved(), text);
    }
    {
        SCOPED_TRACE("xmp");
        // Guards: the example lowered and quoted ("<body bgcolor=...><p align=\"center\">").
        const QByteArray example =
            "\n<HTML><HEAD><TITLE>My page</TITLE></HEAD>\n<BODY BGCOLOR=\"#FFFFFF\">\n"
            "<P ALIGN=center>Hello &amp; <A HREF=x.html>welcome</A></P>\n</BODY></HTML>\n";
        openPage("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD><TITLE>Example</TITLE>\n"
                 "<NEXTID N=z4>\n</HEAD><BODY>\n<P>A page starts like this:\n<XMP>" +
                 example + "</XMP>\n<LISTING>\nmake all\n</LISTING>\n<P>End.\n</BODY></HTML>\n");
        selectSpec("En|d.", "En|d.");
        type("zz");
        settle();
        const QString text = saved();
        EXPECT_TRUE(text.contains("<xmp>" + QString::fromUtf8(example) + "</xmp>")) << text.toStdString();
        EXPECT_TRUE(text.contains("Enzzd.")) << text.toStdString();
    }
    {
        SCOPED_TRACE("a graph layout tool's drawing");
        // Guards: "<path ...></path>" for "<path .../>", the svg's start tag joined onto one line.
        const QByteArray drawing =
            "<svg width=\"62pt\" height=\"116pt\"\n viewBox=\"0.00 0.00 62.00 116.00\" "
            "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
            "<g id=\"graph0\" class=\"graph\" transform=\"scale(1 1) rotate(0) translate(4 112)\">\n"
            "<title>G</title>\n"
            "<polygon fill=\"white\" stroke=\"transparent\" points=\"-4,4 -4,-112 58,-112 58,4 -4,4\"/>\n"
            "<!-- a -->\n<g id=\"node1\" class=\"node\">\n<title>a</title>\n"
            "<g id=\"a_node1\"><a xlink:href=\"a.html\" xlink:title=\"a\">\n"
            "<ellipse fill=\"none\" stroke=\"black\" cx=\"27\" cy=\"-90\" rx=\"27\" ry=\"18\"/>\n"
            "<text text-anchor=\"middle\" x=\"27\" y=\"-86.3\" font-family=\"Times,serif\" "
            "font-size=\"14.00\">a</text>\n</a>\n</g>\n</g>\n"
            "<!-- a&#45;&gt;b -->\n<g id=\"edge1\" class=\"edge\">\n<title>a&#45;&gt;b</title>\n"
            "<path fill=\"none\" stroke=\"black\" d=\"M27,-71.7C27,-63.98 27,-54.71 27,-46.11\"/>\n"
            "<polygon fill=\"black\" stroke=\"black\" points=\"30.5,-46.1 27,-36.1 23.5,-46.1 "
            "30.5,-46.1\"/>\n"
            "</g>\n</g>\n</svg>\n";
        const QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head>\n<meta charset=\"utf-8\">\n"
                                "<title>Pipeline</title>\n</head>\n<body>\n<h1>Pipeline</h1>\n<figure>\n" +
                                drawing +
                                "</figure>\n<p>Questions go to the build team.</p>\n</body></html>\n";
        openPage(page);
        selectSpec("build| team", "build| team");
        type("zz");
        settle();
        QByteArray want = page;
        want.replace("build team", "buildzz team");
        EXPECT_EQ(saved(), QString::fromUtf8(want));
    }
}

// A rule or a table put at the end of a paragraph goes after it, and the blanks before its end tag
// stay.
TEST_F(KeptMarkupTest, RuleAndTableAtAParagraphsEndKeepItsBlanks) {
    const QString table = "<table border=\"1\"><tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>&nbsp;</td>"
                          "<td>&nbsp;</td></tr></table>";
    const struct {
        const char* what;
        std::function<void()> insert;
        QString into;
    } inserts[] = {
        {"rule", [this] { form->commands().action(CommandId::InsertHorizontalLine)->trigger(); }, "<hr>"},
        {"table",
         [this] {
             ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER,
                                                           DEInsertTableParam()));
         },
         table},
    };
    for (const auto& in : inserts) {
        for (const bool preserve : {true, false}) {
            SCOPED_TRACE(std::string(in.what) + (preserve ? ", preserving" : ", not preserving"));
            const QString before = openManual(false, preserve);
            selectSpec("option.|", "option.|");
            in.insert();
            settle();
            QString want = before;
            want.replace("option.\n    </p>\n", "option.\n    </p>" + in.into + "\n");
            EXPECT_EQ(saved(), want);
        }
    }
}

// The picture dialog against a page: a picture at the end of a line that ends in a link goes after
// the link, as typed text does; at the link's start, before it.
class PictureBesideLinkTest : public PageFixture {};

TEST_F(PictureBesideLinkTest, GoesOutsideTheLinkAsTypedTextDoes) {
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/shapes.png");
    const QString link =
        "<a class=\"ulink\" href=\"mailto:valgrind@valgrind.org\" target=\"_top\">valgrind@valgrind.org</a>";
    const struct {
        const char* what;
        int offset; // in the link's text
        QString want;
    } places[] = {
        {"at the link's end", 21, "Email: " + link + "%1\n"},
        {"at the link's start", 0, "Email: %1" + link + "\n"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        const QString pagePath = open("page.htm", page("<p id=\"p\">Email: " + link + "\n</p>"));
        select("document.querySelector('a').firstChild", p.offset, "document.querySelector('a').firstChild",
               p.offset);
        PictureDialogContext ctx;
        ctx.page = doc.get();
        ctx.main_path = pagePath;
        ctx.pageFolder = site.path();
        ctx.APP_NAME = "Tarnwillow";
        ctx.storePage = [] {};
        FormImage dlg(ctx);
        dlg.setAttribute(Qt::WA_DontShowOnScreen);
        dlg.Form_Load();
        dlg.show();
        dlg.ComboType->setCurrentIndex(4);
        dlg.ComboType_Click();
        dlg.setFileFolder(site.path());
        ASSERT_TRUE(dlg.selectFile("shapes.png"));
        dlg.Command1_Click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const QString img = js("document.querySelector('img').outerHTML").toString();
        ASSERT_TRUE(img.startsWith("<img src=\"shapes.png\"")) << img.toStdString();
        EXPECT_EQ(js("document.getElementById('p').innerHTML").toString(), p.want.arg(img));
    }
}

} // namespace

