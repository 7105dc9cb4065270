#include "app/file_list.h"
#include "app/file_pane.h"
#include "app/settings.h"
#include "document/side_drag.h"
#include "help/navigation/node_tag.h"
#include "help/project/help_project.h"
#include "support/page_fixture.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTreeView>

namespace {

// The pane alone over a page and a project, its hooks recording what it asks of the window.
class FilePaneAloneTest : public PageFixture {
  protected:
    HelpProject project;
    settings::Settings ini;
    QWidget host, listParent;
    SideDrop drop;
    QStringList asked;
    std::unique_ptr<FilePane> pane;

    void SetUp() override {
        PageFixture::SetUp();
        FilePane::Hooks hooks;
        hooks.load = [this] { asked << "load " + doc->new_main_path; };
        hooks.newPage = [this] { asked << "new"; };
        hooks.view = [] { return View::Normal; };
        hooks.shiftDown = [] { return false; };
        hooks.showProperties = [this] { asked << "properties"; };
        hooks.deleted = [this] { asked << "deleted"; };
        hooks.drop = [this]() -> SideDrop& { return drop; };
        hooks.programDir = [] { return QStringLiteral("/nowhere/"); };
        hooks.asciiList = [] { return QString(); };
        hooks.title = [] { return QStringLiteral("Tarnwillow"); };
        pane = std::make_unique<FilePane>(&host, &listParent, *doc, project, ini, std::move(hooks));
        pane->start();
    }
    void TearDown() override {
        pane.reset();
        PageFixture::TearDown();
    }
    QStringList rows() const {
        QStringList r;
        for (int i = 0; i < pane->ListTopics->model()->rowCount(); ++i)
            r << pane->ListTopics->model()->index(i, 0).data().toString();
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

    pane->ListTopics->setCurrentIndex(pane->ListTopics->model()->index(0, 0));
    const QString firstPath = pane->ListTopics->model()->index(0, TopicRow::ColFullPath).data().toString();
    pane->ListTopics_DblClick();
    EXPECT_EQ(asked, QStringList{"load " + firstPath});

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
    pane->poplstdelete_Click();
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(asked, QStringList{"deleted"});
    EXPECT_TRUE(doc->project_dirty);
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
    project.contents.addAtEnd({"Mark", PackNodeTag(a + "#bm", "ID_A", ""), 3, 3});
    project.AddTopic("B", b, "a;", "ID_B", "", false);
    project.toc_dirty = false;
    EXPECT_EQ(rows(), QStringList({"A", "A again", "B"})); // rows added to the model show in the list

    pane->ListTopics->setCurrentIndex(pane->ListTopics->model()->index(0, 0));
    pane->RemoveTopicFromProject();
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(a + PageDocument::kSideCopy));
    EXPECT_EQ(project.topics.selected(), 0); // the row that followed
    EXPECT_EQ(pane->ListTopics->currentIndex().row(), 0);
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

} // namespace
