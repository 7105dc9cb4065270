#pragma once
// Helpers shared by every test, QtCore alone: a private settings folder per test, small file
// utilities and waiting on a running event loop.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME at a fresh temporary folder
// for the lifetime of the object, and restores them afterwards.
class TempSettings {
  public:
    TempSettings();
    ~TempSettings();
    QString root() const { return m_dir.path(); }
    QString configDir() const; // .../config/tarnwillow/
    QString iniPath() const { return configDir() + "tarnwillow.ini"; }

  private:
    QTemporaryDir m_dir;
    QByteArray m_old[3];
    bool m_had[3] = {};
};

// While it lives, file permissions hold for the calling thread even when the tests run as root
// (as they do in CI): the rights that let root pass them by are set aside, and given back at the
// end, so that the failure paths of writes and reads run everywhere. held() is false where they
// cannot be set aside; the test then skips, saying so.
class PermissionsHold {
  public:
    PermissionsHold();
    ~PermissionsHold();
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;
    bool held() const { return m_held; }
    // For a program a test starts (QProcess::setChildProcessModifier): it holds to permissions too.
    static void inChildProcess();

  private:
    bool m_held = false;
    bool m_changed = false;
    int m_secureBits = 0;
    unsigned m_effective = 0;
};

namespace testutil {
// Removes the file or folder (with all it holds) at the end of the scope, by its bytes: a
// QTemporaryDir cannot remove a name that is not valid UTF-8.
class RemovedAtEnd {
  public:
    explicit RemovedAtEnd(QByteArray path) : m_path(std::move(path)) {}
    ~RemovedAtEnd();
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

  private:
    QByteArray m_path;
};
QByteArray readFile(const QString& path);
// The bytes converted by the C library's iconv, a decoder of its own: false when it finds them
// wrong.
bool iconvBytes(const QByteArray& bytes, const char* from, const char* to, QByteArray* out);
void writeFile(const QString& path, const QByteArray& data);
// Another program's write that puts the file's times back, as cp -p, rsync -t or a checkout do:
// in place, or as a new file renamed over it (byRename). The path is taken by its bytes.
void writeKeepingTime(const QString& path, const QByteArray& data, bool byRename = false);
QString fixture(const QString& name); // path of tests/fixtures/<name>
// Runs save() in a child process that is killed (SIGKILL) once a safe save's new text is whole in
// its temporary file, as a program killed during a save; the names the save left in `folder`.
QStringList killedSave(const std::function<void()>& save, const QString& folder);
// Before the application starts: the web engine offscreen, without GPU or sandbox, unless the
// environment says otherwise.
void headlessEngine();
// Runs the event loop until pred() holds or ms pass; returns pred(). The default deadline is
// generous: a busy machine may take long, a condition that holds ends the wait at once.
bool waitFor(const std::function<bool()>& pred, int ms = 30000);
// Lets the program run for ms in a real event loop (QTest::qWait only processes events, and the
// design view's answers reach no handler that waits inside that).
void pause(int ms);
// Script defining rnd(n) for page scripts: numbers below n, the same ones each run for a seed.
QString seededRandomScript(int seed);
// The descendant of parent of type T (with that object name when one is given), as a test reaches
// a window's widgets and panes; a test asking for one that is not there fails at that point.
template <class T> T* child(const QObject& parent, const QString& name = {}) {
    T* found = parent.findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no " + std::string(T::staticMetaObject.className()) + " " +
                                 name.toStdString() + " in " + parent.objectName().toStdString());
    return found;
}
} // namespace testutil

// Readable QString values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
