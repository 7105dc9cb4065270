// The HTML Help contents reader over any file, and what it read written and read back alike.
#include "fuzz_input.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help_fuzz.h"

// Parses the input into one project, writes that out and parses the result into a second, fresh
// one. The input's own bytes are never compared: the first read's rows and text are the reference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    HelpProject read;
    helpfuzz::Start(read, QStringLiteral("p.hhp"));
    htmlhelp::ReadContentsLines(read, htmlhelp::DecodeLines(bytes));
    const QByteArray written = htmlhelp::ContentsFileText(read);

    HelpProject reread;
    helpfuzz::Start(reread, QStringLiteral("p.hhp"));
    htmlhelp::SitemapLoss loss;
    htmlhelp::ReadContentsLines(reread, htmlhelp::DecodeLines(written), &loss);
    helpfuzz::SameRows(helpfuzz::Rows(read.contents), helpfuzz::Rows(reread.contents), "contents");
    // Loss is collected on the second read only, so the input may lose something but the written
    // text may not.
    FUZZ_CHECK(!loss.any());
    FUZZ_CHECK(htmlhelp::ContentsFileText(reread) == written);
    return 0;
}
