#pragma once
// The temporary file a safe save writes beside its target before it takes the target's place.
// Its name tells it apart from the user's files: a dot, the target's name, ".tw-save.", the
// writing process's number, a dot and six random letters or digits
// (".index.htm.tw-save.4242.a8Zq0c"). Before it makes the file, the save records its name in the
// program's state folder, then which file it made (device, number, birth time, size and time),
// and takes the record away once the file is gone. The save holds a lock on it while it writes,
// which the system lets go when the process ends. A save cut off by the program's end leaves it
// behind, with its record; the file pane, publishing and the site tools skip such names, and the
// next start and the next save in its folder remove those recorded that no save holds any more,
// if the file under the name is still the one the save made. A file named alike that no save
// recorded, or made under a recorded name later, is left alone.
#include "platform/file_stamp.h"

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>

class SaveTemp {
  public:
    // target: the file the bytes are for. A symbolic link is followed: the file it leads to is
    // replaced and the link stays.
    explicit SaveTemp(const QString& target);
    ~SaveTemp();
    SaveTemp(const SaveTemp&) = delete;
    SaveTemp& operator=(const SaveTemp&) = delete;

    // Makes the temporary file beside the target (the target's permissions, or the usual ones
    // for a new file). The mode is taken for QSaveFile's sake and always means writing.
    bool open(QIODevice::OpenMode mode = QIODevice::WriteOnly);
    // Writes what it can; the number of bytes written, -1 on an error.
    qint64 write(const char* data, qint64 length);
    // Flushes the bytes to the disk and renames the temporary file over the target; then removes
    // the folder's temporary files of saves cut off earlier (removeStale).
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancelWriting();

    QFileDevice::FileError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    QString tempPath() const { return m_temp; }
    // The target's size and time as committed (no digest).
    FileStamp stamp() const { return m_stamp; }

    // Whether a file name is one of these temporary names, of any writer.
    static bool isTempName(const QString& fileName);
    // Removes from `folder` this user's temporary files of saves cut off: those a save recorded
    // whose lock no save holds and whose writer is no running process, or that have not changed
    // for a minute.
    // On a file system other machines share (whose writers' numbers mean nothing here) a file
    // must also be a minute old, or a day old whatever its writer's number; so where the system
    // has no such locks. Another program's files, and a running save's, stay. Answers how many
    // went.
    static int removeStale(const QString& folder);
    // The same over several folders, each once.
    static int removeStale(const QStringList& folders);

  private:
    void fail(QFileDevice::FileError code, const QString& why);
    // Takes away the record of the temporary file, which is gone.
    void forgetRecord();

    QString m_target;
    QString m_final; // the file replaced: the target, or where its link leads
    QString m_temp;
    QByteArray m_record; // the temporary file's name as the record of the program's own holds it
    int m_fd = -1;
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_errorString;
    FileStamp m_stamp;
};
