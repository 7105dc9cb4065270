#include "text/markup_cleanup.h"

#include "support/test_util.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* in;
    const char* out;
};

const char kBorder[] =
    "<style> table, td, th { border-color: #cccccc; border-style: solid; } table { border-width: "
    "0 0 1px 1px; border-spacing: 0px; border-collapse: collapse; } td { border-width: 1px; } th "
    "{ border-width: 1px; } </style>";

// Each row guards one fault of a naive clean-up.
const Case kFixup[] = {
    {"names lowered, values quoted", "<TABLE border=1 cellPadding=3>",
     "<table border=\"1\" cellpadding=\"3\">"},
    {"end tag", "</TABLE>", "</table>"},
    {"double-quoted value left alone", "<IMG alt=\"a b\" src=x.gif>", "<img alt=\"a b\" src=\"x.gif\">"},
    {"valueless attribute does not stop the tag", "<TD noWrap width=5>", "<td nowrap width=\"5\">"},
    {"two blanks do not stop the tag", "<TD  WIDTH=5  HEIGHT=3>", "<td  width=\"5\"  height=\"3\">"},
    {"CR LF ends the tag name", "<TABLE\r\nborder=1>", "<table\r\nborder=\"1\">"},
    {"LF ends tokens", "<TABLE\nborder=1\nwidth=2>", "<table\nborder=\"1\"\nwidth=\"2\">"},
    {"single-quoted value stays one value", "<A href='x y'>", "<a href=\"x y\">"},
    {"double quote inside single quotes", "<A title='say \"hi\"'>", "<a title=\"say &quot;hi&quot;\">"},
    {"double quote inside a bare value", "<A title=a\"b>", "<a title=\"a&quot;b\">"},
    {"blanks around the equals sign", "<A HREF = x.htm>", "<a href = \"x.htm\">"},
    {"'>' inside a quoted value", "<A title=\"a>b\" HREF=x>", "<a title=\"a>b\" href=\"x\">"},
    {"script body untouched", "<SCRIPT>if (a<B) x=1;</SCRIPT><P>", "<script>if (a<B) x=1;</script><p>"},
    {"script with attributes", "<SCRIPT language=javascript>s='<B a=1>';</Script>",
     "<script language=\"javascript\">s='<B a=1>';</script>"},
    // What the parser reads as text stays as written: the example an <xmp> shows is the page's.
    {"markup an xmp shows", "<XMP><BODY BGCOLOR=\"#FFFFFF\"><P ALIGN=center>Hello</P></XMP><P ALIGN=left>",
     "<xmp><BODY BGCOLOR=\"#FFFFFF\"><P ALIGN=center>Hello</P></xmp><p align=\"left\">"},
    {"an xmp ends only at its own end tag", "<XMP><B C=d></XMPX><I E=f></XMP >",
     "<xmp><B C=d></XMPX><I E=f></xmp >"},
    {"an xmp without its end tag runs to the end", "<XMP><B C=d>", "<xmp><B C=d>"},
    {"nothing ends a plaintext", "<PLAINTEXT><B CLASS=x>b</B></PLAINTEXT><P ALIGN=left>",
     "<plaintext><B CLASS=x>b</B></PLAINTEXT><P ALIGN=left>"},
    {"a listing holds markup", "<LISTING><B CLASS=x>y</B></LISTING>",
     "<listing><b class=\"x\">y</b></listing>"},
    {"style", "<STYLE>/* <B C=d> */</STYLE><B C=d>", "<style>/* <B C=d> */</style><b c=\"d\">"},
    {"text area", "<TEXTAREA NAME=t><B ID=x></TEXTAREA>", "<textarea name=\"t\"><B ID=x></textarea>"},
    {"title", "<TITLE>A <B C=d> c</TITLE>", "<title>A <B C=d> c</title>"},
    {"noembed, noframes and iframe",
     "<NOEMBED><IMG SRC=x></NOEMBED><NOFRAMES><BODY BGCOLOR=white></NOFRAMES>"
     "<IFRAME SRC=a><P ALIGN=x></IFRAME>",
     "<noembed><IMG SRC=x></noembed><noframes><BODY BGCOLOR=white></noframes>"
     "<iframe src=\"a\"><P ALIGN=x></iframe>"},
    // In SVG a title holds markup.
    {"an SVG title", "<svg><title><tspan x=1 /></title></svg>",
     "<svg><title><tspan x=\"1\" /></title></svg>"},
    {"doctype untouched", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><HTML>",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html>"},
    // A comment is text: what it says stays as written.
    {"tags inside a comment", "<!-- <B>x</B> --><B>", "<!-- <B>x</B> --><b>"},
    {"comment never closed", "<P><!-- <B>x</B>", "<p><!-- <B>x</B>"},
    // XML readers of an SVG refuse "viewbox" for "viewBox".
    {"inline SVG keeps its names",
     "<DIV><svg viewBox=\"0 0 8 8\"><linearGradient gradientUnits=a><stop/></linearGradient>"
     "<RECT ClipPath=x /></svg><SPAN CLASS=a>",
     "<div><svg viewBox=\"0 0 8 8\"><linearGradient gradientUnits=\"a\"><stop/></linearGradient>"
     "<RECT ClipPath=\"x\" /></svg><span class=\"a\">"},
    {"MathML keeps its names", "<math definitionURL=x><mi MathVariant=a>x</mi></math><B ID=b>",
     "<math definitionURL=\"x\"><mi MathVariant=\"a\">x</mi></math><b id=\"b\">"},
    {"self-closed svg ends at once", "<svg viewBox=\"0 0 1 1\"/><P ALIGN=left>",
     "<svg viewBox=\"0 0 1 1\"/><p align=\"left\">"},
    {"lone '<' in text is not a tag", "a < B=c <P>", "a < B=c <p>"},
    {"text without tags", "Just Text=1", "Just Text=1"},
    {"quote never closed left alone", "<A title=\"x>Text", "<a title=\"x>Text"},
    {"unterminated tag: name only", "<P>a<TD WIDTH=5", "<p>a<td WIDTH=5"},
    // The names "b<T" and "T" overlapped and the text after them was written twice.
    {"unterminated name holding a '<'", "<b<T <T", "<b<t <t"},
    // Quotes written after a double quote never closed closed it, so a second run read it anew.
    {"tags after an unclosed double quote keep their values", "<T s=\"><r X=B>", "<t s=\"><r X=B>"},
    {"self-closing tags", "<BR/><IMG SRC=\"x\"/>", "<br/><img src=\"x\"/>"},
    {"non-ASCII value kept", "<P CLASS=Grüße>Ä</P>", "<p class=\"Grüße\">Ä</p>"},
    {"selection marker removed", "<P>aTWZSEL28b</P>", "<p>ab</p>"},
    {"marker formed by removing a marker", "TWZSEL2TWZSEL288", ""},
    {"server code passed over whole", "<?php echo \"<A HREF=x>\"; $T=1; ?><% w(\"<B c=d>\") %><P>",
     "<?php echo \"<A HREF=x>\"; $T=1; ?><% w(\"<B c=d>\") %><p>"},
};

