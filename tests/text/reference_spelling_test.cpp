#include "text/reference_spelling.h"

#include "document/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// The engine gives references back as characters ("&#X2019;" as the character, "&#XA0;" as
// "&nbsp;"): a page written anew keeps the spelling of what the user did not touch.
TEST(ReferenceSpelling, ReferencesComeBackWhereTheTextIsTheSame) {
    const struct {
        const char* name;
        const char* page;
        const char* fresh;
        const char* out;
    } cases[] = {
        {"numeric and named", "<P>User&#X2019;s&#XA0;guide&#X2003;&copy;</P>",
         "<p>User\u2019s&nbsp;guide\u2003\u00a9</p>", "<p>User&#X2019;s&#XA0;guide&#X2003;&copy;</p>"},
        {"attribute values", "<IMG alt='it&#8217;s' title=a&amp;b>",
         "<img alt=\"it\u2019s\" title=\"a&amp;b\">", "<img alt=\"it&#8217;s\" title=\"a&amp;b\">"},
        {"another reference for the same character", "<p>&#60;&#x26;</p>", "<p>&lt;&amp;</p>",
         "<p>&#60;&#x26;</p>"},
        {"title and text area", "<title>A&#8211;B</title><textarea>&#233;</textarea>",
         "<title>A\u2013B</title><textarea>\u00e9</textarea>",
         "<title>A&#8211;B</title><textarea>&#233;</textarea>"},
        // A reference without its ";" reads differently with another character after it.
        {"no ';': the engine's form", "<p>&copy 2001</p>", "<p>\u00a9 2001</p>", "<p>\u00a9 2001</p>"},
        {"characters of the page stay characters", "<p>\u2019&#8217;</p>", "<p>\u2019\u2019</p>",
         "<p>\u2019&#8217;</p>"},
        // Scripts, styles and comments are their own language: what stands there stays.
        {"script, style, comment",
         "<script>a='&#8217;'</script><style>p{content:'&#8217;'}</style><!-- &#8217; --><p>&#8217;</p>",
         "<script>a='\u2019'</script><style>p{content:'\u2019'}</style><!-- \u2019 --><p>\u2019</p>",
         "<script>a='\u2019'</script><style>p{content:'\u2019'}</style><!-- \u2019 --><p>&#8217;</p>"},
        {"server code", "<% a=\"&#8217;\" %><p>&#8217;</p>", "<% a=\"\u2019\" %><p>\u2019</p>",
         "<% a=\"\u2019\" %><p>&#8217;</p>"},
        {"no reference in the page", "<p>a\u2019b</p>", "<p>a\u2019b</p>", "<p>a\u2019b</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup::KeepReferenceSpelling(QString::fromUtf8(c.page), QString::fromUtf8(c.fresh)),
                  QString::fromUtf8(c.out))
            << c.name;
}

// A change keeps the references round it and on every other line; what the user typed is
// written as typed, and a line written differently (tags) still keeps its references.
TEST(ReferenceSpelling, AChangeTakesOnlyItsOwnText) {
    QString page, fresh, expected;
    for (int i = 0; i < 200; ++i) {
        page += QString("<P CLASS=x>Line %1: User&#X2019;s &amp; more&#XA0;text</P>\r\n").arg(i);
        const QString typed = i == 100 ? QString::fromUtf8(" Gr\u00fc\u00dfe \u2019") : QString();
        fresh +=
            QString("<p class=\"x\">Line %1: User\u2019s%2 &amp; more&nbsp;text</p>\r\n").arg(i).arg(typed);
        expected +=
            QString("<p class=\"x\">Line %1: User&#X2019;s%2 &amp; more&#XA0;text</p>\r\n").arg(i).arg(typed);
    }
    // Lines taken away and added.
    fresh.replace("<p class=\"x\">Line 150: User\u2019s &amp; more&nbsp;text</p>\r\n", "");
    expected.replace("<p class=\"x\">Line 150: User&#X2019;s &amp; more&#XA0;text</p>\r\n", "");
    fresh.replace("Line 160:", "<p>New\u2019</p>\r\nLine 160:");
    expected.replace("Line 160:", "<p>New\u2019</p>\r\nLine 160:");
    EXPECT_EQ(markup::KeepReferenceSpelling(page, fresh), expected);
}

// More changed lines than a full search takes (every other line of a long page): the lines found
// once on each side still keep their references.
TEST(ReferenceSpelling, ManyChangedLinesStillKeepTheRest) {
    QString page, fresh, expected;
    for (int i = 0; i < 3000; ++i) {
        page += QString("<P>Line %1&#8217;s</P>\n<P>old %1</P>\n").arg(i);
        fresh += QString("<p>Line %1\u2019s</p>\n<p>new %1</p>\n").arg(i);
        expected += QString("<p>Line %1&#8217;s</p>\n<p>new %1</p>\n").arg(i);
    }
    EXPECT_EQ(markup::KeepReferenceSpelling(page, fresh), expected);
}

} // namespace
