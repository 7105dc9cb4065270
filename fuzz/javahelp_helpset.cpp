// The JavaHelp helpset reader, with the round trip through its writer: the title, the files it
// names, the views and the presentation windows.
#include "javahelp_round_trip.h"

namespace {
QStringList Settings(const HelpProject& p) {
    // A view of a part the project holds nothing of is not written: its file name is not kept.
    return {p.project_title,
            p.project_def_topic,
            p.contents.isEmpty() ? QString() : p.hhcfile,
            p.index.isEmpty() ? QString() : p.hhkfile,
            p.glossary.isEmpty() ? QString() : p.glossfile,
            p.java_map_file,
            QString::number(p.is_jh2) + QString::number(p.jh2_has_fav) +
                QString::number(p.jh2_has_gloss && !p.glossary.isEmpty()) +
                QString::number(p.javahelp_do_fts),
            p.jh2_othersec,
            p.ListPresents.join(u'\n')};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return helpfuzz::RoundTrip({"p.hs", [](HelpProject& p) -> QString& { return p.proj; },
                                [](HelpProject& p, QStringList* m) { ReadHelpSet(p, m); }, WriteHelpSet,
                                Settings},
                               data, size);
}
