// The printed-document outline reader over any file, in both kinds of project, with the round
// trip through its writer. Input: outline file \0 "j" for a JavaHelp project.
#include "fuzz_input.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/outline_file.h"
#include "help_fuzz.h"

namespace {
void Open(HelpProject& p, bool javaHelp, const QByteArray& bytes) {
    helpfuzz::Start(p, javaHelp ? QStringLiteral("p.hs") : QStringLiteral("p.hhp"));
    p.help_mode = javaHelp ? 1 : 0;
    p.doc_outline = helpfuzz::Folder() + QStringLiteral("/p.out");
    outline::ReadDocOutlineLines(p, htmlhelp::DecodeLines(bytes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const bool javaHelp = in.bytes(1) == "j";
    HelpProject read;
    Open(read, javaHelp, in.bytes(0));
    const QByteArray written = outline::OutlineFileText(read);

    HelpProject reread;
    Open(reread, javaHelp, written);
    helpfuzz::SameRows(helpfuzz::Rows(read.outline), helpfuzz::Rows(reread.outline), "outline");
    helpfuzz::SameRows(helpfuzz::Topics(read), helpfuzz::Topics(reread), "outline aliases");
    FUZZ_CHECK(outline::OutlineFileText(reread) == written);
    return 0;
}
