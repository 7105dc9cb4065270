// The page text on its way into the design view and back: server code, processing instructions
// and the page's own table bodies survive, and no-break spaces come back as the page writes them.
#include "platform/design_marks.h"
#include "text/markup_cleanup.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>

using namespace designtext;

namespace {

// Server code in every place a page puts it comes back exactly from the prepared text, and no
// "<?" or "<%" is left for the engine to turn into a comment or text.
TEST(DesignMarks, ServerCodeRoundTripsFromEveryPlace) {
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
TEST(DesignMarks, BodyTagsServerCodeChoosesBetweenGoInAsCode) {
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
TEST(DesignMarks, EngineMarkupBecomesThePageAgain) {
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
TEST(DesignMarks, EveryMarkIsRestoredAtEveryOffset) {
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
                SCOPED_TRACE(m.mark.toStdString() + " at " + std::to_string(before) + "+" +
                             std::to_string(after));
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
TEST(DesignMarks, XmlOnlyMarkupComesBack) {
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

// Markup the HTML parser reads otherwise than the page's own readers, which goes in marked and
// comes back as written: a word processor's conditionals browsers show the inside of (the parser
// makes comments of them, "<!--[if !supportLists]-->"), a frameset's tags where the body won (the
// parser passes over them), an element old HTML made empty closed by its own start tag (the parser
// leaves "<isindex/>" open round the rest of the page), and in a page read as XML a link inside a
// link (the parser takes it out).
TEST(DesignMarks, MarkupTheParserReadsOtherwiseComesBack) {
    const struct {
        const char* page;
        bool xml;
        const char* notShown; // a pattern the engine must not be given outside comments
    } cases[] = {
        {"<p class=MsoListParagraph><![if "
         "!supportLists]><span>\xc2\xb7</span><![endif]>Item<o:p></o:p></p>\n",
         false, "<!\\[(if|endif)"},
        {"<p><![if !vml]><img src=\"a.jpg\"><![endif]><!--[if gte vml 1]><v:shape/><![endif]--></p>", false,
         "<!\\[(if|endif)"},
        {"<html><body><p>No frames.</p></body>\n<frameset cols=\"20%,*\"><frame src=\"a.htm\">"
         "<FRAME SRC=b.htm></frameset></html>",
         false, "<(/?frameset|frame)\\b"},
        {"<body><isindex prompt=\"Search: \" />\n<p>One</p><nextid n=\"z2\"/></body>", false,
         "<(isindex|nextid)[^>]*/>"},
        {"<nav><ol><li><a href=\"ch2.xhtml#two\"><a id=\"tcl\">2.</a> Two</a></li>"
         "<li><a href=\"ch3.xhtml\"><a id=\"x\"/>3. Three</a></li></ol></nav>",
         true, "<a\\b[^>]*>[^<]*<a\\b"},
    };
    for (const auto& c : cases) {
        const QString page = QString::fromUtf8(c.page);
        SCOPED_TRACE(page.toStdString());
        for (const bool offsets : {false, true}) {
            const Prepared p = PrepareForDesign(page, offsets, c.xml);
            ASSERT_TRUE(p.ok);
            const QString outsideComments = QString(p.text).remove(QRegularExpression("<!--.*?-->"));
            EXPECT_FALSE(outsideComments.contains(QRegularExpression(c.notShown))) << p.text.toStdString();
            EXPECT_EQ(RestoreFromDesign(QString(p.text).remove(QRegularExpression(" data-tw-o=\"[0-9]+\"")))
                          .toStdString(),
                      page.toStdString());
        }
    }
    // The engine's form of the nested link, its names in lower case, is the page's again.
    EXPECT_EQ(RestoreFromDesign("<a href=\"x\"><tw-nested-a id=\"t\">2.</tw-nested-a> Two</a>"),
              "<a href=\"x\"><a id=\"t\">2.</a> Two</a>");
    EXPECT_EQ(PageElementName("tw-nested-a"), "a");
}

TEST(DesignMarks, UnkeepableServerCodeIsRefused) {
    for (const char* page :
         {"<p>a</p><?php echo 'no end';", "<p><% unfinished </p>", "<<?= $tag ?> class=\"x\">",
          "<?php echo \"<a href='\"; ?>x<?php echo \"'>\"; ?>"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(PrepareForDesign(page).ok);
    }
}

// The selection's offsets move with the text around them.
TEST(DesignMarks, PositionsFollowTheRestoredText) {
    const QString page = "<?php a(); ?><p>x&nbsp;yz</p>";
    const QString engine = PrepareForDesign(page).text;
    int start = int(engine.indexOf("yz")), end = start + 2;
    const QString restored = RestoreFromDesign(engine, true, {&start, &end});
    EXPECT_EQ(restored, QString("<?php a(); ?><p>x") + QChar(0xA0) + "yz</p>");
    EXPECT_EQ(restored.mid(start, end - start), "yz");
}

// No-break spaces: a page that writes them as characters gets characters back, but never in
// scripts, styles or comments, where "&nbsp;" is the page's own text.
TEST(DesignMarks, NoBreakSpacesAsThePageWritesThem) {
    const QChar nb(0xA0);
    const QString engine = "<p title=\"a&nbsp;b\">c&nbsp;d</p><script>s='&nbsp;'</script><!-- &nbsp; -->";
    EXPECT_EQ(RestoreFromDesign(engine, true), QString("<p title=\"a") + nb + "b\">c" + nb +
                                                   "d</p><script>s='&nbsp;'</script><!-- &nbsp; -->");
    EXPECT_EQ(RestoreFromDesign(engine, false), engine);
}

// The save's clean-up lowers and quotes the page's markup but never the server code in it.
TEST(DesignMarks, CleanUpLeavesServerCodeAlone) {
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
TEST(DesignMarks, CleanUpLeavesNoLineBreakMarks) {
    const QString in = "<body><PRE>\nline</PRE><pre class=x>\n\nblank first</pre><textarea>\nt</textarea>"
                       "<pre>no break</pre></body>";
    EXPECT_EQ(CleanPageText(in, "/site/a.htm"),
              "<body><pre>\nline</pre><pre class=\"x\">\n\nblank first</pre><textarea>\nt</textarea>"
              "<pre>no break</pre></body>");
}

} // namespace
