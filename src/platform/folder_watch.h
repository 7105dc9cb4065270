#pragma once
// Tells when entries come into or leave folders, as other programs make, delete and rename them.
// Folders are named by their bytes (file_name): QFileSystemWatcher turns a name that is not valid
// UTF-8 into another one and watches nothing. Changes are told a moment after the first one, all
// that came meanwhile at once, so that a program writing many files causes one answer, not one
// per file.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class FolderWatch : public QObject {
    Q_OBJECT
  public:
    enum class Entries {
        All,     // files and folders
        Folders, // folders only: a folder that holds many busy files is not read again for them
    };
    explicit FolderWatch(Entries entries, QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches exactly these folders from now on (the ones no longer named are let go).
    void setFolders(const QStringList& folders);
    QStringList folders() const { return m_byWatch.values(); }

  signals:
    // Entries came or went in these folders (each once, in no particular order). A watched folder
    // that was itself removed or renamed is named too.
    void changed(const QStringList& folders);

  private:
    friend class FolderWatchHub;
    // A change the kernel told of the folder of that watch (inotify's event mask).
    void take(int wd, uint32_t mask);

    Entries m_entries;
    QHash<int, QString> m_byWatch;  // watch -> folder
    QHash<QString, int> m_byFolder; // folder -> watch
    QStringList m_changed;
    QTimer m_pending;
};
