// The help project's dialogs on their own: the picture map IDs, the project options, the new
// project, the import and its background.
#include "help/project/form_add_graphic.h"
#include "help/project/form_create_project.h"
#include "help/project/form_import_background.h"
#include "help/project/form_import_html.h"
#include "help/project/form_project_settings.h"

#include "dialogs/form_image.h"
#include "document/help_context.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "settings/settings.h"
#include "support/test_pane_host.h"
#include "support/test_support.h"
#include "support/test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

namespace {

class ProjectDialogs : public ::testing::Test {
  protected:
    TempSettings temp;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    settings::Settings program;
    HelpProject p;
    TestStatusHost window;
    TestProjectHost projectHost;
    // A reference into window, so window has to be declared above it: members are initialised in
    // the order of their declaration.
    PickerPlace& picker = window.picker;
    QString proj;

    void SetUp() override {
        proj = dir.path() + "/p/guide.hs";
        QDir().mkpath(dir.path() + "/p/Images");
        p.proj = proj;
        p.proj_path = dir.path() + "/p";
        p.help_mode = 1;
        p.Pages_SubDir = "HTML";
        p.Images_Subdir = "Images";
        p.java_map_file = p.proj_path + "/guide.jhm";
        p.hhcfile = p.proj_path + "/guideTOC.xml";
        p.hhkfile = p.proj_path + "/guideIndex.xml";
        p.glossfile = p.proj_path + "/guideGlossary.xml";
        p.cssfile = p.proj_path + "/javahelp.css";
        p.project_title = "Guide";
        // The picker starts out with the project folder as the page's folder. Tests about pages
        // kept elsewhere change this.
        picker.pageFolder = p.proj_path;
        picker.APP_NAME = "Tarnwillow";
        window.projects = temp.root() + "/projects";
    }
    // Picks a file of a folder in the graphic picker that the next modal window is.
    void pick(const QString& folder, const QString& name) {
        // Only queues the handler, so pick() has to come before the click that opens the picker.
        // The folder and name are captured by copy because the handler runs after pick() has
        // returned.
        prompts.modal([folder, name](QDialog& d) {
            auto& f = dynamic_cast<FormImage&>(d);
            f.ComboType->setCurrentIndex(0);
            // The type's handler is called directly, because setCurrentIndex emits no change
            // signal when index 0 is already current.
            f.ComboType_Click();
            f.setFileFolder(folder);
            EXPECT_TRUE(f.selectFile(name));
            f.Command1->click();
            return f.result();
        });
    }
    // Flattens each row to "mapId=target", so that a whole list, with its order and duplicates,
    // can be compared in one check.
    static QStringList rows(const AliasList& list) {
        QStringList out;
        for (const AliasRow& r : list)
            out << r.mapId + "=" + r.target;
        return out;
    }
};

// Guards: an absolute path stored for a project picture, a typed map ID overwritten, a
// cancelled picker taking the stale selection text, the case-blind duplicate test.
TEST_F(ProjectDialogs, AddGraphic) {
    QFile::copy(testutil::fixture("pic.png"), p.proj_path + "/Images/logo.gif");
    AliasList images;
    // This map ID equals the one the dialog will derive from logo.gif, which sets up the duplicate
    // test further down.
    images.append({"logo", "Images/old.gif"});
    images.append({"other", "Images/o.gif"});
    FormAddGraphic d(images, p.proj_path, picker);

    pick(p.proj_path + "/Images", "logo.gif");
    d.Command1->click();
    // The file was picked by its full path, but the box gets it relative to the project folder.
    // The empty map ID is filled from the file name without its extension.
    EXPECT_EQ(d.EditPath->text(), "Images/logo.gif");
    EXPECT_EQ(d.EditMapID->text(), "logo");
    // With a map ID already typed, the second pick may fill only the path.
    d.EditMapID->setText("typed");
    d.EditPath->clear();
    pick(p.proj_path + "/Images", "logo.gif");
    d.Command1->click();
    EXPECT_EQ(d.EditMapID->text(), "typed");
    // The picker is cancelled this time, and both boxes have to keep what they held.
    prompts.modal([](QDialog&) { return int(QDialog::Rejected); });
    d.EditPath->setText("kept.gif");
    d.Command1->click();
    EXPECT_EQ(d.EditPath->text(), "kept.gif");
    EXPECT_EQ(d.EditMapID->text(), "typed");

    d.EditMapID->clear();
    d.OKButton_Click();
    EXPECT_EQ(prompts.messages().last(), "You must enter both a graphic path and a MapID");
    d.EditMapID->setText("logo");
    d.OKButton_Click();
    EXPECT_EQ(prompts.messages().last(), "This MapID has already been used.");
    // A refused duplicate selects the row that already uses the map ID, here row 0, and adds
    // nothing.
    EXPECT_EQ(images.selected(), 0);
    EXPECT_EQ(images.size(), 2);
    // Map IDs are compared with their letter case, so "Logo" is accepted beside "logo". The new
    // row goes to the end and becomes the selected one.
    d.EditMapID->setText("Logo");
    d.OKButton_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(rows(images), QStringList({"logo=Images/old.gif", "other=Images/o.gif", "Logo=kept.gif"}));
    EXPECT_EQ(images.selected(), 2);
}

TEST_F(ProjectDialogs, OptionsStoreToolsProjectKeysAndPictureRows) {
    // Two picture rows share a map ID and a bookmark row stands between them, so the test shows
    // how rows are split for the dialog and joined again on OK.
    p.aliases.append({"pic1", "Images/a.GIF"});
    p.aliases.append({"topic_mark", "/p/a.htm#mark"});
    p.aliases.append({"pic1", "Images/b.jpg"});
    p.whats_files = "wt_guide.h,wt_guide.txt";
    // The stored tab number counts from 1 and the tab widget from 0, so 4 opens index 3.
    p.ProjSettingsTab = 4;
    FormProjectSettings d(p, program, window, projectHost);
    EXPECT_EQ(d.tbsOptions->currentIndex(), 3);
    EXPECT_EQ(d.helpContext(), 5026);
    EXPECT_EQ(d.EditTOCFile->text(), "guideTOC.xml");
    EXPECT_EQ(d.LabelHelpSet->text(), proj);
    // Both picture rows, duplicates included, and no bookmark row.
    EXPECT_EQ(rows(d.images), QStringList({"pic1=Images/a.GIF", "pic1=Images/b.jpg"}));
    d.images.setSelected(0);
    // Removes the selected row, the first pic1. The list is the dialog's own copy, and the project
    // sees the change only after OK.
    d.Command6_Click();
    d.images.append({"new", "Images/n.gif"});

    d.EditViewerPath->setText("/opt/hsviewer.jar");
    d.EditIndexerpath->setText("/usr/bin/jhindexer");
    d.EditJARPath->setText("/usr/bin/jar");
    d.EditCompilerPath->setText("/usr/bin/chmcmd");
    d.EditEditorPath->setText("/usr/bin/hpedit");
    // The three names below decide the dirty flags. An unchanged name leaves its flag down, while
    // a change of case alone counts as a new name and raises index_dirty.
    d.EditTOCFile->setText("guideTOC.xml");     // the same name
    d.EditIndexFile->setText("GuideIndex.xml"); // only the case changed
    d.EditStyle->clear();                       // left empty: the field stays
    d.EditImageDir->setText("Pictures/Small");  // "/" separates sub-folders
    d.EditTitle->setText("New Title");
    d.Optionjh1->setChecked(true);
    ASSERT_TRUE(d.cmdOK_Click());

    EXPECT_EQ(program.text(settings::javahelp_viewer), "/opt/hsviewer.jar");
    EXPECT_EQ(program.text(settings::javahelp_indexer), "/usr/bin/jhindexer");
    EXPECT_EQ(program.text(settings::javahelp_jar), "/usr/bin/jar");
    EXPECT_EQ(program.text(settings::hhc), "/usr/bin/chmcmd");
    EXPECT_EQ(program.text(settings::help_project_editor), "/usr/bin/hpedit");
    // Read back through the project's settings file, to check what was stored and not only what
    // the fields hold.
    const settings::Settings prj = ProjectSettings(proj);
    EXPECT_EQ(prj.text(settings::prjPages), "HTML");
    EXPECT_EQ(prj.text(settings::prjImages), "Pictures/Small");
    // The emptied style box did not clear the setting: the earlier full path is still written.
    EXPECT_EQ(prj.text(settings::prjCss), p.proj_path + "/javahelp.css");
    EXPECT_EQ(prj.text(settings::prjContents), "guideTOC.xml");
    EXPECT_EQ(prj.text(settings::prjIndex), "GuideIndex.xml");
    EXPECT_EQ(prj.text(settings::prjGlossary), "guideGlossary.xml");
    EXPECT_FALSE(p.toc_dirty);
    EXPECT_TRUE(p.index_dirty);
    EXPECT_FALSE(p.gloss_dirty);
    // The box takes a bare name, and the field gets it joined to the project folder.
    EXPECT_EQ(p.hhkfile, p.proj_path + "/GuideIndex.xml");
    EXPECT_EQ(p.whats_files, "wt_guide.h,wt_guide.txt");
    EXPECT_EQ(p.project_title, "New Title");
    EXPECT_FALSE(p.is_jh2);
    // Rows that are not pictures come first, followed by the dialog's list in its order. Only the
    // deleted pic1 is gone, so the rows are matched one by one and not by map ID.
    EXPECT_EQ(rows(p.aliases),
              QStringList({"topic_mark=/p/a.htm#mark", "pic1=Images/b.jpg", "new=Images/n.gif"}));
}

// Guards: a folder box holding a full path, a way up or a drive accepted; anything written
// before the refusal.
TEST_F(ProjectDialogs, OptionsRefuseFoldersOutsideTheProject) {
    // One example of each kind: an absolute path, a step up, a path that climbs out only after
    // entering a folder, and a drive prefix without a slash. In "a/../../x" the first ".." cancels
    // a and the second leaves the project.
    const char* const refused[] = {"/abs", "../x", "a/../../x", "C:x"};
    for (const char* folder : refused) {
        for (const bool images : {false, true}) {
            FormProjectSettings d(p, program, window, projectHost);
            // The dialog is really shown, so that focus can be checked, but no window appears on
            // the screen.
            d.setAttribute(Qt::WA_DontShowOnScreen);
            d.show();
            QLineEdit* box = images ? d.EditImageDir : d.EditHTMLDir;
            box->setText(folder);
            // These fields are valid by themselves. Changing them shows that one refused folder
            // keeps back every other value too.
            d.EditViewerPath->setText("/changed");
            d.EditTitle->setText("changed");
            EXPECT_FALSE(d.cmdOK_Click()) << folder;
            EXPECT_EQ(prompts.messages().last(),
                      "You cannot specify a full path here. Enter only the name of a "
                      "folder to be placed under your project directory.");
            // The focus goes to the box that was refused, so the user can see which of the two
            // folders is meant.
            EXPECT_EQ(d.focusWidget(), box) << folder;
            EXPECT_EQ(p.project_title, "Guide");
            EXPECT_EQ(program.text(settings::javahelp_viewer), "");
            EXPECT_FALSE(QFile::exists(dir.path() + "/p/guide.prj"));
        }
    }
}

TEST_F(ProjectDialogs, OptionsTabsVersionsAndCancel) {
    p.is_jh2 = false;
    p.ProjSettingsTab = 2;
    FormProjectSettings d(p, program, window, projectHost);
    EXPECT_EQ(d.helpContext(), 5023);
    // The favourites, glossary and presentation controls depend on version 2 of JavaHelp, while
    // the other two checked below work with either version.
    EXPECT_FALSE(d.CheckJavaFav->isEnabled());
    EXPECT_FALSE(d.CheckjavaGloss->isEnabled());
    EXPECT_FALSE(d.CommandPresent->isEnabled());
    EXPECT_TRUE(d.Commandjhother->isEnabled());
    EXPECT_TRUE(d.CheckJavaFTS->isEnabled());
    // Ticking the version enables the controls at once, without closing the dialog.
    d.Optionjh2->setChecked(true);
    EXPECT_TRUE(d.CheckJavaFav->isEnabled() && d.CheckjavaGloss->isEnabled() &&
                d.CommandPresent->isEnabled());

    // Ctrl+Tab goes round: "Image MapIDs" is followed by "Files".
    d.selectTab(4);
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.tbsOptions->currentIndex(), 0);
    EXPECT_EQ(d.helpContext(), 5022);
    int context = 0;
    // The handler is global and captures the local context by reference, so it is cleared again
    // before that variable goes out of scope.
    SetHelpContextHandler([&](int id) { context = id; });
    d.selectTab(4);
    d.Command1->click();
    SetHelpContextHandler({});
    EXPECT_EQ(context, 5026);

