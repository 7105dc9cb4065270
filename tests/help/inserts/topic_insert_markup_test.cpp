// Markup of the topic inserts as text: expanding sections, the script reference and path
// cut-back, text pop-ups and their script string, numbers and the body of a page replaced.
#include "help/inserts/topic_insert_markup.h"

#include <gtest/gtest.h>

namespace {

using namespace topicinserts;

TEST(ExpandingSection, MarkupForEachChoice) {
    SectionOptions o;
    EXPECT_EQ(
        ExpandingSectionMarkup(417, o),
        "\r\n<!- begin expanding section ->\r\n\r\n"
        "<A class=exsection href=#nowhere onclick=\"ExpandSection(c417, img417)\">\r\n"
        "<IMG border=0 height=11 hspace=0 name=img417 src=rtex.gif width=11>Click Here</A><BR>\r\n"
        "<TABLE align=center border=0 cellPadding=3 cellSpacing=0 width=100% class=exsectiontext id=c417 "
        "onclick=\"ContractSection(c417, img417)\"\r\n"
        " style=\"DISPLAY: none\"><TR><TD>\r\n"
        "Enter the material to be expanded here...\r\n</TD></TR></TABLE>\r\n<!- end expanding section ->");
    SectionOptions plain;
    plain.icons = false;
    plain.width = "";
    const QString p = ExpandingSectionMarkup(5, plain);
    EXPECT_FALSE(p.contains("<IMG"));
    EXPECT_TRUE(p.contains("ExpandSection(c5, 0)\">\r\nClick Here</A>"));
    EXPECT_TRUE(p.contains("ContractSection(c5, 0)\""));
    EXPECT_TRUE(p.contains("width=% class"));
    // Guards: a typed width written bare, which could end the tag and add attributes of its own.
    plain.width = "50 onclick=\"x()\"";
    EXPECT_TRUE(ExpandingSectionMarkup(5, plain).contains("width=\"50 onclick=&quot;x()&quot;%\" class"));
    SectionOptions open;
    open.expanded = true;
    open.bgColour = "#FFCC00";
    const QString e = ExpandingSectionMarkup(1, open);
    EXPECT_TRUE(e.contains("src=dwnex.gif width=11>"));
    EXPECT_TRUE(e.contains("img1)\"\r\n BGCOLOR=#FFCC00 style=\"DISPLAY:\"><TR>"));
}

TEST(ExpandingSection, ScriptReferenceAndCutBack) {
    // The script goes before the head's end tag a browser reads, in any letter case, and only
    // there: not into a comment or a script's text that mentions it (where a "</SCRIPT>" ended
    // that script early).
    const QString page = "<html><Head><!-- </head> --><script>var h = '</head>';</script></HEAD><body></body></html>";
    EXPECT_FALSE(ReferencesMasterScript(page));
    const QString with = InsertBeforeEndTags(page, "HEAD", MasterScriptTag());
    EXPECT_EQ(with.count("master.js"), 1);
    EXPECT_TRUE(with.contains("'</head>';</script><script language=\"javascript\" SRC=\"master.js\"> </SCRIPT>\r\n</HEAD>"))
        << with.toStdString();
    EXPECT_EQ(InsertBeforeEndTags("<Head></Head>", "HEAD", "x"), "<Head>x</Head>");
    EXPECT_EQ(InsertBeforeEndTags("<head><title>no end tag</title>", "HEAD", "x"), "<head><title>no end tag</title>");
    for (const char* ref : {"<SCRIPT src=\"../Master.JS\"></SCRIPT>",
                            "<script type=text/javascript src=master.js>", "<script src='/a/master.js' >",
                            "<script>var a;</script><script src=\"master.js\"></script>"})
        EXPECT_TRUE(ReferencesMasterScript(ref)) << ref;
    for (const char* ref : {"<script src=\"master.jsx\">", "<p>master.js</p>", "<link href=\"master.js\">",
                            "<!-- <script src=\"master.js\"></script> -->"})
        EXPECT_FALSE(ReferencesMasterScript(ref)) << ref;

    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"<img src=\"C:\\pages\\rtex.gif\">", "<img src=\"rtex.gif\">"},
        {"<a href=\"C:\\x\\#nowhere\">a</a><img src=\"D:\\y\\dwnex.gif\">",
         "<a href=\"#nowhere\">a</a><img src=\"dwnex.gif\">"},
        {"<p class=\"a\">see C:\\docs\\rtex.gif</p>",
         "<p class=\"a\">see C:\\docs\\rtex.gif</p>"}, // prose stays
        {"no quote \\rtex.gif", "no quote \\rtex.gif"},
        {"<img src=\"a\\rtex.gif\"><img src=\"b\\rtex.gif\">",
         "<img src=\"rtex.gif\"><img src=\"rtex.gif\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutBackSectionPaths(c.before), c.after) << c.before;
}

TEST(TextPopup, LinkScriptAndControl) {
    PopupOptions o;
    o.bold = true;
    o.text = "Hello\r\nworld";
    EXPECT_EQ(TextPopupLink(417, o),
              "<A HREF=\"JavaScript:popup.TextPopup(poptxt417, popfont417,9,9,-1,-1)\">Click Here</a>");
    EXPECT_EQ(TextPopupScript(417, o),
              "<SCRIPT Language=JavaScript>\r\npopfont417= \"MS Sans Serif,8,,BOLD\"\r\n"
              "poptxt417=\"Hello\\nworld\"\r\n</SCRIPT>\r\n");
    o.bold = false;
    o.italic = o.underline = true;
    EXPECT_TRUE(TextPopupScript(1, o).contains("popfont1= \"MS Sans Serif,8,, ITALIC UNDERLINE\"\r\n"));
    o.italic = o.underline = false;
    EXPECT_TRUE(TextPopupScript(1, o).contains(",,PLAIN\""));
    // Guards: a quote or backslash ending the script string early; lone line ends kept raw.
    EXPECT_EQ(ScriptStringText("say \"x\" \\ y"), "say \\\"x\\\" \\\\ y");
    EXPECT_EQ(ScriptStringText("a\r\nb\rc\nd"), "a\\nb\\nc\\nd");
    EXPECT_EQ(PopupControlElement(), "<!OBJECT id=popup type=\"application/x-oleobject\" "
                                     "classid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\"><!/OBJECT>");
    EXPECT_TRUE(HasPopupControl("<p>" + PopupControlElement()));
    EXPECT_FALSE(
        HasPopupControl("<!OBJECT id=popup classid=\"clsid:ADB880A6-D8FF-11CF-9377-00AA003B7A11\">"));
}

TEST(InsertNumbers, DrawnAgainWhileThePageUsesThem) {
    const QString page = "<table id=c1></table><script>poptxt2=\"\"; popfont3=\"\"</script><p>abc4 c55x</p>";
    int next = 0;
    const int order[] = {1, 2, 3, 4};
    EXPECT_EQ(DrawInsertNumber(page, [&] { return order[next++]; }), 4);
    next = 0;
    const int free[] = {55};
    EXPECT_EQ(DrawInsertNumber(page, [&] { return free[next++]; }), 55);
}

TEST(BodyImport, FindReplaceAndMask) {
    const QString file = "<html><BODY bgcolor=red>\r\n<p>new</p>\r\n</body></html>";
    const auto f = FindBodyTags(file);
    ASSERT_TRUE(f);
    EXPECT_EQ(file.mid(f->startEnd + 1, f->end - f->startEnd - 1), "\r\n<p>new</p>\r\n");
    // The body a browser builds: in any letter case, not one in a comment or a script, and a ">"
    // in a value of its start tag does not end it.
    const struct {
        const char* text;
        const char* content; // nullptr: no body with both tags
    } bodies[] = {
        {"<Body>x</Body>", "x"},
        {"<!-- <body>old</body> --><body onload=\"if (a > b) go()\">new</BODY >", "new"},
        {"<body><script>document.write('</body>')</script>text</body>", "<script>document.write('</body>')</script>text"},
        {"<BODY>x", nullptr},
        {"<bodyx>x</bodyx>", nullptr},
    };
    for (const auto& c : bodies) {
        const QString text = QString::fromUtf8(c.text);
        const auto at = FindBodyTags(text);
        ASSERT_EQ(bool(at), c.content != nullptr) << c.text;
        if (at) {
            EXPECT_EQ(text.mid(at->startEnd + 1, at->end - at->startEnd - 1), QString::fromUtf8(c.content));
        }
    }
    const QString page = "<html><head></head><body class=k><h1>Old</h1></body>\n</html>";
    const auto p = FindBodyTags(page);
    ASSERT_TRUE(p);
    // Guards: the page's end tag dropped.
    EXPECT_EQ(ReplaceBodyContent(page, *p, "<p>new</p>"),
              "<html><head></head><body class=k><p>new</p></body>\n</html>");
    EXPECT_EQ(MaskObjects("<OBJECT a></OBJECT><object b></object><Object>"),
              "<!OBJECT a><!/OBJECT><!OBJECT b><!/OBJECT><Object>");
    EXPECT_EQ(MaskObjects("<Object>"), "<Object>");
}

} // namespace
