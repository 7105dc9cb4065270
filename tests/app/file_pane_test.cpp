#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "platform/shell.h"
#include "settings/file_list.h"
#include "support/started_form.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A started main window and a site folder with pages and other files.
class FilePaneTest : public StartedForm {
  protected:
    FilePane& pane() const { return *testutil::child<FilePane>(*form); }
    // The pane's widgets and pop-up items, by their names.
    QTreeView* list() const { return testutil::child<QTreeView>(*form->centralWidget(), "ListTopics"); }
    QAction* item(const char* name) const { return testutil::child<QAction>(*list(), name); }
    void SetUp() override {
        for (const char* name : {"b.htm", "A.htm", "c.html", "_trnwl_temp.htm"})
            page(name, QString("Title of %1").arg(name));
        for (const char* name :
             {"notes.txt", "style.css", "report.pdf", "letter.doc", "logo.gif", ".htaccess"})
            testutil::writeFile(path(name), "x");
        page("sub/my page.htm", "Page Title");
        start();
    }
    QString path(const QString& name) const { return site.path() + "/" + name; }
    QString page(const QString& name, const QString& title) {
        testutil::writeFile(path(name), ("<html><head><title>" + title + "</title></head><body><p>Text of " +
                                         name + "</p></body></html>\n")
                                            .toUtf8());
        return path(name);
    }
    void open(const QString& p) {
        form->project().recent_proj = p;
        form->commands().run(CommandId::ToolOpen);
    }
    // What the list shows, through its view.
    QAbstractItemModel* shown() const { return list()->model(); }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < shown()->rowCount(); ++i)
            out << shown()->index(i, 0).data().toString();
        return out;
    }
    int row(const QString& name) const { return int(rows().indexOf(name)); }
    QString text(const QString& name, int column) const {
        return shown()->index(row(name), column).data().toString();
    }
    void setText(const QString& name, int column, const QString& value) {
        form->project().topics.setField(row(name), column, value);
    }
    int picture(const QString& name) const {
        return shown()->index(row(name), 0).data(TopicTable::PictureRole).toInt();
    }
    QString selected() const {
        const auto sel = list()->selectionModel()->selectedRows();
        return sel.isEmpty() ? QString() : sel.first().data().toString();
    }
    void select(const QString& name) { list()->setCurrentIndex(shown()->index(row(name), 0)); }
    // A page under a name in Latin-1 bytes, as a system in that encoding names it; false when the
    // file system refuses the name.
    static bool latinPage(const QByteArray& raw) {
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        QFile f;
        if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return false;
        f.write("<html><head><title>Latin</title></head><body><p>Old text</p></body></html>\n");
        return true;
    }
};

TEST_F(FilePaneTest, OpeningAPageShowsItsFolderAndRefreshSwitchesLists) {
    open(path("b.htm"));
    EXPECT_EQ(pane().File1_Pattern(), filelist::kPagePattern + ";*.htm");
    EXPECT_EQ(pane().Dir1_Path(), site.path());
    EXPECT_EQ(pane().File1_Path(), site.path());
    EXPECT_EQ(rows(), QStringList({"A.htm", "b.htm", "c.html"}));
    EXPECT_EQ(selected(), "b.htm");
    EXPECT_EQ(form->project().current_topic_index, 2); // the open page's row, counted from 1
    EXPECT_EQ(text("b.htm", 7), path("b.htm"));
    EXPECT_EQ(picture("c.html"), filelist::PicturePage);

    // All files, hidden ones too; the preview copy never.
    pane().Refresh_file_list_all();
    EXPECT_EQ(rows(), QStringList({".htaccess", "A.htm", "b.htm", "c.html", "letter.doc", "logo.gif",
                                   "notes.txt", "report.pdf", "style.css"}));
    EXPECT_EQ(picture("A.htm"), 3);
    EXPECT_EQ(picture("notes.txt"), 5);
    EXPECT_EQ(picture("style.css"), 5);
    EXPECT_EQ(picture(".htaccess"), 5);
    EXPECT_EQ(picture("logo.gif"), 6);
    EXPECT_EQ(picture("letter.doc"), 7);
    EXPECT_EQ(picture("report.pdf"), 8);
    EXPECT_EQ(selected(), "b.htm");
    pane().mnurefreshfilelist_Click(); // stays on all files
    EXPECT_EQ(rows().size(), 9);

    // Back to the pages; the default extension start-up added to the pattern is gone.
    EXPECT_EQ(pane().File1_Pattern(), filelist::kAllFiles);
    pane().Refresh_file_list();
    EXPECT_EQ(pane().File1_Pattern(), filelist::kPagePattern);
    EXPECT_EQ(rows(), QStringList({"A.htm", "b.htm", "c.html"}));

    // A refill outside the preview deletes the last preview copy.
    form->setPreviewTempPath(path("_trnwl_temp.htm"));
    pane().mnurefreshfilelist_Click();
    EXPECT_FALSE(QFileInfo::exists(path("_trnwl_temp.htm")));

    // A page of another folder moves the pane there.
    open(path("sub/my page.htm"));
    EXPECT_EQ(pane().Dir1_Path(), path("sub"));
    EXPECT_EQ(rows(), QStringList({"my page.htm"}));
    EXPECT_EQ(selected(), "my page.htm");
}

