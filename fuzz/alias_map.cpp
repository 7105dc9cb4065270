// The alias file and map header readers over any pair of files, with the round trip through
// their writers: each topic's map ID and number come back alike.
// Input: alias file \0 map header.
#include "fuzz_input.h"
#include "help/files/alias_file.h"
#include "help/files/code_page_text.h"
#include "help/files/htmlhelp_project_file.h"
#include "help_fuzz.h"

#include <QRegularExpression>
#include <QSet>

namespace {
bool Open(HelpProject& p, const QByteArray& alias, const QByteArray& header) {
    helpfuzz::Start(p, QStringLiteral("p.hhp"));
    QVector<TopicRow> rows;
    for (const char* page : {"a.htm", "b.htm", "sub/c.htm"}) {
        TopicRow row;
        row.title = QString::fromLatin1(page);
        row.fullPath = helpfuzz::Folder() + u'/' + QString::fromLatin1(page);
        rows << row;
    }
    p.topics.setRows(rows);
    helpfuzz::Put(QStringLiteral("p.ali"), alias);
    helpfuzz::Put(QStringLiteral("p.h"), header);
    const htmlhelp::HhpText hhp =
        htmlhelp::HhpText::fromLines({QStringLiteral("[ALIAS]"), QStringLiteral("#include p.ali"),
                                      QStringLiteral("[MAP]"), QStringLiteral("#include p.h")});
    QStringList messages;
    htmlhelp::ReadMapFiles(p, hhp, &messages);
    return messages.isEmpty();
}
// Whether the header defines an ID on more than one line: the writer folds those into the one
// line the compiler takes, so a number only an earlier line gave no longer counts towards the next.
// The ID is found as the reader finds it: after the first blank that follows the keyword (the
// first tab where no blank does), up to the next blank or tab; a ";" starts a comment.
bool DefinesAnIdTwice(const QByteArray& header) {
    static const QRegularExpression define(QStringLiteral(R"(^\s*#define([^ ]*) [ \t]*([^ \t]+)[ \t])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tabbed(QStringLiteral(R"(^\s*#define[^\t]*\t[ \t]*([^ \t]+)[ \t])"),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> ids;
    for (QString line : QString::fromLatin1(header).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.contains(u';')) line.truncate(line.indexOf(u';'));
        line = line.trimmed();
        QRegularExpressionMatch m = define.match(line);
        QString id = m.hasMatch() ? m.captured(2) : QString();
        if (!m.hasMatch() && !line.contains(u' ')) {
            m = tabbed.match(line);
            if (m.hasMatch()) id = m.captured(1);
        }
        if (id.isEmpty()) continue;
        id = id.toCaseFolded();
        if (ids.contains(id)) return true;
        ids.insert(id);
    }
    return false;
}
QStringList Rows(const HelpProject& p, bool withNext) {
    QStringList rows = helpfuzz::Topics(p);
    if (withNext) rows << QString::number(p.next_integer);
    return rows;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    HelpProject read;
    if (!Open(read, in.bytes(0), in.bytes(1))) return 0;
    const QByteArray alias = htmlhelp::AliasFileText(read);
    const QByteArray header = htmlhelp::MapHeaderText(read);
    if (helpfuzz::BeginsLikeByteOrderMark(alias) || helpfuzz::BeginsLikeByteOrderMark(header)) return 0;
    // A line the code page cannot hold is written only once the user agreed to its nearest form.
    for (const auto& kept : htmlhelp::KeptLinesWrittenAnew(read))
        if (!htmlhelp::Unheld(kept.second, htmlhelp::ProjectCodePage(read)).isEmpty()) return 0;

    HelpProject reread;
    FUZZ_CHECK(Open(reread, alias, header));
    const bool withNext = !DefinesAnIdTwice(in.bytes(1));
    helpfuzz::SameRows(Rows(read, withNext), Rows(reread, withNext), "alias and map");
    FUZZ_CHECK(htmlhelp::AliasFileText(reread) == alias && htmlhelp::MapHeaderText(reread) == header);
    return 0;
}
