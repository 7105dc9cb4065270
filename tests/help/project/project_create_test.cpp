// A new JavaHelp project made without its dialog.
#include "help/project/help_project.h"
#include "help/project/project_create.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

TEST(ProjectCreate, SetsTheProjectAndWritesItsSettings) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Guide";
    QDir().mkpath(folder);
    HelpProject p;
    p.topics.append(TopicRow{"old", {}, {}, {}, {}, false, "/x/old.htm", {}, 3});
    p.aliases.append({"a", "b.gif"});
    p.index.insert({"k", {}, "k"});
    p.glossary.insert({"g", {}, "g"});
    p.contents.addAtEnd({"n"});
    ASSERT_TRUE(newproject::Create(p, folder + "/guide.hs", "My Guide", true));

    // The six keys, in this order.
    const QStringList lines = QString::fromUtf8(testutil::readFile(folder + "/guide.prj"))
                                  .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines,
              QStringList({"[Settings]", "html=HTML", "images=Images", "css=" + folder + "/javahelp.css",
                           "t=guideTOC.xml", "i=guideIndex.xml", "g=guideGlossary.xml"}));
    EXPECT_TRUE(QFileInfo(folder + "/Images").isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/HTML"));
    EXPECT_EQ(p.help_mode, 1);
    EXPECT_TRUE(p.is_jh2);
    EXPECT_EQ(p.proj_path, folder);
    EXPECT_EQ(p.project_title, "My Guide");
    EXPECT_EQ(p.hhcfile, folder + "/guideTOC.xml");
    EXPECT_EQ(p.java_map_file, folder + "/guide.jhm");
    EXPECT_EQ(p.last_file_path, folder + "/HTML");
    EXPECT_TRUE(p.javahelp_do_fts);
    EXPECT_TRUE(p.topics.isEmpty());
    EXPECT_TRUE(p.aliases.isEmpty());
    EXPECT_TRUE(p.index.isEmpty());
    EXPECT_TRUE(p.contents.isEmpty());
    EXPECT_EQ(p.glossary.size(), 1); // the glossary stays
    EXPECT_FALSE(p.toc_dirty || p.index_dirty || p.gloss_dirty);

    HelpProject v1;
    newproject::Create(v1, folder + "/one.hs", "", false);
    EXPECT_FALSE(v1.is_jh2);
    EXPECT_EQ(v1.project_title, "Untitled");
}

// Only a dot in the file's own name starts its extension.
TEST(ProjectCreate, ADotInAFolderNeverCutsThePath) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/v1.2";
    QDir().mkpath(folder);
    HelpProject p;
    newproject::Create(p, folder + "/guide", "G", true);
    EXPECT_TRUE(QFileInfo(folder + "/guide.prj").isFile());
    EXPECT_EQ(p.hhcfile, folder + "/guideTOC.xml");
    EXPECT_EQ(newproject::BasePath("/a.b/c"), "/a.b/c");
    EXPECT_EQ(newproject::BasePath("/a/my.proj.hs"), "/a/my.proj");
}

} // namespace
