// The status notes reader over any file, and each page's status and notes written into a new
// file and read back alike.
#include "help/files/status_notes.h"
#include "fuzz_input.h"
#include "help_fuzz.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = helpfuzz::Put(QStringLiteral("p.stn"),
                                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString reason;
    const QHash<QString, QString> read = statusnotes::ReadAll(file, &reason);
    if (!reason.isEmpty()) return 0;

    const QString copy = helpfuzz::Folder() + QStringLiteral("/copy.stn");
    QFile::remove(copy);
    QHash<QString, statusnotes::Note> notes;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        // A page's key is a file name: one with a "/" or that the file cannot hold is not one.
        if (it.key().contains(u'/') || it.key().isEmpty()) continue;
        const statusnotes::Note note = statusnotes::ParseNote(it.value());
        if (!statusnotes::Write(copy, it.key(), note.storedStatus, note.notes)) continue;
        notes.insert(it.key(), note);
    }
    const QHash<QString, QString> reread = statusnotes::ReadAll(copy, &reason);
    FUZZ_CHECK(reason.isEmpty());
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const statusnotes::Note back = statusnotes::ParseNote(reread.value(it.key()));
        FUZZ_CHECK(back.status == it->status);
        FUZZ_CHECK(back.notes == it->notes);
    }
    return 0;
}
