/*
 * Runs the page properties panel inside the started main form and checks what it reads from a page
 * and writes back. A typical test writes a page to disk, opens it, calls load() to fill the boxes,
 * edits them, and then either calls save() or runs a command that has to take the edits in by
 * itself. The results are checked in the design view, the source view and the file on disk. The
 * tests share the form's page, whose edited and modified flags are reset by hand just before the
 * step that should set them.
 */
#include "app/web_window.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/project/page_properties_panel.h"
#include "help/project/started_form.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Both helpers search the form by type or object name at each call and keep no pointer, so a test
// must have run start() before it uses either of them.
class PagePropertiesTest : public StartedFormTest {
  protected:
    PagePropertiesPanel& panel() { return *testutil::child<PagePropertiesPanel>(*form); }
    template <class T> T* box(const char* name) { return testutil::propertiesBox<T>(*form, name); }
};

TEST_F(PagePropertiesTest, PanelShowsTheHeadAndWritesEditsIntoBothViewsAndTheFile) {
    start();
    // The page carries a title, a style sheet link and both meta tags, so the save further down
    // has to replace existing tags and not only insert missing ones.
    const QString a = page("a.htm", "<title>Old title</title><link rel=\"stylesheet\" href=\"css/site.css\">"
                                    "<meta name=\"keywords\" content=\"a, b\">"
                                    "<meta name=\"description\" content=\"About A\">");
    open(a);
    panel().load();
    EXPECT_EQ(box<QLineEdit>("EditTitle")->text(), "Old title");
    EXPECT_EQ(box<QLineEdit>("EditStyle")->text(), "css/site.css");
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaKeys")->toPlainText(), "a, b");
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaDesc")->toPlainText(), "About A");
    // Loading also changes the project: the page's relative css/site.css is resolved against the
    // page's folder and stored as a full path.
    EXPECT_EQ(form->project().cssfile, site.path() + "/css/site.css");
    EXPECT_FALSE(form->page().propertiesEdited()) << "the load's own changes do not count as edits";

    // Any edit of a box marks the panel changed.
    for (const char* name : {"EditTitle", "EditStyle", "EditAlias", "EditInteger"}) {
        // The flag is cleared for each box, because a flag left set by the box before would hide a
        // box that reports no change.
        form->page().setPropertiesEdited(false);
        QLineEdit* edit = box<QLineEdit>(name);
        edit->setText(edit->text() + "x");
        EXPECT_TRUE(form->page().propertiesEdited()) << name;
    }

    // The title holds an ampersand, a colon, quotes and angle brackets, so it survives only if it
    // is escaped on writing and unescaped on reading.
    const QString title = "Q&A: <\"New\"> title";
    box<QLineEdit>("EditTitle")->setText(title);
    box<QLineEdit>("EditStyle")->setText("css/other.css");
    box<QPlainTextEdit>("TextMetaKeys")->setPlainText("one, \"two\", three & four");
    box<QPlainTextEdit>("TextMetaDesc")->setPlainText("A longer description <of> A");
    // Cleared so that the modified flag checked after save() can only come from save() itself.
    form->page().setModified(false);
    panel().save();
    // save() moves the change from the panel to the page: the panel's edited flag goes down and
    // the page's modified flag goes up.
    EXPECT_FALSE(form->page().propertiesEdited());
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), title);
    // The design view and the source view hold separate texts, and save() has to bring both up to
    // date without a switch of view.
    for (const QString& text : {form->page().design().DocumentHTML(), form->page().source().Text()}) {
        // Quotes inside element text may be written plainly or as an entity, and the two views may
        // differ in this, so either spelling passes. The ampersand and the angle brackets must be
        // escaped in both.
        EXPECT_TRUE(text.contains("<title>Q&amp;A: &lt;\"New\"&gt; title</title>") ||
                    text.contains("<title>Q&amp;A: &lt;&quot;New&quot;&gt; title</title>"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("href=\"css/other.css\"")) << text.toStdString();
        // A count of one shows that the old meta tag was replaced. Inserting a second tag beside
        // it would give two.
        EXPECT_EQ(text.count("name=\"keywords\""), 1) << text.toStdString();
        EXPECT_EQ(text.count("name=\"description\""), 1) << text.toStdString();
        EXPECT_TRUE(text.contains("Body of a.htm")) << text.toStdString();
    }

    ASSERT_TRUE(form->FileSave_Click());
    const QString onDisk = QString::fromUtf8(testutil::readFile(a));
    // Inside an attribute the quotes have to be entities, since a plain one would end the content
    // value after "one, ".
    EXPECT_TRUE(onDisk.contains("content=\"one, &quot;two&quot;, three &amp; four\""))
        << onDisk.toStdString();

    // Opened again, the page shows what was typed.
    open(page("b.htm", "<title>B</title>"));
    open(a);
    panel().load();
    EXPECT_EQ(box<QLineEdit>("EditTitle")->text(), title);
    EXPECT_EQ(box<QLineEdit>("EditStyle")->text(), "css/other.css");
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaKeys")->toPlainText(), "one, \"two\", three & four");
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaDesc")->toPlainText(), "A longer description <of> A");
}

