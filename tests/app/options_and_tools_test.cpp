/*
 * Drives the main form through its commands and switches, and checks what reaches the widgets, the
 * settings file and the disk. Answers to dialogs are queued in prompts before the command that
 * opens the dialog runs, because the command blocks until its dialog is answered. The same
 * recorder then tells which messages and dialogs appeared and in what order. Dialog widgets are
 * looked up by object name, so renaming one breaks these tests even when the behaviour is
 * unchanged.
 */
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/settings_dialog.h"
#include "app/text_file_window.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "platform/speller.h"
#include "settings/file_list.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <Qsci/qscilexerhtml.h>

namespace {

class OptionsAndToolsTest : public StartedForm {
  protected:
    void SetUp() override { start(); }
    // Reads the file itself rather than the form's settings, so a match proves the value was
    // written out. The fallback text keeps an absent key apart from a stored "0" or an empty
    // value.
    QString ini(const QString& key) {
        return ProfileFile::GetString("Settings", key, "<missing>", settings.iniPath());
    }
    // Writes a small page into the site folder and returns its path. Calling it again with the
    // same name replaces the file, which is how a change made outside the program is imitated.
    QString page(const QString& name, const QString& head = {}, const QString& body = "<p>text</p>") {
        const QString p = site.path() + "/" + name;
        testutil::writeFile(
            p,
            ("<html><head><title>T</title>" + head + "</head><body>" + body + "</body></html>\n").toUtf8());
        return p;
    }
    // The path has to be in recent_proj before the command runs, since the command itself takes no
    // argument.
    void open(const QString& p) {
        form->project().recent_proj = p;
        form->commands().run(CommandId::ToolOpen);
    }
    // Counts dialogs only, leaving out plain messages and file prompts. Compare the count before
    // and after a command to see whether it opened a dialog.
    int modalsShown() const {
        int n = 0;
        for (const auto& s : prompts.shown)
            n += s.kind == "modal";
        return n;
    }
};

TEST_F(OptionsAndToolsTest, SettingsDialogWritesAtOkOnly) {
    // At start-up the pattern is the page pattern plus the default extension, so ".htm"
    // contributes ";*.htm". Later checks build on this value.
    const QString startPattern = testutil::child<FilePane>(*form)->File1_Pattern();
    EXPECT_EQ(startPattern, filelist::kPagePattern + ";*.htm");

    // Cancel after changing everything leaves variables and settings file as they were.
    const QByteArray before = testutil::readFile(settings.iniPath());
    prompts.modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Tarnwillow Settings");
        // Toggling makes each box differ from its starting state whatever that was, so a value
        // wrongly kept after Cancel would show.
        for (const char* box : {"CheckAutoOpen", "CheckAutoSave", "CheckAutoLinkStyles"})
            d.findChild<QCheckBox*>(box)->toggle();
        d.findChild<QLineEdit*>("EditExt")->setText("txt");
        d.findChild<QPushButton*>("CancelButton")->click();
        return d.result();
    });
    form->commands().run(CommandId::ToolsSettings);
    // Comparing the bytes also catches a rewrite that leaves the values alone but changes order or
    // layout.
    EXPECT_EQ(testutil::readFile(settings.iniPath()), before);
    EXPECT_TRUE(form->settings().flag(settings::autoopen));
    EXPECT_FALSE(form->settings().flag(settings::autosave));
    EXPECT_EQ(form->settings().text(settings::defext), ".htm");
    EXPECT_EQ(testutil::child<FilePane>(*form)->File1_Pattern(), startPattern);

    // OK with every box cleared.
    prompts.modal([](QDialog& d) {
        // A fresh opening must show the stored values, not the toggles and the "txt" left behind
        // by the cancelled one.
        EXPECT_TRUE(d.findChild<QCheckBox*>("CheckAutoOpen")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox*>("CheckAutoSave")->isChecked());
        EXPECT_TRUE(d.findChild<QCheckBox*>("CheckAutoLinkStyles")->isChecked());
        EXPECT_EQ(d.findChild<QLineEdit*>("EditExt")->text(), ".htm");
        d.findChild<QCheckBox*>("CheckAutoOpen")->setChecked(false);
        d.findChild<QCheckBox*>("CheckAutoLinkStyles")->setChecked(false);
        // Typed without a dot: "html" is stored as ".html" and adds ";*.html" to the file pattern.
        d.findChild<QLineEdit*>("EditExt")->setText("html");
        d.findChild<QPushButton*>("OKButton")->click();
        return d.result();
    });
    form->commands().run(CommandId::ToolsSettings);
    EXPECT_EQ(ini("autoopen"), "0");
    EXPECT_EQ(ini("autosave"), "0");
    EXPECT_EQ(ini("auto_link_style_insert"), "0");
    EXPECT_EQ(ini("defext"), ".html");
    EXPECT_FALSE(form->settings().flag(settings::autoopen));
    EXPECT_FALSE(settings::autoLinkStyles(form->settings()));
    EXPECT_EQ(form->settings().text(settings::defext), ".html");
    EXPECT_EQ(testutil::child<FilePane>(*form)->File1_Pattern(), startPattern + ";*.html");

    // Every OK adds one suffix, until the list is refreshed. The spell-checking box lists the
    // installed system dictionaries; choosing one makes it the main dictionary.
    QStringList installed;
    // The installed entries are indexes into names(), so they are turned into display names before
    // being compared with the combo box, order included.
    for (int i : SpellLanguages::installed())
        installed << SpellLanguages::names()[i];
    // Stops the test here, because last() on an empty list further down would be invalid.
    ASSERT_FALSE(installed.isEmpty()) << "no system Hunspell dictionary";
    // Starts from a dictionary path that is not an installed one, so the later match can come only
    // from the choice made in the dialog.
    form->setDictionaries("/nowhere/de_DE.dic", form->customDictionary());
    prompts.modal([&](QDialog& d) {
        EXPECT_FALSE(d.findChild<QGroupBox*>("FrameSpelling")->isHidden());
        auto* box = d.findChild<QComboBox*>("ComboSpellLanguage");
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, installed);
        box->setCurrentIndex(box->count() - 1);
        d.findChild<QCheckBox*>("CheckAutoSave")->setChecked(true);
        // A bare "h" is stored as ".htm", as the checks after OK show.
        d.findChild<QLineEdit*>("EditExt")->setText("h");
        d.findChild<QPushButton*>("OKButton")->click();
        return d.result();
    });
    form->commands().run(CommandId::ToolsSettings);
    const int chosen = SpellLanguages::installed().last();
    EXPECT_EQ(form->mainDictionary(), SpellLanguages::installedDictionary(chosen));
    EXPECT_EQ(form->settings().text(settings::main_dictionary), form->mainDictionary());
    EXPECT_EQ(ini("autosave"), "1");
    EXPECT_EQ(ini("defext"), ".htm");
    // Suffixes are appended without looking for duplicates: the start pattern already ends in
    // ";*.htm", and ";*.htm" appears again after ";*.html".
    EXPECT_EQ(testutil::child<FilePane>(*form)->File1_Pattern(), startPattern + ";*.html;*.htm");
    // Refreshing drops every added suffix, including the one present since start-up.
    testutil::child<FilePane>(*form)->Refresh_file_list();
    EXPECT_EQ(testutil::child<FilePane>(*form)->File1_Pattern(), filelist::kPagePattern);
}