TEST(MarkupCleanupTest, FixupTable) {
    for (const Case& c : kFixup) {
        const QString out = FixupHTML(QString::fromUtf8(c.in));
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.name;
        EXPECT_EQ(FixupHTML(out), out) << "second run changed: " << c.name;
    }
}

TEST(MarkupCleanupTest, BorderBlockRemovedInBothForms) {
    const QString lower = kBorder;
    const QString upper = QString(lower).replace("<style>", "<STYLE>").replace("</style>", "</STYLE>");
    EXPECT_EQ(FixupHTML("<HEAD>" + lower + "</HEAD>"), "<head></head>");
    EXPECT_EQ(FixupHTML("<HEAD>" + upper + "</HEAD>"), "<head></head>");
    // Tags in any other case are taken out on the first run too (the second run found the
    // block only once the first had lowered its end tag).
    const QString mixed = QString(lower).replace("</style>", "</Style>");
    EXPECT_EQ(FixupHTML("<HEAD>" + mixed + "</HEAD>"), "<head></head>");
    EXPECT_EQ(FixupHTML("<HEAD>" + QString(lower).replace("<style>", "<Style>") + "</HEAD>"),
              "<head></head>");
    // Other rules in a style block are the page's own.
    const QString own = QString(lower).replace("#cccccc", "#dddddd");
    EXPECT_EQ(FixupHTML(own), own);
}

