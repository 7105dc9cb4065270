#pragma once
// A file as it was on disk when the program read or wrote it: a later save or a look at the disk
// tells by it whether another program changed the file in between.
#include <QByteArray>
#include <QString>

struct FileStamp {
    bool known = false; // false: nothing was recorded
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    // The last change of the file's content or status, in nanoseconds: set by the system, so no
    // program can put it back as a copy that keeps times (cp -p, rsync -t, a checkout) puts back
    // the modification time.
    qint64 changed = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray digest; // of the bytes, when they were read or written whole
    // The very file, untouched since: taken as holding the same bytes without reading it.
    bool sameOnDisk(const FileStamp& other) const {
        return known && other.known && device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
    // The same entry of the folder (a file, folder or pipe), whatever happened to its content.
    bool sameEntry(const FileStamp& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

// The file's identity, size and times now (unknown when there is no such regular file); no digest.
FileStamp StampNow(const QString& path);
// The same for an open file.
FileStamp StampOfHandle(int fd);
// What stands under the name now, of any kind: a folder or a pipe too, and a link that leads
// nowhere (the link itself). Unknown when nothing does.
FileStamp EntryNow(const QString& path);
QByteArray Digest(const QByteArray& bytes);

// How the file on disk stands against a stamp taken when it was read or written.
enum class DiskState {
    Same,    // the same bytes (its times may have moved)
    Changed, // other bytes, or a file that cannot be read now
    Missing, // no file there any more
    NotFile, // a folder, a pipe or a device stands in its place
};
// Reads the file only when it is not the very file untouched (its inode, size and times); with
// the same bytes the stamp takes the new times, so the file is not read again for them. A stamp
// without a digest counts any change as one of the content.
DiskState CompareWithDisk(const QString& path, FileStamp& stamp);
