// The HTML Help project reader over any project file, with the round trip through the project
// file's writer: the topics of [FILES], their map IDs and the windows come back alike.
#include "fuzz_input.h"
#include "help/files/code_page_text.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/project_folder.h"
#include "help_fuzz.h"

namespace {
bool Open(HelpProject& p, const QByteArray& bytes, htmlhelp::HhpText* hhp) {
    helpfuzz::Start(p, QStringLiteral("p.hhp"));
    helpfuzz::Put(QStringLiteral("p.hhp"), bytes);
    QString message;
    if (!htmlhelp::ReadHhp(p.proj, hhp, &message)) return false;
    // The files it names may be missing or refused: what was read is compared all the same.
    QStringList messages;
    return ReadHtmlHelpProject(p, &messages);
}
QStringList Rows(const HelpProject& p) {
    return helpfuzz::Topics(p) << p.ListPresents.join(u'\n') << p.project_def_topic;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HelpProject read;
    htmlhelp::HhpText hhp;
    if (!Open(read, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &hhp)) return 0;
    // A name holding a line break is one the save refuses, saying which.
    if (!helpfiles::UnwritableName(read).isEmpty()) return 0;
    // So is a text its language's code page cannot hold (a file read as UTF-8), unless the user
    // agrees to write it otherwise.
    if (!htmlhelp::Unheld(hhp.lines().join(u'\n') + read.project_title, htmlhelp::WrittenCodePage(hhp))
             .isEmpty())
        return 0;
    const QByteArray written = htmlhelp::ProjectFileText(read, hhp, false);
    if (helpfuzz::BeginsLikeByteOrderMark(written)) return 0;

    HelpProject reread;
    htmlhelp::HhpText again;
    FUZZ_CHECK(Open(reread, written, &again));
    helpfuzz::SameRows(Rows(read), Rows(reread), "project file");
    FUZZ_CHECK(htmlhelp::ProjectFileText(reread, again, false) == written);
    return 0;
}
