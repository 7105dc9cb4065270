// The temporary files of saves: a save cut off leaves its temporary file under a name the program
// knows, which no file list, publish list or site tool takes for a page, and the next start
// removes it once its writer is gone, never another program's file.
#include "platform/safe_write.h"
#include "platform/save_temp.h"
#include "publish/ftp_rules.h"
#include "publish/link_check.h"
#include "settings/file_list.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Saves `path` in a child process killed once the new text is whole beside it; the names the
// save left in the folder.
QStringList killedSave(const QString& path) {
    return testutil::killedSave([path] { CommitTempFile(path, "<p>new</p>"); }, QFileInfo(path).path());
}

// Holds the lock a writing save holds on its temporary file, as another running program would.
class HeldLock {
  public:
    explicit HeldLock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(m_fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    int m_fd;
};

// A number no process can have.
qint64 deadPid() {
    QFile f("/proc/sys/kernel/pid_max");
    qint64 max = 4194304;
    if (f.open(QIODevice::ReadOnly)) max = f.readAll().trimmed().toLongLong();
    return max + 1;
}

void age(const QString& path, qint64 seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// Guards: the temporary file of a killed save listed in the file pane as a page, sent by "All HTML
// files", and read by the link check.
TEST(SaveTemp, AKilledSavesFileIsKnownAndSkipped) {
    QTemporaryDir dir;
    const QString page = dir.filePath("index.htm");
    testutil::writeFile(page, "<p>old</p><a href=\"gone.htm\">x</a>");
    testutil::writeFile(dir.filePath("other.htm"), "<p>other</p>");
    const QStringList left = killedSave(page);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    const QString temp = dir.filePath(left[0]);
    EXPECT_TRUE(left[0].startsWith(".index.htm.tw-save.")) << left[0].toStdString();
    EXPECT_TRUE(SaveTemp::isTempName(left[0]));
    EXPECT_EQ(testutil::readFile(page), "<p>old</p><a href=\"gone.htm\">x</a>");
    EXPECT_EQ(testutil::readFile(temp), "<p>new</p>");

    for (const QString& pattern : {filelist::kPagePattern, filelist::kSitePagePattern, filelist::kAllFiles})
        EXPECT_EQ(filelist::listFolder(dir.path(), pattern), QStringList({"index.htm", "other.htm"}))
            << pattern.toStdString();
    EXPECT_TRUE(ftprules::isEditorCopy(temp));
    EXPECT_FALSE(ftprules::isEditorCopy(page));
    // The link check reads the pages it is given, but not a save's temporary file among them.
    testutil::writeFile(temp, "<a href=\"missing.htm\">y</a>");
    for (const BrokenLinkRow& row : linkcheck::CheckLinks({page, temp}, {}))
        EXPECT_EQ(row.file, "index.htm") << row.message.toStdString();
}

// Other programs' temporary files and names that only look alike are not the program's.
TEST(SaveTemp, TellsItsOwnNamesApart) {
    struct Case {
        const char* name;
        bool own;
    };
    for (const Case& c :
         {Case{".index.htm.tw-save.4242.a8Zq0c", true}, Case{"..tw-save.1.AAAAAA", true},
          Case{"index.htm.tw-save.4242.a8Zq0c", false}, // not hidden
          Case{".index.htm.tw-save.x42.a8Zq0c", false}, Case{".index.htm.tw-save.4242.a8Zq0", false},
          Case{".index.htm.tw-save.4242.a8Zq0c.htm", false}, Case{"index.htm.AbCdEf", false},
          Case{".index.htm.swp", false}, Case{".index.htm.XXXXXX.part", false}}) {
        EXPECT_EQ(SaveTemp::isTempName(c.name), c.own) << c.name;
    }
}

// The temporary file a save in a child process made for target and left as a save cut off leaves
// it: the child ended without a word (as a killed one does), or, given `running`, goes on running
// without the file's lock, as another process given the number of a killed writer would (its
// number in *running). The file's name.
QString leftBySave(const QString& target, pid_t* running = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        auto* save = new SaveTemp(target); // never ended: the file stays as the cut-off save left it
        if (!save->open() || save->write("x", 1) != 1) ::_exit(1);
        const QByteArray name = QFile::encodeName(QFileInfo(save->tempPath()).fileName());
        if (::write(fds[1], name.constData(), size_t(name.size())) != name.size()) ::_exit(1);
        if (!running) ::_exit(0);
        // Every file closed, the save's lock let go with it, and only then the pipe's end: closed
        // in one sweep, a lock on a higher number would still be held when the parent goes on.
        const unsigned pipeEnd = unsigned(fds[1]);
        if (pipeEnd > 3) ::close_range(3, pipeEnd - 1, 0);
        ::close_range(pipeEnd + 1, ~0U, 0);
        ::close(fds[1]);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    QByteArray name;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;)
        if (n > 0)
            name.append(buf, n);
        else if (errno != EINTR)
            break;
    ::close(fds[0]);
    if (running)
        *running = child;
    else
        EXPECT_EQ(::waitpid(child, nullptr, 0), child);
    return QFile::decodeName(name);
}

// Guards: a cut-off save's file left for ever, or until a minute after the save was killed (a
// start straight after it kept it); a running save's, or another program's, removed; and files of
// the user's that bear such a name removed by their name, age, lock and writer's number alone.
TEST(SaveTemp, StartUpRemovesOnlyStaleOwnFiles) {
    QTemporaryDir dir, other;
    std::vector<pid_t> running;
    const auto leftBy = [&](const char* page, bool writerRuns) {
        pid_t p = 0;
        const QString name = leftBySave(dir.filePath(page), writerRuns ? &p : nullptr);
        if (p) running.push_back(p);
        return name;
    };
    const QString dead = QString::number(deadPid()), alive = QString::number(::getpid());
    struct Case {
        QString name;
        qint64 ageSeconds;
        bool removed;
        bool locked = false; // held by a save under way
    };
    const Case cases[] = {
        {leftBy("a.htm", false), 120, true}, // writer gone
        {leftBy("b.htm", false), 0, true},   // writer killed a moment ago
        {leftBy("c.htm", true), 0, false},   // its number a running process's, which may be about to lock it
        {leftBy("d.htm", true), 120, true},  // held by nobody for minutes
        // Held by a save under way: one whose number means nothing here (another namespace), and
        // one however old.
        {leftBy("h.htm", false), 0, false, true},
        {leftBy("i.htm", true), 2 * 86400, false, true},
        // Other programs' files, and the user's, some named as the program names its own.
        {".e.htm.swp", 2 * 86400, false},
        {"e.htm.AbCdEf", 2 * 86400, false},
        {".f.htm.tw-save.x" + dead + ".ffffff", 2 * 86400, false},
        {".notes.txt.tw-save.1.backup", 120, false},
        {".report.doc.tw-save.4000000.Final1", 0, false},
        {".report.doc.tw-save." + dead + ".Final2", 2 * 86400, false},
        {".open.htm.tw-save." + alive + ".mine01", 120, false}, // held open by the process of that number
    };
    for (const Case& c : cases)
        ASSERT_FALSE(c.name.isEmpty());
    std::vector<std::unique_ptr<HeldLock>> held;
    for (const Case& c : cases) {
        if (!QFileInfo::exists(dir.filePath(c.name))) testutil::writeFile(dir.filePath(c.name), "x");
        age(dir.filePath(c.name), c.ageSeconds);
        if (c.locked) held.push_back(std::make_unique<HeldLock>(dir.filePath(c.name)));
    }
    QFile open(dir.filePath(".open.htm.tw-save." + alive + ".mine01"));
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    // A link named like one leads elsewhere: neither it nor what it leads to goes.
    const QString target = other.filePath("keep.htm");
    testutil::writeFile(target, "keep");
    const QString link = dir.filePath(".g.htm.tw-save." + dead + ".gggggg");
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(SaveTemp::removeStale(QStringList{dir.path(), dir.path() + "/", QString()}), 3);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testutil::readFile(target), "keep");
    for (const pid_t p : running) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
}