TEST_F(OptionsAndToolsTest, ExternalEditorSwitch) {
    // The source view's colours are set at start-up.
    auto* lexer = qobject_cast<QsciLexerHTML*>(form->page().source().lexer());
    // The cast gives null for any other lexer, and the next line dereferences it.
    ASSERT_TRUE(lexer);
    EXPECT_EQ(lexer->color(QsciLexerHTML::Tag), QColor(255, 0, 0));

    const QString a = page("a.htm");
    open(a);
    EXPECT_FALSE(testutil::child<QCheckBox>(*form, "CheckUseExtEd")->isChecked());

    // Without an editor path the switch cannot stay on; the page is read again.
    page("a.htm", {}, "<p>changed on disk</p>");
    // Setting the box runs the whole switch. The message must come before the settings dialog,
    // since the dialog is expected as the last entry recorded.
    testutil::child<QCheckBox>(*form, "CheckUseExtEd")->setChecked(true);
    EXPECT_TRUE(prompts.sawMessage("You must specify the location of an HTML editor."));
    EXPECT_EQ(prompts.shown.back().kind, "modal");
    EXPECT_EQ(prompts.shown.back().title, "FormSettings");
    EXPECT_FALSE(testutil::child<QCheckBox>(*form, "CheckUseExtEd")->isChecked());
    EXPECT_FALSE(form->usesExternalEditor());
    EXPECT_EQ(ini("useexted"), "0");
    // This text was written after the page was opened, so it can appear only if the file was read
    // again.
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("changed on disk"));

    // With a path the page goes to that editor.
    QString program;
    QStringList args;
    // Records the program and its arguments instead of launching anything; returning true reports
    // a successful start. The lambda refers to locals of this test, so it must be removed before
    // they go out of scope.
    Shell::setStarter([&](const QString& p, const QStringList& list) {
        program = p;
        args = list;
        return true;
    });
    form->settings().set(settings::exted, "/opt/editor/bin/edit");
    testutil::child<QCheckBox>(*form, "CheckUseExtEd")->setChecked(true);
    Shell::setStarter(nullptr);
    EXPECT_EQ(program, "/opt/editor/bin/edit");
    EXPECT_EQ(args, QStringList{a});
    EXPECT_TRUE(form->usesExternalEditor());
    EXPECT_EQ(ini("useexted"), "1");

    page("a.htm", {}, "<p>edited outside</p>");
    testutil::child<QCheckBox>(*form, "CheckUseExtEd")->setChecked(false);
    EXPECT_EQ(ini("useexted"), "0");
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("edited outside"));
}