// Every page the tests hold, and the fuzzers' pages, cleaned twice: the second run changes
// nothing, with the editor's border block in the page in any letter case too.
TEST(MarkupCleanupTest, CleanUpOfEveryFixtureIsIdempotent) {
    QStringList pages;
    for (const QString& dir :
         {testutil::fixture(""), testutil::fixture("../../fuzz/corpus/markup_cleanup")}) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            static const QStringList kinds = {"htm", "html", "asp", "php", "hhc", "hhk", "xml", "svg"};
            const bool fuzz = path.contains("/fuzz/");
            if (!fuzz && !kinds.contains(QFileInfo(path).suffix().toLower())) continue;
            QByteArray bytes = testutil::readFile(path);
            if (fuzz) bytes = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
            pages << QString::fromUtf8(bytes);
        }
    }
    ASSERT_GE(pages.size(), 40);
    const QString border = kBorder;
    for (const QString& page : std::as_const(pages)) {
        const int head = int(page.indexOf("<head>", 0, Qt::CaseInsensitive));
        for (const QString& variant :
             {page, head < 0 ? page
                             : page.left(head + 6) + QString(border).replace("</style>", "</Style>") +
                                   page.mid(head + 6)}) {
            const QString once = FixupHTML(variant);
            ASSERT_EQ(FixupHTML(once), once) << variant.left(200).toStdString();
            EXPECT_FALSE(once.contains("border-color: #cccccc")) << variant.left(200).toStdString();
            const QString cleaned = CleanPageText(variant, "/site/pages/p.htm");
            ASSERT_EQ(CleanPageText(cleaned, "/site/pages/p.htm"), cleaned)
                << variant.left(200).toStdString();
        }
    }
}

// The engine reads a formatting element left open round a block as an empty one before the block
// and a copy inside it; the page is written with the link once.
TEST(MarkupCleanupTest, SaveWritesALinkRoundABlockOnce) {
    const Case cases[] = {
        {"link round a block in a paragraph",
         "<p><a href=\"y.htm\"></a></p><div><a href=\"y.htm\">Block</a></div><p></p>",
         "<p></p><div><a href=\"y.htm\">Block</a></div><p></p>"},
        {"anchor round a heading, blanks kept", "<p>\n<a name=\"m\">\n</a></p>\n<h2><a name=\"m\">H</a></h2>",
         "<p>\n\n</p>\n<h2><a name=\"m\">H</a></h2>"},
        {"font round a block", "<p><font color=\"red\"></font></p><div><font color=\"red\">x</font></div>",
         "<p></p><div><font color=\"red\">x</font></div>"},
        {"fonts in fonts round a block",
         "<p><font face=\"A\"><font size=\"2\">\n</font></font></p><h2><font face=\"A\"><font "
         "size=\"2\">x</font>"
         "</font></h2>",
         "<p>\n</p><h2><font face=\"A\"><font size=\"2\">x</font></font></h2>"},
        // Not a copy: other attributes, text between, another element, scripts and comments.
        {"other attributes", "<p><a href=\"a.htm\"></a></p><div><a href=\"b.htm\">x</a></div>",
         "<p><a href=\"a.htm\"></a></p><div><a href=\"b.htm\">x</a></div>"},
        {"text between", "<a href=\"y.htm\"></a> and <a href=\"y.htm\">x</a>",
         "<a href=\"y.htm\"></a> and <a href=\"y.htm\">x</a>"},
        {"not a formatting element", "<span class=\"x\"></span><span class=\"x\">y</span>",
         "<span class=\"x\"></span><span class=\"x\">y</span>"},
        {"script and comment", "<script>s='<a href=\"y\"></a><a href=\"y\">'</script><!--<b></b><b>-->",
         "<script>s='<a href=\"y\"></a><a href=\"y\">'</script><!--<b></b><b>-->"},
        // The engine's copy holds what the block holds; an empty one is the page's own.
        {"the page's own empty anchor before a heading and in it",
         "<a name=\"faq\"></a><h3 class=\"title\">\n<a name=\"faq\"></a>1. Background</h3>",
         "<a name=\"faq\"></a><h3 class=\"title\">\n<a name=\"faq\"></a>1. Background</h3>"},
        {"both holding only blanks", "<a name=\"x\"> </a><h1><a name=\"x\">\n</a>T</h1>",
         "<a name=\"x\"> </a><h1><a name=\"x\">\n</a>T</h1>"},
        // No block between: an office suite's blank between two runs of text in the same fonts.
        {"blank-only fonts between runs in the same fonts",
         "<p><font face=\"C\"><font size=\"2\">curl</font></font><font face=\"C\"><font "
         "size=\"2\">\n</font></font>"
         "<font color=\"#7d9029\"><font face=\"C\"><font size=\"2\">-fsLo</font></font></font></p>",
         "<p><font face=\"C\"><font size=\"2\">curl</font></font><font face=\"C\"><font "
         "size=\"2\">\n</font></font>"
         "<font color=\"#7d9029\"><font face=\"C\"><font size=\"2\">-fsLo</font></font></font></p>"},
        // The outer of two nested links, which the inner one closed, with the same link in the next
        // block: no copy (taken for one, the first anchor of the page was dropped).
        {"nested links",
         "<p><a name=\"top\" href=\"#\"></a><a href=\"x.htm\"><img src=\"home.gif\"></a></p>\n"
         "<h2><a name=\"top\" href=\"#\"><img src=\"up.gif\"></a></h2>",
         "<p><a name=\"top\" href=\"#\"></a><a href=\"x.htm\"><img src=\"home.gif\"></a></p>\n"
         "<h2><a name=\"top\" href=\"#\"><img src=\"up.gif\"></a></h2>"},
    };
    for (const Case& c : cases) {
        const QString out = CleanPageText(QString::fromUtf8(c.in), "/site/index.htm");
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.name;
        // Saving the saved page again changes nothing.
        EXPECT_EQ(CleanPageText(out, "/site/index.htm"), out) << c.name;
    }
}

