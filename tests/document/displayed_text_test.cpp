// The displayed text read from a page's own text against the design view itself (the real web
// engine, offscreen): the folder-wide Find All answers from the former and must find what the
// latter finds.
#include "document/displayed_text.h"
#include "platform/dhtml_dom.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "support/test_support.h"
#include "support/web_script.h"

#include <QSignalSpy>
#include <memory>

namespace {

class DisplayedTextTest : public ::testing::Test {
  protected:
    void SetUp() override { edit = testutil::offscreenDesignView(); }
    void put(const QString& html) {
        QSignalSpy spy(edit.get(), &DHTMLEdit::DocumentComplete);
        edit->setDocumentHTML(html);
        ASSERT_TRUE(testutil::waitFor([&] { return spy.count() > 0 && !edit->Busy(); }, 60000));
    }
    // The body's text as a text range reads it: breaks as "\r\n", objects as nothing.
    static QString asRangeText(const QString& displayed) {
        QString t = displayed;
        t.replace(u'\n', QLatin1String("\r\n"));
        t.remove(QChar(0xFFFC));
        return t;
    }
    // Matches the design view's own search finds one after the other from the start.
    int designCount(const QString& find, int flags) {
        TextRange r = edit->DOM().body().createTextRange();
        r.collapse(true);
        int count = 0;
        while (count < 1000 && r.findText(find, 9999999, flags)) {
            ++count;
            r.collapse(false);
        }
        return count;
    }
    std::unique_ptr<DHTMLEdit> edit;
};

// Read with the page's offsets, the same text, each character placed at the page's own character
// in order.
void expectPlaced(const QString& page, const QString& displayed) {
    QList<qsizetype> at;
    EXPECT_EQ(displayedtext::DisplayedText(page, &at), displayed);
    ASSERT_EQ(at.size(), displayed.size());
    qsizetype last = -1;
    for (qsizetype k = 0; k < at.size(); ++k) {
        if (at[k] < 0) continue;
        EXPECT_GT(at[k], last);
        EXPECT_EQ(page[at[k]], displayed[k]);
        last = at[k];
    }
}

// Guards: a page listed whose match the design view does not find, or one left out whose match
// it does: references, entities, pre, scripts and styles holding the word, the word split by
// inline tags, objects, hidden fields, non-ASCII letter case, whole words.
TEST_F(DisplayedTextTest, SearchFindsWhatTheDesignViewFinds) {
    const struct {
        const char* page;
        const char* find;
        int flags;
    } cases[] = {
        {"<p>caf&eacute; and Caf&#233; and CAF&#xC9; and cafe&#769;</p>", "café", 0},
        {"<p>caf&eacute; and Caf&#233; and CAF&#xC9;</p>", "Café", 4},
        {"<p>a&nbsp;b a b a&#160;b</p>", "a b", 0},
        {"<p>&copy 2024 &notit; &amp;amp &lt;b&gt; &#x80; &#0; &#;</p>", "© 2024", 0},
        {"<p>&copy 2024 &notit; &amp;amp &lt;b&gt; &#x80; &#0;</p>", "¬it;", 0},
        {"<p>&copy 2024 &notit; &amp;amp &lt;b&gt; &#x80; &#0;</p>", "&amp <b>", 0},
        {"<pre>\nword  word\n\n  word</pre><p>word\n  word</p>", "word  word", 0},
        {"<pre>\nword  word\n\n  word</pre><p>word\n  word</p>", "word word", 0},
        {"<pre>\n\nline</pre><listing>\nx</listing>", "line", 0},
        {"<script>var word = 1;</script><style>p.word{}</style><p>no</p><template><p>word</p></template>",
         "word", 0},
        {"<p>w<b>or</b>d and w<i>o</i><span>rd</span></p>", "word", 2},
        {"<p>sword words word_ word2 word</p>", "word", 2},
        {"<p>ΟΔΟΣ οδος Straße STRASSE İstanbul</p>", "οδος", 0},
        {"<p>ΟΔΟΣ οδος Straße STRASSE</p>", "ΟΔΟΣ", 4},
        {"<p>ΟΔΟΣ οδος Straße STRASSE</p>", "straße", 0},
        {"<p>x<img alt=word src=a.png>word<input type=hidden value=word><input value=word>"
         "<textarea>word</textarea><select><option>word</select><button>word</button></p>",
         "word", 0},
        {"<p title=word>a<!-- word -->b<br>word<br></p><div><p>word</p></div><hr><p> word </p>", "word", 0},
        {"<table><tr><td>one</td><td>word</td></tr><tr><td>word two</td></table>", "one word", 0},
        {"<ul><li>first word<li>word again</ul><dl><dt>word<dd>word</dl>", "word", 0},
        {"<p>text</p><map name=m><area href=a.htm alt=word><a href=b>word</a></map><noscript>word</noscript>",
         "word", 0},
        {"<p>A<?php echo 'word'; ?>B</p><p>word <% x %></p>", "word", 0},
        {"<object data=x><p>word</p></object><svg><text>word</text></svg><p>word</p>", "word", 0},
        {"<p>one\n  two</p>\n\n<p>\n three </p>four<div>five</div>", "two three", 0},
    };
    for (const auto& c : cases) {
        const QString page = QString::fromUtf8("<html><head><title>word</title></head><body>") +
                             QString::fromUtf8(c.page) + QLatin1String("</body></html>");
        SCOPED_TRACE(page.toStdString());
        put(page);
        const QString displayed = displayedtext::DisplayedText(page);
        EXPECT_EQ(asRangeText(displayed), edit->DOM().body().createTextRange().text());
        expectPlaced(page, displayed);
        const QString find = QString::fromUtf8(c.find);
        EXPECT_EQ(displayedtext::Count(displayed, find, c.flags), designCount(find, c.flags)) << c.find;
    }
}

// Real pages nobody here wrote: the whole displayed text is the design view's.
TEST_F(DisplayedTextTest, RealPagesReadAsTheDesignViewShowsThem) {
    for (const char* name : {"libxslt_news.html", "valgrind_dist_news.html", "cp1252.htm", "comments.htm",
                             "tables.htm", "crlf.htm", "shop.php"}) {
        SCOPED_TRACE(name);
        PageTextFile f;
        ASSERT_TRUE(f.LoadFile(testutil::fixture(QStringLiteral("pages/") + name)));
        put(f.Text());
        const QString displayed = displayedtext::DisplayedText(f.Text());
        EXPECT_EQ(asRangeText(displayed), edit->DOM().body().createTextRange().text());
        expectPlaced(f.Text(), displayed);
        for (const char* find : {"the", "The", "and", "release"})
            EXPECT_EQ(displayedtext::Count(displayed, find, 2), designCount(find, 2)) << find;
    }
}

} // namespace
