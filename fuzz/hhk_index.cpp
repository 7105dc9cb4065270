// The HTML Help index reader over any file, and what it read written and read back alike, the
// keys it files with the topics included.
#include "fuzz_input.h"
#include "help/files/htmlhelp_index.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help_fuzz.h"

namespace {
// Gives a project three topics, titled by file name ("sub/c.htm"), for the index reader to file
// keys with. The target calls it on both projects before reading, so that their topic keys start
// alike and can be compared.
void Topics(HelpProject& p) {
    QVector<TopicRow> rows;
    for (const char* page : {"a.htm", "b.htm", "sub/c.htm"}) {
        TopicRow row;
        row.title = QString::fromLatin1(page);
        row.fullPath = helpfuzz::Folder() + u'/' + QString::fromLatin1(page);
        rows << row;
    }
    p.topics.setRows(rows);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    HelpProject read;
    helpfuzz::Start(read, QStringLiteral("p.hhp"));
    Topics(read);
    // A non-empty answer ends the run quietly here, while the same answer for the written text
    // below fails it.
    if (!htmlhelp::ReadIndexLines(read, htmlhelp::DecodeLines(bytes)).isEmpty()) return 0;
    const QByteArray written = htmlhelp::IndexFileText(read);

    HelpProject reread;
    helpfuzz::Start(reread, QStringLiteral("p.hhp"));
    Topics(reread);
    htmlhelp::SitemapLoss loss;
    FUZZ_CHECK(htmlhelp::ReadIndexLines(reread, htmlhelp::DecodeLines(written), &loss).isEmpty());
    helpfuzz::SameRows(helpfuzz::Rows(read.index), helpfuzz::Rows(reread.index), "index");
    // Index rows alone would not show a key filed with the wrong topic.
    helpfuzz::SameRows(helpfuzz::Topics(read), helpfuzz::Topics(reread), "topic keys");
    FUZZ_CHECK(!loss.any());
    // Byte equality also catches differences the row texts leave out.
    FUZZ_CHECK(htmlhelp::IndexFileText(reread) == written);
    return 0;
}
