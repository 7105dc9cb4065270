#include "app/file_list.h"
#include "app/file_pane.h"
#include "app/settings.h"
#include "document/side_drag.h"
#include "help/project/help_project.h"
#include "support/page_fixture.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>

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
        for (int i = 0; i < pane->ListTopics->topLevelItemCount(); ++i)
            r << pane->ListTopics->topLevelItem(i)->text(0);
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

    QTreeWidgetItem* first = pane->ListTopics->topLevelItem(0);
    pane->ListTopics->setCurrentItem(first);
    const QString firstPath = first->text(TopicRow::ColFullPath);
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

} // namespace
