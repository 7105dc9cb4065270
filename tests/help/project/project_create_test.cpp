// A new JavaHelp project made without its dialog.
#include "help/files/javahelp_files.h"
#include "help/model/help_project.h"
#include "help/project/project_create.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Fills a project with leftovers of every kind, creates a new one over it, and compares the
// settings file, the folders and the fields. It then saves and reads back, so that a leftover kept
// only in memory would also show up in the files.
TEST(ProjectCreate, SetsTheProjectAndWritesItsSettings) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Guide";
    QDir().mkpath(folder);
    // Guards: nothing of the project open before reaches the new one's files.
    HelpProject p;
    p.topics.append(TopicRow{"old", {}, {}, {}, {}, false, "/x/old.htm", {}, 3});
    p.aliases.append({"a", "b.gif"});
    p.index.insert({"k", {}, "k"});
    p.glossary.insert({"g", {}, "g"});
    p.contents.addAtEnd({"n"});
    p.outline.addAtEnd({"heading"});
    p.project_def_topic = "old_home";
    p.ListPresents << "main=<presentation>";
    p.jh2_othersec = "\r\n<subhelpset location=\"other.hs\" />";
    p.jh2_has_gloss = true;
    p.java_encode = "UTF-8";
    p.toc_dirty = p.index_dirty = p.gloss_dirty = p.doc_dirty = true;
    ASSERT_TRUE(newproject::Create(p, folder + "/guide.hs", "My Guide", true));

    // The six keys, in this order.
    const QStringList lines = QString::fromUtf8(testutil::readFile(folder + "/guide.prj"))
                                  .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // The style sheet is written with its full path, while the contents, index and glossary are
    // bare names built from the project's name: guide.hs gives guideTOC.xml.
    EXPECT_EQ(lines,
              QStringList({"[Settings]", "html=HTML", "images=Images", "css=" + folder + "/javahelp.css",
                           "t=guideTOC.xml", "i=guideIndex.xml", "g=guideGlossary.xml"}));
    EXPECT_TRUE(QFileInfo(folder + "/Images").isDir());
    // Only the pictures folder is made at creation. The page folder is merely remembered in
    // last_file_path and does not exist yet.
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
    EXPECT_TRUE(p.glossary.isEmpty());
    EXPECT_TRUE(p.outline.isEmpty());
    EXPECT_EQ(p.project_def_topic, "");
    EXPECT_TRUE(p.ListPresents.isEmpty());
    EXPECT_EQ(p.jh2_othersec, "");
    EXPECT_FALSE(p.jh2_has_gloss);
    EXPECT_TRUE(p.jh2_has_fav);
    EXPECT_EQ(p.java_encode, "UTF-8"); // the program's setting, not the project's
    EXPECT_FALSE(p.toc_dirty || p.index_dirty || p.gloss_dirty || p.doc_dirty);
    EXPECT_TRUE(p.isModified()); // nothing of it is written yet

    // Saved and read back: only what the new project holds.
    ASSERT_TRUE(p.Save());
    HelpProject back;
    // Open leaves the parsing to the function passed in, so the JavaHelp reader is handed over
    // here.
    back.Open(folder + "/guide.hs", [](HelpProject& r) { ReadJavaHelpProject(r, nullptr, nullptr); });
    EXPECT_EQ(back.project_title, "My Guide");
    EXPECT_EQ(back.project_def_topic, "");
    EXPECT_TRUE(back.glossary.isEmpty());
    EXPECT_TRUE(back.ListPresents.isEmpty());
    EXPECT_EQ(back.jh2_othersec, "");
    // The earlier outline held one heading. A guide.out file would mean that it had been saved
    // with the new project.
    EXPECT_FALSE(QFileInfo::exists(folder + "/guide.out"));

    HelpProject v1;
    // An empty title is replaced by "Untitled", and the last argument alone decides is_jh2.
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
    // The path has no extension, and its only dot is in the folder v1.2. Cutting at that dot would
    // give a base of ".../v1" and put guide.prj elsewhere.
    newproject::Create(p, folder + "/guide", "G", true);
    EXPECT_TRUE(QFileInfo(folder + "/guide.prj").isFile());
    EXPECT_EQ(p.hhcfile, folder + "/guideTOC.xml");
    EXPECT_EQ(newproject::BasePath("/a.b/c"), "/a.b/c");
    // Only the last dot of the file name counts: my.proj.hs loses .hs and keeps .proj.
    EXPECT_EQ(newproject::BasePath("/a/my.proj.hs"), "/a/my.proj");
}

} // namespace
