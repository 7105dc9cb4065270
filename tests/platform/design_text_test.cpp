// The page text on its way into the design view and back: server code, processing instructions
// and the page's own table bodies survive; XHTML syntax and no-break spaces as the page writes them.
#include "platform/charset_declaration.h"
#include "platform/design_text.h"
#include "text/markup_cleanup.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace designtext;

namespace {

// Server code in every place a page puts it comes back exactly from the prepared text, and no
// "<?" or "<%" is left for the engine to turn into a comment or text.
TEST(DesignText, ServerCodeRoundTripsFromEveryPlace) {
    const QStringList pages = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE html>\n<html></html>",
        "<?php $t = \"Shop\"; ?>\n<html><head><title><?php echo $t; ?></title><?php include 'h'; "
        "?></head></html>",
        "<body class=\"<?= $c ?>\"><a href=item.php?id=<?= $r ?>>x</a><a href='<%= u %>'>y</a></body>",
        "<table><tr><td>a</td></tr><?php foreach ($rows as $r) { ?><tr><td><?= $r ?></td></tr><?php } "
        "?></table>",
        "<option <?php if ($s) echo 'selected'; ?>>a</option><option<?php x(); ?>value=\"2\">b</option>",
        "<script>var a = '<?= $a ?>'; if (b < c) {}</script><textarea><% = t %></textarea>",
        "<p>Served at <% Response.Write(\"x\") %> today, <!-- <?php not code ?> --></p>",
        "<p>for ($i = 0; $i<count($a); $i++): <?php for ($i=0;$i<count($a);$i++) echo $a[$i]; ?></p>",
    };
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const Prepared p = PrepareForDesign(page);
        ASSERT_TRUE(p.ok);
        const QString outsideComments = QString(p.text).remove(QRegularExpression("<!--.*?-->"));
        EXPECT_FALSE(outsideComments.contains("<?") || outsideComments.contains("<%"))
            << p.text.toStdString();
        EXPECT_EQ(RestoreFromDesign(p.text).toStdString(), page.toStdString());
    }
}

