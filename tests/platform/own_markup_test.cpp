// The page's own markup kept where the engine writes it otherwise, XHTML syntax, and markup in
// attribute values escaped.
#include "platform/charset_declaration.h"
#include "platform/design_marks.h"
#include "platform/own_markup.h"
#include "text/markup_cleanup.h"

#include <gtest/gtest.h>

using namespace designtext;

namespace {

// The clean-up of a page read as XML leaves CDATA alone, and keeps the page's own prefixed drawing
// (its names' letter case and self-closed children) where the engine wrote the same.
TEST(OwnMarkup, CleanUpOfAPageReadAsXml) {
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

// Whether a page writes its no-break spaces as characters rather than as references.
TEST(OwnMarkup, PrefersLiteralNbsp) {
    const QChar nb(0xA0);
    EXPECT_TRUE(PrefersLiteralNbsp(QString("<p>a") + nb + "b" + nb + "c&nbsp;</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp("<p>a&nbsp;b</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp(QString("<p>a&#160;b&nbsp;") + nb + "</p>"));
    // XML knows no "&nbsp;" without the DTD: an XHTML page that writes none gets characters.
    const QString xhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>";
    EXPECT_TRUE(PrefersLiteralNbsp(xhtml + "a&#160;b</p>"));
    EXPECT_FALSE(PrefersLiteralNbsp(xhtml + "a&NBSP;b</p>"));
}

TEST(OwnMarkup, XhtmlSyntax) {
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
TEST(OwnMarkup, MarkupInValuesIsEscaped) {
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

// Guards: drawings and formulas written with end tags for their self-closed elements and their
// tags joined on one line, and scripts' flags written defer="", where the page had them alike.
TEST(OwnMarkup, KeepOwnMarkup) {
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

} // namespace
