#include "app/file_pane.h"
#include "document/side_drag.h"
#include "help/files/htmlhelp_project.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "settings/file_list.h"
#include "settings/settings.h"
#include "support/page_fixture.h"
#include "support/test_pane_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The pane alone over a page and a project, its host recording what it asks of the window.
class FilePaneAloneTest : public PageFixture {
  protected:
    HelpProject project;
    settings::Settings ini;
    QWidget host, listParent;
    TestPageHost window;
    TestStatusHost status;
    SideDrop& drop = window.sideDrop;
    QStringList& asked = window.asked;
    std::unique_ptr<FilePane> pane;

    void SetUp() override {
        PageFixture::SetUp();
        pane = std::make_unique<FilePane>(&host, &listParent, *doc, project, ini, window, status);
        pane->start();
    }
    void TearDown() override {
        pane.reset();
        PageFixture::TearDown();
    }
    QTreeView* list() const { return testutil::child<QTreeView>(listParent, "ListTopics"); }
    QStringList rows() const {
        QStringList r;
        for (int i = 0; i < list()->model()->rowCount(); ++i)
            r << list()->model()->index(i, 0).data().toString();
        r.sort();
        return r;
    }
};

TEST_F(FilePaneAloneTest, ListsAFolderOpensARowAndDeletesAFile) {
    for (const char* name : {"a.htm", "b.htm", "notes.txt"})
        testutil::writeFile(site.path() + "/" + name, "<html><head><title>T</title></head></html>\n");
    ASSERT_TRUE(pane->setDir1Path(site.path()));
    pane->setFile1Path(pane->Dir1_Path());
    EXPECT_EQ(rows().size(), 2) << rows().join(", ").toStdString();

    list()->setCurrentIndex(list()->model()->index(0, 0));
    const QString firstPath = list()->model()->index(0, TopicRow::ColFullPath).data().toString();
    pane->ListTopics_DblClick();
    EXPECT_EQ(asked, QStringList{"open " + firstPath});

    // The drag of a row leaves a link to the page in the drop.
    pane->ListTopics_OLEStartDrag();
    EXPECT_EQ(drop.DragState, 1);
    EXPECT_TRUE(drop.DropHTML.contains(QFileInfo(firstPath).fileName())) << drop.DropHTML.toStdString();

    // No: the file stays, and so does its row.
    asked.clear();
    prompts.answer(Msg::No);
    pane->poplstdelete_Click();
    EXPECT_TRUE(QFileInfo::exists(firstPath));
    EXPECT_EQ(rows().size(), 2);
    prompts.answer(Msg::Yes);
    QSignalSpy deleted(pane.get(), &FilePane::pageFileDeleted);
    pane->poplstdelete_Click();
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(doc->projectChanged());
}

// In a project the topic leaves the index and the contents with its file; taken out of the
// project only, its page and side copy stay on disk.
TEST_F(FilePaneAloneTest, DeletingATopicTakesItsKeysAndNodesAlong) {
    const QString a = site.path() + "/a.htm", b = site.path() + "/b.htm";
    for (const QString& p : {a, a + PageDocument::kSideCopy, b})
        testutil::writeFile(p, "<html></html>\n");
    project.proj_path = site.path();
    project.AddTopic("A", a, "a;b    :c;", "ID_A", "", false);
    project.AddTopic("A again", a, "", "ID_A", "", false);
    project.contents.addAtEnd({"Mark", NodeTag{a + "#bm", "ID_A", ""}, 3, 3});
    project.AddTopic("B", b, "a;", "ID_B", "", false);
    project.toc_dirty = false;
    EXPECT_EQ(rows(), QStringList({"A", "A again", "B"})); // rows added to the model show in the list

    list()->setCurrentIndex(list()->model()->index(0, 0));
    pane->RemoveTopicFromProject();
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(a + PageDocument::kSideCopy));
    EXPECT_EQ(project.topics.selected(), 0); // the row that followed
    EXPECT_EQ(list()->currentIndex().row(), 0);
    QStringList nodes;
    for (const ContentsNode& n : project.contents.nodes())
        nodes << n.text;
    EXPECT_EQ(nodes, QStringList({"B", "Mark"}));
    EXPECT_TRUE(project.toc_dirty);
    ASSERT_EQ(project.index.size(), 1);
    EXPECT_EQ(project.index[0].refs, "B>" + b + ";:");

    prompts.answer(Msg::Yes);
    pane->poplstdelete_Click(); // "A again": the file goes now
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(a + PageDocument::kSideCopy));
    EXPECT_EQ(rows(), QStringList({"B"}));
}