// Nothing ends a plaintext: the engine closes it and the elements round it after its text, which a
// browser would show as more of that text. Guards: "</plaintext></isindex></nextid></body></html>"
// written after an HTML 2.0 page's README, and the tags in it lowered and quoted.
TEST(MarkupCleanupTest, SaveWritesNothingAfterAPlaintextsText) {
    const QString text =
        "Home: <https://fsf.org/> &amp; <A HREF=x>more</A>\n</PLAINTEXT>\n</BODY>\n</HTML>\n";
    const QString page =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD>\n<TITLE>R</TITLE>\n"
        "<NEXTID N=z2>\n<ISINDEX>\n</HEAD><BODY>\n<H1>R</H1>\n<PLAINTEXT>" +
        text;
    const QString engine =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n<title>R</title>\n"
        "</head><body><nextid n=\"z2\">\n<isindex>\n\n<h1>R</h1>\n<plaintext>" +
        text + "</plaintext></isindex></nextid></body></html>";
    const QString want = engine.left(engine.indexOf("</plaintext></isindex>"));
    EXPECT_EQ(CleanPageText(engine, "/site/readme.htm", page), want);
    EXPECT_EQ(CleanPageText(want, "/site/readme.htm", page), want);
}

// The caret in the source view is placed at SelStart + sel_shift of the cleaned text.
TEST(MarkupCleanupTest, SelShiftFollowsTheCaret) {
    const QString page = "TWZSEL28<HTML><BODY bgColor=#ffffff><P align=center class='a b'>Hello</P>"
                         "<TABLE border=1><TR><TD title='x\"y'>World</TD></TR></TABLE></BODY></HTML>";
    for (const QString& word : {QString("Hello"), QString("World")}) {
        for (int k = 0; k < word.size(); ++k) {
            const int selStart = int(page.indexOf(word)) + k + 1;
            int shift = 0;
            const QString out = FixupHTML(page, selStart, &shift);
            ASSERT_GE(selStart - 1 + shift, 0);
            EXPECT_EQ(out.at(selStart - 1 + shift), word.at(k)) << word.toStdString() << k;
        }
    }
    // Values quoted after the caret do not move it; the shift adds to what is there.
    int shift = 3;
    FixupHTML("<P>abc<TD WIDTH=5>", 5, &shift);
    EXPECT_EQ(shift, 3);
    FixupHTML("<P ALIGN=left>abc", 16, &shift);
    EXPECT_EQ(shift, 5);
    // No caret: nothing counted.
    FixupHTML("<P ALIGN=left>abc", 0, &shift);
    EXPECT_EQ(shift, 5);
}

