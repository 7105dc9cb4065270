// The help side's operations from the main window: new project, project options, the hidden
// toolbar keys, the help panels' buttons, moving a contents entry, the context-help editor.
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_pane.h"
#include "help/project/form_create_project.h"
#include "help/project/form_project_settings.h"
#include "platform/app_paths.h"
#include "platform/shell.h"
#include "platform/web_browser.h"
#include "support/started_form.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QWebEngineHistory>

namespace {

// Runs help-side commands against a started main window and checks what they leave behind in the
// project model, on disk, in the browser and in the log of prompts. A test queues its dialog
// handler or answer first and then runs the command, because the handler is called while the
// command is still running and its return value becomes the dialog's result. The prompt log in
// `prompts.shown` keeps growing during a test, so counts taken from it are cumulative. Hooks for
// starting programs and for help requests are set through free or static functions, outside the
// fixture, and have to be taken off again.
class HelpProjectCommands : public StartedForm {
  protected:
    void SetUp() override { start(); }
    void TearDown() override {
        // The starter is set through a static call and may hold a lambda that refers to a test's
        // local variables. Left in place, it could be called after those locals are gone.
        Shell::setStarter(nullptr);
        StartedForm::TearDown();
    }
    // The tab the next project options window opens on (0-based), and its title.
    void expectOptionsOn(int tab) {
        // The check sits inside the handler, so it runs only if a dialog really opens; callers
        // pair it with modalsTitled() to prove that one did. A dialog of another class makes the
        // reference cast throw. `tab` is captured by value because the handler runs after this
        // function has returned.
        prompts.modal([tab](QDialog& d) {
            auto& options = dynamic_cast<FormProjectSettings&>(d);
            EXPECT_EQ(options.tbsOptions->currentIndex(), tab);
            return int(QDialog::Rejected);
        });
    }
    int modalsTitled(const QString& title) const {
        // Counts over the whole log since the test began, so a second options window gives 2, not
        // 1.
        return int(
            std::count_if(prompts.shown.begin(), prompts.shown.end(), [&](const ScriptedPrompts::Shown& s) {
                return s.kind == "modal" && s.text == title;
            }));
    }
};

// Guards: the first page written into the file pane's folder (the templates folder) instead of
// the project folder, or not opened.
TEST_F(HelpProjectCommands, NewProjectMakesItsFirstPageInTheProjectFolder) {
    const QString folder = site.path() + "/Guide";
    QDir().mkpath(folder);
    prompts.modal([&](QDialog& d) {
        auto& create = dynamic_cast<FormCreateProject&>(d);
        create.EditProject->setText(folder + "/guide.hs");
        create.EditTitle->setText("My Guide");
        // Clicking the button runs the form's own OK handling, and result() then reports what the
        // form decided. Returning Accepted directly would skip that handling.
        create.OKButton->click();
        return create.result();
    });
    form->commands().run(CommandId::ToolNewProject);
    EXPECT_EQ(form->project().proj, folder + "/guide.hs");
    EXPECT_EQ(form->project().project_title, "My Guide");
    EXPECT_TRUE(QFileInfo(folder + "/FirstTopic.htm").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/Images").isDir());
    EXPECT_EQ(form->page().filePath(), folder + "/FirstTopic.htm");
    EXPECT_FALSE(QFileInfo::exists(AppPaths::dataDir() + "Templates/FirstTopic.htm"));
}

TEST_F(HelpProjectCommands, OptionsOpenOnTheirTabs) {
    // A leftover 3 proves that the command picks the tab itself: the window must open at index 0
    // and the field must end as 1. The field counts from 1, the tab widget from 0.
    form->project().ProjSettingsTab = 3;
    expectOptionsOn(0);
    form->commands().run(CommandId::ToolProjectSettings);
    EXPECT_EQ(form->project().ProjSettingsTab, 1);
    EXPECT_EQ(modalsTitled("Project Options"), 1);

    // The user's guide without a viewer asks for one on the tools tab.
    form->setJavaHelpViewer({});
    // The window's own copy and the stored setting are both emptied, so neither can supply a
    // viewer and the question has to come up.
    form->settings().set(settings::javahelp_viewer, "");
    testutil::writeFile(site.path() + "/hsviewer.jar", "PK");
    prompts.modal([&](QDialog& d) {
        auto& options = dynamic_cast<FormProjectSettings&>(d);
        EXPECT_EQ(options.tbsOptions->currentIndex(), 2);
        options.EditViewerPath->setText(site.path() + "/hsviewer.jar");
        options.cmdOK->click();
        return options.result();
    });
    form->commands().run(CommandId::ToolHelpHelp);
    EXPECT_EQ(modalsTitled("Project Options"), 2);
    EXPECT_TRUE(prompts.sawMessage("You must specify the location of the JavaHelp Viewer (hsviewer.jar or "
                                   "hsviewer.exe) so that Ostrameade can locate the JavaHelp User's Guide."));
    // The window keeps the viewer it was given.
    EXPECT_EQ(form->javaHelpViewer(), site.path() + "/hsviewer.jar");
}

TEST_F(HelpProjectCommands, PanelButtonsAndPrintedDocument) {
    QList<int> contexts;
    SetHelpContextHandler([&](int id) { contexts << id; });
    ASSERT_TRUE(testutil::child<QWidget>(*form, "PictureDocEdit"));
    EXPECT_TRUE(testutil::child<QWidget>(*form, "PictureDocEdit")->isHidden());
    // click() works on a button in a hidden panel, as long as the button is enabled, so the panel
    // need not be shown first.
    testutil::child<QWidget>(*form, "PictureDocEdit")->findChild<QPushButton*>("CommandDocHelp")->click();
    // Guards: the contents-node panel without its two buttons.
    QWidget* nodePanel = testutil::child<QWidget>(*form, "PictureTOCEdit");
    for (const char* name : {"CommandHelp", "CommandIconList"}) {
        auto* button = nodePanel->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        button->click();
    }
    EXPECT_EQ(nodePanel->findChild<QPushButton*>("CommandHelp")->text(), "Help");
    EXPECT_EQ(nodePanel->findChild<QPushButton*>("CommandIconList")->text(), "?");
    // The handler writes into the local list, so it is taken off before the list goes out of
    // scope.
    SetHelpContextHandler({});
    // Comparing the whole list checks the order of the clicks and that no button asks for help
    // twice: 8001 from the document panel, then 5006 and 5048 from the node panel.
    EXPECT_EQ(contexts, QList<int>({8001, 5006, 5048}));
    // Only the file name is compared, for example 5001 gives "5001.htm"; whether the page exists
    // is not checked.
    for (int id : {5001, 5006, 5013, 5022, 5023, 5024, 5026, 5048, 8001})
        EXPECT_TRUE(QFileInfo(HelpPagePath(form->programDir(), id)).fileName() == QString("%1.htm").arg(id))
            << id;

    form->project().outline.addAtEnd({"Old heading"});
    // Adding the heading may itself count as a change, so the mark is cleared to let the later
    // checks see only what the import does.
    form->project().doc_dirty = false;
    prompts.answer(Msg::No);
    testutil::child<QWidget>(*form, "PictureDocEdit")->findChild<QPushButton*>("ButtonImportTOC")->click();
    EXPECT_EQ(prompts.messages(),
              QStringList({"Warning: This will replace your current outline with one based on "
                           "the table of contents. Do you want to continue?"}));
    EXPECT_FALSE(form->project().doc_dirty);
    // Guards: Enter at the question (its default was Yes) replacing the outline.
    const qsizetype headings = form->project().outline.nodeList().size();
    // From here Enter is pressed on real message boxes, so the default button decides and not a
    // queued answer. The mode is switched off again right after the call, or the last import below
    // would be refused as well.
    prompts.pressEnterOnRealBoxes();
    form->ButtonImportTOC_Click();
    prompts.pressEnterOnRealBoxes(false);
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.shown.back().pressed, "No");
    EXPECT_FALSE(form->project().doc_dirty);
    EXPECT_EQ(form->project().outline.nodeList().size(), headings);
    form->ButtonImportTOC_Click(); // Yes: the outline is replaced and marked changed
    EXPECT_EQ(prompts.messages().size(), 3);
    EXPECT_TRUE(form->project().doc_dirty);
}

TEST_F(HelpProjectCommands, MoveContentsNodeUpCarriesSubNodes) {
    ContentsTree& tree = form->project().contents;
    ContentsTree::Node* book = tree.addAtEnd({"Book", {"b", "", ""}, 1, 2});
    ContentsTree::Node* first =
        tree.add(book, ContentsTree::Relation::LastChild, {"First", {"f", "", ""}, 1, 2});
    tree.add(first, ContentsTree::Relation::LastChild, {"Inner", {"i", "", ""}, 3, 3});
    ContentsTree::Node* second =
        tree.add(book, ContentsTree::Relation::LastChild, {"Second", {"s", "", ""}, 3, 3});
    // Flattens the tree in display order with one dash per ancestor: Inner lies under First and
    // Book, so it reads "--Inner". Order and nesting can then be compared in one list.
    const auto texts = [&] {
        QStringList out;
        for (ContentsTree::Node* n : tree.nodeList()) {
            int depth = 0;
            for (ContentsTree::Node* up = n->parent(); up; up = up->parent())
                ++depth;
            out << QString(depth, '-') + n->value.text;
        }
        return out;
    };
    // Second changes places with the sibling above it, and First keeps Inner beneath it. The
    // selection must follow the moved entry, which the location "s" confirms.
    tree.setSelected(second);
    form->MoveContentsNodeUp();
    EXPECT_EQ(texts(), QStringList({"Book", "-Second", "-First", "--Inner"}));
    EXPECT_EQ(tree.selected()->value.tag.location, "s");
    // Book now holds Second, First. The first move makes that First, Second; the next finds no
    // sibling above First, so First leaves Book and lands just ahead of it on the top level,
    // taking Inner along.
    tree.setSelected(book->child(1));
    form->MoveContentsNodeUp();
    tree.setSelected(book->child(0));
    form->MoveContentsNodeUp();
    EXPECT_EQ(texts(), QStringList({"First", "-Inner", "Book", "-Second"}));
    // The first entry of the top level stays.
    tree.setSelected(tree.topLevel(0));
    form->MoveContentsNodeUp();
    EXPECT_EQ(texts(), QStringList({"First", "-Inner", "Book", "-Second"}));
}

TEST_F(HelpProjectCommands, ContextHelpEditorStartsOnTheTextFile) {
    QStringList started;
    Shell::setStarter([&](const QString& program, const QStringList& args) {
        // Arguments are joined with "|", so a path split into two arguments would show up in the
        // final comparison.
        started << program + " " + args.join('|');
        return true;
    });
    form->project().proj_path = site.path();
    // The text file is second in the comma-separated list and has an upper-case extension, so the
    // choice must go by extension, ignoring case. The name is completed with the project folder
    // and keeps its spelling.
    form->project().whats_files = "wt_a.h,WT_A.TXT";
    form->OpenContextHelpEditor();
    EXPECT_TRUE(started.isEmpty()); // no editor configured
    form->settings().set(settings::context_help_editor, "/usr/bin/cshedit");
    form->OpenContextHelpEditor();
    // With no text file in the list nothing may start, so the single entry expected below covers
    // this call too.
    form->project().whats_files = "wt_a.h,other.h";
    form->OpenContextHelpEditor();
    EXPECT_EQ(started, QStringList({"/usr/bin/cshedit " + site.path() + "/WT_A.TXT"}));
}

TEST_F(HelpProjectCommands, GoForwardInTheBrowser) {
    testutil::writeFile(site.path() + "/a.htm", "<html><body>a</body></html>");
    testutil::writeFile(site.path() + "/b.htm", "<html><body>b</body></html>");
    WebBrowser* browser = testutil::child<WebBrowser>(*form, "WebBrowser1");
    const QUrl a = QUrl::fromLocalFile(site.path() + "/a.htm"),
               b = QUrl::fromLocalFile(site.path() + "/b.htm");
    browser->load(a);
    // Loading is asynchronous. Page a must be in the history before b is loaded, or there might be
    // no entry to go back to.
    ASSERT_TRUE(
        testutil::waitFor([&] { return browser->url() == a && !browser->history()->items().isEmpty(); }));
    browser->load(b);
    ASSERT_TRUE(testutil::waitFor([&] { return browser->history()->count() == 2; }));
    browser->back();
    // Going back must have finished before the forward command runs; only then does b lie ahead in
    // the history.
    ASSERT_TRUE(testutil::waitFor([&] { return browser->url() == a; }));
    form->commands().run(CommandId::ToolGoForward);
    EXPECT_TRUE(testutil::waitFor([&] { return browser->url() == b; }));
}

} // namespace
