#pragma once
// The open page's file on disk: what the program last read or wrote there, and whether another
// program changed, replaced or deleted it since. A watcher on the file and its folder notices a
// change while the page is open (also after an editor replaced the file by a new one); the window
// offers a reload, and a save asks before it writes over such a change. The watcher cannot take a
// name that is not valid UTF-8: such a file's size and time are looked at every second instead.
#include "platform/file_stamp.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <functional>

class PageDiskWatch {
  public:
    PageDiskWatch();

    // The page's file as the program read or wrote it now. A stamp without a digest is taken by
    // reading the file. An empty path: there is no file to watch (an unnamed page).
    void track(const QString& path, const FileStamp& stamp = {});
    const QString& path() const { return m_path; }

    // How the file stands now against what was read or written (Same while nothing is tracked).
    DiskState check();
    // A change the watcher saw and nobody has been told of yet; Same when there is none.
    DiskState pending() const { return m_pending; }
    // How the file stands now, Same when the user was told of it as it stands already.
    DiskState news();
    // The user was told of the file as it is now: that state is not offered again, only a further
    // change is. A save still asks before it writes over it.
    void told();
    // Called from the event loop when the watcher saw a change worth telling.
    std::function<void()> noticed;

    // While one is held (a save or a load under way) nothing is offered.
    class Hold {
      public:
        explicit Hold(int& count) : m_count(count) { ++m_count; }
        ~Hold() { --m_count; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        int& m_count;
    };
    Hold hold() { return Hold(m_holds); }
    bool held() const { return m_holds > 0; }

  private:
    void arm();
    void look();
    void poll();

    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a save by another program comes as several events: looked at once
    QTimer m_poll;   // for a file the watcher cannot take
    FileStamp m_polled;
    QString m_path;
    FileStamp m_stamp;
    DiskState m_pending = DiskState::Same;
    // The state the user was last told of, and the file's time then.
    DiskState m_toldState = DiskState::Same;
    FileStamp m_toldStamp;
    int m_holds = 0;
};
