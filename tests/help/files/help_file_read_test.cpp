// The limits every help file reader keeps before it looks at a file's text.
#include "help/files/help_file_read.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(HelpFileRead, TakesTextAndRefusesWhatNoReaderShouldParse) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    testutil::writeFile(d + "toc.hhc", "<UL>\r\n</UL>\r\n");
    testutil::writeFile(d + "wide.hhc", QByteArray("\xFF\xFE<\0U\0L\0>\0", 10));
    testutil::writeFile(d + "picture.hhc", QByteArray("GIF89a\0\0\x01", 9));
    // A UTF-32 mark before bytes that are no UTF-32: the NULs are not excused by it.
    testutil::writeFile(d + "marked.hhp", QByteArray("\0\0\xFE\xFF[OPTIONS]\r\n", 15));
    QFile big(d + "big.hhk");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(helpfiles::kMaxHelpFileBytes + 1)); // sparse: costs no disk
    big.close();
    QDir(d).mkdir("folder.hhc");
    ASSERT_TRUE(QFile::link("loop.hhc", d + "loop.hhc"));

    struct Case {
        const char* file;
        QString reason;
    };
    const Case cases[] = {
        {"toc.hhc", ""},
        {"wide.hhc", ""},
        {"picture.hhc", "it holds binary data"},
        {"marked.hhp", "it holds binary data"},
        {"big.hhk", "it is larger than 64 MiB"},
        {"missing.hhc", "File not found"},
        {"folder.hhc", "it is not a file"},
        {"loop.hhc", "it is a symbolic link that leads round in a circle"},
    };
    for (const Case& c : cases) {
        const auto r = helpfiles::ReadHelpFile(d + c.file);
        EXPECT_EQ(r.reason, c.reason) << c.file;
        EXPECT_EQ(r.ok(), c.reason.isEmpty()) << c.file;
        if (!r.ok()) {
            EXPECT_TRUE(r.bytes.isEmpty()) << c.file;
        }
    }
    EXPECT_EQ(helpfiles::ReadHelpFile(d + "toc.hhc").bytes, QByteArray("<UL>\r\n</UL>\r\n"));
    EXPECT_TRUE(helpfiles::HelpFileExists(d + "loop.hhc")); // a reader says why it is not read
    EXPECT_FALSE(helpfiles::HelpFileExists(d + "missing.hhc"));
    EXPECT_EQ(helpfiles::ReadFailureMessage("Index", "/p/a.hhk", "it holds binary data"),
              "Unable to read Index file /p/a.hhk: it holds binary data.");
}
