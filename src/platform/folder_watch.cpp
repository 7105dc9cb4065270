#include "platform/folder_watch.h"

#include "platform/file_name.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>

#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// How long after a first change the changes are told.
constexpr int kDelayMs = 150;
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

// One kernel watch list for the whole program (a user may open only so many), shared by every
// FolderWatch: a folder two of them watch has one watch, let go when neither wants it.
class FolderWatchHub : public QObject {
  public:
    static FolderWatchHub* instance() {
        static QPointer<FolderWatchHub> hub;
        if (!hub && QCoreApplication::instance()) hub = new FolderWatchHub(QCoreApplication::instance());
        return hub;
    }
    ~FolderWatchHub() override {
        if (m_fd >= 0) ::close(m_fd);
    }

    // The watch of the folder, -1 when it cannot be watched.
    int add(const QString& folder, FolderWatch* user) {
        if (m_fd < 0) return -1;
        const int wd = ::inotify_add_watch(m_fd, filename::ToBytes(folder).constData(),
                                           kEntryEvents | kSelfEvents | IN_ONLYDIR);
        if (wd < 0) return -1; // gone, unreadable, or the user's watches are used up
        m_users[wd] << user;
        return wd;
    }
    void remove(int wd, FolderWatch* user) {
        auto it = m_users.find(wd);
        if (it == m_users.end()) return;
        it->removeOne(user);
        if (!it->isEmpty()) return;
        m_users.erase(it);
        ::inotify_rm_watch(m_fd, wd);
    }

  private:
    explicit FolderWatchHub(QObject* parent) : QObject(parent) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) return; // no watching here: the folders are still read when the user asks
        auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &FolderWatchHub::readEvents);
    }

    void readEvents() {
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    // Changes were lost: every folder may have changed.
                    for (auto it = m_users.cbegin(); it != m_users.cend(); ++it)
                        for (FolderWatch* user : it.value())
                            user->take(it.key(), IN_DELETE | IN_ISDIR);
                    continue;
                }
                const auto it = m_users.constFind(e->wd);
                if (it == m_users.cend()) continue;
                const QList<FolderWatch*> users = it.value();
                if (e->mask & (kSelfEvents | IN_IGNORED)) {
                    // The folder went, or has another name now: the watch stands for it no longer.
                    m_users.remove(e->wd);
                    if (!(e->mask & IN_IGNORED)) ::inotify_rm_watch(m_fd, e->wd);
                }
                for (FolderWatch* user : users)
                    user->take(e->wd, e->mask);
            }
        }
    }

    int m_fd = -1;
    QHash<int, QList<FolderWatch*>> m_users;
};

FolderWatch::FolderWatch(Entries entries, QObject* parent) : QObject(parent), m_entries(entries) {
    m_pending.setSingleShot(true);
    m_pending.setInterval(kDelayMs);
    connect(&m_pending, &QTimer::timeout, this, [this] {
        QStringList folders;
        folders.swap(m_changed);
        if (!folders.isEmpty()) emit changed(folders);
    });
}

FolderWatch::~FolderWatch() {
    setFolders({});
}

void FolderWatch::setFolders(const QStringList& folders) {
    FolderWatchHub* hub = FolderWatchHub::instance();
    if (!hub) return;
    const QSet<QString> wanted(folders.begin(), folders.end());
    for (auto it = m_byFolder.begin(); it != m_byFolder.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        hub->remove(it.value(), this);
        m_byWatch.remove(it.value());
        it = m_byFolder.erase(it);
    }
    for (const QString& folder : wanted) {
        if (folder.isEmpty() || m_byFolder.contains(folder)) continue;
        const int wd = hub->add(folder, this);
        if (wd < 0) continue;
        // Two names of one folder (a link) share a watch: the later name is the one told.
        if (const QString other = m_byWatch.value(wd); !other.isEmpty()) {
            hub->remove(wd, this);
            m_byFolder.remove(other);
        }
        m_byWatch.insert(wd, folder);
        m_byFolder.insert(folder, wd);
    }
}

void FolderWatch::take(int wd, uint32_t mask) {
    const QString folder = m_byWatch.value(wd);
    if (folder.isEmpty()) return;
    if (mask & (kSelfEvents | IN_IGNORED)) {
        m_byWatch.remove(wd);
        m_byFolder.remove(folder);
    } else if (!(mask & kEntryEvents) || (m_entries == Entries::Folders && !(mask & IN_ISDIR))) {
        return;
    }
    if (!m_changed.contains(folder)) m_changed << folder;
    // Told a moment after the first change, also while a folder never stops changing.
    if (!m_pending.isActive()) m_pending.start();
}
