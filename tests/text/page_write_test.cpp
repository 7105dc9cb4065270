// The one step every page writer writes through: the charset a page is written in, the escapes
// of what it lacks, the clean-up of an engine text, and what it answers when it cannot write.
#include "platform/page_text_file.h"
#include "support/test_util.h"
#include "text/page_write.h"

#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

PageTextFile readPage(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.path() + "/page.htm";
    testutil::writeFile(path, bytes);
    PageTextFile f;
    EXPECT_TRUE(f.LoadFile(path));
    return f;
}

// Guards: writers other than the page's own save writing without the per-part escapes (a "€" in
// a script's string of an ISO-8859-1 page written "&#8364;", which the script shows as it
// stands), in a charset the page never declared, or over characters nothing can stand for.
TEST(PageWrite, EveryWriterGetsThePagesCharsetRules) {
    QTemporaryDir dir;
    const QByteArray latin1 = "<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">\r\n"
                              "<script>var s = \"caf\xe9\";</script>\r\n<p>caf\xe9</p>\r\n";
    const PageTextFile file = readPage(dir, latin1);
    QString text = file.Text();
    text.replace(QString::fromUtf8("café\";"), QString::fromUtf8("café €\";"));
    text.replace(QString::fromUtf8("café</p>"), QString::fromUtf8("café €</p>"));
    pagewrite::Written w = pagewrite::Write(file, text, pagewrite::Source::Own);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.encoding, "ISO-8859-1");
    EXPECT_EQ(w.text, text);
    EXPECT_EQ(w.bytes, QByteArray(latin1)
                           .replace("caf\xe9\";", "caf\xe9 \\u20AC\";")
                           .replace("caf\xe9</p>", "caf\xe9 &#8364;</p>"));

    // Where nothing can stand for a character: said, no bytes.
    w = pagewrite::Write(file, QString(text).replace("<p>", QString::fromUtf8("<!-- € --><p>")),
                         pagewrite::Source::Own);
    EXPECT_EQ(w.outcome, pagewrite::Written::Outcome::NeedsUtf8);
    EXPECT_TRUE(w.bytes.isEmpty());
    ASSERT_EQ(w.unwritable.size(), 1);
    EXPECT_EQ(pagewrite::Refusal(w),
              QString::fromUtf8("its character set, ISO-8859-1, cannot hold characters where no "
                                "character reference or escape can take their place: \"€\" "
                                "(U+20AC) in a comment"));

    // A charset named where a browser does not look is no declaration: an undeclared KOI8-R page
    // stays in what it was read in.
    const QString russian =
        QString::fromUtf8("<html><head><title>Привет</title></head><body><p>Привет</p></body></html>\n");
    const PageTextFile koi8 = [&] {
        PageTextFile f;
        f.setEncodingName("KOI8-R");
        return f;
    }();
    w = pagewrite::Write(koi8, QString(russian).replace("<p>", "<p>charset=utf-8 "), pagewrite::Source::Own);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.encoding, "KOI8-R");

    // A declaration that cannot be written.
    w = pagewrite::Write(file, QString(text).replace("iso-8859-1", "koi8-x"), pagewrite::Source::Own);
    EXPECT_EQ(w.outcome, pagewrite::Written::Outcome::UnknownCharset);
    EXPECT_EQ(w.declared, "koi8-x");
}

// Guards: an engine text written by a writer other than the page's save (Replace All through the
// design view) without the clean-up: references spelled as the engine spells them.
TEST(PageWrite, AnEngineTextIsCleanedUpAndSpelledAsTheFileWas) {
    QTemporaryDir dir;
    const QByteArray page =
        "<html><head><title>t</title></head><body><p>caf&eacute; &amp; cat</p></body></html>\n";
    const PageTextFile file = readPage(dir, page);
    const QString engine =
        QString::fromUtf8("<html><head><title>t</title></head><body><p>café &amp; dog</p></body></html>\n");
    const pagewrite::Written w =
        pagewrite::Write(file, engine, pagewrite::Source::Engine, dir.path() + "/page.htm");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.bytes, QByteArray(page).replace("cat", "dog"));
}

// Guards: a writer's page written in place without the safe write, or reported written when not.
TEST(PageWrite, SaveWritesTheBytesOrSaysWhy) {
    QTemporaryDir dir;
    PageTextFile file = readPage(dir, "<meta charset=windows-1251><p>\xcf\xf0\xe8</p>");
    const QString path = dir.path() + "/page.htm";
    EXPECT_EQ(pagewrite::Save(file, path, QString(file.Text()).replace("<p>", QString::fromUtf8("<p>ё→"))),
              "");
    EXPECT_EQ(testutil::readFile(path),
              QByteArray("<meta charset=windows-1251><p>\xb8&#8594;\xcf\xf0\xe8</p>"));
    EXPECT_EQ(pagewrite::Save(file, dir.path() + "/missing/page.htm", file.Text()), "Path not found");
}

} // namespace
