/*
 * Table-driven checks of finding a page's linked style sheet and turning its address into a file,
 * plus a check of the source editor's colours. The first two cover consecutive steps: the href
 * read from the HTML is the kind of text the path lookup takes, along with the page's own path.
 * The colour test needs no page, only an editor holding one line of markup.
 */
#include "text/style_sheet.h"
#include "platform/source_editor.h"
#include "support/test_support.h"

#include <Qsci/qscilexer.h>

namespace {

// Tag and attribute names match in any case and rel is trimmed, but the tag name must match whole,
// so "linkage" yields an empty result.
TEST(PageSideTools, LinkedStyleSheetIsTheFirstStyleSheetLink) {
    struct Case {
        const char* html;
        const char* href;
    } cases[] = {
        {"<head><link rel=\"stylesheet\" href=\"css/site.css\"></head>", "css/site.css"},
        {"<HEAD><LINK REL=StyleSheet HREF='a b.css'></HEAD>", "a b.css"},
        {"<link rel=\"icon\" href=\"i.ico\"><link href=\"s.css\" rel=\" stylesheet \">", "s.css"},
        {"<link rel=\"stylesheet\" href=\"one.css\"><link rel=\"stylesheet\" href=\"two.css\">", "one.css"},
        {"<linkage rel=\"stylesheet\" href=\"no.css\">", ""},
        {"<head><style>p{}</style></head>", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkedStyleSheet(c.html), QString(c.href)) << c.html;
}

TEST(PageSideTools, StyleSheetFileOfAPage) {
    struct Case {
        const char* href;
        const char* page;
        const char* file; // empty: refused with a reason
    } cases[] = {
        {"css/site.css", "/site/pages/p.htm", "/site/pages/css/site.css"},
        {"../style.css?v=2#x", "/site/pages/p.htm", "/site/style.css"},
        {"my%20style.css", "/site/p.htm", "/site/my style.css"},
        {"/abs/s.css", "", "/abs/s.css"},
        {"file:///abs/t.css", "/site/p.htm", "/abs/t.css"},
        {"http://example.org/s.css", "/site/p.htm", ""},
        {"//cdn.example.org/s.css", "/site/p.htm", ""},
        {"site.css", "", ""}, // an unsaved page has no folder: never the file-system root
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_EQ(StyleSheetFile(c.href, c.page, &why), QString(c.file)) << c.href;
        // A reason is set exactly when no file comes back, so a refusal without one fails here, as
        // does a success that leaves one.
        EXPECT_EQ(why.isEmpty(), QString(c.file).size() > 0) << c.href;
    }
}

TEST(PageSideTools, SourceColours) {
    SourceEditor editor; // the one colour scheme, set up by the editor itself
    const QString text = "<p class=\"note\" id=x>Hello = world</p>";
    editor.setText(text);
    // Scintilla styles text lazily, so the whole text (0 to -1, its end) is styled before any
    // style is read.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    auto colourAt = [&](const QString& fragment, int offset = 0) {
        // indexOf counts UTF-16 units and Scintilla counts bytes; they agree only while the sample
        // text stays ASCII.
        const long pos = text.indexOf(fragment) + offset;
        const int style = int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        return editor.lexer()->color(style);
    };
    const QColor red(255, 0, 0), green(0, 128, 0), black(0, 0, 0);
    EXPECT_EQ(colourAt("<p"), red);
    EXPECT_EQ(colourAt("<p", 1), red);
    EXPECT_EQ(colourAt("class"), red);
    EXPECT_EQ(colourAt("\"note\"", 1), green);
    EXPECT_EQ(colourAt("x>"), green); // an unquoted value
    EXPECT_EQ(colourAt("Hello"), black);
    EXPECT_EQ(colourAt("= world"), black); // "=" outside a tag is text
    EXPECT_EQ(colourAt("</p>", 2), red);
}
} // namespace
