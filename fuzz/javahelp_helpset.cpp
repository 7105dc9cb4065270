// The JavaHelp helpset reader, with the round trip through its writer: the title, the files it
// names, the views and the presentation windows.
#include "javahelp_round_trip.h"

#include <QRegularExpression>

namespace {
// Markup the project keeps as it stands (presentation windows, other sections): a character its
// encoding lacks is written there as a decimal reference, the same XML as the character.
QString AsXml(const QString& markup) {
    static const QRegularExpression reference(QStringLiteral("&#([0-9]{1,7});"));
    QString out;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const uint code = m.captured(1).toUInt();
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
        out += QStringView(markup).mid(last, m.capturedStart() - last);
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
        last = m.capturedEnd();
    }
    out += QStringView(markup).mid(last);
    return out;
}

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
            AsXml(p.jh2_othersec),
            AsXml(p.ListPresents.join(u'\n'))};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return helpfuzz::RoundTrip({"p.hs", [](HelpProject& p) -> QString& { return p.proj; },
                                [](HelpProject& p, QStringList* m) { ReadHelpSet(p, m); }, WriteHelpSet,
                                Settings},
                               data, size);
}
