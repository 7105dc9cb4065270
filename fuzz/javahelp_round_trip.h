#pragma once
// The JavaHelp file targets: the input read as one of the project's files, written as the
// project writes it, and read back into a fresh project with the same topics; what the two reads
// hold must be the same.
#include "fuzz_input.h"
#include "help/files/javahelp_files.h"
#include "help_fuzz.h"

#include <functional>

#include <cstdio>

namespace helpfuzz {

// The pages of the folder as topics with map IDs "a", "b" and "c"; none when `mapIds` is false
// (the map file gives the topics).
inline void JavaTopics(HelpProject& p, bool mapIds) {
    if (!mapIds) return;
    QVector<TopicRow> rows;
    for (const char* id : {"a", "b", "sub/c"}) {
        TopicRow row;
        row.title = QString::fromLatin1(id).toUpper();
        row.fullPath = Folder() + u'/' + QString::fromLatin1(id) + QStringLiteral(".htm");
        row.mapId = QString::fromLatin1(id).section(u'/', -1);
        rows << row;
    }
    p.topics.setRows(rows);
}

struct JavaFile {
    const char* name;                           // the file's name in the folder
    std::function<QString&(HelpProject&)> path; // the project's field naming it
    std::function<void(HelpProject&, QStringList*)> read;
    std::function<bool(HelpProject&, QString*)> write;   // with the project's part marked changed
    std::function<QStringList(const HelpProject&)> rows; // what must survive
    bool mapIds = true;
};

inline int RoundTrip(const JavaFile& f, const uint8_t* data, size_t size) {
    const auto open = [&](HelpProject& p, const QByteArray& bytes) {
        Start(p, QStringLiteral("p.hs"));
        p.help_mode = 1;
        JavaTopics(p, f.mapIds);
        f.path(p) = Put(QString::fromLatin1(f.name), bytes);
        QStringList messages;
        f.read(p, &messages);
        return messages;
    };
    HelpProject read;
    // A file the reader refuses (binary, say) is not written back.
    if (!open(read, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).isEmpty()) return 0;
    QString message;
    FUZZ_CHECK(f.write(read, &message));
    const QByteArray written = Get(f.path(read));

    HelpProject reread;
    const QStringList refused = open(reread, written);
    for (const QString& m : refused)
        std::fprintf(stderr, "%s\n", qPrintable(m));
    FUZZ_CHECK(refused.isEmpty());
    SameRows(f.rows(read), f.rows(reread), f.name);
    QString again;
    FUZZ_CHECK(f.write(reread, &again));
    FUZZ_CHECK(Get(f.path(reread)) == written);
    return 0;
}

} // namespace helpfuzz