// Guards: the sweep removing, by its recorded name alone, a file the user made under the name of a
// killed save's leftover after renaming that leftover away (or deleting it, when the system may
// give the new file the old one's number).
TEST(SaveTemp, AFileMadeLaterUnderALeftoversNameStays) {
    QTemporaryDir dir;
    const QString renamed = leftBySave(dir.filePath("a.htm"));
    const QString deleted = leftBySave(dir.filePath("b.htm"));
    const QString left = leftBySave(dir.filePath("c.htm"));
    for (const QString& name : {renamed, deleted, left})
        ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(QFile::rename(dir.filePath(renamed), dir.filePath("recovered.htm")));
    testutil::writeFile(dir.filePath(renamed), "mine");
    ASSERT_TRUE(QFile::remove(dir.filePath(deleted)));
    testutil::writeFile(dir.filePath(deleted), "x"); // the leftover's very size and bytes
    age(dir.filePath(deleted), 120);

    EXPECT_EQ(SaveTemp::removeStale(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(left)));
    EXPECT_EQ(testutil::readFile(dir.filePath(renamed)), "mine");
    EXPECT_EQ(testutil::readFile(dir.filePath(deleted)), "x");
    EXPECT_EQ(testutil::readFile(dir.filePath("recovered.htm")), "x");
    // Nor does a later sweep, or the next save in the folder, take them.
    ASSERT_TRUE(SafeWrite::writeFile(dir.filePath("d.htm"), "d"));
    EXPECT_EQ(SaveTemp::removeStale(dir.path()), 0);
    EXPECT_EQ(testutil::readFile(dir.filePath(renamed)), "mine");
    EXPECT_EQ(testutil::readFile(dir.filePath(deleted)), "x");
}

