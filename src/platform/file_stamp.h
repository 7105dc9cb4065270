#pragma once
// A file as it was on disk when the program read or wrote it: a later save or a look at the disk
// tells by it whether another program changed the file in between.
#include <QByteArray>
#include <QString>

struct FileStamp {
    bool known = false; // false: nothing was recorded
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    QByteArray digest;   // of the bytes, when they were read or written whole
    // Same size and time: taken as the same file without reading it.
    bool sameTime(const FileStamp& other) const {
        return known && other.known && size == other.size && modified == other.modified;
    }
};

// The file's size and time now (unknown when there is no such regular file); no digest.
FileStamp StampNow(const QString& path);
// The same for an open file.
FileStamp StampOfHandle(int fd);
QByteArray Digest(const QByteArray& bytes);

// How the file on disk stands against a stamp taken when it was read or written.
enum class DiskState {
    Same,    // the same bytes (its time may have moved)
    Changed, // other bytes, or a file that cannot be read now
    Missing, // no file there any more
};
// Reads the file only when its size and time moved; with the same bytes the stamp takes the new
// time, so the file is not read again for it. A stamp without a digest counts any move as a change.
DiskState CompareWithDisk(const QString& path, FileStamp& stamp);
