// Page files read as text and written back in their own encoding and line endings.
#include "platform/page_text_file.h"
#include "support/test_util.h"
#include "text/page_write.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

struct RoundTrip {
    const char* name;
    QByteArray bytes;
    const char* encoding;
    QByteArray text; // UTF-8 of the expected text
};

// Guards: a page read and written back unchanged coming out with different bytes
// (encoding guessed wrong, mark dropped, line breaks rewritten, bytes lost).
TEST(PageTextFile, UnchangedTextWritesBackTheSameBytes) {
    const RoundTrip cases[] = {
        {"utf-8 without mark", "<p>caf\xc3\xa9 \xe2\x82\xac</p>\n", "UTF-8", "<p>café €</p>\n"},
        {"utf-8 with mark and CRLF", "\xef\xbb\xbf<p>\xc3\xa9</p>\r\n<p>x</p>\r\n", "UTF-8",
         "<p>é</p>\r\n<p>x</p>\r\n"},
        {"windows-1252 by bytes", "<p>caf\xe9 \x80 \x96</p>\n", "windows-1252", "<p>café € –</p>\n"},
        {"declared latin-1 is no UTF-8", "<meta charset=\"iso-8859-1\"><p>\xc3\xa9</p>", "ISO-8859-1",
         "<meta charset=\"iso-8859-1\"><p>Ã©</p>"},
        {"declared latin-1 holding 1252 bytes", "<meta charset=\"iso-8859-1\"><p>\x93\xe9\x94</p>",
         "windows-1252", "<meta charset=\"iso-8859-1\"><p>“é”</p>"},
        {"declared us-ascii", "<meta charset=\"US-ASCII\"><p>User&#X2019;s</p>", "US-ASCII",
         "<meta charset=\"US-ASCII\"><p>User&#X2019;s</p>"},
        {"declared us-ascii holding other bytes", "<meta charset=\"US-ASCII\"><p>caf\xe9</p>", "windows-1252",
         "<meta charset=\"US-ASCII\"><p>café</p>"},
        {"declared utf-8 but invalid", "<meta charset=utf-8><p>caf\xe9</p>", "windows-1252",
         "<meta charset=utf-8><p>café</p>"},
        {"unassigned 1252 bytes",
         "a\x81\x8d\x8f\x90\x9d"
         "b",
         "windows-1252",
         "a\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"
         "b"},
        {"iso-8859-2 declared",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\"><p>\xb1\xe6</p>",
         "iso-8859-2",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\"><p>ąć</p>"},
        {"utf-16le with mark", QByteArray("\xff\xfe<\0p\0>\0\xe9\0\r\0\n\0", 14), "UTF-16LE", "<p>é\r\n"},
        {"utf-16be with mark", QByteArray("\xfe\xff\0<\0p\0>\x20\xac", 10), "UTF-16BE", "<p>€"},
        // Guards: the file written in ISO-8859-1 without its mark, as though the author had changed
        // the declaration: read as bytes, a UTF-16 file's declaration was never found, so the one
        // the text holds counted as new.
        {"utf-16be with mark under an xml declaration naming another charset",
         QByteArray("\xfe\xff\000<\000?\000x\000m\000l\000 \000e\000n\000c\000o\000"
                    "d\000i\000n\000g\000=\000'\000l\000a\000t\000i\000n\0001\000"
                    "'\000?\000>\000<\000p\000> \xac",
                    60),
         "UTF-16BE", "<?xml encoding='latin1'?><p>€"},
        // Guards: read as UTF-16LE, the ICU name's meaning, the page showed as CJK characters: no
        // browser knows the label, so the page is read as one that declares nothing.
        {"a label browsers do not know", "<meta charset=\"windows-1200\"><p>Caf\xc3\xa9s</p>\n", "UTF-8",
         "<meta charset=\"windows-1200\"><p>Caf\xc3\xa9s</p>\n"},
        {"the same in windows-1252 bytes", "<meta charset=\"windows-1200\"><p>Caf\xe9s</p>\n", "windows-1252",
         "<meta charset=\"windows-1200\"><p>Caf\xc3\xa9s</p>\n"},
        {"mixed line endings", "a\r\nb\nc\rd", "UTF-8", "a\r\nb\nc\rd"},
        {"empty file", "", "UTF-8", ""},
        // A mark alone or a second mark was dropped; an odd last byte of a UTF-16 file was lost.
        // (A UTF-32 value beyond Unicode holds NUL bytes: such a file is refused as binary.)
        {"utf-8 mark alone", "\xef\xbb\xbf", "UTF-8", ""},
        {"utf-8 with the mark twice", "\xef\xbb\xbf\xef\xbb\xbfx", "UTF-8", "\xef\xbb\xbfx"},
        {"utf-16le mark and an odd byte", QByteArray("\xff\xfe\x01", 3), "windows-1252",
         "\xc3\xbf\xc3\xbe\x01"},
    };
    QTemporaryDir dir;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/page.htm";
        testutil::writeFile(path, c.bytes);
        PageTextFile f;
        ASSERT_TRUE(f.LoadFile(path));
        EXPECT_EQ(f.encoding(), c.encoding);
        // Decoded keeping a leading mark, which QString::fromUtf8 would drop.
        EXPECT_EQ(f.Text(), QString(QStringDecoder(QStringConverter::Utf8,
                                                   QStringConverter::Flag::ConvertInitialBom)(c.text)));
        ASSERT_EQ(pagewrite::Save(f, dir.path() + "/copy.htm", f.Text()), "");
        EXPECT_EQ(testutil::readFile(dir.path() + "/copy.htm"), c.bytes);
    }
}

