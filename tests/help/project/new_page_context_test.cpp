// The New Page dialog on a page, a project and the settings, without the main window.
#include "settings/settings.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/project/new_page_dialog.h"
#include "support/page_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using NewPageContextTest = PageFixture;

TEST_F(NewPageContextTest, ProposesInTheFolderWithTheStoredDefaultsAndWritesThePage) {
    QTemporaryDir program;
    testutil::writeFile(program.path() + "/Templates/a.htm", "<title>x</title>a");
    testutil::writeFile(program.path() + "/Templates/b.htm", "<title>x</title>[TITLE] b");
    settings::Settings settings;
    settings.set(settings::defext, ".html");
    settings.set(settings::def_template, "b.htm");
    HelpProject project;
    // Without a folder of the file pane, the open page's folder.
    open("start.htm", page("<p>start</p>"));
    NewPageContext context{
        *doc,    project, settings, {}, program.path() + "/", program.path() + "/Templates",
        nullptr, 0,       false,    {}};

    FormNewTopic dlg(context);
    EXPECT_EQ(dlg.currentFolder(), site.path());
    EXPECT_EQ(dlg.FileTemplate->currentItem()->text(), "b.htm");
    dlg.EditTitle->setText("New One");
    EXPECT_EQ(dlg.EditFile->text(), site.path() + "/New_One.html");
    dlg.OkCmd->click();
    EXPECT_EQ(dlg.createdPath(), site.path() + "/New_One.html");
    EXPECT_EQ(testutil::readFile(dlg.createdPath()),
              QByteArray("<meta charset=\"utf-8\"><title>New One</title>New One b"));
    EXPECT_TRUE(prompts.shown.empty());

    // The first page of a new project is made at once, in the project folder.
    project.proj_path = site.path();
    context.common_flag = 1;
    FormNewTopic first(context);
    EXPECT_TRUE(first.finished());
    EXPECT_EQ(first.createdPath(), site.path() + "/FirstTopic.html");
}

} // namespace