// A whole page: every rule at once, and the second run is a no-op.
TEST(MarkupCleanupTest, WholePageIdempotent) {
    const QString page =
        "<!DOCTYPE html>\r\n<HTML><HEAD><TITLE>T</TITLE>\r\n"
        "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">\r\n"
        "<SCRIPT type=text/javascript>\r\nif (a<b && c>d) { x = '<TD WIDTH=5>'; }\r\n</SCRIPT>"
        "</HEAD>\r\n<BODY bgColor=#FFFFFF link='#0000FF'>\r\n"
        "<TABLE\r\n  border=1 width=\"100%\"\r\n  cellSpacing=0>\r\n<TR><TD noWrap vAlign=top "
        "style='border-width: 1px'>a &lt; b</TD></TR></TABLE>\r\n<INPUT type=checkbox CHECKED "
        "value=''></BODY></HTML>\r\n";
    const QString once = FixupHTML(page);
    EXPECT_EQ(once,
              "<!DOCTYPE html>\r\n<html><head><title>T</title>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
              "<script type=\"text/javascript\">\r\nif (a<b && c>d) { x = '<TD WIDTH=5>'; }\r\n</script>"
              "</head>\r\n<body bgcolor=\"#FFFFFF\" link=\"#0000FF\">\r\n"
              "<table\r\n  border=\"1\" width=\"100%\"\r\n  cellspacing=\"0\">\r\n<tr><td nowrap "
              "valign=\"top\" style=\"border-width: 1px\">a &lt; b</td></tr></table>\r\n<input "
              "type=\"checkbox\" checked value=\"\"></body></html>\r\n");
    EXPECT_EQ(FixupHTML(once), once);
}