// Server code choosing between two body tags: the engine keeps one body tag and would drop the
// other, so the second goes in as code; a second body tag without code before it is the page's.
TEST(DesignText, BodyTagsServerCodeChoosesBetweenGoInAsCode) {
    const struct {
        const char* page;
        int bodyTags; // left to the engine
    } cases[] = {
        {"<html><head></head>\n<% If p Then %><body bgcolor=white><% Else %><BODY BGCOLOR=\"#FFFFCC\" "
         "onload=\"go('<%= u %>')\"><% End If %>\n<p>x</p></body></html>",
         1},
        {"<html><head></head><body class=a><p>x</p><body class=b><% x %></body></html>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const Prepared p = PrepareForDesign(c.page);
        ASSERT_TRUE(p.ok);
        const QString outsideComments = QString(p.text).remove(QRegularExpression("<!--.*?-->"));
        EXPECT_EQ(outsideComments.count("<body", Qt::CaseInsensitive), c.bodyTags) << p.text.toStdString();
        EXPECT_EQ(RestoreFromDesign(p.text).toStdString(), c.page);
    }
}

// What the engine makes of the markers: attribute markers come back with a value and single
// blanks, bodies it added around rows go, the page's own stay.
TEST(DesignText, EngineMarkupBecomesThePageAgain) {
    const QString page = "<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>"
                         "<table><tbody class=\"b\"><tr><td>own</td></tr></tbody></table>"
                         "<option <?php sel(); ?>>a</option>";
    const Prepared p = PrepareForDesign(page);
    ASSERT_TRUE(p.ok);
    QString engine = p.text;
    engine.replace("<table><tr>", "<table><tbody data-tw-added=\"\"><tr>")
        .replace("</tr></table>", "</tr></tbody></table>");
    engine.replace("<tbody data-tw-tbody class", "<tbody class");
    engine.replace(QRegularExpression("(tw-srv-\\d\\d-[0-9a-f]+)"), "\\1=\"\"");
    // the design view's visible mark of server code is no part of the page
    engine.replace("<option ",
                   "<tw-code contenteditable=\"false\" data-code=\"<?php sel(); ?>\"></tw-code><option ");
    EXPECT_EQ(RestoreFromDesign(engine), page);
}

// Each of the design view's marks is restored wherever it stands in a long text: the quick look
// for marks that lets a text without any through untouched reads eight characters at a time and
// the rest one by one, so a mark missed at some offset would be written into the page.
TEST(DesignText, EveryMarkIsRestoredAtEveryOffset) {
    const QString code = PrepareForDesign("<p><?php x(); ?></p>").text;
    const QString attr = PrepareForDesign("<p <?php x(); ?>>a</p>").text;
    const QString comment = PrepareForDesign("<?php x(); ?><p>a</p>").text;
    const QString pre = PrepareForDesign("<pre>\nkept</pre>").text;
    const QString selfClosed = PrepareForDesign("<td/>", false, true).text;
    const struct {
        QString mark;
        bool literalNbsp;
    } marks[] = {{code, false},
                 {attr, false},
                 {comment, false},
                 {pre, false},
                 {selfClosed, false},
                 {"<table><tbody data-tw-added=\"\"><tr><td>c</td></tr></tbody></table>", false},
                 {"<p>a\rb</p>", false},
                 {"<tw-code contenteditable=\"false\" data-code=\"x\"></tw-code>", false},
                 {"<p>a&nbsp;b</p>", true}};
    for (const auto& m : marks) {
        const QString restored = RestoreFromDesign(m.mark, m.literalNbsp);
        ASSERT_NE(restored, m.mark) << m.mark.toStdString();
        for (int before = 0; before < 18; ++before)
            for (int after = 0; after < 18; after += 5) {
                const QString lead = QString("ab tw w- &n t- cd efgh").left(before);
                const QString tail = QString(after, u'y');
                SCOPED_TRACE(m.mark.toStdString() + " at " + std::to_string(before) + "+" + std::to_string(after));
                EXPECT_EQ(RestoreFromDesign(lead + m.mark + tail, m.literalNbsp), lead + restored + tail);
            }
    }
    // Strings that only start alike leave the text as it is.
    const QString alike = "<p>tw-sr w-x <tbodx> &nbsx data-tw-n <tw-cod tw- &nb</p>";
    EXPECT_EQ(RestoreFromDesign(alike, true), alike);
}

// A page read as XML goes in as the HTML parser reads it the XML way: a CDATA section as a mark
// (to the parser a comment ending at its first ">"), and an element its start tag closes as an
// empty one (left open, an anchor would take in all that follows, a script the rest of the page).
// Both come back as written, and an element given content since keeps its start and end tag.
TEST(DesignText, XmlOnlyMarkupComesBack) {
    const QStringList pages = {
        "<body><a id=\"top\"/>\n<h1>T</h1><p>x<a href=\"#top\">up</a></p></body>",
        "<pre><![CDATA[if (a < b && c > d) { <B>x</B> }]]></pre><p>a<![CDATA[<]]>b</p>",
        "<head><script src=\"a.js\"/><title/></head><body><table><tr><td/><td>b</td></tr></table></body>",
        "<p>A <svg:svg viewBox=\"0 0 1 1\"><svg:rect x=\"0\" />\n<svg:g/></svg:svg> B<br/><img src=\"a\" "
        "/></p>",
    };
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const Prepared p = PrepareForDesign(page, false, true);
        ASSERT_TRUE(p.ok);
        const QString outsideComments = QString(p.text).remove(QRegularExpression("<!--.*?-->"));
        EXPECT_FALSE(outsideComments.contains("<![CDATA[")) << p.text.toStdString();
        EXPECT_FALSE(
            outsideComments.contains(QRegularExpression("<(a|td|title|script|svg:rect|svg:g)\\b[^>]*/>")))
            << p.text.toStdString();
        EXPECT_EQ(RestoreFromDesign(p.text).toStdString(), page.toStdString());
        // The same page read as HTML goes in as it is.
        EXPECT_EQ(PrepareForDesign(page).text, page);
    }
    // Given content, the element is written with its end tag; the mark goes in any case.
    const QString filled =
        PrepareForDesign("<p><a id=\"top\"/></p>", false, true).text.replace("></a>", ">Top</a>");
    EXPECT_EQ(RestoreFromDesign(filled), "<p><a id=\"top\">Top</a></p>");
    // The engine's form: its element names in lower case.
    EXPECT_EQ(RestoreFromDesign("<svg:rect data-tw-sc=\"\" x=\"0\"></svg:rect>"), "<svg:rect x=\"0\"/>");
}

