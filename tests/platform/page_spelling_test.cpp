// The page's own spelling kept in text written anew: its references, tags and lines.
#include "platform/page_spelling.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace designtext;

namespace {

// A tag written anew keeps the page's spelling of it: only the values that changed are written
// anew, in the page's quoting; new attributes follow its letter case and quoting.
TEST(PageSpelling, KeepTagSpelling) {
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

// A stretch written anew keeps the page's spelling where both say the same; a reference for a
// character that can be markup is not that character written bare.
TEST(PageSpelling, KeepPageSpelling) {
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
TEST(PageSpelling, KeepPageSpellingSaysWhatTheFreshTextSays) {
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

// A reference read without building its text: what it stands for, where it ends, and how far the
// reading looked. Reference spelling passes over a reference both texts write alike as far as
// that; a reach that fell short of the ";" looked for or of a longer name tried would let two
// texts that read differently pass as alike.
TEST(PageSpelling, ReferenceReadWithoutBuildingText) {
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
