/*
 * Gives the help targets a scratch folder with a few small pages, and flattens a project's
 * contents, index and topics into lists of strings. A target calls Start, puts its input files in
 * the folder and reads them, then writes the project out, reads that back and hands both lists to
 * SameRows, which aborts at a difference. The strings leave out what a round trip may change, such
 * as the order of topic keys. The folder serves the whole process, so a file from one input stays
 * there for the next until Put replaces it.
 */
#include "help_fuzz.h"

#include "fuzz_input.h"
#include "help/model/node_tag.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

#include <cstdio>

namespace helpfuzz {

QString Folder() {
    // Made on the first call and removed when the process exits normally. On Linux /dev/shm is
    // held in memory, which spares the disk over many runs.
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/tw-help-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tw-help-fuzz-XXXXXX"));
    // A static initialiser, so the pages are written once and not for every input.
    static const bool pages = [] {
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        for (const auto& [name, title] : {std::pair{"a.htm", "A"}, {"b.htm", "B"}, {"sub/c.htm", "C"}}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray("<html><head><title>") + title + "</title></head><body></body></html>\n");
        }
        return true;
    }();
    (void)pages;
    return dir.path();
}

QString Put(const QString& name, const QByteArray& bytes) {
    const QString path = Folder() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray Get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Start(HelpProject& p, const QString& name) {
    p.proj = Folder() + u'/' + name;
    p.proj_path = Folder();
}

namespace {
// A contents title as written: blanks before it dropped unless it is nothing else.
QString Title(const QString& text) {
    // "  A" becomes "A", while a title of three blanks stays as it is.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i == text.size() ? text : text.mid(i);
}

// A topic key string as a set: the order keys were filed in is not kept.
QString KeySet(const QString& keys) {
    // "b;a;;b" becomes "a;b": empty parts and duplicates go too.
    QStringList l = keys.split(u';', Qt::SkipEmptyParts);
    l.sort();
    l.removeDuplicates();
    return l.join(u';');
}

// A node's tag as page, map ID and properties.
QString Tag(const NodeTag& tag) {
    return tag.location + u'|' + tag.mapId + u'|' + tag.properties;
}

// Writes each child before its own children, with its depth, so a node that moved to another level
// shows up as a changed row even if its text is the same.
void AddRows(const ContentsTree::Node* node, int depth, QStringList& out) {
    for (int i = 0; i < node->childCount(); ++i) {
        const ContentsTree::Node* child = node->child(i);
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(depth)
                   .arg(Title(child->value.text), Tag(child->value.tag))
                   .arg(child->value.image);
        AddRows(child, depth + 1, out);
    }
}
} // namespace

QStringList Rows(const ContentsTree& tree) {
    QStringList out;
    for (int i = 0; i < tree.topLevelCount(); ++i) {
        const ContentsTree::Node* top = tree.topLevel(i);
        out << QStringLiteral("0|%1|%2|%3")
                   .arg(Title(top->value.text), Tag(top->value.tag))
                   .arg(top->value.image);
        AddRows(top, 1, out);
    }
    return out;
}

QStringList Rows(const EntryList& list) {
    // With the copy each row lies under and the row it hangs under: the tree, not only the rows.
    const std::vector<EntryParent> parents = EntryParents(list.rows(), false);
    QStringList out;
    for (int i = 0; i < list.size(); ++i) {
        QStringList copies;
        for (const int c : list[i].copies)
            copies << QString::number(c);
        // The parents are worked out from the same rows in the same order, so index i fits both.
        out << list[i].text + u'|' + list[i].fullKey + u'|' + list[i].refs + u'|' + copies.join(u',') + u'|' +
                   QString::number(parents[std::size_t(i)].row);
    }
    return out;
}

QStringList Topics(const HelpProject& p) {
    QStringList out;
    for (const TopicRow& t : p.topics)
        out << QStringList{t.title,         t.fullPath,          t.mapId,
                           t.contextNumber, KeySet(t.indexKeys), KeySet(t.glossaryKeys)}
                   .join(u'|');
    // The writers group the aliases (pages, then pictures): their order is not kept.
    QStringList aliases;
    for (const AliasRow& a : p.aliases)
        aliases << QStringLiteral("alias|") + a.mapId + u'|' + a.target;
    aliases.sort();
    // Topics keep their order, so a reordered topic list counts as a difference.
    return out + aliases;
}

void SameRows(const QStringList& read, const QStringList& reread, const char* what) {
    if (read == reread) return;
    std::fprintf(stderr, "%s: %lld rows read, %lld read back\n", what, qlonglong(read.size()),
                 qlonglong(reread.size()));
    // Runs to the end of the longer list; the shorter one shows "(none)". One row lost early
    // shifts the rest, so the first line printed is the one to look at.
    for (qsizetype i = 0; i < std::max(read.size(), reread.size()); ++i) {
        const QString a = i < read.size() ? read[i] : QStringLiteral("(none)");
        const QString b = i < reread.size() ? reread[i] : QStringLiteral("(none)");
        if (a != b)
            std::fprintf(stderr, "  %lld: [%s] became [%s]\n", qlonglong(i), qPrintable(a), qPrintable(b));
    }
    fuzz::Fail(what, __FILE__, __LINE__);
}

// The UTF-16 marks in both byte orders and the UTF-8 one. The alias and map target stops at such
// output before reading it back, since its first characters could pass for an encoding mark.
bool BeginsLikeByteOrderMark(const QByteArray& written) {
    return written.startsWith("\xFE\xFF") || written.startsWith("\xFF\xFE") ||
           written.startsWith("\xEF\xBB\xBF");
}

} // namespace helpfuzz
