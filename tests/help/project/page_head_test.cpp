#include "help/project/page_head.h"
#include "support/test_util.h"

namespace {

using pagehead::Values;

Values V(const QString& title = {}, const QString& style = {}, const QString& keywords = {},
         const QString& description = {}) {
    return Values{title, style, keywords, description};
}

struct ReadCase {
    const char* why;
    QString page;
    Values expected;
    bool hasStyleLink;
};

TEST(PageHeadRead, TakesEachValueFromItsTag) {
    const ReadCase cases[] = {
        {"title tags in lower case", "<html><head><title>Hello</title></head></html>", V("Hello"), false},
        {"no title tag", "<html><head></head><body>x</body></html>", V(), false},
        {"an opening title tag without a closing one", "<head><TITLE>Open</head>", V(), false},
        {"blanks and other references shown as written", "<TITLE>  A &copy; B&#x;</TITLE>",
         V("  A &copy; B&#x;"), false},
        {"references of the markup characters decoded", "<title>Tom &amp; Jerry &lt;3&gt; &#169;</title>",
         V("Tom & Jerry <3> \u00A9"), false},
        {"the first link is no style sheet, the second's REL is in mixed case",
         "<link rel=\"icon\" href=\"i.ico\"><LINK REL=StyleSheet HREF=\"css/a.css\">", V("", "css/a.css"),
         true},
        {"a REL of more than the one word does not count",
         "<link rel=\"alternate stylesheet\" href=\"b.css\">", V(), false},
        {"the later keywords tag wins",
         "<meta name=\"keywords\" content=\"one\"><META NAME=Keywords CONTENT=\"two\">", V("", "", "two"),
         false},
        {"a keywords tag without CONTENT, or with an empty one",
         "<meta name=\"keywords\"><meta name=\"description\" content>", V(), false},
        // Only what a browser reads as the page's head counts, not markup in a comment or a script.
        {"the title, style sheet and keywords a browser reads",
         "<head><!-- <title>Draft</title> <link rel=stylesheet href=old.css> --><script>var t = '<title>x</title>'"
         "</script><title lang=\"en\">Real</title><meta name=keywords content=real><link rel=stylesheet "
         "href=new.css><!-- <meta name=keywords content=old> --></head>",
         V("Real", "new.css", "real"), true},
        {"description with quotes written as references",
         "<meta content=\"say &quot;hi&quot; &amp; go\" name=\"description\">",
         V("", "", "", "say \"hi\" & go"), false},
    };
    for (const ReadCase& c : cases) {
        const pagehead::ReadResult r = pagehead::Read(c.page);
        EXPECT_EQ(r.values.title, c.expected.title) << c.why;
        EXPECT_EQ(r.values.style, c.expected.style) << c.why;
        EXPECT_EQ(r.values.keywords, c.expected.keywords) << c.why;
        EXPECT_EQ(r.values.description, c.expected.description) << c.why;
        EXPECT_EQ(r.hasStyleLink, c.hasStyleLink) << c.why;
    }
}

struct WriteCase {
    const char* why;
    QString page;
    Values values;
    QString expected;
};

TEST(PageHeadWrite, RewritesAndInsertsTheHeadTags) {
    const WriteCase cases[] = {
        {"both META tags rewritten in place; no second description is inserted",
         "<head><title>T</title><meta name=\"keywords\" content=\"a\"><meta name=\"description\" "
         "content=\"d\"></head>",
         V("T", "", "alpha, beta, gamma", "d"),
         "<head><title>T</title><meta name=\"keywords\" content=\"alpha, beta, gamma\"><meta "
         "name=\"description\" content=\"d\"></head>"},
        {"every META tag of the name is rewritten",
         "<head><meta name=keywords content=a><META NAME=\"KEYWORDS\" CONTENT=\"b\"></head>", V("", "", "k"),
         "<head><meta name=keywords content=\"k\"><META NAME=\"KEYWORDS\" CONTENT=\"k\"></head>"},
        {"a changed HREF is written in double quotes", "<head><link rel=stylesheet href=old.css></head>",
         V("", "new.css"), "<head><link rel=stylesheet href=\"new.css\"></head>"},
        {"clearing the style sheet removes the HREF and keeps the link",
         "<head><link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\"></head>", V(),
         "<head><link rel=\"stylesheet\" type=\"text/css\"></head>"},
        {"clearing the keywords writes an empty CONTENT and keeps the tag",
         "<head><meta name=\"keywords\" content=\"x\"></head>", V(),
         "<head><meta name=\"keywords\" content=\"\"></head>"},
        {"the three missing tags go after <HEAD>: link, description, keywords",
         "<html>\n<HEAD>\n<title>T</title>\n</HEAD>", V("T", "s.css", "K", "D"),
         "<html>\n<HEAD>\n<link rel=\"stylesheet\" href=\"s.css\">\n\n<meta name=\"description\" "
         "content=\"D\">\n\n<meta name=\"keywords\" content=\"K\">\n\n<title>T</title>\n</HEAD>"},
        {"a page with CR LF line breaks gets them in new markup too", "<head>\r\n</head>", V("", "", "K"),
         "<head>\r\n<meta name=\"keywords\" content=\"K\">\r\n\r\n</head>"},
        {"a head tag with attributes gets the new tags after it", "<head lang=\"en\"><title>T</title></head>",
         V("T", "", "K"),
         "<head lang=\"en\">\n<meta name=\"keywords\" content=\"K\">\n<title>T</title></head>"},
        {"markup in a comment is left as it is",
         "<!-- <head> <title>Draft</title> <meta name=keywords content=old> --><head><title>T</title></head>",
         V("New", "", "K"),
         "<!-- <head> <title>Draft</title> <meta name=keywords content=old> --><head>\n<meta "
         "name=\"keywords\" "
         "content=\"K\">\n<title>New</title></head>"},
        {"a page without a title gets none", "<head></head>", V("New title"), "<head></head>"},
        {"the title is replaced up to the next tag", "<head><TITLE>Old</TITLE></head>", V("New"),
         "<head><TITLE>New</TITLE></head>"},
        {"clearing the style sheet removes every HREF of the link",
         "<head><link rel=\"stylesheet\" href=\"a.css\" HREF=b.css></head>", V(),
         "<head><link rel=\"stylesheet\"></head>"},
        {"the title after an empty comment", "<head><!--><title>Old</title></head><!-- end -->", V("New"),
         "<head><!--><title>New</title></head><!-- end -->"},
        {"a title in noscript is none a browser shows",
         "<head><noscript><title>No scripts</title></noscript><title>Old</title></head>", V("New"),
         "<head><noscript><title>No scripts</title></noscript><title>New</title></head>"},
        {"a script doubly escaped runs past its inner end tag",
         "<head><script><!--\nw('<script src=\"s.js\"></script><title>x</title>');\n//--></script>"
         "<title>Old</title></head>",
         V("New"),
         "<head><script><!--\nw('<script src=\"s.js\"></script><title>x</title>');\n//--></script>"
         "<title>New</title></head>"},
        {"CONTENT added after a NAME whose quote never closed stays outside it",
         "<HEAD><META NAME=\"keywords>", V("", "", "q"), "<HEAD><META NAME=\"keywords\" CONTENT=\"q\">"},
    };
    for (const WriteCase& c : cases)
        EXPECT_EQ(pagehead::Write(c.page, c.values), c.expected) << c.why;
}

TEST(PageHeadWrite, ValuesThatDidNotChangeLeaveTheirMarkupAlone) {
    const QString page = "<head><title>A &copy; B &#169;</title><link rel=stylesheet href=a.css>"
                         "<meta name=keywords content=k&amp;m><meta name=description></head>";
    EXPECT_EQ(pagehead::Write(page, pagehead::Read(page).values), page);
}

TEST(PageHeadWrite, TypedMarkupCharactersAreEscapedAndReadBackAsTyped) {
    const Values typed{"Q&A <\"x\"> &copy; &amp;", "a b&c.css", "one, \"two\", <three> & four",
                       "it's \"quoted\" & <b>bold</b>"};
    const QString withTags = "<head><title>T</title><link rel=\"stylesheet\" href=\"x.css\">"
                             "<meta name=\"keywords\" content=\"k\"><meta name=\"description\" content=\"d\">"
                             "</head>";
    for (const QString& page : {withTags, QStringLiteral("<head><title>T</title></head>")}) {
        const QString written = pagehead::Write(page, typed);
        EXPECT_TRUE(written.contains("<title>Q&amp;A &lt;&quot;x&quot;&gt; &copy; &amp;amp;</title>"))
            << written.toStdString();
        EXPECT_TRUE(written.contains("content=\"one, &quot;two&quot;, &lt;three&gt; &amp; four\""))
            << written.toStdString();
        const Values back = pagehead::Read(written).values;
        EXPECT_EQ(back.title, typed.title);
        EXPECT_EQ(back.style, typed.style);
        EXPECT_EQ(back.keywords, typed.keywords);
        EXPECT_EQ(back.description, typed.description);
    }
}

TEST(PageHeadText, DecodeUndoesEncode) {
    for (const QString& s : {QString(), QStringLiteral("plain"), QStringLiteral("&"), QStringLiteral("&amp;"),
                             QStringLiteral("&amp"), QStringLiteral("&copy;"), QStringLiteral("&#169;"),
                             QStringLiteral("&#x;"), QStringLiteral("&nbsp;"), QStringLiteral("\"<>'"),
                             QStringLiteral("&lt;b&gt;"), QStringLiteral("a&&b;;"), QStringLiteral("\u00A0")})
        EXPECT_EQ(pagehead::Decode(pagehead::Encode(s)), s);
}

} // namespace
