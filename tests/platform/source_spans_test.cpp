// Where an element's own text runs in the page, and that text patched or trimmed.
#include "platform/design_marks.h"
#include "platform/source_spans.h"

#include <gtest/gtest.h>

using namespace designtext;

namespace {

// Where an element's text ends in the page, with and without its end tag.
TEST(SourceSpans, SourceElementEnd) {
    const struct {
        const char* page;
        const char* name;
        const char* rest; // the page from the end found on
    } rows[] = {
        {"<p>a <b>x</b> c</p>\n<p>d</p>", "p", "\n<p>d</p>"},
        {"<p>a<p>b", "p", "<p>b"},
        {"<p>a<div>b</div>", "p", "<div>b</div>"},
        {"<li>x <i>y</i>\n</ul>", "li", "</ul>"},
        {"<div><div>i</div><br></div></div>", "div", "</div>"},
        {"<td><p>x</td><td>y</td>", "td", "<td>y</td>"},
        {"<img src=\"a>b\"> after", "img", " after"},
        {"<title>a</b></title>x", "title", "x"},
        {"<table><tr><td>a</td></tr><!-- </table> --></table>!", "table", "!"},
        // A formatting element's end tag never ends a block: the parser moves the block out of it.
        {"<P>a</FONT>\n<P>b", "p", "<P>b"},
        {"<p>a <code><strong>b</code></strong> c</p>!", "p", "!"},
        {"<i>x</b>y</i>!", "i", "</b>y</i>!"},
    };
    for (const auto& r : rows) {
        const QString page = r.page;
        EXPECT_EQ(page.mid(SourceElementEnd(page, 0, r.name, -1)), QString(r.rest)) << r.page;
    }
    // The next element of the document ends one that has no end tag of its own.
    EXPECT_EQ(SourceElementEnd("<span>a <em>b</em> c<p>d", 0, "span", 20), 20);
}

// Where an element's content ends: before its end tag however it is written, else where it ends.
TEST(SourceSpans, ContentEnd) {
    const struct {
        const char* page;
        const char* name;
        const char* rest;
    } rows[] = {
        {"<p>a</p>\n", "p", "</p>\n"},
        {"<P\n>a\n  </P\n><P\n>b", "p", "</P\n><P\n>b"},
        {"<DIV><P>a</P></DIV >!", "div", "</DIV >!"},
        {"<p>a<p>b", "p", "<p>b"},
        {"<li>x\n</ul>", "li", "</ul>"},
    };
    for (const auto& r : rows) {
        const QString page = r.page;
        EXPECT_EQ(page.mid(ContentEnd(page, 0, r.name, -1)), QString(r.rest)) << r.page;
    }
}

// Typed text goes into the page's own text of an element: each edit of the text the parser reads
// from it lands between the characters round it, whatever tags, references and line breaks the
// page spells them with; a text that is not the element's is refused.
TEST(SourceSpans, PatchContentText) {
    const struct {
        const char* content;
        const char* old; // what the parser reads
        QList<TextEdit> edits;
        const char* expect; // nullptr: refused
    } rows[] = {
        {"It&#x27;s &quot;x&quot; here",
         "It's \"x\" here",
         {{11, 11, "zz", true}},
         "It&#x27;s &quot;x&quot; hezzre"},
        {"First text.</FONT>\n", "First text.\n", {{2, 2, "<&>", true}}, "Fi&lt;&amp;&gt;rst text.</FONT>\n"},
        // At a text's end, before the tag after it; at a text's start, after the one before it.
        {"<b>ab</b>cd", "abcd", {{2, 2, "X", true}}, "<b>abX</b>cd"},
        {"<b>ab</b>cd", "abcd", {{2, 2, "X", false}}, "<b>ab</b>Xcd"},
        {"a\r\nb <!-- c -->d", "a\nb d", {{2, 3, "B", false}, {5, 5, "!", true}}, "a\r\nB <!-- c -->d!"},
        {"<pre>\nline</pre>", "line", {{0, 4, "", false}}, "<pre>\n</pre>"},
        {"x<script>a<b</script>y", "xa<by", {{5, 5, "z", true}}, "x<script>a<b</script>yz"},
        {"x\u00a0y", "x\u00a0y", {{1, 1, "\u00a0", true}}, "x&nbsp;\u00a0y"},
        // Text the parser moves out of a table ahead of it: found by the text round the edit.
        {"<table>{% a %}<tr><td>x</td></tr>{% b %}</table>",
         "{% a %}{% b %}x",
         {{11, 11, "zz", true}},
         "<table>{% a %}<tr><td>x</td></tr>{% bzz %}</table>"},
        {"<table>{% a %}<tr><td>x</td></tr>{% b %}</table>",
         "{% a %}{% b %}x",
         {{15, 15, "!", true}},
         "<table>{% a %}<tr><td>x!</td></tr>{% b %}</table>"},
        // Refused: a typed text inside a script, another text than the element's.
        {"x<script>ab</script>", "xab", {{2, 2, "z", true}}, nullptr},
        {"<p>abc</p>", "abd", {{0, 0, "z", false}}, nullptr},
    };
    for (const auto& r : rows) {
        const QString page = QString::fromUtf8(r.content);
        bool ok = false;
        const QString out =
            PatchContentText(page, 0, int(page.size()), QString::fromUtf8(r.old), r.edits, false, &ok);
        EXPECT_EQ(ok, r.expect != nullptr) << r.content;
        if (r.expect) {
            EXPECT_EQ(out, QString::fromUtf8(r.expect)) << r.content;
        }
    }
}

// A save with typed text reads only the content it patched: that content must read as the text
// typed, or the whole page is read again. Guards against a typed letter that makes a tag of a "<"
// the page left as text, or a reference of its "&", being written as if it were text.
TEST(SourceSpans, PatchContentTextReadsAsEdited) {
    const struct {
        const char* content;
        const char* old;
        QList<TextEdit> edits;
        bool reads;
    } rows[] = {
        {"It&#x27;s <b>so</b> here", "It's so here", {{12, 12, "zz", true}}, true},
        {"a\r\nb <!-- c -->d", "a\nb d", {{2, 3, "B", false}, {5, 5, "!", true}}, true},
        {"&copy text", "\u00a9 text", {{1, 2, "", false}}, true},
        {"x &lt; y", "x < y", {{3, 3, "<b>&", true}}, true},
        // A "<" the page left as text, met by a letter or a "/" with a blank gone.
        {"a < b", "a < b", {{3, 3, "x", true}}, false},
        {"a < /b", "a < /b", {{3, 4, "", false}}, false},
        // Text typed after a bare "&" that makes a reference of it.
        {"x & y", "x & y", {{3, 3, "amp;", true}}, false},
        // A line break typed first in a preformatted element, which the parser drops.
        {"<pre>a</pre>", "a", {{0, 0, "\n", false}}, false},
        {"ab", "ab", {{1, 1, "\r", true}}, false},
        {"ab", "ab", {{1, 1, QString(QChar(0)), true}}, false},
        // A table's text may move out of it; edits placed by the text round them.
        {"<table><tr><td>x</td></tr></table>", "x", {{1, 1, "y", true}}, false},
        {"<table>{% a %}<tr><td>x</td></tr>{% b %}</table>", "{% a %}{% b %}x", {{11, 11, "zz", true}}, false},
    };
    for (const auto& r : rows) {
        const QString page = QString::fromUtf8(r.content);
        bool ok = false, reads = !r.reads;
        PatchContentText(page, 0, int(page.size()), QString::fromUtf8(r.old), r.edits, false, &ok, &reads);
        EXPECT_TRUE(ok) << r.content;
        EXPECT_EQ(reads, r.reads) << r.content;
    }
}

// The end tags an element written anew ends with, past those its page text ends with, are left
// to the parser as the page left them.
TEST(SourceSpans, WithoutImpliedEnds) {
    const struct {
        const char* page;
        const char* fresh;
        const char* expect;
    } rows[] = {
        {"<p class=\"logo\"><a href=\"i\">charlie ", "<p class=\"logo\"><a href=\"i\">chazzrlie </a></p>",
         "<p class=\"logo\"><a href=\"i\">chazzrlie "},
        {"<p><b>x</b>", "<p><b>xy</b></p>", "<p><b>xy</b>"},
        {"<LI>x\n", "<li>xy\n</li>", "<li>xy\n"},
        {"<p>x</P>", "<p>xy</p>", "<p>xy</p>"},
        {"<P\n>x\n  </P\n>", "<p>xy\n  </p>", "<p>xy\n  </p>"},
        // Not the same end tags: the fresh text as it is.
        {"<p><b>x</i>", "<p><b>xy</b></p>", "<p><b>xy</b></p>"},
        // Markup put where the page had nothing.
        {"", "<p>x</p>", "<p>x</p>"},
        {"\n", "<p>x</p>\n", "<p>x</p>\n"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(WithoutImpliedEnds(QString(r.page), QString(r.fresh)), QString(r.expect)) << r.page;
}

// Nothing ends a plaintext: all after its start tag is text, as an HTML 2.0 page shows a README.
// Guards: the offset mark written into what looked like tags in that text, which the design view
// then showed ("<https: data-tw-o=...//fsf.org/>"); "</plaintext></body></html>" written after it;
// its text ended at a "</PLAINTEXT>" it shows; typed text there refused or written as references.
TEST(SourceSpans, PlaintextRunsToThePagesEnd) {
    const QString head = "<HTML>\n<HEAD>\n<TITLE>README</TITLE>\n<NEXTID N=z2>\n<ISINDEX>\n</HEAD>\n<BODY>\n"
                         "<H1>README</H1>\n<PLAINTEXT>";
    const QString text =
        "Home: <https://fsf.org/> &amp; <A HREF=x>more</A>\r\n&nbsp;</PLAINTEXT>\n</BODY>\n</HTML>\n";
    const QString page = head + text;

    const QString prepared = PrepareForDesign(page, true).text;
    EXPECT_TRUE(
        prepared.endsWith("<PLAINTEXT data-tw-o=\"" + QString::number(head.size() - 11) + "\">" + text))
        << prepared.toStdString();
    EXPECT_EQ(prepared.count("data-tw-o"), 8);
    // The engine's serialisation of it, the page's own text again.
    EXPECT_EQ(RestoreFromDesign("<plaintext>" + text + "</plaintext>", true),
              "<plaintext>" + text + "</plaintext>");

    const int at = int(head.size()) - 11;
    EXPECT_EQ(SourceElementEnd(page, at, "plaintext", -1), page.size());
    EXPECT_EQ(ContentEnd(page, at, "plaintext", -1), page.size());
    EXPECT_EQ(ContentEnd(page, 0, "html", -1), page.size());

    // The end tags the engine writes after its text, and those round it, are not written.
    EXPECT_EQ(WithoutEndsAfterPlaintext("<p>a</p><plaintext>" + text +
                                        "</plaintext></isindex></nextid></body></html>"),
              "<p>a</p><plaintext>" + text);
    EXPECT_EQ(WithoutImpliedEnds(page, "<html><body><plaintext>" + text + "</plaintext></body></html>\n"),
              "<html><body><plaintext>" + text);
    // What the user put after it stays, and so does text without a plaintext.
    const QString after = "<plaintext>x</plaintext><p>y</p></body>";
    EXPECT_EQ(WithoutEndsAfterPlaintext(after), after);
    EXPECT_EQ(WithoutEndsAfterPlaintext("<xmp><plaintext></xmp></body>"), "<xmp><plaintext></xmp></body>");

    // Text typed into the text of a plaintext or an xmp goes in as it stands.
    const struct {
        const char* element;
        const char* content;
        const char* old;
        QList<TextEdit> edits;
        const char* expect; // nullptr: refused
    } rows[] = {
        {"plaintext",
         "a <b> &amp; c</PLAINTEXT>\r\n",
         "a <b> &amp; c</PLAINTEXT>\n",
         {{2, 2, "<i>&", false}},
         "a <i>&<b> &amp; c</PLAINTEXT>\r\n"},
        {"plaintext", "a <b>", "a <b>", {{5, 5, "</plaintext>", true}}, "a <b></plaintext>"},
        {"XMP",
         "<P ALIGN=center>Hi</P>",
         "<P ALIGN=center>Hi</P>",
         {{18, 18, " there", true}},
         "<P ALIGN=center>Hi there</P>"},
        // Refused: typed text that ends the element, a NUL, another text than the element's.
        {"xmp", "<P>Hi</P>", "<P>Hi</P>", {{5, 5, "</XMP>", true}}, nullptr},
        {"xmp", "<P>Hi</P>", "<P>Hi</P>", {{5, 5, QString(QChar(0)), true}}, nullptr},
        {"xmp", "<P>Hi</P>", "Zed", {{1, 1, "x", true}}, nullptr},
    };
    for (const auto& r : rows) {
        const QString content = QString::fromUtf8(r.content);
        bool ok = false;
        const QString out = PatchContentText(content, 0, int(content.size()), QString::fromUtf8(r.old),
                                             r.edits, false, &ok, nullptr, QString::fromLatin1(r.element));
        EXPECT_EQ(ok, r.expect != nullptr) << r.content;
        if (r.expect) {
            EXPECT_EQ(out, QString::fromUtf8(r.expect)) << r.content;
        }
    }
}

// The white space after "</body>" and "</html>" that the parser puts at the body's end stays
// after them when the body is written anew; other ends are left as written.
TEST(SourceSpans, BodyWrittenAnewLeavesTheSpaceAfterItsEnd) {
    const struct {
        const char* page; // from "<body" on
        const char* fresh;
        const char* expect;
    } rows[] = {
        {"<body>\n<p>a</p>\n</body>\n</html>\n", "<body>\n<p>a</p><hr>\n\n\n</body>",
         "<body>\n<p>a</p><hr>\n</body>"},
        {"<body><p>a</p></body>\n<!-- c -->\n</html>\n", "<body><p>a</p>\n\n\n</body>",
         "<body><p>a</p></body>"},
        {"<body>\n<p>a</p>\n</BODY></html>", "<body>\n<p>a</p>\n</body>", "<body>\n<p>a</p>\n</body>"},
        // Typed at the end, or a join's blank left there: the parser's blanks go all the same.
        {"<body>\n<p>a</p>\n</body>\n</html>\n", "<body>\n<p>a</p> \n\n\n</body>",
         "<body>\n<p>a</p> \n</body>"},
        {"<body>\n<p>a</p>\n</body>\n</html>\n", "<body>\n<p>ab</p>\n\n\n\n</body>",
         "<body>\n<p>ab</p>\n\n</body>"},
        // Text after the body's end goes into it too: nothing is taken out.
        {"<body>\n<p>a</p>\n</body>\nx\n</html>", "<body>\n<p>a</p>\n\nx\n</body>",
         "<body>\n<p>a</p>\n\nx\n</body>"},
    };
    for (const auto& r : rows) {
        const QString page = QString("<html>") + r.page;
        const int to = int(page.indexOf("</body", 0, Qt::CaseInsensitive)) + 7;
        EXPECT_EQ(WithoutMovedBodyEndSpace(page, 6, to, r.fresh), QString(r.expect)) << r.page;
    }
    // Not ending at the body's end tag: as written.
    EXPECT_EQ(WithoutMovedBodyEndSpace("<body><p>a</p>\n", 6, 14, "<p>a</p>\n\n"), "<p>a</p>\n\n");
}

} // namespace