// A title typed on the panel and not yet taken into the page is written by every command
// that writes the page, and stays on the panel afterwards.
TEST_F(PagePropertiesTest, SaveCommandsWriteWhatThePanelShows) {
    start();
    struct Case {
        const char* command;
        QString written; // the file the command writes
        std::function<bool()> run;
    };
    // The lambdas below capture by reference, so dir and templ must outlive the loop that runs
    // them.
    const QString dir = site.path() + "/";
    const QString templ = site.path() + "/templ.htm";
    const QList<Case> cases = {
        {"Save", dir + "Save.htm", [&] { return form->FileSave_Click(); }},
        {"Save As", dir + "copy.htm",
         [&] {
             // The file name is queued before the command runs, because the command asks for it
             // while it is running.
             prompts.file(dir + "copy.htm");
             return form->FileSaveAs_Click();
         }},
        {"Save Copy as Template", templ,
         [&] {
             prompts.file(templ);
             form->commands().run(CommandId::FileSaveAsTemplate);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case gets a page of its own: "Save As" becomes Save_As.htm. For "Save" this gives
        // Save.htm, the same file that the case lists as written.
        const QString name = QString(c.command).replace(' ', '_') + ".htm";
        open(page(name, "<title>Old title</title>"));
        form->showView(View::Properties);
        ASSERT_EQ(box<QLineEdit>("EditTitle")->text(), "Old title");
        // The title is only typed, with no call to save(), so the command itself has to collect it
        // from the panel.
        box<QLineEdit>("EditTitle")->setText("Typed title");
        prompts.shown.clear();
        ASSERT_TRUE(c.run());
        const QString onDisk = QString::fromUtf8(testutil::readFile(c.written));
        EXPECT_TRUE(onDisk.contains("<title>Typed title</title>")) << onDisk.toStdString();
        EXPECT_EQ(box<QLineEdit>("EditTitle")->text(), "Typed title");
        // The command takes the typed title in without first asking whether the page should be
        // saved.
        EXPECT_FALSE(prompts.sawMessage("Save changes to " + form->page().filePath() + "?"));
        // Puts the page back to unmodified and the form back to the normal view, so the next case
        // starts as the first one did.
        form->page().setModified(false);
        form->showView(View::Normal);
    }
}

TEST_F(PagePropertiesTest, MissingTagsAreInsertedAfterTheHeadInOrder) {
    start();
    // A page with both meta tags is loaded first, so that text left over in the boxes would show
    // when the bare page follows.
    open(page("full.htm", "<title>F</title><meta name=\"keywords\" content=\"k\">"
                          "<meta name=\"description\" content=\"d\">"));
    panel().load();
    const QString bare = page("bare.htm", "<title>Bare</title>");
    open(bare);
    // A marker value that no page supplies, so any write to cssfile by the next load would be
    // noticed.
    form->project().cssfile = "none";
    panel().load();
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaKeys")->toPlainText(), "")
        << "nothing is left over from the page before";
    EXPECT_EQ(box<QPlainTextEdit>("TextMetaDesc")->toPlainText(), "");
    EXPECT_EQ(box<QLineEdit>("EditStyle")->text(), "");
    EXPECT_EQ(form->project().cssfile, "none") << "a page without a style sheet keeps the project's";

    box<QLineEdit>("EditStyle")->setText("style.css");
    box<QPlainTextEdit>("TextMetaKeys")->setPlainText("kw");
    box<QPlainTextEdit>("TextMetaDesc")->setPlainText("desc");
    panel().save();
    const QString html = form->page().design().DocumentHTML();
    const int head = int(html.indexOf("<head>"));
    const int link = int(html.indexOf("<link rel=\"stylesheet\" href=\"style.css\">"));
    const int desc = int(html.indexOf("<meta name=\"description\" content=\"desc\">"));
    const int keys = int(html.indexOf("<meta name=\"keywords\" content=\"kw\">"));
    const int title = int(html.indexOf("<title>"));
    // The chain of comparisons also catches a missing tag: indexOf gives -1 for it, which cannot
    // be greater than the position before it.
    EXPECT_TRUE(head >= 0 && head < link && link < desc && desc < keys && keys < title) << html.toStdString();
    EXPECT_TRUE(form->page().source().Text().contains("<meta name=\"keywords\" content=\"kw\">"));
    EXPECT_FALSE(form->page().source().IsChanged());

    // Saving with nothing changed still marks the page changed, and leaves the text alone.
    form->page().setModified(false);
    // The second save has to recognise the tags inserted by the first. If it did not, the text
    // would grow by another set.
    panel().save();
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(form->page().design().DocumentHTML(), html);
}

TEST_F(PagePropertiesTest, HelpButtonOpensThePanelsHelpPage) {
    start();
    box<QPushButton>("CommandPropHelp")->click();
    const QString expected = form->programDir() + "help/5035.htm";
    EXPECT_TRUE(QFileInfo::exists(expected));
    FormBuy* help = WebWindowOf(*form);
    ASSERT_NE(help, nullptr);
    // The browser loads the page asynchronously, so its address is polled and not read once.
    EXPECT_TRUE(testutil::waitFor([&] { return help->WebBrowser1->url().toLocalFile() == expected; }));
    help->close();
}

TEST_F(PagePropertiesTest, StatusNotesFrameShowsAndStoresThePagesEntry) {
    start();
    const QString a = page("a.htm", "<title>A</title>");
    open(a);
    PagePropertiesPanel* props = &panel();
    props->load();
    EXPECT_TRUE(box<QGroupBox>("FrameStatus")->isHidden()) << "status notes belong to a help project";

    // The project is named only after the first load, so the frame is seen hidden without a
    // project and then shown with one.
    form->project().proj = site.path() + "/guide.hhp";
    const QString stn = site.path() + "/guide.stn";
    // An entry holds the status number, a comma and the notes, with || for a line break. Here 2
    // selects "In Process" and the notes become two lines.
    testutil::writeFile(stn, "[status]\r\na.htm= 2,First line||Second line\r\n");
    QAction* note = form->commands().action(CommandId::ToolNote);
    // The command has to switch to the properties tab itself, which proves nothing if that tab is
    // already in front.
    ASSERT_TRUE(testutil::child<QTabBar>(*form, "TabStrip2")->currentIndex() != int(View::Properties));
    form->commands().run(CommandId::ToolNote);
    EXPECT_EQ(testutil::child<QTabBar>(*form, "TabStrip2")->currentIndex(), int(View::Properties));
    EXPECT_EQ(form->focusWidget(), box<QPlainTextEdit>("TextNotes"));
    EXPECT_FALSE(box<QGroupBox>("FrameStatus")->isHidden());
    EXPECT_EQ(box<QComboBox>("ComboStatus")->currentText(), "In Process");
    EXPECT_EQ(box<QPlainTextEdit>("TextNotes")->toPlainText(), "First line\nSecond line");
    // The tool tip is a single line, so the line break of the notes becomes a blank.
    EXPECT_EQ(note->toolTip(), "First line Second line");
    EXPECT_FALSE(form->page().propertiesEdited());

    // Saved with the page's properties: "Outline" without notes is kept.
    box<QComboBox>("ComboStatus")->setCurrentIndex(1);
    box<QPlainTextEdit>("TextNotes")->clear();
    EXPECT_TRUE(form->page().propertiesEdited());
    // No save is called here: leaving the properties view is what stores the edits.
    form->showView(View::Normal);
    // Index 1 with empty notes is written as "1," and the comma stays. The entry keeps its key and
    // replaces the old line.
    EXPECT_EQ(testutil::readFile(stn), "[status]\r\na.htm= 1,\r\n");
}

} // namespace