TEST_F(FilePaneTest, OpeningRowsAndSorting) {
    open(path("b.htm"));

    select("c.html");
    pane().ListTopics_DblClick();
    EXPECT_EQ(form->page().filePath(), path("c.html"));

    // Shift: a second program on the row's page; this window keeps its page.
    QString program;
    QStringList args;
    Shell::setStarter([&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    });
    select("A.htm");
    form->DHTMLEdit1_onkeydown({"keydown", 16, true}); // Shift held in the design view
    pane().ListTopics_DblClick();
    form->DHTMLEdit1_onkeyup({"keyup", 16});
    Shell::setStarter(nullptr);
    EXPECT_EQ(program, AppPaths::programExecutable());
    EXPECT_EQ(args, QStringList{"nosplash-" + path("A.htm")});
    EXPECT_EQ(form->page().filePath(), path("c.html"));

    // Nothing opens on the publishing view.
    {
        const QSignalBlocker block(testutil::child<QTabBar>(*form, "TabStrip2"));
        form->showView(View::Publish);
        pane().ListTopics_DblClick();
        form->showView(View::Normal);
    }
    EXPECT_EQ(form->page().filePath(), path("c.html"));

    // A row whose path carries a bookmark opens the file.
    setText("A.htm", 7, path("A.htm") + "#top");
    select("A.htm");
    pane().poplstopen_Click();
    EXPECT_EQ(form->page().filePath(), path("A.htm"));

    // Clicking a heading sorts ascending, a second click too.
    QHeaderView* header = list()->header();
    const QPoint title(header->sectionViewportPosition(0) + 5, header->height() / 2);
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(rows(), QStringList({"A.htm", "b.htm", "c.html"}));
    }
    setText("A.htm", 2, "z");
    setText("b.htm", 2, "y");
    setText("c.html", 2, "x");
    pane().ListTopics_ColumnClick(2);
    pane().ListTopics_ColumnClick(2);
    EXPECT_EQ(rows(), QStringList({"c.html", "b.htm", "A.htm"}));
    EXPECT_EQ(form->project().FindTopic(path("b.htm")), 2);
    EXPECT_EQ(form->project().FindTopic(path("B.htm")), -1); // file names compare exactly
}