// Guards: edited text written with the wrong line endings, or characters the encoding
// lacks lost.
TEST(PageTextFile, EditedTextKeepsTheFilesForm) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.htm";
    testutil::writeFile(path, "<p>caf\xe9</p>\r\n<p>x</p>\r\n");
    PageTextFile f;
    ASSERT_TRUE(f.LoadFile(path));
    EXPECT_EQ(f.lineEnding(), PageTextFile::LineEnding::CRLF);
    f.setText(QString::fromUtf8("<p>café α 😀</p>\n<p>y</p>\n"));
    ASSERT_EQ(pagewrite::Save(f, path, f.Text()), "");
    EXPECT_EQ(testutil::readFile(path), QByteArray("<p>caf\xe9 &#945; &#128512;</p>\r\n<p>y</p>\r\n"));

    testutil::writeFile(path, "<meta charset=\"iso-8859-2\">\n<p>a</p>\n");
    ASSERT_TRUE(f.LoadFile(path));
    f.setText(QString::fromUtf8("<meta charset=\"iso-8859-2\">\r\n<p>ą € ß</p>\r\n"));
    ASSERT_EQ(pagewrite::Save(f, path, f.Text()), "");
    EXPECT_EQ(testutil::readFile(path),
              QByteArray("<meta charset=\"iso-8859-2\">\n<p>\xb1 &#8364; \xdf</p>\n"));
}

// Guards: a page declared ISO-8859-1 or US-ASCII written in Windows-1252 ("€" as 0x80, a control
// code in ISO-8859-1; "ü" as a byte in a US-ASCII page), the declaration left claiming otherwise.
TEST(PageTextFile, DeclaredCharsetIsWrittenWithReferencesForTheRest) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* typed; // UTF-8, put after "<p>"
        QByteArray expected;
    } cases[] = {
        {"us-ascii",
         "<meta http-equiv=Content-Type content=\"text/html; charset=US-ASCII\">\r\n<p>User&#X2019;s</p>\r\n",
         " Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"
         "5 \xf0\x9f\x98\x80",
         "<meta http-equiv=Content-Type content=\"text/html; charset=US-ASCII\">\r\n<p> Gr&#252;&#223;e "
         "&#8364;5 "
         "&#128512;User&#X2019;s</p>\r\n"},
        {"iso-8859-1", "<meta charset=iso-8859-1>\n<p>caf\xe9</p>\n", " \xc3\xbc \xe2\x82\xac \xe2\x80\x99",
         "<meta charset=iso-8859-1>\n<p> \xfc &#8364; &#8217;caf\xe9</p>\n"},
        {"latin1 by another name", "<meta charset=latin1><p>a</p>", " \xc2\xa0\xc3\xbf\xc5\x93",
         "<meta charset=latin1><p> \xa0\xff&#339;a</p>"},
        {"windows-1252 keeps its bytes", "<meta charset=windows-1252><p>a</p>", " \xe2\x82\xac\xc5\x93",
         "<meta charset=windows-1252><p> \x80\x9c"
         "a</p>"},
    };
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.htm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeFile(path, c.bytes);
        PageTextFile f;
        ASSERT_TRUE(f.LoadFile(path));
        QString text = f.Text();
        text.insert(text.indexOf("<p>") + 3, QString::fromUtf8(c.typed));
        f.setText(text);
        ASSERT_EQ(pagewrite::Save(f, path, f.Text()), "");
        EXPECT_EQ(testutil::readFile(path), c.expected);
        // A new file declaring the charset is written the same way.
        PageTextFile fresh;
        fresh.setText(text);
        ASSERT_EQ(pagewrite::Save(fresh, dir.path() + "/new.htm", fresh.Text()), "");
        EXPECT_EQ(testutil::readFile(dir.path() + "/new.htm"), c.expected);
    }
}

