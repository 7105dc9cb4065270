// Opening a saved help project in the window: its files fill the panes, the caption names it,
// and a file that cannot be read is reported while the rest is read.
#include "help/navigation/contents_node.h"
#include "help/navigation/node_tag.h"
#include "help/project/started_form.h"

namespace {

class OpenProjectTest : public StartedFormTest {};

TEST_F(OpenProjectTest, ASavedHtmlHelpProjectOpensWithItsContentsIndexAndTitle) {
    start();
    const QString d = site.path();
    const QString intro = page("intro.htm", "<title>Introduction</title>");
    {
        HelpProject p;
        p.proj = d + "/guide.hhp";
        p.proj_path = d;
        p.hhcfile = d + "/guide.hhc";
        p.hhkfile = d + "/guide.hhk";
        p.project_title = "User Guide";
        p.project_def_topic = intro;
        TopicRow t;
        t.title = "Introduction";
        t.fullPath = intro;
        t.mapId = "IDH_INTRO";
        t.contextNumber = "10";
        p.topics.append(t);
        p.contents.addAtEnd({"Introduction", PackNodeTag(intro, "", ""), 3, 3});
        p.AddToIndex("Introduction", intro, "Start;");
        p.toc_dirty = p.index_dirty = true;
        QString message;
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    }

    const int shownBefore = int(prompts.messages().size());
    form->OpenHelpProject(d + "/guide.hhp");
    EXPECT_EQ(form->windowTitle(), "User Guide - " + form->APP_NAME);
    // Guards: the open page's folder listed over the topics (a save then writes no map IDs).
    form->page().new_main_path = intro;
    form->LoadFile();
    ASSERT_EQ(form->page().main_path, intro);
    ASSERT_EQ(form->project().topics.size(), 1);
    EXPECT_EQ(form->project().topics[0].mapId, "IDH_INTRO");
    EXPECT_EQ(form->project().topics[0].contextNumber, "10");
    EXPECT_FALSE(form->project().isModified());
    EXPECT_EQ(form->project().contents.nodes().size(), 1);
    EXPECT_EQ(form->project().index.size(), 1);
    EXPECT_EQ(prompts.messages().size(), shownBefore) << prompts.messages().join('\n').toStdString();

    // A contents file that is no text: its message, and the rest still read.
    testutil::writeFile(d + "/guide.hhc", QByteArray("\0\0\0", 3));
    form->OpenHelpProject(d + "/guide.hhp");
    EXPECT_EQ(prompts.messages().mid(shownBefore), QStringList({"Unable to read Table of Contents file " + d +
                                                                "/guide.hhc: it holds binary data."}));
    EXPECT_TRUE(form->project().contents.isEmpty());
    EXPECT_EQ(form->project().topics.size(), 1);
    EXPECT_EQ(form->project().index.size(), 1);
}

} // namespace
