// The one step every page writer writes through: the charset a page is written in, the escapes
// of what it lacks, the clean-up of an engine text, and what it answers when it cannot write.
#include "platform/page_text_file.h"
#include "support/test_util.h"
#include "text/page_write.h"

#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

PageTextFile readPage(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = "page.htm") {
    const QString path = dir.path() + "/" + name;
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

// Guards: a stateful charset written one character at a time once the page holds a character it
// lacks: each Japanese character behind its own shift into JIS X 0208 and none back to ASCII, so a
// reader took every later tag as Japanese text ("<title>設定 (1)</title>" read "設定 (羽鹿titl…").
TEST(PageWrite, AStatefulCharsetIsWrittenAsOneStream) {
    QTemporaryDir dir;
    const QByteArray page =
        "<HTML>\n<HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
        "charset=ISO-2022-JP\">\n<TITLE>設定 (1)</TITLE>\n</HEAD>\n<BODY>\n"
        "<P>日本語のページです。</P>\n<P><A HREF=\"next.htm\">次へ</A></P>\n</BODY>\n</HTML>\n";
    QByteArray jis;
    ASSERT_TRUE(testutil::iconvBytes(page, "UTF-8", "ISO-2022-JP", &jis));
    const PageTextFile file = readPage(dir, jis);
    ASSERT_EQ(file.Text(), QString::fromUtf8(page));
    const QString typed = QString::fromUtf8("です。 é € 😀");
    const pagewrite::Written w = pagewrite::Write(
        file, QString(file.Text()).replace(QString::fromUtf8("です。"), typed), pagewrite::Source::Own);
    ASSERT_TRUE(w.ok());
    QByteArray read;
    ASSERT_TRUE(testutil::iconvBytes(w.bytes, "ISO-2022-JP", "UTF-8", &read))
        << w.bytes.toPercentEncoding("<>/ =\"").constData();
    EXPECT_EQ(read, QByteArray(page).replace("です。", "です。 &#233; &#8364; &#128512;"));
    // A text that ends in Japanese shifts back to ASCII at its end.
    const pagewrite::Written end =
        pagewrite::Write(file, file.Text() + QString::fromUtf8("終 é"), pagewrite::Source::Own);
    ASSERT_TRUE(end.ok());
    EXPECT_TRUE(end.bytes.endsWith("&#233;")) << end.bytes.right(20).toPercentEncoding().constData();
    const pagewrite::Written tail =
        pagewrite::Write(file, file.Text() + QString::fromUtf8("終"), pagewrite::Source::Own);
    EXPECT_TRUE(tail.bytes.endsWith("\x1b(B")) << tail.bytes.right(20).toPercentEncoding().constData();
}

// Guards: a page declaring its charset twice written in the one a browser does not read it by. A
// ".htm" file is read by its <meta> (the HTML parser passes over an XML declaration), a ".xhtml"
// one by its XML declaration: the <meta> moved to UTF-8 left the bytes in ISO-8859-2 under
// "charset=UTF-8", and every accented letter showed as U+FFFD.
TEST(PageWrite, TwoDeclarationsNameTheCharsetThePageIsWrittenIn) {
    const QByteArray page =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\" lang=\"pl\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\" />\r\n"
        "<title>Zażółć gęślą jaźń</title>\r\n</head>\r\n<body>\r\n<p>Łódź, Kraków, "
        "Gdańsk</p>\r\n</body>\r\n</html>\r\n";
    QByteArray latin2;
    ASSERT_TRUE(testutil::iconvBytes(page, "UTF-8", "ISO-8859-2", &latin2));
    const QByteArray xmlDecl = "encoding=\"ISO-8859-2\"", meta = "charset=ISO-8859-2\"";
    const struct {
        const char* name;
        const char* changed; // the declaration the author moved to UTF-8
    } cases[] = {
        {"page.htm", "meta"},  {"page.htm", "xml"}, {"page.xhtml", "meta"},
        {"page.xhtml", "xml"}, {"page.xht", "xml"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const PageTextFile file = readPage(dir, latin2, QString::fromLatin1(c.name));
        ASSERT_EQ(file.Text(), QString::fromUtf8(page)) << c.name;
        const bool xml = QByteArray(c.changed) == "xml";
        const QString text =
            QString(file.Text())
                .replace(xml ? QString::fromLatin1(xmlDecl) : QString::fromLatin1(meta),
                         xml ? QStringLiteral("encoding=\"UTF-8\"") : QStringLiteral("charset=UTF-8\""));
        const pagewrite::Written w = pagewrite::Write(file, text, pagewrite::Source::Own);
        ASSERT_TRUE(w.ok()) << c.name;
        EXPECT_EQ(w.encoding, "UTF-8") << c.name << " " << c.changed;
        EXPECT_EQ(w.bytes,
                  QByteArray(page).replace(xmlDecl, "encoding=\"UTF-8\"").replace(meta, "charset=UTF-8\""))
            << c.name << " " << c.changed;
        EXPECT_EQ(w.text, QString::fromUtf8(w.bytes)) << c.name;
    }

    // Two declarations the file came with that disagree: a ".htm" file is read by its <meta> and
    // written back as it came; a ".xhtml" one by its XML declaration.
    QByteArray disagreeing = QByteArray(latin2).replace(xmlDecl, "encoding=\"windows-1250\"");
    for (const char* name : {"page.htm", "page.xhtml"}) {
        QTemporaryDir dir;
        const PageTextFile file = readPage(dir, disagreeing, QString::fromLatin1(name));
        const bool asXml = QByteArray(name).endsWith("xhtml");
        EXPECT_EQ(file.encoding().toLower(), asXml ? "windows-1250" : "iso-8859-2") << name;
        const pagewrite::Written w = pagewrite::Write(file, file.Text(), pagewrite::Source::Own);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.bytes, disagreeing) << name;
    }
}

} // namespace