    d.EditTitle->setText("changed");
    d.EditViewerPath->setText("/changed");
    // Cancel has to leave the project, the program settings and the disk as they were.
    d.cmdCancel->click();
    EXPECT_EQ(p.project_title, "Guide");
    EXPECT_TRUE(d.EditWT->isHidden());
    EXPECT_EQ(program.text(settings::javahelp_viewer), "");
    EXPECT_FALSE(QFile::exists(dir.path() + "/p/guide.prj"));
}

// With no project open only the tool locations are kept: no settings file, no folder.
TEST_F(ProjectDialogs, OptionsWithoutAProjectStoreOnlyTheTools) {
    HelpProject none;
    FormProjectSettings d(none, program, window, projectHost);
    // An image folder is typed even though no project is open. It must be neither stored nor
    // created.
    d.EditImageDir->setText("Images");
    d.EditJARPath->setText("/usr/bin/jar");
    ASSERT_TRUE(d.cmdOK_Click());
    EXPECT_EQ(program.text(settings::javahelp_jar), "/usr/bin/jar");
    EXPECT_TRUE(none.Images_Subdir.isEmpty());
    EXPECT_FALSE(QFile::exists(temp.configDir() + ".prj"));
    // A relative path is looked up in the working directory, which is where a folder would land if
    // it were made without a project path.
    EXPECT_FALSE(QDir("Images").exists());
}

