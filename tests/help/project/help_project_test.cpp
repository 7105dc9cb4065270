// The help project model opens without a window.
#include "help/project/help_project.h"
#include "support/test_util.h"

#include <QTemporaryDir>

namespace {

TEST(HelpProject, ListsAFoldersPagesAsTopicRows) {
    QTemporaryDir dir;
    for (const char* name : {"b.htm", "A.html", "c.php", "notes.txt", "_trnwl_temp.htm"})
        testutil::writeFile(dir.path() + "/" + name, "x");
    HelpProject project;
    project.listFolderFiles(dir.path(), "*.htm*;*.shtml;*.asp*;*.php*", ".htm,.html,.txt,.css");
    QStringList titles;
    for (const TopicRow& r : project.topics)
        titles << r.title;
    EXPECT_EQ(titles, QStringList({"A.html", "b.htm", "c.php"})); // the preview copy never shows
    EXPECT_EQ(project.topics[1].fullPath, dir.path() + "/b.htm");
    EXPECT_EQ(project.topics[1].text(TopicRow::ColFullPath), dir.path() + "/b.htm");
    EXPECT_EQ(project.FindTopic(dir.path() + "/b.htm"), 2);
    EXPECT_EQ(project.FindTopic(dir.path() + "/B.htm"), -1);
    EXPECT_NE(project.rowFor(dir.path() + "/B.htm", Qt::CaseInsensitive), nullptr);
}

// A refresh of the list (another view, Refresh File List) used to lose which pages hold their
// edits in a side copy; the mark belongs to the page, not to the row shown.
TEST(HelpProject, SideCopyMarksSurviveARefresh) {
    HelpProject project;
    project.listFolder("/site", {"a.htm", "b.htm"}, false, "");
    project.topics.setField(project.indexOfPath("/site/b.htm"), TopicRow::ColSideCopy, "1");
    project.listFolder("/site", {"a.htm", "b.htm", "c.htm"}, false, "");
    EXPECT_EQ(project.sideCopyPages(), QStringList({"/site/b.htm"}));
    EXPECT_EQ(project.topics[1].text(TopicRow::ColSideCopy), "1");
    EXPECT_EQ(project.topics[0].text(TopicRow::ColSideCopy), "");
    project.listFolder("", {"x.htm"}, false, ""); // no folder: never a path from the root
    EXPECT_EQ(project.topics[0].fullPath, "x.htm");
}

} // namespace