// The clean-up of a page read as XML leaves CDATA alone, and keeps the page's own prefixed drawing
// (its names' letter case and self-closed children) where the engine wrote the same.
TEST(DesignText, CleanUpOfAPageReadAsXml) {
    const QString page =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>A <svg:svg viewBox=\"0 0 1 1\">"
        "<svg:rect x=\"0\"/></svg:svg></p><pre><![CDATA[if (a<B) x=1;]]></pre><p/></body></html>";
    const QString engine = RestoreFromDesign(PrepareForDesign(page, false, true).text)
                               .replace("viewBox", "viewbox")
                               .replace("<svg:rect x=\"0\"/>", "<svg:rect x=\"0\"></svg:rect>");
    EXPECT_EQ(CleanPageText(engine, "/site/a.xhtml", page), page);
    EXPECT_NE(CleanPageText(engine, "/site/a.htm", page), page);
    // A drawing changed since keeps the letter case of its names as the page spells them.
    const QString changed =
        "<svg:svg viewBox=\"0 0 1 1\"><svg:linearGradient id=\"g\"/><svg:rect x=\"5\"/></svg:svg>";
    const QString page2 =
        QString(page).replace("<svg:rect x=\"0\"/>", "<svg:linearGradient id=\"g\"/><svg:rect x=\"0\"/>");
    const QString engine2 =
        QString(engine).replace("<svg:rect x=\"0\"></svg:rect>",
                                "<svg:lineargradient data-tw-sc=\"\" id=\"g\"></svg:lineargradient><svg:rect "
                                "data-tw-sc=\"\" x=\"5\"></svg:rect>");
    EXPECT_TRUE(CleanPageText(engine2, "/site/a.xhtml", page2).contains(changed))
        << CleanPageText(engine2, "/site/a.xhtml", page2).toStdString();
    for (const char* path : {"/s/a.xhtml", "/s/A.XHT", "/s/a.xhtml.tmp.htm"})
        EXPECT_TRUE(charsetdecl::ReadAsXml(QString(path))) << path;
    for (const char* path : {"/s/a.htm", "/s/a.html", "/s/a.xml", "/s/xhtml", "/s/a.xhtml.bak"})
        EXPECT_FALSE(charsetdecl::ReadAsXml(QString(path))) << path;
}