QByteArray encoded(const char* charset, const QString& text) {
    QStringEncoder e(charset, QStringConverter::Flag::Stateless);
    return e(text);
}

// Guards: a page whose declaration names another charset now written in the old one under the
// new name, so that every letter beyond ASCII read as garbage again; a declaration naming a
// charset that cannot be written taken as if it named the old one.
TEST(PageTextFile, AChangedDeclarationIsWrittenInTheCharsetItNames) {
    const QString page =
        QString::fromUtf8("<meta charset=\"%1\">\n<p>\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9</p>\n");
    const QString koi8 = page.arg("koi8-r");
    // "é", which neither KOI8-R nor windows-1251 has, is written as a reference there.
    const auto asReference = [](QString text) { return text.replace(QChar(0xE9), QStringLiteral("&#233;")); };
    QByteArray utf16(encoded("UTF-16LE", page.arg("utf-16")));
    utf16.prepend("\xff\xfe");
    const struct {
        const char* name;
        QByteArray bytes;    // the file as read
        QString from, to;    // what changes in its text
        QByteArray expected; // empty: nothing is written
    } cases[] = {
        {"to utf-8", encoded("KOI8-R", asReference(koi8)), "koi8-r", "UTF-8",
         asReference(page.arg("UTF-8")).toUtf8()},
        {"back", page.arg("utf-8").toUtf8(), "utf-8", "koi8-r", encoded("KOI8-R", asReference(koi8))},
        {"http-equiv form",
         encoded("windows-1251", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                 "charset=windows-1251\"><p>\u0416</p>"),
         "windows-1251", "iso-8859-5",
         encoded("ISO-8859-5", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-5\">"
                               "<p>\u0416</p>")},
        {"another name of the same charset", "<meta charset=iso-8859-1><p>\x93\xe9\x94</p>", "iso-8859-1",
         "latin1", "<meta charset=latin1><p>\x93\xe9\x94</p>"},
        {"a UTF-8 mark goes", "\xef\xbb\xbf" + page.arg("utf-8").toUtf8(), "utf-8", "windows-1251",
         encoded("windows-1251", asReference(page.arg("windows-1251")))},
        {"a UTF-16 page", utf16, "utf-16", "utf-8", "\xef\xbb\xbf" + page.arg("utf-8").toUtf8()},
        {"declaration removed", encoded("KOI8-R", asReference(koi8)), "<meta charset=\"koi8-r\">\n", "",
         asReference(page.arg("")).mid(QStringLiteral("<meta charset=\"\">\n").size()).toUtf8()},
        {"unknown charset", encoded("KOI8-R", asReference(koi8)), "koi8-r", "koi8-x", {}},
        {"charset that changes ASCII", encoded("KOI8-R", asReference(koi8)), "koi8-r", "utf-7", {}},
    };
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.htm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeFile(path, c.bytes);
        PageTextFile f;
        ASSERT_TRUE(f.LoadFile(path));
        QString text = f.Text();
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        f.setText(text);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(f.writingEncoding(), "");
            const QString refused = pagewrite::Save(f, path, f.Text());
            EXPECT_TRUE(refused.contains("\"" + c.to + "\"")) << refused.toStdString();
            EXPECT_EQ(testutil::readFile(path), c.bytes);
            continue;
        }
        ASSERT_EQ(pagewrite::Save(f, path, f.Text()), "");
        EXPECT_EQ(testutil::readFile(path), c.expected);
        // Read again, it is the text that was written.
        PageTextFile again;
        ASSERT_TRUE(again.LoadFile(path));
        EXPECT_EQ(asReference(again.Text()), asReference(text));
    }
}