TEST_F(ProjectDialogs, NewProjectDialogAsksBeforeReplacingAProject) {
    FormCreateProject d(p, window, projectHost);
    // OK needs both a path and a title, and the button is checked after each of the two is filled
    // in.
    EXPECT_FALSE(d.OKButton->isEnabled());
    d.EditProject->setText(proj);
    EXPECT_FALSE(d.OKButton->isEnabled());
    d.EditTitle->setText("Other");
    EXPECT_TRUE(d.OKButton->isEnabled());
    // The file has to exist on disk, because that is what brings up the overwrite question. The
    // topic added next shows whether a refusal leaves the open project alone.
    testutil::writeFile(proj, "<helpset/>");
    p.topics.append(TopicRow{"kept", {}, {}, {}, {}, false, p.proj_path + "/a.htm", {}, 3});
    // No and Cancel both have to stop before anything is changed or written, and the dialog must
    // not count as accepted.
    for (const int answer : {int(Msg::No), int(Msg::Cancel)}) {
        prompts.answer(answer);
        d.OKButton_Click();
        EXPECT_EQ(prompts.messages().last(), "A project with this name aleady exists. Overwrite it?");
        EXPECT_EQ(p.topics.size(), 1);
        EXPECT_EQ(p.project_title, "Guide");
        EXPECT_FALSE(QFile::exists(p.proj_path + "/guide.prj"));
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    // "Select >>" starts in the projects folder, which it makes.
    prompts.file(dir.path() + "/chosen.hs");
    // The chosen path lies outside the projects folder, so that folder can only exist below
    // because the dialog made it as its starting place.
    d.Command1_Click();
    EXPECT_EQ(d.EditProject->text(), dir.path() + "/chosen.hs");
    EXPECT_TRUE(QDir(temp.root() + "/projects").exists());
}

// Adds a source folder for the pages and a target folder HTML inside the project. The source is
// created here, but the target is only named, so a test can check that the dialog makes it.
class ImportDialog : public ProjectDialogs {
  protected:
    QString source;
    QString target;
    void SetUp() override {
        // The base set-up has to run first, since it sets the project path from which target is
        // built.
        ProjectDialogs::SetUp();
        source = dir.path() + "/src";
        target = p.proj_path + "/HTML";
        QDir().mkpath(source);
        p.last_file_path = target;
    }
    // Writes a page into the source folder and returns its full path, ready to be added to the
    // dialog's list.
    QString page(const QString& name, const QByteArray& text) {
        testutil::writeFile(source + "/" + name, text);
        return source + "/" + name;
    }
    std::unique_ptr<FormImportHTML> open() { return std::make_unique<FormImportHTML>(p, window); }
    // Registers a topic row without creating its file. The map ID "OLD" shows later whether an
    // import has changed it.
    void topic(const QString& path) {
        p.topics.append(TopicRow{"old title", "OLD", {}, {}, {}, false, path, {}, 3});
    }
};

TEST_F(ImportDialog, TheFileListAndItsTarget) {
    auto d = open();
    EXPECT_EQ(d->folder(), target); // made when missing
    EXPECT_TRUE(QDir(target).exists());
    EXPECT_EQ(d->body_tag, "<BODY BGCOLOR=FFFFFF>");
    prompts.files({"/s/a.htm", "/s/b.htm", "/s/c.htm"});
    // The three files are returned as a, b, c and listed as c, b, a.
    d->Command1_Click();
    QStringList listed;
    for (int i = 0; i < d->List1->count(); ++i)
        listed << d->List1->item(i)->text();
    EXPECT_EQ(listed, QStringList({"/s/c.htm", "/s/b.htm", "/s/a.htm"}));
    d->List1->setCurrentRow(2);
    // The file is already listed in row 1. It is not added again, and the selection moves from row
    // 2 to that row.
    d->AddImportFile("/s/b.htm", false);
    EXPECT_EQ(d->List1->count(), 3);
    EXPECT_EQ(d->List1->currentRow(), 1);
    // Removing row 1 takes out b.htm. The selection stays at 1, which is now a.htm, so the button
    // can be pressed again.
    d->Command2_Click();
    EXPECT_EQ(d->List1->count(), 2);
    EXPECT_EQ(d->List1->currentRow(), 1);
    d->Command3_Click();
    EXPECT_EQ(d->List1->count(), 0);
}

// Guards: the rewrite applied to a topic that was only replaced, FONT end tags in other cases
// removed, the prefix reaching older IDs, a copy failing silently and still registered.
TEST_F(ImportDialog, ImportCopiesRegistersRewritesAndGivesMapIds) {
    // The prefix typed in the dialog serves this import only, and the project's own one has to be
    // back afterwards.
    p.Alias_Prefix = "KEPT_";
    // This topic was there before the import and has no map ID, so the import gives it one as
    // well.
    p.topics.append(TopicRow{"t", {}, {}, {}, {}, false, p.proj_path + "/older.htm", {}, 3});
    // Cleared after the row was added, so that a modified list can only be the work of the import.
    p.topics.setModified(false);
    auto d = open();
    // The title runs over three lines and the FONT tags differ in case. Start tags are removed in
    // any case, but of the end tags only the lowercase one goes, so "</Font>" is still in the
    // expected text.
    d->List1->addItem(page("a.htm",
                           "<html><head><title>A\nthree\nlines</title></head>\n"
                           "<body bgcolor=red><Font size=2><font color=blue>x</font></Font></body>\n"));
    d->List1->addItem(page("e.htm", "<html><head><title></title></head><body>e</body>\n"));
    d->List1->addItem(page("n.htm", "<html><head></head></html>\n"));
    // A source that does not exist. It gets no topic row, and the import still finishes with the
    // files around it.
    d->List1->addItem(source + "/missing.htm");
    d->CheckRemoveFont->setChecked(true);
    d->EditPrefix->setText("IDH_");
    ASSERT_TRUE(d->OKButton_Click());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(p.topics.isModified());
    EXPECT_EQ(p.Alias_Prefix, "KEPT_");
    EXPECT_EQ(testutil::readFile(target + "/a.htm"),
              "<html><head><title>A\nthree\nlines</title></head>\n<BODY BGCOLOR=FFFFFF>x</Font></body>\n");
    const TopicRow& a = p.topics[p.indexOfPath(target + "/a.htm")];
    // The line breaks in the title become single blanks, because a topic title is one line.
    EXPECT_EQ(a.title, "A three lines");
    // The location is the path below the project folder and starts with a slash, while the row is
    // found by its full path.
    EXPECT_EQ(a.location, "/HTML/a.htm");
    EXPECT_EQ(a.mapId, "IDH_a");
    // A title tag that is present but empty gives a made-up title. Without any title tag, as in
    // n.htm, the file is copied but no row is added.
    EXPECT_EQ(p.topics[p.indexOfPath(target + "/e.htm")].title, "Untitled: e.htm");
    EXPECT_EQ(p.indexOfPath(target + "/n.htm"), -1); // copied, but no row
    EXPECT_TRUE(QFile::exists(target + "/n.htm"));
    EXPECT_EQ(p.indexOfPath(target + "/missing.htm"), -1);
    EXPECT_EQ(p.topics[p.indexOfPath(p.proj_path + "/older.htm")].mapId, "IDH_older");
}

// A compiled help file cannot hold two pages whose names differ only in letter case: the second
// of each pair is named with the first and left out.
TEST_F(ImportDialog, PagesDifferingOnlyInCaseAreNamedAndLeftOut) {
    // Turns the fixture's project into a compiled help project, the kind for which the case rule
    // holds.
    p.help_mode = 0;
    p.proj = p.proj_path + "/guide.hhp";
    // Only a topic row exists for intro.htm and no file, so the first clash is found from the
    // project's list and not from the disk.
    topic(target + "/intro.htm");
    const QByteArray text = "<html><head><title>T</title></head><body>x</body></html>\n";
    auto d = open();
    d->List1->addItem(page("Intro.htm", text));
    d->List1->addItem(page("new.htm", text));
    // The page comes from another folder, yet both pages would land in the same target folder, so
    // new.htm and NEW.htm clash within the one import.
    testutil::writeFile(source + "/other/NEW.htm", text);
    d->List1->addItem(source + "/other/NEW.htm");
    // The clashes do not make the import fail: new.htm is still copied and registered, which makes
    // two topics in the end.
    ASSERT_TRUE(d->OKButton_Click());
    EXPECT_TRUE(prompts.sawMessage("These pages differ only in letter case, and a compiled help file cannot "
                                   "hold both:\n\nHTML/intro.htm and HTML/Intro.htm\nHTML/new.htm and "
                                   "HTML/NEW.htm\n\nThe second page of each pair was not imported."));
    EXPECT_FALSE(QFile::exists(target + "/Intro.htm"));
    EXPECT_FALSE(QFile::exists(target + "/NEW.htm"));
    EXPECT_EQ(p.indexOfPath(target + "/NEW.htm"), -1);
    EXPECT_GE(p.indexOfPath(target + "/new.htm"), 0);
    EXPECT_EQ(p.topics.size(), 2);
}

TEST_F(ImportDialog, TopicsAskBeforeTheyAreReplaced) {
    const QByteArray newer = "<html><head><title>N</title></head><body bgcolor=red><font>n</font></body>\n";
    QStringList sources;
    for (const char* name : {"t1.htm", "t2.htm", "new.htm", "t3.htm"}) {
        sources << page(name, newer);
        // Three of the names are existing topics with the old text "old". The file new.htm has
        // neither a topic nor a target file, so no question is asked about it.
        if (QByteArray(name).startsWith("t")) {
            testutil::writeFile(target + "/" + name, "old");
            topic(target + "/" + name);
        }
    }
    QDir().mkpath(target);
    // Restores the starting state, runs one import with the given answers, and returns whether it
    // finished together with the text of the four target files, "-" standing for a missing one.
    const auto run = [&](std::initializer_list<int> answers) {
        for (const char* name : {"t1.htm", "t2.htm", "t3.htm"})
            testutil::writeFile(target + "/" + name, "old");
        QFile::remove(target + "/new.htm");
        // More than three topics means that an earlier run registered new.htm. Its row must be
        // present whenever the loop turns, as the index found is removed unchecked.
        while (p.topics.size() > 3)
            p.topics.removeAt(p.indexOfPath(target + "/new.htm"));
        auto d = open();
        d->CheckRemoveFont->setChecked(true);
        for (const QString& s : sources)
            d->List1->addItem(s);
        // The answers are queued one for each question, in the order of the list, and a run must
        // give exactly as many as there are questions.
        for (int a : answers)
            prompts.modal([a](QDialog& dlg) {
                auto& prompt = dynamic_cast<FormPromptReplace&>(dlg);
                // Zero stands for the close box, which goes through reject() and not through one
                // of the answers.
                if (a == 0)
                    prompt.reject(); // the close box
                else
                    prompt.answer(a);
                return prompt.result();
            });
        const bool done = d->OKButton_Click();
        QStringList contents;
        for (const char* name : {"t1.htm", "t2.htm", "new.htm", "t3.htm"})
            contents << (QFile::exists(target + "/" + name) ? QString(testutil::readFile(target + "/" + name))
                                                            : "-");
        return std::make_pair(done, contents);
    };
    const QString n = QString(newer);
    using FP = FormPromptReplace;
    // "&No" skips one file; a new file after it is still imported.
    auto r = run({FP::No, FP::Yes, FP::No});
    EXPECT_TRUE(r.first);
    // The answers go to t1, t2 and t3 in turn. The accepted t2 is copied unchanged, while new.htm
    // gets the new body tag and loses its font tags.
    EXPECT_EQ(
        r.second,
        QStringList({"old", n, "<html><head><title>N</title></head><BODY BGCOLOR=FFFFFF>n</body>\n", "old"}));
    EXPECT_EQ(prompts.messages().size(), 0u);
    EXPECT_EQ(prompts.shown.back().kind, "modal");
    // Replace All and Replace None hold for the files after them.
    r = run({FP::ReplaceAll});
    EXPECT_EQ(r.second[0], n);
    EXPECT_EQ(r.second[3], n); // replaced as it was: no rewrite for a topic
    r = run({FP::ReplaceNone});
    // The text of new.htm is put in as its own expected value, so this check covers only the three
    // topics.
    EXPECT_EQ(r.second, QStringList({"old", "old", r.second[2], "old"}));
    // Cancel, and the close box, stop with the dialog open and no map IDs given.
    for (const int stop : {int(FP::Cancel), 0}) {
        // Set anew for each way of stopping, so that a prefix changed by the run before cannot
        // affect the next.
        p.Alias_Prefix = "X_";
        r = run({stop});
        EXPECT_FALSE(r.first);
        EXPECT_EQ(r.second[0], "old");
        EXPECT_EQ(p.Alias_Prefix, "X_");
        // The stop comes at the first question, before new.htm is reached, so only the three
        // topics with their first map IDs are left.
        for (const TopicRow& row : p.topics)
            EXPECT_EQ(row.mapId, "OLD");
    }
    const auto& shown = prompts.shown;
    const auto prompt = std::find_if(shown.begin(), shown.end(),
                                     [](const auto& s) { return s.title == "FormPromptReplace"; });
    ASSERT_NE(prompt, shown.end());
}

// Guards: the folder list followed only clicks, so OK copied into a folder other than the
// highlighted one.
TEST_F(ImportDialog, TheKeysMoveTheTargetFolder) {
    QDir().mkpath(target + "/a");
    QDir().mkpath(target + "/b");
    auto d = open();
    d->show();
    // On opening, the tree's current row is the target folder itself, which gives the starting
    // point for the keys.
    const QModelIndex html = d->Dir1->currentIndex();
    d->Dir1->expand(html);
    // The sub-folders are read after the row is expanded, so the test waits until both are there
    // before it sends a key.
    ASSERT_TRUE(testutil::waitFor([&] { return d->Dir1->model()->rowCount(html) == 2; }));
    d->Dir1->setFocus();
    const auto shown = [&] {
        return static_cast<FolderTreeModel*>(d->Dir1->model())->filePath(d->Dir1->currentIndex());
    };
    QStringList reached;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(d->Dir1, Qt::Key_Down);
        // If the key did not move the row, the checks below would compare the old folder with
        // itself and pass.
        ASSERT_NE(shown(), target);
        EXPECT_EQ(d->folder(), shown());
        EXPECT_EQ(d->EditFile->text(), shown());
        reached << shown();
    }
    // The order in which the tree lists the two folders is not part of the test, only that both
    // were reached.
    reached.sort();
    EXPECT_EQ(reached, QStringList({target + "/a", target + "/b"}));
    // The folder reached last differs from the one the dialog opened with, so the import shows
    // which of the two OK really uses.
    const QString chosen = d->folder();
    d->List1->addItem(page("x.htm", "<html><head><title>X</title></head><body>x</body></html>\n"));
    ASSERT_TRUE(d->OKButton_Click());
    EXPECT_TRUE(QFile::exists(chosen + "/x.htm"));
    EXPECT_GE(p.indexOfPath(chosen + "/x.htm"), 0);
}