const struct {
    const char* name;
    const char* html;
    const char* page;
    const char* out;
} kLinks[] = {
    {"page's folder", "<IMG src=\"file:///site/img/a.gif\">", "/site/index.htm", "<IMG src=\"img/a.gif\">"},
    {"climbs with ../", "<IMG src=\"file:///site/img/a.gif\">", "/site/pages/p.htm",
     "<IMG src=\"../img/a.gif\">"},
    {"host removed", "<A href=\"file://localhost/site/a.htm\">", "/site/index.htm", "<A href=\"a.htm\">"},
    // Escapes of the link stay as the link wrote them.
    {"escapes kept", "<IMG src=\"file:///site/my%20img/a%C3%A4.gif\">", "/site/index.htm",
     "<IMG src=\"my%20img/a%C3%A4.gif\">"},
    {"escapes kept after climbing", "<A href=\"file:///other/my%20notes.htm\">", "/site/pages/p.htm",
     "<A href=\"../../other/my%20notes.htm\">"},
    {"bookmark kept, '#' in a name stays encoded", "<A href=\"file:///site/a%23b.htm#top\">",
     "/site/index.htm", "<A href=\"a%23b.htm#top\">"},
    {"ampersands stay markup-escaped", "<A href=\"file:///site/R%26D.htm?x=1&amp;y=2\">", "/site/index.htm",
     "<A href=\"R%26D.htm?x=1&amp;y=2\">"},
    {"rest of the tag unchanged", "<A href=\"file:///site/a.htm\" title=\"a\\b\">x</A>", "/site/index.htm",
     "<A href=\"a.htm\" title=\"a\\b\">x</A>"},
    {"outside the page's tree", "<IMG src=\"file:///other/a.gif\">", "/site/index.htm",
     "<IMG src=\"../other/a.gif\">"},
    {"two links", "<A href=\"file:///site/a.htm\"><IMG SRC=\"file:///site/b.gif\"></A>", "/site/index.htm",
     "<A href=\"a.htm\"><IMG SRC=\"b.gif\"></A>"},
    {"every link attribute",
     "<BODY background=\"file:///site/bg.gif\"><FORM action=\"file:///site/f.htm\">"
     "<IMG usemap=\"file:///site/m.htm#m\" longdesc=\"file:///site/d.htm\">",
     "/site/index.htm",
     "<BODY background=\"bg.gif\"><FORM action=\"f.htm\"><IMG usemap=\"m.htm#m\" "
     "longdesc=\"d.htm\">"},
    {"value never closed: left alone", "<A href=\"file:///site/a.htm>", "/site/index.htm",
     "<A href=\"file:///site/a.htm>"},
    {"other addresses untouched", "<A href=\"http://example.com/file:x\">", "/site/index.htm",
     "<A href=\"http://example.com/file:x\">"},
    // What is no link of a tag stays as it is written.
    {"script comparing the protocol",
     "<script>if(window.location.protocol!==\"file:\"){x='<a href=\"file:///site/a.htm\">'}</script>",
     "/site/index.htm",
     "<script>if(window.location.protocol!==\"file:\"){x='<a href=\"file:///site/a.htm\">'}</script>"},
    {"markup shown as text", "<pre>&lt;a href=\"file:///home/me/notes.html\"&gt;</pre>", "/site/index.htm",
     "<pre>&lt;a href=\"file:///home/me/notes.html\"&gt;</pre>"},
    {"text that reads like an attribute", "<p>Write href=\"file:///site/a.htm\" there.</p>",
     "/site/index.htm", "<p>Write href=\"file:///site/a.htm\" there.</p>"},
    {"attributes that are no links",
     "<img alt=\"File: overview\" title=\"file:notes\"><input value=\"file:///site/report.txt\">",
     "/site/index.htm",
     "<img alt=\"File: overview\" title=\"file:notes\"><input value=\"file:///site/report.txt\">"},
    {"comment", "<!-- <a href=\"file:///site/a.htm\"> --><a href=\"file:///site/b.htm\">", "/site/index.htm",
     "<!-- <a href=\"file:///site/a.htm\"> --><a href=\"b.htm\">"},
    {"style and textarea",
     "<style>a{x:\"<a href=\"file:///site/a.htm\">\"}</style>"
     "<textarea><a href=\"file:///site/a.htm\"></textarea>",
     "/site/index.htm",
     "<style>a{x:\"<a href=\"file:///site/a.htm\">\"}</style><textarea><a "
     "href=\"file:///site/a.htm\"></textarea>"},
    {"server code",
     "<% w(\"<a href=\"\"file:///site/a.htm\"\">\") %><?php echo '<a href=\"file:///site/b.htm\">'; ?>",
     "/site/index.htm",
     "<% w(\"<a href=\"\"file:///site/a.htm\"\">\") %><?php echo '<a href=\"file:///site/b.htm\">'; ?>"},
    {"upper-case scheme", "<A HREF=\"FILE:///site/a.htm\">", "/site/index.htm",
     "<A HREF=\"FILE:///site/a.htm\">"},
    {"'file:' without '//'", "<A href=\"file:a.htm\">", "/site/index.htm", "<A href=\"file:a.htm\">"},
};

TEST(MarkupCleanupTest, FileLinksMadeRelative) {
    for (const auto& c : kLinks)
        EXPECT_EQ(MakeFileLinksRelative(QString::fromUtf8(c.html), c.page), QString::fromUtf8(c.out))
            << c.name;
}

// Guards: a man page's own link to a header on disk was rewritten relative on every save, even
// one without an edit. Only the links the design view made of files chosen on disk change.
TEST(MarkupCleanupTest, ThePagesOwnFileLinksStay) {
    const QString read = "<A HREF=\"file:///usr/include/X11/Intrinsic.h\">X11/Intrinsic.h</A>";
    const QString shown = read + "<img src=\"file:///usr/share/site/pic.png\">";
    EXPECT_EQ(MakeFileLinksRelative(shown, "/usr/share/site/index.htm", read),
              read + "<img src=\"pic.png\">");
    // The engine's form of the same link is the page's too.
    const QString engine = "<a href=\"file:///usr/include/X11/Intrinsic.h\">X11/Intrinsic.h</a>";
    EXPECT_EQ(CleanPageText("<p>" + engine + "<img src=\"file:///usr/share/site/pic.png\"></p>",
                            "/usr/share/site/index.htm", read),
              "<p>" + engine + "<img src=\"pic.png\"></p>");
}

} // namespace