TEST(DesignText, UnkeepableServerCodeIsRefused) {
    for (const char* page :
         {"<p>a</p><?php echo 'no end';", "<p><% unfinished </p>", "<<?= $tag ?> class=\"x\">",
          "<?php echo \"<a href='\"; ?>x<?php echo \"'>\"; ?>"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(PrepareForDesign(page).ok);
    }
}

// The selection's offsets move with the text around them.
TEST(DesignText, PositionsFollowTheRestoredText) {
    const QString page = "<?php a(); ?><p>x&nbsp;yz</p>";
    const QString engine = PrepareForDesign(page).text;
    int start = int(engine.indexOf("yz")), end = start + 2;
    const QString restored = RestoreFromDesign(engine, true, {&start, &end});
    EXPECT_EQ(restored, QString("<?php a(); ?><p>x") + QChar(0xA0) + "yz</p>");
    EXPECT_EQ(restored.mid(start, end - start), "yz");
}

// No-break spaces: a page that writes them as characters gets characters back, but never in
// scripts, styles or comments, where "&nbsp;" is the page's own text.
TEST(DesignText, NoBreakSpacesAsThePageWritesThem) {
    const QChar nb(0xA0);
    EXPECT_TRUE(PrefersLiteralNbsp(QString("<p>a") + nb + "b" + nb + "c&nbsp;</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp("<p>a&nbsp;b</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp(QString("<p>a&#160;b&nbsp;") + nb + "</p>"));
    // XML knows no "&nbsp;" without the DTD: an XHTML page that writes none gets characters.
    const QString xhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>";
    EXPECT_TRUE(PrefersLiteralNbsp(xhtml + "a&#160;b</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp(xhtml + "a&NBSP;b</p>"));
    const QString engine = "<p title=\"a&nbsp;b\">c&nbsp;d</p><script>s='&nbsp;'</script><!-- &nbsp; -->";
    EXPECT_EQ(RestoreFromDesign(engine, true), QString("<p title=\"a") + nb + "b\">c" + nb +
                                                   "d</p><script>s='&nbsp;'</script><!-- &nbsp; -->");
    EXPECT_EQ(RestoreFromDesign(engine, false), engine);
}

TEST(DesignText, XhtmlSyntax) {
    EXPECT_TRUE(IsXhtml("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\"><html>"));
    EXPECT_TRUE(IsXhtml("<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">"));
    EXPECT_FALSE(IsXhtml("<!DOCTYPE html><html><body><p>XHTML is mentioned</p>"));
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"<p>a<br>b<br />c</p>", "<p>a<br />b<br />c</p>"},
        {"<img src=\"a.gif\" alt=\"x>y\"><hr>", "<img src=\"a.gif\" alt=\"x>y\" /><hr />"},
        {"<input type=\"checkbox\" checked=\"\" value=\"\">",
         "<input type=\"checkbox\" checked=\"checked\" value=\"\" />"},
        {"<td nowrap=\"\">x</td>", "<td nowrap=\"nowrap\">x</td>"},
        // scripts and comments are not markup
        {"<script>if (a<br) x = '<br>';</script><!-- <br> -->",
         "<script>if (a<br) x = '<br>';</script><!-- <br> -->"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ApplyXhtmlSyntax(r.in), QString(r.out)) << r.in;
}

// Guards: a "<" the engine wrote into an attribute value as it stands, which no XML reader takes
// (alt="Shapes &amp; <things>"); every value is written by the one rule.
TEST(DesignText, MarkupInValuesIsEscaped) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"<img alt=\"Shapes &amp; <things>\" src=\"a.gif\">",
         "<img alt=\"Shapes &amp; &lt;things&gt;\" src=\"a.gif\">"},
        {"<a title='1 < 2' href=\"x\">1 &lt; 2 > 0</a>", "<a title='1 &lt; 2' href=\"x\">1 &lt; 2 > 0</a>"},
        // scripts, styles and comments are not markup
        {"<script>if (a<b) s = \"<b>\";</script><!-- <a title=\"<\"> --><style>a[title=\"<\"] {}</style>",
         "<script>if (a<b) s = \"<b>\";</script><!-- <a title=\"<\"> --><style>a[title=\"<\"] {}</style>"},
        // A noscript element's content is markup to the design view: a value there must not end it
        // for a browser that runs scripts.
        {"<noscript><p><a title=\"</noscript><img src=x>\">x</a></p></noscript>",
         "<noscript><p><a title=\"&lt;/noscript&gt;&lt;img src=x&gt;\">x</a></p></noscript>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(EscapeMarkupInValues(r.in), QString(r.out)) << r.in;
    // On saving, server code in a value stays as it is.
    EXPECT_EQ(CleanPageText("<body><img alt=\"<?= $a ?> <b>\"></body>", "/site/a.htm"),
              "<body><img alt=\"<?= $a ?> &lt;b&gt;\"></body>");
}

// The save's clean-up lowers and quotes the page's markup but never the server code in it.
TEST(DesignText, CleanUpLeavesServerCodeAlone) {
    const QString in =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><P CLASS=x>a<BR>"
        "<% Response.Write(\"SCRIPT_NAME\") %><IMG SRC=\"<?= $Src ?>\"></P></body></html>";
    EXPECT_EQ(CleanPageText(in, "/site/a.htm"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\">\n"
              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p class=\"x\">a<br />"
              "<% Response.Write(\"SCRIPT_NAME\") %><img src=\"<?= $Src ?>\" /></p></body></html>");
}

// Guards: the save's clean-up writing the design view's line-break mark into every pre, listing
// and textarea whose text starts with a line break.
TEST(DesignText, CleanUpLeavesNoLineBreakMarks) {
    const QString in = "<body><PRE>\nline</PRE><pre class=x>\n\nblank first</pre><textarea>\nt</textarea>"
                       "<pre>no break</pre></body>";
    EXPECT_EQ(CleanPageText(in, "/site/a.htm"),
              "<body><pre>\nline</pre><pre class=\"x\">\n\nblank first</pre><textarea>\nt</textarea>"
              "<pre>no break</pre></body>");
}

// Where an element's text ends in the page, with and without its end tag.
TEST(DesignText, SourceElementEnd) {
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
TEST(DesignText, ContentEnd) {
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
TEST(DesignText, PatchContentText) {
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
TEST(DesignText, PatchContentTextReadsAsEdited) {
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

// A tag written anew keeps the page's spelling of it: only the values that changed are written
// anew, in the page's quoting; new attributes follow its letter case and quoting.
TEST(DesignText, KeepTagSpelling) {
    const struct {
        const char* page;
        const char* fresh;
        const char* expect; // nullptr: not the same tag
    } rows[] = {
        {"<A HREF=x.htm\n  NAME=\"n1\">", "<a href=\"y.htm\" name=\"n1\">", "<A HREF=y.htm\n  NAME=\"n1\">"},
        {"<A HREF=x.htm\n  NAME=\"n1\">", "<a href=\"x.htm\" name=\"n1\" target=\"_blank\">",
         "<A HREF=x.htm\n  NAME=\"n1\" TARGET=\"_blank\">"},
        {"<TD NOWRAP ALIGN=left>", "<td nowrap=\"\" align=\"left\" bgcolor=\"#FF0000\">",
         "<TD NOWRAP ALIGN=left BGCOLOR=#FF0000>"},
        {"<body LINK='#0000ff' vlink=\"#f00\"\n>", "<body link=\"#123456\">", "<body LINK='#123456'\n>"},
        {"<a title=\"say &quot;hi&quot;\" href=a>", "<a title=\"say &quot;hi&quot;\" href=\"a b\">",
         "<a title=\"say &quot;hi&quot;\" href=\"a b\">"},
        {"<img src=a.png alt='it&#39;s'>", "<img src=\"a.png\" alt=\"it's new\">",
         "<img src=a.png alt='it&#39;s new'>"},
        {"<br/>", "<br>", "<br/>"},
        {"<br/>", "<br class=\"x\">", "<br class=\"x\"/>"},
        {"</TH\n>", "</th>", "</TH\n>"},
        {"<p>", "<div>", nullptr},
        {"</p>", "<p>", nullptr},
    };
    for (const auto& r : rows) {
        const QString out = KeepTagSpelling(QString::fromUtf8(r.page), QString::fromUtf8(r.fresh));
        EXPECT_EQ(out.isNull(), r.expect == nullptr) << r.page;
        if (r.expect) {
            EXPECT_EQ(out, QString::fromUtf8(r.expect)) << r.page;
        }
    }
}

// The end tags an element written anew ends with, past those its page text ends with, are left
// to the parser as the page left them.
TEST(DesignText, WithoutImpliedEnds) {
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

} // namespace

namespace {

// Nothing ends a plaintext: all after its start tag is text, as an HTML 2.0 page shows a README.
// Guards: the offset mark written into what looked like tags in that text, which the design view
// then showed ("<https: data-tw-o=...//fsf.org/>"); "</plaintext></body></html>" written after it;
// its text ended at a "</PLAINTEXT>" it shows; typed text there refused or written as references.
TEST(DesignText, PlaintextRunsToThePagesEnd) {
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

// A stretch written anew keeps the page's spelling where both say the same; a reference for a
// character that can be markup is not that character written bare.
TEST(DesignText, KeepPageSpelling) {
    const struct {
        const char* page;
        const char* fresh;
        const char* expect;
    } rows[] = {
        {"<p>a &copy; b</p>", "<p>a \u00a9 b</p>", "<p>a &copy; b</p>"},
        {"<p>&copy; x</p>", "<p>\u00a9 x<b>y</b></p>", "<p>&copy; x<b>y</b></p>"},
        {"<p>&lt;i&gt;x</p>", "<p><i>x</i></p>", "<p><i>x</i></p>"},
        {"<a title=\"x&quot;\">t</a>", "<a title=\"x\">t</a>", "<a title=\"x\">t</a>"},
        {"<p>x&amp;</p>", "<p>x&amp;amp;</p>", "<p>x&amp;amp;</p>"},
        // Changes far apart: the lines between keep their spelling too.
        {"<h1>&copy;</h1>\n<p>&reg; b</p>\n<p>c &eacute;</p>\n",
         "<h1>\u00a9</h1><table></table>\n<p>\u00ae b</p>\n<p>c \u00e9 typed</p>\n",
         "<h1>&copy;</h1><table></table>\n<p>&reg; b</p>\n<p>c &eacute; typed</p>\n"},
        {"a\n&copy;\nb\nc\n", "\u00a9\nb\nnew\nc\nd", "&copy;\nb\nnew\nc\nd"},
        {"a\nb\n", "", ""},
        {"", "x\n", "x\n"},
        // Whole lines alike but for quotes and ">" in text keep the page's spelling.
        {"<p>x\nsay &quot;hi&quot; a > b\n</p>", "<p>xy\nsay \"hi\" a &gt; b\n</p>",
         "<p>xy\nsay &quot;hi&quot; a > b\n</p>"},
        // So do the line changed, and its tags (broken over lines, upper case, closed with "/>").
        {"<P>It&#x27;s &quot;x&quot; <A HREF=a\n NAME=n>link</A><br/>end</P\n>",
         "<p>It's \"x\" <a href=\"a\" name=\"n\" target=\"_top\">link</a><br>end typed</p>",
         "<P>It&#x27;s &quot;x&quot; <A HREF=a\n NAME=n TARGET=_top>link</A><br/>end typed</P\n>"},
        {"<TR><TH\n>Head</TH\n></TR>", "<tr><th>Head</th><td>new</td></tr>",
         "<TR><TH\n>Head</TH\n><td>new</td></TR>"},
        // A bare value keeps its references, and reads as the new one.
        {"<a title=&quot;x&quot;>t</a>", "<a title=\"&quot;y&quot;\">t</a>", "<a title=&quot;y&quot;>t</a>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(KeepPageSpelling(QString::fromUtf8(r.page), QString::fromUtf8(r.fresh)),
                  QString::fromUtf8(r.expect))
            << r.page;
}

// Random edits far and near: what comes out says what the text written anew says.
TEST(DesignText, KeepPageSpellingSaysWhatTheFreshTextSays) {
    // Each token as the page may spell it and as it is written anew.
    const QStringList page = {"&copy;", "&#60;", "&quot;", "a", "b", "\n", "<p>", "</p>", "&amp;", "\n\n"};
    const QStringList anew = {"\u00a9", "&lt;", "\"", "a", "b", "\n", "<p>", "</p>", "&amp;", "\n\n"};
    auto meaning = [](QString t) {
        return t.replace("&copy;", "\u00a9").replace("&#60;", "&lt;").replace("&quot;", "\"");
    };
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        QList<int> tokens;
        for (int n = int(random() % 60); n > 0; --n)
            tokens.append(int(random() % page.size()));
        QList<int> edited = tokens;
        for (int n = int(random() % 6); n > 0; --n) {
            const int at = edited.isEmpty() ? 0 : int(random() % (edited.size() + 1));
            if (random() % 2 && at < edited.size())
                edited.removeAt(at);
            else
                edited.insert(at, int(random() % page.size()));
        }
        QString before, fresh;
        for (int t : tokens)
            before += page[t];
        for (int t : edited)
            fresh += anew[t];
        const QString kept = KeepPageSpelling(before, fresh);
        ASSERT_EQ(meaning(kept), meaning(fresh)) << before.toStdString() << "\n---\n" << fresh.toStdString();
        if (tokens == edited && !tokens.contains(2)) { // a bare quote is never the reference
            EXPECT_EQ(kept, before);
        }
    }
}

// The white space after "</body>" and "</html>" that the parser puts at the body's end stays
// after them when the body is written anew; other ends are left as written.
TEST(DesignText, BodyWrittenAnewLeavesTheSpaceAfterItsEnd) {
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

// Guards: drawings and formulas written with end tags for their self-closed elements and their
// tags joined on one line, and scripts' flags written defer="", where the page had them alike.
TEST(DesignText, KeepOwnMarkup) {
    const QString page = "<script defer src=\"a.js\"></script><script async src=b.js></script>\n"
                         "<p><svg viewBox=\"0 0 4 4\"\n  width=4><path d=\"M0 0\"/><path d='M1 1' /></svg>"
                         "<math><mi>x</mi><mspace width=\"1em\"/></math></p>";
    const struct {
        const char* name;
        QString written, expect;
    } rows[] = {
        {"written alike: the page's text",
         "<script defer=\"\" src=\"a.js\"></script><script async=\"\" src=\"b.js\"></script>\n<p><svg "
         "viewBox=\"0 0 4 4\" width=\"4\"><path d=\"M0 0\"></path><path d=\"M1 1\"></path></svg><math><mi>x</mi>"
         "<mspace width=\"1em\"></mspace></math></p>",
         page},
        {"a changed value, a removed script and text after: only the others kept",
         "<script async=\"\" src=\"b.js\"></script>\n<p><svg viewBox=\"0 0 4 4\" width=\"5\"><path d=\"M0 0\">"
         "</path><path d=\"M1 1\"></path></svg><math><mi>x</mi><mspace width=\"1em\"></mspace></math>y</p>",
         "<script async src=b.js></script>\n<p><svg viewBox=\"0 0 4 4\" width=\"5\"><path d=\"M0 0\"></path>"
         "<path d=\"M1 1\"></path></svg><math><mi>x</mi><mspace width=\"1em\"/></math>y</p>"},
        {"a formula's text changed", "<p><math><mi>y</mi><mspace width=\"1em\"></mspace></math></p>",
         "<p><math><mi>y</mi><mspace width=\"1em\"></mspace></math></p>"},
        {"an element put into a drawing",
         "<p><svg viewBox=\"0 0 4 4\" width=\"4\"><path d=\"M0 0\"></path><br><path d=\"M1 1\"></path></svg></p>",
         "<p><svg viewBox=\"0 0 4 4\" width=\"4\"><path d=\"M0 0\"></path><br><path d=\"M1 1\"></path></svg></p>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(KeepOwnMarkup(page, r.written), r.expect) << r.name;
    // Two icons alike: each written in its own page's spelling, in order.
    const QString icons = "<svg><use href=#a /></svg><svg><use\nhref=#a></use></svg>";
    EXPECT_EQ(KeepOwnMarkup(icons, "<svg><use href=\"#a\"></use></svg>x<svg><use href=\"#a\"></use></svg>"),
              "<svg><use href=#a /></svg>x<svg><use\nhref=#a></use></svg>");
    // An SVG title's text is read with its references, as a graph layout tool writes an edge's name.
    // Guards: taken for raw text, "a&#45;&gt;b" and the engine's "a-&gt;b" differed and the drawing
    // went in the engine's spelling.
    const QString graph =
        "<svg width=\"62pt\"\n viewBox=\"0 0 62 116\"><g id=\"edge1\"><title>a&#45;&gt;b</title>\n"
        "<path d=\"M27,-71\"/></g></svg>";
    EXPECT_EQ(KeepOwnMarkup("<p>" + graph + "</p>",
                            "<p><svg width=\"62pt\" viewBox=\"0 0 62 116\"><g id=\"edge1\">"
                            "<title>a-&gt;b</title>\n<path d=\"M27,-71\"></path></g></svg>x</p>"),
              "<p>" + graph + "x</p>");
}

// A reference read without building its text: what it stands for, where it ends, and how far the
// reading looked. Reference spelling passes over a reference both texts write alike as far as
// that; a reach that fell short of the ";" looked for or of a longer name tried would let two
// texts that read differently pass as alike.
TEST(DesignText, ReferenceReadWithoutBuildingText) {
    struct Case {
        const char16_t* text;
        int amp, end, read;
        std::u32string says;
    };
    const Case cases[] = {
        {u"&copy; x", 0, 6, 6, U"\u00a9"},
        {u"&copyx", 0, 5, 7, U"\u00a9"},   // the name ran to the text's end
        {u"&notit;", 0, 4, 7, U"\u00ac"},  // the longest known name, after trying longer ones
        {u"&#955;", 0, 6, 6, U"\u03bb"},
        {u"&#x3bb z", 0, 6, 7, U"\u03bb"}, // the blank ended the digits
        {u"&#128;", 0, 6, 6, U"\u20ac"},
        {u"&#0;", 0, 4, 4, U"\ufffd"},
        {u"&#1114112;", 0, 10, 10, U"\ufffd"},
        {u"& b", 0, 1, 2, U"&"},
        {u"a&", 1, 2, 3, U"&"},
        {u"&NotEqualTilde;x", 0, 15, 15, U"\u2242\u0338"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const Reference r = ReadReferenceAt(text, c.amp);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(std::u32string(r.ch, r.ch + r.count), c.says);
        QString out;
        EXPECT_EQ(ReadReference(text, c.amp, out), c.end);
        EXPECT_EQ(out, QString::fromUcs4(c.says.data(), qsizetype(c.says.size())));
    }
}

} // namespace