// A project from elsewhere lists a file outside its folder under a title of its choosing, a page
// outside it, and a file of its folder that is no page: none is deleted, and each refusal names
// where the file really is. A page of the folder goes after a question naming the file itself.
TEST_F(FilePaneAloneTest, DeleteTakesOnlyPagesOfTheProjectFolder) {
    const QString d = site.path() + "/proj", outside = site.path() + "/outside";
    for (const QString& f : {d, outside})
        QDir().mkpath(f);
    testutil::writeFile(outside + "/precious.txt", "precious");
    testutil::writeFile(outside + "/page.htm", "<html></html>");
    testutil::writeFile(d + "/notes.txt", "notes");
    testutil::writeFile(d + "/a.htm", "<html></html>");
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nTitle=Guide\r\n[FILES]\r\n"
                                          "../outside/precious.txt\r\n;Title=Old draft\r\n"
                                          "../outside/page.htm\r\n;Title=Page\r\n"
                                          "notes.txt\r\n;Title=Notes\r\na.htm\r\n;Title=A\r\n");
    project.Open(d + "/guide.hhp", [](HelpProject& p) { ReadHtmlHelpProject(p, nullptr); });
    ASSERT_EQ(rows(), QStringList({"A", "Notes", "Old draft", "Page"}));
    const auto select = [&](const QString& title) {
        for (int i = 0; i < project.topics.size(); ++i)
            if (project.topics[i].title == title) pane->selectRow(i);
    };
    const std::pair<QString, QString> refused[] = {
        {"Old draft",
         outside + "/precious.txt lies outside the project folder " + d + ", so it was not deleted."},
        {"Page", outside + "/page.htm lies outside the project folder " + d + ", so it was not deleted."},
        {"Notes", d + "/notes.txt is not a page, so it was not deleted."},
    };
    for (const auto& [title, text] : refused) {
        select(title);
        const size_t before = prompts.shown.size();
        pane->poplstdelete_Click();
        ASSERT_EQ(prompts.shown.size(), before + 1);
        EXPECT_EQ(prompts.shown.back().text, text);
    }
    for (const QString& f : {outside + "/precious.txt", outside + "/page.htm", d + "/notes.txt"})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(rows().size(), 4);

    // Guards: Enter at the question (its default was Yes) deleting the page.
    select("A");
    prompts.pressEnterOnRealBoxes();
    pane->poplstdelete_Click();
    prompts.pressEnterOnRealBoxes(false);
    EXPECT_EQ(prompts.shown.back().text, "Delete " + d + "/a.htm?");
    EXPECT_EQ(prompts.shown.back().pressed, "No");
    EXPECT_TRUE(QFileInfo::exists(d + "/a.htm"));
    EXPECT_EQ(rows().size(), 4);

    prompts.answer(Msg::Yes);
    select("A");
    pane->poplstdelete_Click();
    EXPECT_EQ(prompts.shown.back().text, "Delete " + d + "/a.htm?");
    EXPECT_FALSE(QFileInfo::exists(d + "/a.htm"));
    EXPECT_EQ(rows(), QStringList({"Notes", "Old draft", "Page"}));
}

