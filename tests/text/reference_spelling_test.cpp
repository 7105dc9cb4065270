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
        // A reference without its ";" comes back where what follows leaves it the same character.
        {"no ';'", "<p>&copy 2001 &lt<br>&ampx</p><a title=\"&copy=1 &lt\">",
         "<p>\u00a9 2001 &lt;<br>&amp;x</p><a title=\"\u00a9=1 &lt;\">",
         "<p>&copy 2001 &lt<br>&ampx</p><a title=\"\u00a9=1 &lt\">"},
        {"no ';', the user's text after it", "<p>&not</p>", "<p>\u00acin;</p>", "<p>\u00acin;</p>"},
        {"characters of the page stay characters", "<p>\u2019&#8217;</p>", "<p>\u2019\u2019</p>",
         "<p>\u2019&#8217;</p>"},
        // Scripts, styles and comments are their own language: what stands there stays.
        {"script, style, comment",
         "<script>a='&#8217;'</script><style>p{content:'&#8217;'}</style><!-- &#8217; --><p>&#8217;</p>",
         "<script>a='\u2019'</script><style>p{content:'\u2019'}</style><!-- \u2019 --><p>\u2019</p>",
         "<script>a='\u2019'</script><style>p{content:'\u2019'}</style><!-- \u2019 --><p>&#8217;</p>"},
        {"server code", "<% a=\"&#8217;\" %><p>&#8217;</p>", "<% a=\"\u2019\" %><p>\u2019</p>",
         "<% a=\"\u2019\" %><p>&#8217;</p>"},
        // Text a table cannot hold goes before it.
        {"text the engine moved",
         "<table><tr><th>Elided&hellip;</th>\n{% if a %} one two three\n</tr></table>",
         "\n{% if a %} one two three\n<table><tbody><tr><th>Elided\u2026</th></tr></tbody></table>",
         "\n{% if a %} one two three\n<table><tbody><tr><th>Elided&hellip;</th></tr></tbody></table>"},
        {"no reference in the page", "<p>a\u2019b</p>", "<p>a\u2019b</p>", "<p>a\u2019b</p>"},
        // Characters the page wrote bare that the engine writes as references, bare again where
        // they read the same so.
        {"bare in text", "<p>&#x3C;any> a < b && c\u00a0d</p>",
         "<p>&lt;any&gt; a &lt; b &amp;&amp; c&nbsp;d</p>", "<p>&#x3C;any> a < b && c\u00a0d</p>"},
        {"bare in values", "<a href=\"?a=1&display=x\" title=\"1 > 0 < 2\">",
         "<a href=\"?a=1&amp;display=x\" title=\"1 &gt; 0 &lt; 2\">",
         "<a href=\"?a=1&display=x\" title=\"1 > 0 < 2\">"},
        // Where a bare one would read otherwise the engine's reference stays: "<" opening a tag,
        // "&" making a reference, a double quote ending the value.
        {"bare would read otherwise", "<p>a < b, c & d</p><A title='say \"x\"'>",
         "<p>a &lt;b, c &amp;lt; d</p><a title=\"say &quot;x&quot;!\">",
         "<p>a &lt;b, c &amp;lt; d</p><a title=\"say &quot;x&quot;!\">"},
        {"single-quoted value holding double quotes", "<A onclick='go(\"a\")' title='say \"x\" &amp; y'>",
         "<a onclick=\"go(&quot;a&quot;)\" title=\"say &quot;x&quot; &amp; y\">",
         "<a onclick='go(\"a\")' title='say \"x\" &amp; y'>"},
        {"single-quoted value without double quotes", "<A title='a&#39;s > b'>", "<a title=\"a's &gt; b\">",
         "<a title=\"a&#39;s > b\">"},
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

// A page with Windows line ends ("\r\n"), which the engine gives back as "\n": no line compared
// alike, and on a long page of lines that are not unique the references of all but the first and
// last lines were lost (written as characters).
TEST(ReferenceSpelling, WindowsLineEndsCompareAsTheEnginesLineBreaks) {
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        QString page, fresh, expected;
        for (int i = 0; i < 3000; ++i) {
            page += QString("<P>Caf&eacute; &copy; it&#8217;s</P>") + end;
            fresh += QString("<p>Caf\u00e9 \u00a9 it\u2019s</p>\n");
            expected += QString("<p>Caf&eacute; &copy; it&#8217;s</p>\n");
        }
        EXPECT_EQ(markup::KeepReferenceSpelling(page, fresh), expected);
    }
}

// A page written on a few long lines that the engine writes otherwise in places ("open" as
// "open=\"\"", text moved): the references between those places stay, the user's own text is
// written as typed, references of it included.
TEST(ReferenceSpelling, LongLinesChangedInPlacesKeepTheirReferences) {
    QString page, fresh, expected;
    for (int i = 0; i < 400; ++i) {
        const QString item =
            QString("<li><a href=\"#impl-%1\" title=\"From&#60;T%1&#62;\">From&#60;T%1&#62;</a>"
                    "<details class=\"toggle\" open>x &#39;a</details></li>")
                .arg(i);
        page += item;
        QString written =
            QString(item).replace("&#60;", "&lt;").replace("&#62;", "&gt;").replace("&#39;", "'");
        written.replace(" open>", " open=\"\">");
        QString kept = QString(item).replace(" open>", " open=\"\">");
        if (i == 200) {
            written.replace("x 'a", "x 'a typed 'q' &lt;b&gt;");
            kept.replace("x &#39;a", "x &#39;a typed 'q' &lt;b&gt;");
        }
        fresh += written;
        expected += kept;
    }
    page = "<ul>\n" + page + "\n</ul>\n";
    fresh = "<ul>\n" + fresh + "\n</ul>\n";
    expected = "<ul>\n" + expected + "\n</ul>\n";
    EXPECT_EQ(markup::KeepReferenceSpelling(page, fresh), expected);
}

} // namespace
