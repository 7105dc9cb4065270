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

#include <csignal>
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
    const QStringList before = filesIn(QFileInfo(path).path());
    const pid_t child = fork();
    if (child == 0) {
        SafeWrite::setStepObserver([](SafeWrite::Step step) {
            if (step == SafeWrite::Step::TempWritten) raise(SIGKILL);
        });
        CommitTempFile(path, "<p>new</p>");
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    QStringList left = filesIn(QFileInfo(path).path());
    for (const QString& name : before)
        left.removeAll(name);
    return left;
}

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

// Guards: a cut-off save's file left for ever; a running save's, or another program's, removed.
TEST(SaveTemp, StartUpRemovesOnlyStaleOwnFiles) {
    QTemporaryDir dir, other;
    const QString dead = QString::number(deadPid()), alive = QString::number(::getpid());
    struct Case {
        QString name;
        qint64 ageSeconds;
        bool removed;
    };
    const Case cases[] = {
        {".a.htm.tw-save." + dead + ".aaaaaa", 120, true},         // writer gone
        {".b.htm.tw-save." + dead + ".bbbbbb", 0, false},          // writer gone a moment ago (another host?)
        {".c.htm.tw-save." + alive + ".cccccc", 120, false},       // a save under way
        {".d.htm.tw-save." + alive + ".dddddd", 2 * 86400, true},  // no save lasts a day
        {".e.htm.swp", 2 * 86400, false},                          // another program's
        {"e.htm.AbCdEf", 2 * 86400, false},                        // another program's
        {".f.htm.tw-save.x" + dead + ".ffffff", 2 * 86400, false}, // not the program's name
    };
    for (const Case& c : cases) {
        testutil::writeFile(dir.filePath(c.name), "x");
        age(dir.filePath(c.name), c.ageSeconds);
    }
    // A link named like one leads elsewhere: neither it nor what it leads to goes.
    const QString target = other.filePath("keep.htm");
    testutil::writeFile(target, "keep");
    const QString link = dir.filePath(".g.htm.tw-save." + dead + ".gggggg");
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(SaveTemp::removeStale(QStringList{dir.path(), dir.path() + "/", QString()}), 2);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testutil::readFile(target), "keep");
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
