#include "document/page_disk_watch.h"

#include "platform/file_name.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kSettleMs = 100;
constexpr int kPollMs = 1000;

FileStamp stampByReading(const QString& path) {
    QFile f;
    // Only a regular file is opened: a pipe would wait for a writer.
    if (!StampNow(path).known || !filename::Open(f, path, QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return {};
    FileStamp stamp = StampOfHandle(f.handle());
    stamp.digest = Digest(bytes);
    return stamp;
}
} // namespace

PageDiskWatch::PageDiskWatch() {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    QObject::connect(&m_settle, &QTimer::timeout, &m_settle, [this] { look(); });
    const auto soon = [this] { m_settle.start(); };
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, soon);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, soon);
    m_poll.setInterval(kPollMs);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
}

void PageDiskWatch::track(const QString& path, const FileStamp& stamp) {
    m_path = path;
    m_stamp = path.isEmpty() || stamp.known ? stamp : stampByReading(path);
    m_pending = DiskState::Same;
    m_toldState = DiskState::Same;
    m_toldStamp = {};
    m_settle.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty()) m_watcher.removePaths(watched);
    // QFileSystemWatcher passes a path to the system as UTF-8, which has no form for a kept byte.
    m_polled = EntryNow(path);
    if (filename::HoldsRawBytes(path))
        m_poll.start();
    else
        m_poll.stop();
    arm();
}

void PageDiskWatch::arm() {
    if (m_path.isEmpty() || filename::HoldsRawBytes(m_path)) return;
    // The folder sees the file replaced by a new one (a rename over it) or deleted; the file's own
    // watch ends with it and is set again on the new file.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir()) m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo(m_path).isFile()) m_watcher.addPath(m_path);
}

DiskState PageDiskWatch::check() {
    if (m_path.isEmpty()) return DiskState::Same;
    return CompareWithDisk(m_path, m_stamp);
}

DiskState PageDiskWatch::news() {
    arm();
    const DiskState now = check();
    // Told already of the file as it stands: only a further change is news. A folder in the
    // page's place is news once, whatever is put in it afterwards.
    if (now != DiskState::Same && now == m_toldState) {
        const FileStamp there = EntryNow(m_path);
        if (now == DiskState::Missing ||
            (now == DiskState::NotFile ? there.sameEntry(m_toldStamp) : there.sameOnDisk(m_toldStamp)))
            return DiskState::Same;
    }
    return now;
}

void PageDiskWatch::look() {
    m_pending = news();
    if (m_pending != DiskState::Same && noticed) noticed();
}

void PageDiskWatch::poll() {
    // Only a move of the file is looked at, as a watcher's event would be.
    const FileStamp now = EntryNow(m_path);
    if (now.sameOnDisk(m_polled) || (!now.known && !m_polled.known)) return;
    m_polled = now;
    m_settle.start();
}

void PageDiskWatch::told() {
    m_toldState = check();
    m_toldStamp = EntryNow(m_path);
    m_pending = DiskState::Same;
}