// Guards: a killed save's temporary file kept until a minute after the kill, so that the saves
// made straight after it left it; and, with two programs saving in one folder, the file one of
// them is writing removed by the other's sweep.
TEST(SaveTemp, TheNextSaveRemovesAKilledSavesFileButNoRunningSavesFile) {
    QTemporaryDir dir;
    const QString page = dir.filePath("index.htm"), other = dir.filePath("other.htm");
    testutil::writeFile(page, "<p>old</p>");
    testutil::writeFile(other, "<p>other</p>");
    // The user's own files, named alike.
    const QStringList users = {".index.htm.tw-save.notes",           "index.htm.tw-save.4242.a8Zq0c",
                               ".index.htm.tw-save.4242.a8Zq0c.bak", ".index.htm.tw-save.4242.a8Zq0c~",
                               ".index.htm.tw-save.1.backup",        ".index.htm.tw-save.4000000.Final1"};
    for (const QString& name : users) {
        testutil::writeFile(dir.filePath(name), "mine");
        age(dir.filePath(name), 120);
    }

    // Another program in the middle of a save of the page, held once its text is whole.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        static int out, in;
        out = toParent[1];
        in = toChild[0];
        SafeWrite::setStepObserver([](SafeWrite::Step step) {
            if (step != SafeWrite::Step::TempWritten) return;
            char c = 'w';
            if (::write(out, &c, 1) != 1 || ::read(in, &c, 1) < 0) _exit(1);
        });
        CommitTempFile(page, "<p>theirs</p>");
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    QStringList running = filesIn(dir.path()).filter(".tw-save.");
    for (const QString& name : users)
        running.removeAll(name);
    ASSERT_EQ(running.size(), 1) << running.join(' ').toStdString();
    const QString runningTemp = dir.filePath(running[0]);

    const QStringList killed = killedSave(other);
    ASSERT_EQ(killed.size(), 1) << killed.join(' ').toStdString();
    const QString killedTemp = dir.filePath(killed[0]);
    EXPECT_TRUE(QFileInfo::exists(killedTemp));

    // A save in the folder straight after the kill: the killed save's file goes, the one the other
    // program is writing stays, and so does it at a start.
    ASSERT_TRUE(SafeWrite::writeFile(dir.filePath("third.htm"), "x"));
    EXPECT_FALSE(QFileInfo::exists(killedTemp));
    EXPECT_TRUE(QFileInfo::exists(runningTemp));
    EXPECT_EQ(SaveTemp::removeStale(dir.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(runningTemp));

    // The other program killed in its save: the next save removes what it left.
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ::close(toParent[0]);
    ::close(toParent[1]);
    ::close(toChild[0]);
    ::close(toChild[1]);
    ASSERT_TRUE(SafeWrite::writeFile(dir.filePath("third.htm"), "y"));
    EXPECT_FALSE(QFileInfo::exists(runningTemp));
    for (const QString& name : users)
        EXPECT_EQ(testutil::readFile(dir.filePath(name)), "mine") << name.toStdString();
    EXPECT_EQ(testutil::readFile(page), "<p>old</p>");
    EXPECT_EQ(testutil::readFile(other), "<p>other</p>");
}

// The temporary name fits the file system's limit whatever the page's name, and a save keeps the
// file's permissions and writes through a link.
TEST(SaveTemp, SavesKeepNameLengthPermissionsAndLinks) {
    QTemporaryDir dir;
    const QString longName = dir.filePath(QString(250, u'n') + ".htm");
    testutil::writeFile(longName, "old");
    ASSERT_TRUE(SafeWrite::writeFile(longName, "new")) << "a 254-byte name";
    EXPECT_EQ(testutil::readFile(longName), "new");

    const QString page = dir.filePath("p.htm");
    testutil::writeFile(page, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), 0640), 0);
    ASSERT_TRUE(SafeWrite::writeFile(page, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QString link = dir.filePath("link.htm");
    ASSERT_TRUE(QFile::link(page, link));
    const SafeWrite::Result r = SafeWrite::writeFile(link, "through");
    ASSERT_TRUE(r);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testutil::readFile(page), "through");
    // The stamp is the written file's.
    EXPECT_TRUE(r.stamp.sameOnDisk(StampNow(page)));
    EXPECT_EQ(filesIn(dir.path()).size(), 3); // nothing left beside them
}

} // namespace