// Guards: the folder tree left out a folder whose name is not valid UTF-8, so no page could be
// imported into it.
TEST_F(ImportDialog, AFolderNamedInLatin1CanTakeThePages) {
    // The bytes E9 and E0 are Latin-1 letters and not valid UTF-8. The name goes through the
    // filename helpers so that the QString can be turned back into the same bytes.
    const QString latin1 = filename::FromBytes(filename::ToBytes(target) + "/d\xE9j\xE0");
    QDir().mkpath(target);
    // The folder is made with the system call and the raw bytes, so that the name on disk is
    // exactly the one meant.
    ASSERT_EQ(::mkdir(filename::ToBytes(latin1).constData(), 0700), 0);
    // Has to be a named object, since a temporary would be destroyed at the end of this line and
    // not at the end of the test.
    const testutil::RemovedAtEnd removed(filename::ToBytes(latin1));
    auto d = open();
    const QModelIndex html = d->Dir1->currentIndex();
    d->Dir1->expand(html);
    ASSERT_EQ(d->Dir1->model()->rowCount(html), 1);
    const QModelIndex row = d->Dir1->model()->index(0, 0, html);
    // Each undecodable byte is shown as a replacement character. This text is for display only,
    // and folder() still returns the name that leads to the real folder.
    EXPECT_EQ(row.data().toString(), QString::fromUtf8("d\uFFFDj\uFFFD"));
    d->Dir1->setCurrentIndex(row);
    EXPECT_EQ(d->folder(), latin1);
    EXPECT_EQ(d->EditFile->text(), filename::Shown(latin1));
    d->List1->addItem(page("x.htm", "<html><head><title>X</title></head><body>x</body></html>\n"));
    ASSERT_TRUE(d->OKButton_Click());
    EXPECT_TRUE(filename::IsFile(latin1 + "/x.htm"));
    EXPECT_GE(p.indexOfPath(latin1 + "/x.htm"), 0);
}