// Guards: a page written by another part of the program (read, then write with the
// encoding and line endings of the page it came from) losing that form.
TEST(PageTextFile, WritingLikeAnotherFile) {
    QTemporaryDir dir;
    const QString original = dir.path() + "/page.htm";
    testutil::writeFile(original, "\xef\xbb\xbf<p>a</p>\r\n");
    PageTextFile in;
    ASSERT_TRUE(in.read(original));
    EXPECT_EQ(in.text(), "<p>a</p>\r\n");
    PageTextFile out;
    out.setEncodingName("windows-1252");
    out.setLineEndingsLike(dir.path() + "/missing.htm"); // nothing to copy: text as given
    ASSERT_EQ(pagewrite::Save(out, dir.path() + "/a.htm", QString::fromUtf8("<p>é</p>\n")), "");
    EXPECT_EQ(testutil::readFile(dir.path() + "/a.htm"), QByteArray("<p>\xe9</p>\n"));
    PageTextFile like;
    like.setEncodingName(in.encodingName());
    like.setLineEndingsLike(original);
    ASSERT_EQ(pagewrite::Save(like, dir.path() + "/b.htm", QString::fromUtf8("<p>é</p>\n<p>b</p>\n")), "");
    EXPECT_EQ(testutil::readFile(dir.path() + "/b.htm"),
              QByteArray("\xef\xbb\xbf<p>\xc3\xa9</p>\r\n<p>b</p>\r\n"));
}

// Guards: a new file ignoring the charset its text declares.
TEST(PageTextFile, NewFileTakesTheDeclaredCharset) {
    QTemporaryDir dir;
    PageTextFile f;
    f.setText(QString::fromUtf8("<meta charset=\"windows-1252\"><p>é</p>"));
    ASSERT_EQ(pagewrite::Save(f, dir.path() + "/a.htm", f.Text()), "");
    EXPECT_EQ(testutil::readFile(dir.path() + "/a.htm"),
              QByteArray("<meta charset=\"windows-1252\"><p>\xe9</p>"));
    PageTextFile g;
    g.setText(QString::fromUtf8("<p>é</p>"));
    ASSERT_EQ(pagewrite::Save(g, dir.path() + "/b.htm", g.Text()), "");
    EXPECT_EQ(testutil::readFile(dir.path() + "/b.htm"), QByteArray("<p>\xc3\xa9</p>"));
}

// Guards: failures reported as success.
TEST(PageTextFile, FailuresAreReported) {
    QTemporaryDir dir;
    PageTextFile f;
    EXPECT_FALSE(f.LoadFile(dir.path() + "/missing.htm"));
    EXPECT_EQ(f.error(), PageTextFile::Error::FileNotFound);
    EXPECT_EQ(f.errorString(), "File not found");
    EXPECT_FALSE(f.LoadFile(dir.path() + "/no/dir/missing.htm"));
    EXPECT_EQ(f.error(), PageTextFile::Error::PathNotFound);
    EXPECT_FALSE(f.LoadFile(dir.path()));
    EXPECT_EQ(f.error(), PageTextFile::Error::AccessDenied);

    f.setText("new");
    EXPECT_NE(pagewrite::Save(f, dir.path() + "/no/dir/page.htm", f.Text()), "");
    EXPECT_EQ(f.error(), PageTextFile::Error::PathNotFound);
    EXPECT_NE(pagewrite::Save(f, dir.path(), f.Text()), "");
    EXPECT_EQ(f.error(), PageTextFile::Error::AccessDenied);
}

// Guards: a refused write spoiling the old file, or saying the wrong reason: a page the rights
// keep from being written, and a folder that takes no new files (the safe write needs one).
TEST(PageTextFile, WriteRefusedLeavesTheOldFile) {
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    QDir().mkdir(locked);
    testutil::writeFile(locked + "/page.htm", "old");
    testutil::writeFile(dir.path() + "/read-only.htm", "old");
    QFile::setPermissions(dir.path() + "/read-only.htm", QFileDevice::ReadOwner);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const std::pair<QString, PageTextFile::Error> cases[] = {
        {dir.path() + "/read-only.htm", PageTextFile::Error::AccessDenied},
        {locked + "/page.htm", PageTextFile::Error::FolderNotWritable},
    };
    for (const auto& [path, error] : cases) {
        PageTextFile f;
        f.setText("new");
        EXPECT_NE(pagewrite::Save(f, path, f.Text()), "") << path.toStdString();
        EXPECT_EQ(f.error(), error) << path.toStdString();
        EXPECT_EQ(testutil::readFile(path), QByteArray("old"));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
