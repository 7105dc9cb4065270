// The folder tree read by the names' bytes.
#include "platform/folder_tree_model.h"

#include "platform/file_name.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QPersistentModelIndex>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Shown(const FolderTreeModel& model, const QModelIndex& parent) {
    QStringList names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 0, parent).data().toString();
    return names;
}

TEST(FolderTreeModelTest, ListsFoldersByTheirBytesAndFollowsTheDisk) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    for (const char* name : {"a", "B", "b2", "c", ".hidden"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    testutil::writeFile(dir.path() + "/file.htm", "x");
    const QByteArray raw = base + "/d\xE9p";
    const bool rawNames = ::mkdir(raw.constData(), 0755) == 0;

    FolderTreeModel model;
    EXPECT_EQ(Shown(model, {}), QStringList{"/"});
    // Persistent: other programs make and remove folders beside it, and each look-up reads the
    // folders on its way again, so its row may move.
    const QPersistentModelIndex top = model.index(dir.path());
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(model.filePath(top), dir.path());
    EXPECT_TRUE(model.canFetchMore(top));
    model.fetchMore(top);
    // Letter case ignored; no files, no hidden folders.
    QStringList expected{"a", "B", "b2", "c"};
    if (rawNames) expected << QString::fromUtf8("d\xEF\xBF\xBDp");
    EXPECT_EQ(Shown(model, top), expected);
    if (rawNames) {
        const QString folder = filename::FromBytes(raw);
        const QModelIndex i = model.index(folder);
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(model.filePath(i), folder);
        EXPECT_EQ(i, model.index(4, 0, top));
        EXPECT_EQ(i.parent(), top);
    }
    // A hidden folder a path leads into is there; a missing one is not.
    EXPECT_EQ(model.filePath(model.index(dir.path() + "/.hidden")), dir.path() + "/.hidden");
    EXPECT_FALSE(model.index(dir.path() + "/none").isValid());
    EXPECT_FALSE(model.index(dir.path() + "/file.htm").isValid());

    // Made and removed on the disk: read again, a row that stays keeps its index.
    const QPersistentModelIndex kept = model.index(dir.path() + "/c");
    ASSERT_TRUE(QDir(dir.path()).rmdir("b2"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("b1"));
    model.refresh(top);
    expected = QStringList{"a", "B", "b1", "c"};
    if (rawNames) expected << QString::fromUtf8("d\xEF\xBF\xBDp");
    QStringList now = Shown(model, top);
    EXPECT_EQ(now.removeAll(".hidden"), 1); // still there, wherever the collation puts it
    EXPECT_EQ(now, expected);
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(model.filePath(kept), dir.path() + "/c");
    EXPECT_EQ(model.index(kept.row(), 0, top), QModelIndex(kept));
    if (rawNames) ::rmdir(raw.constData());
}

} // namespace
