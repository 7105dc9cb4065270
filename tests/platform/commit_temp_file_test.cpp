#include "platform/safe_write.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(CommitTempFile, KeepsOneBackupGeneration) {
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.hhc");
    ASSERT_TRUE(CommitTempFile(path, "first"));
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc"})); // a first save makes no backup
    ASSERT_TRUE(CommitTempFile(path, "second"));
    ASSERT_TRUE(CommitTempFile(path, "third"));
    EXPECT_EQ(testutil::readFile(path), "third");
    EXPECT_EQ(testutil::readFile(path + ".bak"), "second");
    // No temporary file is left beside the target, under any name.
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhc", "guide.hhc.bak"}));
}

TEST(CommitTempFile, WithoutBackupReplacesOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.h");
    testutil::writeFile(path, "old");
    ASSERT_TRUE(CommitTempFile(path, "new", Backup::None));
    EXPECT_EQ(testutil::readFile(path), "new");
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.h"}));
}

TEST(CommitTempFile, FailedSaveKeepsTheOldFilesAndSaysWhy) {
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.hhk");
    testutil::writeFile(path, "old");
    testutil::writeFile(path + ".bak", "older");
    // A folder that takes no new files: neither the backup nor the new text can be written.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const SafeWrite::Result r = CommitTempFile(path, "new");
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(testutil::readFile(path), "old");
    EXPECT_EQ(testutil::readFile(path + ".bak"), "older");
    EXPECT_EQ(entries(dir.path()), QStringList({"guide.hhk", "guide.hhk.bak"}));
}

TEST(CommitTempFile, FailedBackupStopsTheSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.hs");
    testutil::writeFile(path, "old");
    QDir().mkdir(path + ".bak"); // a folder where the backup would go
    const SafeWrite::Result r = CommitTempFile(path, "new");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error.contains("backup")) << r.error.toStdString();
    EXPECT_EQ(testutil::readFile(path), "old");
}

// A save killed after any of its steps leaves the file whole and, once the next save has run,
// the backup one generation back: the file as it was right before that save.
TEST(CommitTempFile, KilledSaveKeepsTheBackupOneGenerationBack) {
    using SafeWrite::Step;
    for (const Step killedAt : {Step::TempWritten, Step::BackupStaged, Step::Committed, Step::BackupKept}) {
        SCOPED_TRACE(int(killedAt));
        QTemporaryDir dir;
        const QString path = dir.filePath("guide.hhk");
        testutil::writeFile(path, "v1");
        testutil::writeFile(path + ".bak", "v0");
        static Step s_killAt;
        s_killAt = killedAt;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeWrite::setStepObserver([](Step step) {
                if (step == s_killAt) raise(SIGKILL);
            });
            CommitTempFile(path, "v2");
            _exit(0); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const QByteArray now = testutil::readFile(path);
        EXPECT_TRUE(now == "v1" || now == "v2") << now.toStdString();
        const QByteArray before = testutil::readFile(path + ".bak");
        EXPECT_NE(before, now); // the backup never holds the file's own version
        ASSERT_TRUE(CommitTempFile(path, "v3"));
        EXPECT_EQ(testutil::readFile(path), "v3");
        EXPECT_EQ(testutil::readFile(path + ".bak"), now);
        EXPECT_FALSE(QFileInfo::exists(path + ".bak.new"));
    }
}

TEST(CommitTempFile, BackupIsTheFileItselfNotALinkToIt) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.hhc");
    const QString link = dir.filePath("guide.hhc");
    testutil::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(CommitTempFile(link, "new"));
    EXPECT_EQ(testutil::readFile(link), "new");
    EXPECT_FALSE(QFileInfo(link + ".bak").isSymLink());
    EXPECT_EQ(testutil::readFile(link + ".bak"), "old");
}

} // namespace