// Guards: the background picture named from the page open in the editor, while the imported
// pages that carry it go to the import folder.
TEST_F(ImportDialog, TheBackgroundPictureIsNamedFromTheImportFolder) {
    QFile::copy(testutil::fixture("pic.png"), p.proj_path + "/Images/bg.png");
    QDir().mkpath(dir.path() + "/site");
    // The open page lies in a third folder, apart from both the project's pictures and the import
    // target, so the check shows which folder the picture's name was built from.
    picker.main_path = dir.path() + "/site/open.htm"; // the page in the editor
    picker.pageFolder = dir.path() + "/site";
    auto d = open();
    // This handler is queued first because the background dialog opens first. Its click on
    // Command1 then opens the picker, which takes the second handler while this one is still
    // running.
    prompts.modal([](QDialog& dlg) {
        auto& bg = dynamic_cast<FormImportBackground&>(dlg);
        bg.Command1->click();
        bg.OKButton_Click();
        return bg.result();
    });
    prompts.modal([this](QDialog& dlg) {
        auto& f = dynamic_cast<FormImage&>(dlg);
        f.ComboType->setCurrentIndex(4);
        f.ComboType_Click();
        f.setFileFolder(p.proj_path + "/Images");
        f.selectFile("bg.png");
        f.Command1->click();
        return f.result();
    });
    d->Command5_Click();
    // The picture goes beside the imported pages, as the picker does for any page.
    EXPECT_EQ(d->body_tag, "<BODY BGCOLOR=\"#FFFFFF\" BACKGROUND=\"bg.png\">");
    EXPECT_TRUE(QFile::exists(target + "/bg.png"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/site/bg.png"));
}

TEST_F(ImportDialog, BackgroundTags) {
    // The dialog writes to this string through a reference and only on OK. The same string passes
    // through all the blocks, so each one starts with the tag left by the one before.
    QString tag = "kept";
    {
        FormImportBackground d(tag, 0, picker);
        d.CancelButton->click();
        EXPECT_EQ(tag, "kept");
    }
    {
        // With mode 0 nothing is ticked at first, so OK gives a bare tag. It also replaces "kept":
        // the earlier tag is not carried over.
        FormImportBackground d(tag, 0, picker);
        d.OKButton_Click();
        EXPECT_EQ(tag, "<BODY>");
    }
    {
        FormImportBackground d(tag, 0, picker);
        // Ticking a row without choosing a colour writes that row's default value.
        for (auto& r : d.rows)
            r.check->setChecked(true);
        d.OKButton_Click();
        EXPECT_EQ(tag, "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" ALINK=\"#FF0000\" "
                       "VLINK=\"#800080\">");
    }
    {
        // A JavaHelp project starts with the background colour; a colour chosen, then unticked,
        // is not written; an image path with blanks stays one value.
        FormImportBackground d(tag, 1, picker);
        EXPECT_TRUE(d.rows[0].check->isChecked());
        prompts.color(QColor(0x12, 0x34, 0x56));
        // Choosing a colour ticks the row by itself, so a colour that was picked takes effect
        // without a second click.
        d.Choose_Click(d.rows[1]);
        EXPECT_TRUE(d.rows[1].check->isChecked());
        d.rows[1].check->setChecked(false);
        // No colour is queued for this call, so the picker counts as cancelled and must not tick
        // the row.
        d.Choose_Click(d.rows[2]); // cancelled: nothing queued
        EXPECT_FALSE(d.rows[2].check->isChecked());
        d.CheckUseBkImage->setChecked(true);
        d.EditBkImage->setText("my images/bg.gif");
        d.OKButton_Click();
        // Only ticked rows are written: the colour picked for row 1 is gone, and the background
        // colour that mode 1 ticks at the start comes before the picture.
        EXPECT_EQ(tag, "<BODY BGCOLOR=\"#FFFFFF\" BACKGROUND=\"my images/bg.gif\">");
    }
}

} // namespace