// A page of the folder that is a link to a file elsewhere: the question names where it leads, and
// only the link goes.
TEST_F(FilePaneAloneTest, DeletingALinkNamesWhereItLeadsAndKeepsThatFile) {
    const QString d = site.path() + "/proj", outside = site.path() + "/outside";
    for (const QString& f : {d, outside})
        QDir().mkpath(f);
    testutil::writeFile(outside + "/secret.htm", "secret");
    ASSERT_TRUE(QFile::link(outside + "/secret.htm", d + "/passwd.htm"));
    ASSERT_TRUE(QFile::link("loop.htm", d + "/loop.htm"));
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nTitle=Guide\r\n[FILES]\r\n"
                                          "passwd.htm\r\n;Title=Passwd\r\nloop.htm\r\n;Title=Loop\r\n");
    project.Open(d + "/guide.hhp", [](HelpProject& p) { ReadHtmlHelpProject(p, nullptr); });
    ASSERT_EQ(rows(), QStringList({"Loop", "Passwd"}));
    const std::pair<QString, QString> cases[] = {
        {"passwd.htm", "It is a symbolic link to " + outside + "/secret.htm: only the link is deleted."},
        {"loop.htm", "It is a symbolic link that leads round in a circle: only the link is deleted."},
    };
    prompts.answer(Msg::Yes);
    for (const auto& [name, said] : cases) {
        pane->selectRow(project.indexOfPath(d + "/" + name));
        pane->poplstdelete_Click();
        EXPECT_EQ(prompts.shown.back().text, "Delete " + d + "/" + name + "?\n\n" + said);
        EXPECT_FALSE(QFileInfo(d + "/" + name).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(testutil::readFile(outside + "/secret.htm"), "secret");
    EXPECT_TRUE(rows().isEmpty());
}

// Guards: the question named a file whose name is not valid UTF-8 with a stray code for each byte
// that is not UTF-8, instead of the U+FFFD the file pane shows.
TEST_F(FilePaneAloneTest, TheDeleteQuestionShowsABytesNameAsThePaneDoes) {
    const QString d = filename::FromBytes(filename::ToBytes(site.path()) + "/d\xE9j\xE0");
    ASSERT_EQ(::mkdir(filename::ToBytes(d).constData(), 0700), 0);
    const testutil::RemovedAtEnd removed(filename::ToBytes(d));
    const QString page = d + "/" + filename::FromBytes("caf\xE9.htm");
    const QString link = d + "/lien.htm";
    QFile f;
    ASSERT_TRUE(filename::Open(f, page, QIODevice::WriteOnly));
    f.write("<html><head><title>T</title></head></html>\n");
    f.close();
    ASSERT_EQ(::symlink(filename::ToBytes(page).constData(), filename::ToBytes(link).constData()), 0);
    ASSERT_TRUE(pane->setDir1Path(d));
    pane->setFile1Path(pane->Dir1_Path());
    ASSERT_EQ(rows().size(), 2) << rows().join(", ").toStdString();

    const QString shownDir = site.path() + QString::fromUtf8("/d\uFFFDj\uFFFD");
    const QString shownPage = shownDir + QString::fromUtf8("/caf\uFFFD.htm");
    prompts.answer(Msg::Yes);
    pane->selectRow(project.indexOfPath(link));
    pane->poplstdelete_Click();
    EXPECT_EQ(prompts.shown.back().text, "Delete " + shownDir + "/lien.htm?\n\nIt is a symbolic link to " +
                                             shownPage + ": only the link is deleted.");
    pane->selectRow(project.indexOfPath(page));
    pane->poplstdelete_Click();
    EXPECT_EQ(prompts.shown.back().text, "Delete " + shownPage + "?");
    EXPECT_FALSE(filename::Exists(page));
    EXPECT_TRUE(rows().isEmpty());
}

// The pane follows the disk: pages and folders another program makes, renames or deletes in the
// folder shown come and go without a refresh, names that are not UTF-8 among them, and the row
// the user selected stays selected.
TEST_F(FilePaneAloneTest, FollowsFilesAndFoldersOtherProgramsMake) {
    const QString d = filename::FromBytes(filename::ToBytes(site.path()) + "/d\xE9j\xE0");
    ASSERT_EQ(::mkdir(filename::ToBytes(d).constData(), 0700), 0);
    const testutil::RemovedAtEnd removed(filename::ToBytes(d));
    ASSERT_TRUE(pane->setDir1Path(d));
    pane->setFile1Path(pane->Dir1_Path());
    EXPECT_TRUE(rows().isEmpty());
    auto made = [](const QString& path) {
        QFile f;
        ASSERT_TRUE(filename::Open(f, path, QIODevice::WriteOnly));
        f.write("<html><head><title>N</title></head></html>\n");
    };
    const QString latin = d + "/" + filename::FromBytes("caf\xE9.htm");
    made(latin);
    made(d + "/new.htm");
    const auto listed = [&](const QStringList& want) {
        return testutil::waitFor([&] { return rows() == want; }, 10000);
    };
    EXPECT_TRUE(listed({QString::fromUtf8("caf\uFFFD.htm"), "new.htm"})) << rows().join(", ").toStdString();
    EXPECT_GE(project.indexOfPath(latin), 0); // by its bytes

    pane->selectRow(project.indexOfPath(d + "/new.htm"));
    ASSERT_EQ(
        ::rename(filename::ToBytes(latin).constData(), filename::ToBytes(d + "/renamed.htm").constData()), 0);
    EXPECT_TRUE(listed({"new.htm", "renamed.htm"})) << rows().join(", ").toStdString();
    EXPECT_EQ(pane->selectedRow(), project.indexOfPath(d + "/new.htm"));
    ASSERT_TRUE(filename::Remove(d + "/renamed.htm"));
    EXPECT_TRUE(listed({"new.htm"})) << rows().join(", ").toStdString();

    // A folder made beside the one shown appears in the folder tree.
    FolderTreeModel& tree = *pane->folderModel();
    const QModelIndex parent = tree.index(site.path());
    ASSERT_TRUE(parent.isValid());
    auto subfolders = [&] {
        QStringList names;
        for (int r = 0; r < tree.rowCount(parent); ++r)
            names << tree.filePath(tree.index(r, 0, parent));
        return names;
    };
    ASSERT_TRUE(QDir(site.path()).mkdir("made-elsewhere"));
    EXPECT_TRUE(
        testutil::waitFor([&] { return subfolders().contains(site.path() + "/made-elsewhere"); }, 10000))
        << subfolders().join(", ").toStdString();
    ASSERT_TRUE(QDir(site.path()).rmdir("made-elsewhere"));
    EXPECT_TRUE(
        testutil::waitFor([&] { return !subfolders().contains(site.path() + "/made-elsewhere"); }, 10000));
}

} // namespace