TEST_F(OptionsAndToolsTest, TemplateCopyLeavesThePageAsItWas) {
    const QString a = page("a.htm");
    open(a);
    // The edit lives only in memory, which lets the checks below tell the template's content from
    // the file on disk.
    testutil::editPage(*form, "unsaved edit");
    const QString title = form->windowTitle();

    const QString folder = AppPaths::dataDir() + "Templates";
    prompts.file(folder + "/mine"); // typed without an extension
    form->commands().run(CommandId::FileSaveAsTemplate);
    const QString copy = folder + "/mine.htm";
    // The file prompt is the last entry but one, because the confirmation message follows it.
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].text, "Save Copy as Template");
    EXPECT_TRUE(prompts.sawMessage("A copy of this page has been saved to " + copy));
    EXPECT_TRUE(testutil::readFile(copy).contains("unsaved edit"));
    EXPECT_FALSE(testutil::readFile(a).contains("unsaved edit"));
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(form->windowTitle(), title);

    // Cancel writes nothing.
    const size_t shown = prompts.shown.size();
    // No file name is queued this time, so the prompt counts as cancelled. One new entry means the
    // prompt alone, with no confirmation after it.
    form->commands().run(CommandId::FileSaveAsTemplate);
    EXPECT_EQ(prompts.shown.size(), shown + 1);
}

