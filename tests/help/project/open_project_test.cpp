// Opening a saved help project in the window: its files fill the panes, the caption names it,
// and a file that cannot be read is reported while the rest is read.
#include "document/page_document.h"
#include "help/model/contents_node.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/project/started_form.h"

#include <QDir>
#include <QLabel>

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
        p.contents.addAtEnd({"Introduction", NodeTag{intro, "", ""}, 3, 3});
        p.AddToIndex("Introduction", intro, "Start;");
        p.outline.addAtEnd({"Introduction", NodeTag{intro, "", ""}, 3, 3});
        p.toc_dirty = p.index_dirty = p.doc_dirty = true;
        QString message;
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    }

    const int shownBefore = int(prompts.messages().size());
    // Each reading step says what it reads in the status bar, and the last one stays there.
    QStringList progress;
    const auto show = form->project().showProgress;
    form->project().showProgress = [&](const QString& text) {
        progress << text;
        show(text);
    };
    form->OpenHelpProject(d + "/guide.hhp");
    EXPECT_EQ(progress,
              QStringList({"Reading Project File...", "Reading Map Files...", "Reading Table of Contents...",
                           "Reading Index...", "Reading Printed Document Outline..."}));
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "Reading Printed Document Outline...");
    EXPECT_EQ(form->project().outline.count(), 1);
    EXPECT_EQ(form->windowTitle(), "User Guide - " + form->messageTitle());
    // Guards: the open page's folder listed over the topics (a save then writes no map IDs).
    form->LoadFile(intro);
    ASSERT_EQ(form->page().filePath(), intro);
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

// A project from a careless sender names its map header and its index outside its folder. The
// header is the author's and is never written: a topic's new number goes into the project's own
// header in its folder. A save of an index edit asks through the message boxes, and No leaves the
// index as it was.
TEST_F(OpenProjectTest, ASaveAsksBeforeWritingOutsideTheProjectFolder) {
    start();
    const QString d = site.path() + "/proj", outside = site.path() + "/outside";
    QDir().mkpath(d);
    QDir().mkpath(outside);
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nTitle=Guide\r\nIndex file=../outside/x.hhk\r\n"
                                          "[FILES]\r\nintro.htm\r\n;Title=Intro\r\n"
                                          "[MAP]\r\n#include ../outside/victim.h\r\n");
    testutil::writeFile(d + "/intro.htm", "<html><body>Intro</body></html>\n");
    testutil::writeFile(outside + "/victim.h", "#define IDH_OTHER 7\r\n");
    testutil::writeFile(outside + "/x.hhk", "kept\r\n");
    form->OpenHelpProject(d + "/guide.hhp");
    ASSERT_EQ(form->project().topics.size(), 1);
    // A topic's map ID and number and the index change.
    form->project().topics.setField(0, TopicRow::ColMapId, "IDH_INTRO");
    form->project().topics.setField(0, TopicRow::ColContext, "10");
    form->project().AddToIndex("Introduction", d + "/intro.htm", "Key;");

    const size_t before = prompts.shown.size();
    prompts.answer(Msg::No);
    QString message;
    ASSERT_TRUE(form->project().Save(&message)) << message.toStdString();
    ASSERT_EQ(prompts.shown.size(), before + 1);
    for (size_t i = before; i < prompts.shown.size(); ++i) {
        EXPECT_EQ(prompts.shown[i].style & 7, Msg::YesNo);
        EXPECT_TRUE(prompts.shown[i].text.contains(outside + "/")) << prompts.shown[i].text.toStdString();
    }
    EXPECT_EQ(testutil::readFile(outside + "/victim.h"), "#define IDH_OTHER 7\r\n");
    EXPECT_EQ(testutil::readFile(outside + "/x.hhk"), "kept\r\n");
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"victim.h", "x.hhk"}));
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_INTRO 10\r\n");
}

} // namespace
