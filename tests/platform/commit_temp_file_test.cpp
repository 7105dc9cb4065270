#include "platform/safe_write.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
    if (QFileInfo(QDir::rootPath()).isWritable()) GTEST_SKIP() << "running as a user who may write anywhere";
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

} // namespace
