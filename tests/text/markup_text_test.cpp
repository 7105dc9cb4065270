#include "text/markup_text.h"
#include "text/nesting_depth.h"
#include "text/style_sheet.h"
#include "help/project/page_head.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace markup;

TEST(MarkupText, EscapeAndDecodeAreInverse) {
    struct Case {
        const char* text;    // the characters
        const char* escaped; // as written into a page
    } cases[] = {
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"a <b> \"c\"", "a &lt;b&gt; &quot;c&quot;"},
        {"&amp; as text", "&amp;amp; as text"},
        {"&copy; stays", "&copy; stays"}, // a reference the decoder keeps is kept as written
        {"AT&T;R&D", "AT&T;R&amp;D"},
        {"caf\xC3\xA9 \xC2\xA0", "caf\xC3\xA9 \xC2\xA0"}, // characters stay characters
        {"&#233; &#x41;", "&amp;#233; &amp;#x41;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(EscapeText(text), QString::fromUtf8(c.escaped)) << c.text;
        EXPECT_EQ(DecodeReferences(EscapeText(text)), text) << c.text;
    }
}

TEST(MarkupText, DecodeTakesOnlyRealCharacters) {
    struct Case {
        const char* raw;
        const char* text;
    } cases[] = {
        {"caf&#233; &#xE9; &#XE9;", "caf\xC3\xA9 \xC3\xA9 \xC3\xA9"},
        {"&lt;&gt;&quot;&apos;&amp;&nbsp;", "<>\"'&\xC2\xA0"},
        {"&#55296; &#xD800; &#0; &#x110000; &#99999999999;",
         "&#55296; &#xD800; &#0; &#x110000; &#99999999999;"},
        {"&eacute; &unknown &#; &#x;", "&eacute; &unknown &#; &#x;"},
        {"&amp;amp;", "&amp;"},
        {"trailing &", "trailing &"},
        // A zero-width no-break space is a character like any other, not a byte-order mark.
        {"a&#65279;x &#x1F600;", "a\xEF\xBB\xBFx \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeReferences(QString::fromUtf8(c.raw)), QString::fromUtf8(c.text)) << c.raw;
    EXPECT_EQ(DecodeReferences("&#65279;x"), QChar(0xFEFF) + QString("x"));
}

TEST(MarkupText, XmlEscapesEveryMarkupCharacter) {
    EXPECT_EQ(EscapeXml("A & B <c> \"d\" 'e' &amp;"),
              "A &#38; B &#60;c&#62; &#34;d&#34; &#39;e&#39; &#38;amp;");
    // An attribute value keeps none of the text's references, even those a browser knows and the
    // decoder does not ("&colon;", "&Tab;" would turn "javascript" letters into an address).
    const QString value = "java&Tab;script&colon;x \"q\" <b> 'a' &amp;";
    EXPECT_EQ(EscapeAttributeValue(value),
              "java&amp;Tab;script&amp;colon;x &quot;q&quot; &lt;b&gt; 'a' &amp;amp;");
    EXPECT_EQ(DecodeReferences(EscapeAttributeValue(value)), value);
}

// The JavaHelp viewer reads an escaped helpset title back as it was, markup characters and all.
TEST(MarkupText, XmlEscapesReadBackByJavaHelp) {
    QTemporaryDir dir;
    const QString hs = dir.filePath("guide.hs");
    const QString title = "A & B <c> \"d\" 'e' &amp; caf\u00e9";
    testutil::writeFile(hs, ("<?xml version='1.0' encoding='ISO-8859-1'  ?>\r\n"
                             "<!DOCTYPE helpset\r\n"
                             "  PUBLIC \"-//Sun Microsystems Inc.//DTD JavaHelp HelpSet Version 2.0//EN\"\r\n"
                             "         \"http://java.sun.com/products/javahelp/helpset_2_0.dtd\">\r\n"
                             "<helpset version=\"2.0\">\r\n\r\n<title>" +
                             EscapeXml(title) + "</title>\r\n</helpset>\r\n")
                                .toLatin1());
    const testutil::ToolRun read = testutil::javaHelpTitle(hs);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.out, title);
    EXPECT_EQ(testutil::xmllint(hs).error, "");
}

// Guards: what a dialog wrote into an XHTML page kept in its source form going to the file as the
// dialog wrote it (NOWRAP without a value, bare values, unclosed AREA tags): no longer XML.
TEST(MarkupText, ChangedTagsTakeXhtmlSyntax) {
    struct Case {
        const char* before;
        const char* after; // as the dialog left it
        const char* out;
    } cases[] = {
        {"<td class=\"x\">a</td>", "<td class=\"x\" BGCOLOR=\"#FFFFFF\" NOWRAP>a</td>",
         "<td class=\"x\" bgcolor=\"#FFFFFF\" nowrap=\"nowrap\">a</td>"},
        // a block put in: every tag of it, the element names too
        {"<p>x</p></body>",
         "<p>x</p>\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" href=\"a.htm?x=1&y=2\" nohref>\r\n "
         "</MAP>\r\n</body>",
         "<p>x</p>\r\n<map name=\"nav\">\r\n <area shape=\"RECT\" href=\"a.htm?x=1&amp;y=2\" "
         "nohref=\"nohref\" />\r\n "
         "</map>\r\n</body>"},
        // a start tag whose end tag lies outside the change keeps its name as written
        {"<TD>a</TD>", "<TD WIDTH=5>a</TD>", "<TD width=\"5\">a</TD>"},
        // only the tags the change touches
        {"<P CLASS=a>x</P><td>y</td><BR>", "<P CLASS=a>x</P><td width=\"5\">y</td><BR>",
         "<P CLASS=a>x</P><td width=\"5\">y</td><BR>"},
        {"<p>a</p>", "<p>a<IMG SRC=x.gif ALT='say \"a<b\"'><br/></p>",
         "<p>a<img src=\"x.gif\" alt=\"say &quot;a&lt;b&quot;\" /><br/></p>"},
        {"<p>a</p>", "<p>a<a title=\"&copy; &#160; &\">b</a></p>",
         "<p>a<a title=\"&copy; &#160; &amp;\">b</a></p>"},
        // scripts and comments are no markup
        {"<p>a</p>", "<p>a</p><!-- <BR> --><script>if (a<b) c = '<BR>';</script>",
         "<p>a</p><!-- <BR> --><script>if (a<b) c = '<BR>';</script>"},
        {"<p>same</p>", "<p>same</p>", "<p>same</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XhtmlSyntaxInChange(c.before, c.after), QString(c.out)) << c.after;
}

// The Page Properties panel and Tools > Edit Style Sheet once found different links and read the
// address differently: both now take the same link and the same file name.
TEST(MarkupText, OneStyleSheetRuleForEveryCaller) {
    struct Case {
        const char* html;
        const char* href; // decoded
    } cases[] = {
        {"<link rel=\"stylesheet\" href=\"a&amp;b.css\">", "a&b.css"},
        {"<link href=\"s.css\" rel=\" stylesheet \">", "s.css"},
        {"<LINK REL=\"alternate stylesheet\" HREF=\"alt.css\"><link rel=stylesheet href=main.css>",
         "main.css"},
        {"<link rel=\"icon\" href=\"i.ico\"><link rel='StyleSheet' href='b.css'>", "b.css"},
        {"<link rel=\"stylesheets\" href=\"no.css\">", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkedStyleSheet(c.html), QString(c.href)) << c.html;
        EXPECT_EQ(pagehead::Read(c.html).values.style, QString(c.href)) << c.html;
        bool found = false;
        LinkedStyleSheetHref(c.html, &found);
        EXPECT_EQ(found, QString(c.href).size() > 0) << c.html;
    }
    EXPECT_EQ(StyleSheetFile(LinkedStyleSheet("<link rel=\"stylesheet\" href=\"a&amp;b.css\">"),
                             "/site/p.htm", nullptr),
              "/site/a&b.css");
}

// Guards: a link value read with fewer references than a browser decodes ("&amp" without its
// ";"), or with more ("&ampb" is no reference), and a contents entry whose quote or reference
// is written as in page text.
TEST(MarkupText, LinkValuesAndContentsEntries) {
    const struct {
        const char* raw;
        const char* value;
    } values[] = {
        {"a&amp;b.htm", "a&b.htm"},        {"a&ampb.htm", "a&ampb.htm"}, {"?x=1&amp", "?x=1&"},
        {"my&#32page.htm", "my page.htm"}, {"&#x41;&#x42", "AB"},        {"&copy;&copy", "&copy;&copy"},
        {"&#0; & &;", "&#0; & &;"},
    };
    for (const auto& c : values)
        EXPECT_EQ(DecodeAttributeValue(c.raw), QString(c.value)) << c.raw;
    EXPECT_EQ(EscapeElementText("  Say \"<hi>\" &copy; & more"), "Say \"&lt;hi&gt;\" &amp;copy; &amp; more");
}

} // namespace

// Guards: a deep page let through to the design view; an ordinary page that leaves paragraphs,
// list items or cells open, or nests inside comments, scripts and quoted values, refused.
TEST(NestingDepth, CountsOnlyRealNesting) {
    const QString deep = "<html><body>" + QString("<div>").repeated(5000) + "</body></html>";
    const struct {
        const char* name;
        QString html;
        int depth;
    } cases[] = {
        {"plain", "<html><body><div><p>a<b>b</b></p></div></body></html>", 2},
        {"closed siblings", QString("<div>x</div>").repeated(10000), 1},
        {"open paragraphs and items", "<ul>" + QString("<li><p>item").repeated(10000) + "</ul>", 1},
        {"cells", "<table>" + QString("<tr><td>a<td>b").repeated(5000) + "</table>", 1},
        {"empty and self-closed", QString("<br><img src=a><span/>").repeated(5000), 0},
        {"comment and script",
         "<!--" + QString("<div>").repeated(5000) + "--><script>" + QString("'<div>'").repeated(5000) +
             "</script>",
         0},
        {"quoted >", "<div title=\"<div>>\"><span>x</span></div>", 2},
        {"deep", deep, 3001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup::NestingDepth(c.html), c.depth) << c.name;
}
