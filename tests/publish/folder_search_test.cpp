#include "document/displayed_text.h"
#include "platform/page_text_file.h"
#include "publish/folder_search.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using globalreplace::BytePrefilter;
using globalreplace::PagesMatching;

struct Page {
    const char* name;
    QByteArray bytes;
};

QByteArray utf16le(const QString& s) {
    QStringEncoder enc(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc(s));
}

QByteArray koi8(const QString& s) {
    QStringEncoder enc("KOI8-R");
    return enc(s);
}

// A page longer than the start read first: `at` characters of paragraphs, then `text`, then more.
QByteArray longPage(int at, const QByteArray& text) {
    QByteArray page = "<p>";
    while (page.size() < at)
        page += "lorem ipsum dolor ";
    page.truncate(at);
    page += text + "</p>";
    while (page.size() < 3 * at)
        page += "<p>lorem ipsum dolor</p>\n";
    return page;
}

// Pages in several encodings, with matches split by markup, written as references, in markup
// only, or lower-cased from a character outside ASCII.
const QList<Page>& fixture() {
    static const QList<Page> pages = {
        {"plain.htm", "<html><body><p>The cat sat.</p></body></html>"},
        {"split.htm", "<p>t<b>h</b>e end</p>"},
        {"comment.htm", "<p>t<!-- a > b -->he end</p>"},
        {"attribute.htm", "<p>t<span title=\"x > y\">h</span>e end</p>"},
        {"reference.htm", "<p>&#84;&#x68;e end</p>"},
        {"named.htm", "<p>AT&amp;T &ampthe</p>"},
        {"markup-only.htm", "<html><head><title>the</title><script>var the;</script></head>"
                            "<body><p class=\"the\">cat</p><!-- the --></body></html>"},
        {"word.htm", "<p>Theory and other words</p>"},
        {"windows-1252.htm", "<p>Caf\xE9 THE cr\xE8me</p>"},
        {"declared.htm", "<meta charset=\"koi8-r\"><p>" + koi8(QStringLiteral(u"Привет the мир")) + "</p>"},
        {"utf-16.htm", utf16le(QStringLiteral(u"<p>Grüße, the end</p>"))},
        {"kelvin.htm", QStringLiteral(u"<p>\u212Aelvin and \u0130stanbul</p>").toUtf8()},
        {"server.htm", "<p><?php echo 1 ?>the</p>"},
        {"spaces.htm", "<p>cat\n   sat&nbsp;down</p>"},
        {"pre.htm", "<xmp>&amp;the</xmp>"},
        {"none.htm", "<p>Nothing to see here.</p>"},
        // A word cut where the page's start ends: "the" of "there" is no whole word.
        {"cut.htm", longPage(16384 - 4, " there and ther&eacute;")},
        {"cut-short.htm", longPage(4096 - 4, " there and ther&eacute;")},
        // A NUL character: no page, whatever it shows.
        {"nul.htm", QByteArray("<p>the end\0</p>", 16)},
        {"long.htm", longPage(100, " THE end")},
    };
    return pages;
}

// What the search must answer for each page: its text decoded and read as the design view shows it.
bool reference(const QString& path, const QString& find, int flags) {
    PageTextFile f;
    if (!f.LoadFile(path)) return false;
    return displayedtext::Find(displayedtext::DisplayedText(f.Text()), find, flags) >= 0;
}

struct Search {
    const char* find;
    int flags;
    QStringList expected; // the pages found, in the fixture's order
};
void PrintTo(const Search& s, std::ostream* os) {
    *os << '"' << s.find << "\" flags " << s.flags;
}
class FolderSearchTest : public ::testing::TestWithParam<Search> {};

// Guards: a page the byte scan passed over although its displayed text holds the text, or one
// listed that the design view's search would not find.
TEST_P(FolderSearchTest, FindsWhatTheDesignViewFinds) {
    const Search& s = GetParam();
    QTemporaryDir dir;
    QStringList paths;
    for (const Page& p : fixture()) {
        QFile f(dir.filePath(p.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.bytes);
        paths << f.fileName();
    }
    const QString find = QString::fromUtf8(s.find);
    const QVector<bool> found = PagesMatching(paths, find, s.flags, {});
    ASSERT_EQ(found.size(), paths.size());
    QStringList names;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(found[i], reference(paths[i], find, s.flags)) << fixture()[i].name;
        if (found[i]) names << fixture()[i].name;
    }
    EXPECT_EQ(names, s.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderSearchTest,
    ::testing::Values(Search{"the",
                             0,
                             {"plain.htm", "split.htm", "comment.htm", "attribute.htm", "reference.htm",
                              "named.htm", "word.htm", "windows-1252.htm", "declared.htm", "utf-16.htm",
                              "server.htm", "pre.htm", "cut.htm", "cut-short.htm", "long.htm"}},
                      Search{"the",
                             2,
                             {"plain.htm", "split.htm", "comment.htm", "attribute.htm", "reference.htm",
                              "named.htm", "windows-1252.htm", "declared.htm", "utf-16.htm", "server.htm",
                              "pre.htm", "long.htm"}},
                      Search{"The", 4, {"plain.htm", "reference.htm", "word.htm"}},
                      Search{"café the", 0, {"windows-1252.htm"}}, Search{"привет", 0, {"declared.htm"}},
                      Search{"grüße", 0, {"utf-16.htm"}}, Search{"kelvin", 0, {"kelvin.htm"}},
                      Search{"kelvin", 4, {}}, Search{"sat down", 0, {"spaces.htm"}},
                      Search{"cat sat", 0, {"plain.htm", "spaces.htm"}}, Search{"at&t", 0, {"named.htm"}},
                      Search{"cat", 0, {"plain.htm", "markup-only.htm", "spaces.htm"}}));

// The scan rules out a page whose bytes cannot hold the text, and never one in an encoding it
// does not read.
TEST(BytePrefilterTest, RulesOutOnlyWhatItCanRead) {
    const BytePrefilter filter(QStringLiteral("needle"), false);
    ASSERT_TRUE(filter.active());
    const auto may = [&](const QByteArray& b) { return filter.mayMatch(b.constData(), b.size()); };
    EXPECT_FALSE(may("<p>Nothing here, only a need and a lee.</p>"));
    EXPECT_TRUE(may("<p>NEE<i>dle</i></p>"));
    EXPECT_TRUE(may("<p>nee&#100;le</p>"));
    EXPECT_TRUE(may(utf16le(QStringLiteral("<p>nothing</p>"))));
    EXPECT_TRUE(may("<meta charset=\"shift_jis\"><p>nothing</p>"));
    // A text with no ASCII part is looked for in the decoded text alone.
    EXPECT_FALSE(BytePrefilter(QStringLiteral(u"ßü"), false).active());
}

// Guards: a stopped run answering pages it never looked at.
TEST(FolderSearchRunTest, StoppedRunListsOnlyRealMatches) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 200; ++i) {
        QFile f(dir.filePath(QStringLiteral("p%1.htm").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(i % 2 ? "<p>the needle</p>" : "<p>hay</p>");
        paths << f.fileName();
    }
    const QVector<bool> found = PagesMatching(paths, QStringLiteral("needle"), 0, [](int) { return false; });
    ASSERT_EQ(found.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(!found[i] || i % 2 == 1) << i;
    const QVector<bool> all = PagesMatching(paths, QStringLiteral("needle"), 0, [](int) { return true; });
    EXPECT_EQ(all.count(true), 100);
}

} // namespace