TEST_F(OptionsAndToolsTest, StyleSheetOfTheOpenPageInTheTextWindow) {
    const QString linked = page("a.htm", "<link rel=\"stylesheet\" href=\"css/site.css\">");
    const QString css = site.path() + "/css/site.css";
    open(linked);

    // A style sheet that does not exist yet: empty box, OK creates it with the typed text.
    prompts.modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Style Sheet File: css/site.css");
        auto* box = d.findChild<QPlainTextEdit*>("Text1");
        EXPECT_TRUE(box->toPlainText().isEmpty());
        EXPECT_FALSE(box->isReadOnly());
        auto* ok = d.findChild<QPushButton*>("Command1");
        EXPECT_EQ(ok->text(), "Ok");
        EXPECT_FALSE(ok->isDefault());
        box->setPlainText("p { color: red; }\nh1 {}");
        ok->click();
        return d.result();
    });
    // The folder must exist before OK is pressed; saving into a missing one fails, as the
    // missing/x.css case below shows.
    QDir().mkpath(site.path() + "/css");
    form->commands().run(CommandId::ToolsEditStyleSheet);
    EXPECT_EQ(testutil::readFile(css), QByteArray("p { color: red; }\nh1 {}"));

    // Each opening reads the file afresh; Cancel writes nothing.
    testutil::writeFile(css, "body {\r\n}\r\n");
    prompts.modal([](QDialog& d) {
        auto* box = d.findChild<QPlainTextEdit*>("Text1");
        // The text box holds line ends as "\n", while the file keeps "\r\n". The byte check after
        // Cancel would therefore also notice the unchanged text being written back.
        EXPECT_EQ(box->toPlainText(), "body {\n}\n");
        box->setPlainText("thrown away");
        d.findChild<QPushButton*>("Command2")->click();
        return d.result();
    });
    form->commands().run(CommandId::ToolsEditStyleSheet);
    EXPECT_EQ(testutil::readFile(css), QByteArray("body {\r\n}\r\n"));

    // A save that fails keeps the window open with the typed text.
    open(page("b.htm", "<link rel=\"stylesheet\" href=\"missing/x.css\">"));
    prompts.modal([this](QDialog& d) {
        auto* box = d.findChild<QPlainTextEdit*>("Text1");
        box->setPlainText("typed");
        d.findChild<QPushButton*>("Command1")->click();
        EXPECT_TRUE(prompts.sawMessage("Unable to save file. Is the file read-only?"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(box->toPlainText(), "typed");
        // OK left the window open, so Cancel is needed to end the dialog.
        d.findChild<QPushButton*>("Command2")->click();
        return d.result();
    });
    form->commands().run(CommandId::ToolsEditStyleSheet);
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/missing/x.css"));

    // A page that links none says so: the last page's style sheet is not offered.
    open(page("c.htm"));
    const int modals = modalsShown();
    form->commands().run(CommandId::ToolsEditStyleSheet);
    EXPECT_TRUE(prompts.sawMessage("This page does not link a style sheet."));
    EXPECT_EQ(modalsShown(), modals);

    // The other modes name their file after the project.
    FormErrorLog window(form->project(), form->page().filePath(), form.get());
    form->project().proj = "/help/guide/guide.hs";
    // The mode has to be set before Form_Load, which builds the title from it. Here 2 selects
    // master.js, placed in the project's folder: /help/guide/guide.hs gives /help/guide/master.js.
    window.open_flag = 2;
    window.Form_Load();
    EXPECT_EQ(window.windowTitle(), "JavaScript File: master.js");
    EXPECT_EQ(window.fileForMode(), "/help/guide/master.js");
    // With open_flag left at its initial value the window shows the compiler log, read-only and
    // with a Close button.
    FormErrorLog messages(form->project(), form->page().filePath(), form.get());
    messages.Form_Load();
    EXPECT_EQ(messages.windowTitle(), "Compiler Messages");
    EXPECT_EQ(messages.fileForMode(), "/help/guide/compiler.log");
    EXPECT_TRUE(messages.Text1->isReadOnly());
    EXPECT_EQ(messages.Command1->text(), "Close");
    form->project().proj = "guide.hs";
    // The path is worked out from the project at each call, without another Form_Load. A project
    // name with no folder gives an empty path.
    EXPECT_EQ(messages.fileForMode(), QString());
    form->project().proj.clear();
}
} // namespace
