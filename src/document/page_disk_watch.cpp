#include "document/page_disk_watch.h"

#include "platform/file_name.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kSettleMs = 100;

FileStamp stampByReading(const QString& path) {
    QFile f;
    if (!filename::Open(f, path, QIODevice::ReadOnly)) return {};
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
    arm();
}

void PageDiskWatch::arm() {
    if (m_path.isEmpty()) return;
    // The folder sees the file replaced by a new one (a rename over it) or deleted; the file's own
    // watch ends with it and is set again on the new file.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir()) m_watcher.addPath(folder);
    // The watcher cannot take a name that is not UTF-8: the folder's watch sees that file's changes.
    if (!m_watcher.files().contains(m_path) && !filename::HoldsRawBytes(m_path) && QFileInfo(m_path).isFile())
        m_watcher.addPath(m_path);
}

DiskState PageDiskWatch::check() {
    if (m_path.isEmpty()) return DiskState::Same;
    return CompareWithDisk(m_path, m_stamp);
}

DiskState PageDiskWatch::news() {
    arm();
    const DiskState now = check();
    // Told already of the file as it stands: only a further change is news.
    if (now != DiskState::Same && now == m_toldState &&
        (now == DiskState::Missing || StampNow(m_path).sameTime(m_toldStamp)))
        return DiskState::Same;
    return now;
}

void PageDiskWatch::look() {
    m_pending = news();
    if (m_pending != DiskState::Same && noticed) noticed();
}

void PageDiskWatch::told() {
    m_toldState = check();
    m_toldStamp = StampNow(m_path);
    m_pending = DiskState::Same;
}