// A page whose name is not valid UTF-8 ("caf\xE9.htm" from a Latin-1 system) is listed, opens
// from the list, the Open dialog and the command line, and is saved under its own bytes: no
// second file, whose name would hold U+FFFD.
TEST_F(FilePaneTest, APageNamedInLatin1OpensAndIsSavedUnderItsOwnName) {
    const QByteArray raw = QFile::encodeName(site.path()) + "/caf\xE9.htm";
    if (!latinPage(raw)) GTEST_SKIP() << "this file system takes no file name that is not valid UTF-8";
    const QString latin = filename::FromBytes(raw);
    const QString shownName = QString::fromUtf8("caf\xEF\xBF\xBD.htm");
    const auto rawNames = [&] {
        QStringList names;
        for (const filename::Entry& e : filename::List(site.path()))
            names << QString::fromLatin1(filename::ToBytes(e.name).toPercentEncoding("/. _"));
        names.sort();
        return names;
    };
    const QStringList before = rawNames();

    open(path("b.htm"));
    ASSERT_GE(row(shownName), 0) << rows().join(", ").toStdString();
    select(shownName);
    pane().ListTopics_DblClick();
    ASSERT_EQ(form->page().filePath(), latin);
    EXPECT_EQ(selected(), shownName);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Old text"));
    testutil::editPage(*form, "Added text");
    form->FileSave_Click();
    EXPECT_FALSE(form->page().isModified());
    EXPECT_EQ(rawNames(), before);
    QFile saved;
    ASSERT_TRUE(filename::Open(saved, latin, QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Added text"));

    // The Open dialog's answer.
    open(path("b.htm"));
    prompts.file(latin);
    form->commands().run(CommandId::ToolOpen);
    EXPECT_EQ(form->page().filePath(), latin);
    EXPECT_FALSE(prompts.sawMessage("Error: File " + shownName + " does not exist."));

    // Open in New Editor Window hands the name on whole (its bytes: see ShellTest).
    QStringList args;
    Shell::setStarter([&](const QString&, const QStringList& a) {
        args = a;
        return true;
    });
    prompts.file(latin);
    form->commands().run(CommandId::FileNewWindow);
    Shell::setStarter(nullptr);
    EXPECT_EQ(args, QStringList{"nosplash-" + latin});

    // The command line of a second window.
    TearDown();
    start("nosplash-" + latin);
    EXPECT_EQ(form->page().filePath(), latin);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Added text"));

    // A name relative to the working folder, as a shell passes it: it was once made absolute
    // through QFileInfo, which lost the byte, and the page was not found.
    TearDown();
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(site.path()));
    prompts.shown.clear();
    start(filename::FromBytes("nosplash-caf\xE9.htm"));
    QDir::setCurrent(here);
    EXPECT_EQ(form->page().filePath(), latin);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("; ").toStdString();
    ::unlink(raw.constData()); // QTemporaryDir leaves such names behind
}

// The recent list and the last page live in the settings file, which is text: such a page
// once came back from it under another name, and neither opened at the next start.
TEST_F(FilePaneTest, ALatin1PageIsReopenedFromTheSettingsOfTheLastRun) {
    const QByteArray raw = QFile::encodeName(site.path()) + "/r\xE9sum\xE9.htm";
    if (!latinPage(raw)) GTEST_SKIP() << "this file system takes no file name that is not valid UTF-8";
    const QString latin = filename::FromBytes(raw);
    open(path("b.htm"));
    open(latin);
    ASSERT_EQ(form->page().filePath(), latin);
    TearDown(); // the run's settings are written
    const QByteArray ini = testutil::readFile(settings.iniPath());
    EXPECT_TRUE(ini.contains("\n0=file:///")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("\n1=" + path("b.htm").toUtf8() + "|")) << ini.toStdString();

    // The next run opens it as its last page, and its recent entry names it.
    start();
    EXPECT_EQ(form->page().filePath(), latin);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Old text"));
    open(path("b.htm"));
    QAction* entry = testutil::child<QAction>(*form, "recent1");
    EXPECT_TRUE(entry->text().endsWith(QString::fromUtf8("/r\xEF\xBF\xBDsum\xEF\xBF\xBD.htm")))
        << entry->text().toStdString();
    entry->trigger();
    EXPECT_EQ(form->page().filePath(), latin);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('\n').toStdString();
    ::unlink(raw.constData());
}

// A folder whose own name is not valid UTF-8 was missing from the folder tree, so its pages
// could not be reached from the pane.
TEST_F(FilePaneTest, AFolderNamedInLatin1IsEnteredAndItsPagesOpenAndSave) {
    const QByteArray rawFolder = QFile::encodeName(site.path()) + "/d\xE9p\xF4t";
    if (::mkdir(rawFolder.constData(), 0755) != 0) GTEST_SKIP() << "no name that is not valid UTF-8 here";
    const QString folder = filename::FromBytes(rawFolder);
    ASSERT_TRUE(latinPage(rawFolder + "/caf\xE9.htm"));
    ASSERT_TRUE(latinPage(rawFolder + "/plain.htm"));
    const QString latin = folder + filename::FromBytes("/caf\xE9.htm");
    open(path("b.htm"));

    // The tree lists it under the site folder, shown with U+FFFD for the byte; choosing it lists
    // its pages.
    auto* tree = testutil::child<QTreeView>(*form->centralWidget(), "Dir1");
    FolderTreeModel* model = pane().folderModel();
    const QModelIndex siteRow = model->index(site.path());
    ASSERT_TRUE(siteRow.isValid());
    tree->expand(siteRow);
    QStringList names;
    QModelIndex folderRow;
    for (int r = 0; r < model->rowCount(siteRow); ++r) {
        const QModelIndex i = model->index(r, 0, siteRow);
        names << i.data().toString();
        if (model->filePath(i) == folder) folderRow = i;
    }
    EXPECT_EQ(names, QStringList({QString::fromUtf8("d\xEF\xBF\xBDp\xEF\xBF\xBDt"), "sub"}));
    ASSERT_TRUE(folderRow.isValid());
    tree->setCurrentIndex(folderRow);
    EXPECT_EQ(pane().Dir1_Path(), folder);
    EXPECT_EQ(pane().File1_Path(), folder);
    const QString shownName = QString::fromUtf8("caf\xEF\xBF\xBD.htm");
    EXPECT_EQ(rows(), QStringList({shownName, "plain.htm"}));

    // Its pages open and are saved under their own bytes; the tree stays on the folder.
    select(shownName);
    pane().ListTopics_DblClick();
    ASSERT_EQ(form->page().filePath(), latin);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Old text"));
    testutil::editPage(*form, "Added text");
    ASSERT_TRUE(form->FileSave_Click());
    select("plain.htm");
    pane().ListTopics_DblClick();
    EXPECT_EQ(form->page().filePath(), folder + "/plain.htm");
    testutil::editPage(*form, "More text");
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(pane().Dir1_Path(), folder);
    QList<QByteArray> onDisk;
    for (const filename::Entry& e : filename::List(folder))
        onDisk << filename::ToBytes(e.name);
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, QList<QByteArray>({"caf\xE9.htm", "plain.htm"}));
    QFile saved;
    ASSERT_TRUE(filename::Open(saved, latin, QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Added text"));
    QFile plain;
    ASSERT_TRUE(filename::Open(plain, folder + "/plain.htm", QIODevice::ReadOnly));
    EXPECT_TRUE(plain.readAll().contains("More text"));

    // A row dragged onto a page of the folder links to that very file, with the page's title.
    select(shownName);
    pane().ListTopics_OLEStartDrag();
    EXPECT_EQ(form->drop().DropHTML, " <a href=\"caf%E9.htm\">Latin</a> ");
    pane().ListTopics_OLECompleteDrag();

    // Opened from elsewhere, the pane follows the page into the folder.
    open(path("b.htm"));
    EXPECT_EQ(pane().Dir1_Path(), site.path());
    open(latin);
    EXPECT_EQ(pane().Dir1_Path(), folder);
    EXPECT_EQ(selected(), shownName);

    // A new folder inside it, and a deleted page leaves the disk, not only the list.
    prompts.modal([](QDialog& d) {
        d.findChild<QLineEdit*>("Text1")->setText("new");
        d.findChild<QPushButton*>("OKButton")->click();
        return d.result();
    });
    pane().CreDir_Click();
    EXPECT_EQ(pane().Dir1_Path(), folder + "/new");
    EXPECT_EQ(filename::TypeOf(folder + "/new"), filename::Type::Folder);
    ASSERT_TRUE(pane().setDir1Path(folder));
    select("plain.htm");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_FALSE(filename::Exists(folder + "/plain.htm"));
    EXPECT_EQ(rows(), QStringList({shownName}));
    EXPECT_FALSE(QFileInfo::exists(AppPaths::errorLogPath()));

    ::unlink(filename::ToBytes(latin).constData());
    ::rmdir((rawFolder + "/new").constData());
    ::rmdir(rawFolder.constData());
}

TEST_F(FilePaneTest, DeleteFileAsksAndKeepsRowsTrue) {
    open(path("b.htm"));
    pane().mnulistpop_Click();
    EXPECT_TRUE(item("poplstdelete")->isEnabled());

    select("c.html");
    prompts.answer(Msg::No);
    pane().poplstdelete_Click();
    EXPECT_TRUE(prompts.sawMessage("Delete " + path("c.html") + "?")); // the file, not its title
    EXPECT_TRUE(QFileInfo::exists(path("c.html")));
    EXPECT_EQ(rows().size(), 3);

    // The last row: the one before it is selected; the open page stays.
    testutil::writeFile(path("c.html.tmp.htm"), "side copy");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_FALSE(QFileInfo::exists(path("c.html")));
    EXPECT_FALSE(QFileInfo::exists(path("c.html.tmp.htm")));
    EXPECT_EQ(rows(), QStringList({"A.htm", "b.htm"}));
    EXPECT_EQ(selected(), "b.htm");
    EXPECT_EQ(form->page().filePath(), path("b.htm"));

    // A file that cannot be deleted keeps its row (here: a folder under a file's name).
    setText("A.htm", 7, path("sub"));
    select("A.htm");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_TRUE(prompts.sawMessage("Unable to delete " + path("sub") + "."));
    EXPECT_EQ(rows().size(), 2);
    setText("A.htm", 7, path("A.htm"));

    // The first row: the row after it is selected. The only row: nothing is left to open.
    select("A.htm");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_EQ(rows(), QStringList({"b.htm"}));
    select("b.htm");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("b.htm")));
    EXPECT_TRUE(form->page().projectChanged());

    pane().mnulistpop_Click();
    for (QAction* a : {item("poplstopen"), item("poplstnewtopic"), item("poplstdelete")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(item("mnurefreshfilelist")->isEnabled());
}

// Guards: F2 both Insert > Hyperlink and the file list's New Page: one key, one command.
TEST_F(FilePaneTest, F2OnTheFileListMakesANewPage) {
    open(path("b.htm"));
    QStringList opened;
    for (int i = 0; i < 2; ++i)
        prompts.modal([&](QDialog& d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
    form->activateWindow();
    list()->setFocus();
    ASSERT_TRUE(testutil::waitFor([&] { return list()->hasFocus(); }));
    QTest::keyClick(list(), Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"FormNewTopic"});
    // Elsewhere F2 stays Insert > Hyperlink.
    EXPECT_EQ(form->commands().action(CommandId::InsertHyperlink)->shortcut(), QKeySequence(Qt::Key_F2));
}

TEST_F(FilePaneTest, DeletingTheOpenPageOpensTheNextRow) {
    open(path("A.htm"));
    select("A.htm");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_EQ(selected(), "b.htm");
    EXPECT_EQ(form->page().filePath(), path("b.htm"));
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Text of b.htm"));
}

// Once the user has agreed to delete the open page, nothing writes it back: not the save
// question, not automatic saving, not a side copy of its edits.
TEST_F(FilePaneTest, DeletedOpenPageIsNeverWrittenBack) {
    struct Case {
        const char* name;
        bool autoSave;
        bool saveImmed;
    };
    for (const Case& c :
         {Case{"asks", false, true}, Case{"autosave", true, true}, Case{"side copy", false, false}}) {
        SCOPED_TRACE(c.name);
        page("A.htm", "Title of A.htm");
        pane().Refresh_file_list();
        form->settings().setFlag(settings::autosave, c.autoSave);
        form->settings().setFlag(settings::saveimmed, c.saveImmed);
        open(path("c.html"));
        open(path("A.htm"));
        testutil::designScript(*form, "document.body.insertAdjacentText('beforeend', ' EDITED'); true");
        if (!c.saveImmed) {
            // Leaving keeps the edits in a side copy; coming back opens that copy.
            open(path("c.html"));
            ASSERT_TRUE(QFileInfo::exists(path("A.htm.tmp.htm")));
            open(path("A.htm"));
            ASSERT_TRUE(form->page().design().DocumentHTML().contains("EDITED"));
            testutil::designScript(*form, "document.body.insertAdjacentText('beforeend', ' MORE'); true");
        }
        prompts.shown.clear();
        select("A.htm");
        prompts.answer(Msg::Yes);
        pane().poplstdelete_Click();

        EXPECT_EQ(prompts.messages(), QStringList{"Delete " + path("A.htm") + "?"});
        EXPECT_FALSE(QFileInfo::exists(path("A.htm")));
        EXPECT_FALSE(QFileInfo::exists(path("A.htm.tmp.htm")));
        EXPECT_EQ(form->page().filePath(), path("b.htm"));
        EXPECT_FALSE(form->page().isModified());
        EXPECT_EQ(rows(), QStringList({"b.htm", "c.html"}));
        // Back leads to the page before the deleted one.
        form->GoBack();
        EXPECT_EQ(form->page().filePath(), path("c.html"));
        EXPECT_FALSE(prompts.sawMessage("Error: File " + path("A.htm") + " does not exist."));
        EXPECT_FALSE(QFileInfo::exists(path("A.htm")));
    }
}

// On the all-files list the row after the deleted page may be a picture: it is not opened as
// a page (a later save would write markup into it); the empty page is shown instead.
TEST_F(FilePaneTest, DeletingTheOpenPageOpensOnlyAPageInItsPlace) {
    open(path("c.html"));
    pane().Refresh_file_list_all();
    select("c.html");
    prompts.answer(Msg::Yes);
    pane().poplstdelete_Click();
    EXPECT_EQ(selected(), "letter.doc");
    EXPECT_TRUE(form->page().isUnnamed());
    EXPECT_FALSE(form->page().design().DocumentHTML().contains("Text of c.html"));
    EXPECT_EQ(testutil::readFile(path("letter.doc")), "x");
    EXPECT_FALSE(form->FileSave_Click()); // no name: Save As, cancelled here
    EXPECT_EQ(testutil::readFile(path("letter.doc")), "x");
    EXPECT_FALSE(QFileInfo::exists(path("c.html")));
}

TEST_F(FilePaneTest, NewFolderIsCreatedAndEntered) {
    open(path("b.htm"));
    auto typeAndOk = [](const QString& name) {
        return [name](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Create New Folder");
            d.findChild<QLineEdit*>("Text1")->setText(name);
            d.findChild<QPushButton*>("OKButton")->click();
            return d.result();
        };
    };
    prompts.modal(typeAndOk("new"));
    pane().CreDir_Click();
    EXPECT_TRUE(QFileInfo(path("new")).isDir());
    EXPECT_EQ(pane().Dir1_Path(), path("new"));
    EXPECT_EQ(pane().File1_Path(), path("new"));
    EXPECT_TRUE(rows().isEmpty());

    // A folder that is there already is entered.
    pane().setDir1Path(site.path());
    prompts.modal(typeAndOk("sub"));
    pane().CreDir_Click();
    EXPECT_EQ(pane().Dir1_Path(), path("sub"));
    EXPECT_EQ(rows(), QStringList({"my page.htm"}));
    EXPECT_FALSE(QFileInfo::exists(AppPaths::errorLogPath()));

    // One that cannot be made is logged and the list stays.
    prompts.modal(typeAndOk("missing/deeper"));
    pane().CreDir_Click();
    EXPECT_EQ(pane().Dir1_Path(), path("sub"));
    EXPECT_TRUE(testutil::readFile(AppPaths::errorLogPath()).startsWith("FormNewFolder OKButton_Click: 2 "));

    // Cancel makes nothing.
    prompts.modal([](QDialog& d) {
        d.findChild<QLineEdit*>("Text1")->setText("never");
        d.findChild<QPushButton*>("CancelButton")->click();
        return d.result();
    });
    pane().CreDir_Click();
    EXPECT_FALSE(QFileInfo::exists(path("sub/never")));
}

// At 1024 by 768 the folder tree once showed a folder a few levels down as "p…" or not at all:
// the pane's standard width leaves room for names, and the tree shows the open page's folder
// whole, scrolling sideways as far as a deep one needs.
TEST_F(FilePaneTest, TheTreeShowsTheFolderOfTheOpenPageByItsWholeName) {
    // The window as start-up lays it out on a screen of that size.
    form->setGeometry(0, 0, 1024, 768);
    form->SizeControls(form->standardPaneWidth());
    const QString deep = "manuals/chapter-seven/illustrations-large";
    for (const QString& folder : {QString("sub"), deep}) {
        SCOPED_TRACE(folder.toStdString());
        open(page(folder + "/p.htm", "Page"));
        QTreeView* tree = testutil::child<QTreeView>(*testutil::child<QWidget>(*form, "Picture2"), "Dir1");
        const QPersistentModelIndex current = tree->currentIndex();
        ASSERT_EQ(pane().Dir1_Path(), path(folder));
        // Folders are read in the background: the tree settles once the path is in.
        EXPECT_TRUE(testutil::waitFor(
            [&] {
                const QRect r = tree->visualRect(current);
                return r.top() >= 0 && r.bottom() < tree->viewport()->height() && r.left() >= 0 &&
                       r.left() + tree->sizeHintForIndex(current).width() <= tree->viewport()->width();
            },
            10000))
            << tree->visualRect(current).left() << "+" << tree->sizeHintForIndex(current).width() << " in "
            << tree->viewport()->width();
    }
}

TEST_F(FilePaneTest, DraggedRowsBecomeRelativeLinks) {
    open(path("b.htm"));
    pane().setDir1Path(path("sub"));
    select("my page.htm");
    pane().ListTopics_OLEStartDrag();
    EXPECT_EQ(form->drop().DragState, 1);
    EXPECT_EQ(form->drop().DropHTML, " <a href=\"sub/my%20page.htm\">Page Title</a> ");
    pane().ListTopics_OLECompleteDrag();
    EXPECT_EQ(form->drop().DragState, -1);

    // A page without a title gives the row's text; a row of the open page's folder just its name.
    pane().setDir1Path(site.path());
    testutil::writeFile(path("c.html"), "<html><body>no title</body></html>");
    pane().File1_PathChange();
    select("c.html");
    pane().ListTopics_OLEStartDrag();
    EXPECT_EQ(form->drop().DropHTML, " <a href=\"c.html\">c.html</a> ");
}
} // namespace

namespace {

using RefusedPageTest = StartedForm;

// Guards: a frameset page refused at start-up, or opened from another folder, leaving the pane
// where it was (the home folder at start), so the frame pages the user opens next are not at hand.
TEST_F(RefusedPageTest, TheFilePaneShowsTheRefusedPagesFolder) {
    const QString frames = site.path() + "/frames";
    page("frames/index.htm", "<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"><frame src=\"b.htm\">"
                             "</frameset></html>\n");
    page("frames/a.htm", "<html><body><p>A</p></body></html>\n");
    page("other/c.htm", "<html><body><p>C</p></body></html>\n");
    start("nosplash-" + frames + "/index.htm");
    FilePane& pane = *testutil::child<FilePane>(*form);
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(prompts.messages().last().contains("frameset")) << prompts.messages().last().toStdString();
    EXPECT_EQ(pane.Dir1_Path(), frames);
    EXPECT_EQ(pane.File1_Path(), frames);

    openPath(site.path() + "/other/c.htm");
    ASSERT_EQ(pane.Dir1_Path(), site.path() + "/other");
    openPath(frames + "/index.htm");
    EXPECT_EQ(form->page().filePath(), site.path() + "/other/c.htm");
    EXPECT_EQ(pane.Dir1_Path(), frames);
}

} // namespace
