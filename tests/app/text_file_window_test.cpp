// The text-file window on a project and a page path, without the main window.
#include "app/text_file_window.h"
#include "help/model/help_project.h"
#include "support/test_support.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(TextFileWindowTest, EditsTheProjectScriptAndShowsTheMessagesReadOnly) {
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    HelpProject project;
    project.proj = dir.path() + "/guide.hs";
    const QString script = dir.path() + "/master.js";
    testutil::writeFile(script, "var a;\r\n");

    FormErrorLog window(project);
    window.open_flag = 2;
    window.Form_Load();
    EXPECT_EQ(window.windowTitle(), "JavaScript File: master.js");
    EXPECT_EQ(window.Text1->toPlainText(), "var a;\n");
    window.Text1->setPlainText("var b;\n");
    window.Command1->click();
    EXPECT_EQ(testutil::readFile(script), QByteArray("var b;\r\n")); // its line endings kept
    EXPECT_TRUE(prompts.shown.empty());

    FormErrorLog messages(project);
    messages.Form_Load();
    EXPECT_EQ(messages.fileForMode(), dir.path() + "/compiler.log");
    EXPECT_TRUE(messages.Text1->isReadOnly());
    EXPECT_EQ(messages.Command1->text(), "Close");
}

TEST(TextFileWindowTest, StyleSheetTitleIsRelativeToThePage) {
    QTemporaryDir dir;
    HelpProject project;
    project.cssfile = dir.path() + "/css/site.css";
    FormErrorLog window(project, dir.path() + "/a.htm");
    window.open_flag = 1;
    window.Form_Load();
    EXPECT_EQ(window.windowTitle(), "Style Sheet File: css/site.css");
    EXPECT_EQ(window.fileForMode(), project.cssfile);
    EXPECT_FALSE(window.Text1->isReadOnly());
}

} // namespace
