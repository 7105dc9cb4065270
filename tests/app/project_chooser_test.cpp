#include "app/project_chooser.h"
#include "settings/settings.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/profile_file.h"
#include "support/test_support.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <stdexcept>

namespace {

class ProjectChooserTest : public ::testing::Test {
  protected:
    QString project(const QString& name) {
        const QString p = dir.path() + "/" + name;
        testutil::writeFile(p, "<helpset/>");
        return p;
    }
    void recent(const QStringList& entries) {
        for (int i = 0; i < entries.size(); ++i)
            ProfileFile::WriteString("Recent Projects", QString::number(i), entries[i], settings.iniPath());
    }
    QStringList rows(const FormStartup& c) {
        QStringList out;
        for (int i = 0; i < c.ListProjects->topLevelItemCount(); ++i)
            out << c.ListProjects->topLevelItem(i)->text(0) + " @ " +
                       c.ListProjects->topLevelItem(i)->text(1);
        return out;
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    HelpProject help;
    settings::Settings ini;
};

TEST_F(ProjectChooserTest, ListsTheRecentProjectsWhoseFilesExist) {
    const QString a = project("a.hs"), b = project("b.hs"), d = project("d.hs"), e = project("e.hs");
    recent({a + "|Alpha", b, dir.path() + "/missing.hs|Gone", d + "| ", "", e + "|After the gap"});
    help.proj_success = true;
    FormStartup chooser(help, ini, {}, true);
    EXPECT_FALSE(help.proj_success);
    EXPECT_EQ(chooser.windowTitle(), "Open/Create Help Project");
    EXPECT_EQ(rows(chooser), (QStringList{"Alpha @ " + a, "Untitled @ " + b, "Untitled @ " + d}));
    EXPECT_TRUE(chooser.Command2->isEnabled());

    ProfileFile::DeleteSection("Recent Projects", settings.iniPath());
    recent({dir.path() + "/missing.hs|Gone"});
    FormStartup empty(help, ini, {}, true);
    EXPECT_EQ(empty.ListProjects->topLevelItemCount(), 0);
    EXPECT_FALSE(empty.Command2->isEnabled());
}

TEST_F(ProjectChooserTest, OkOpensTheChosenProjectAndClosesOnSuccess) {
    const QString a = project("a.hs"), b = project("b.hs");
    recent({a + "|Alpha", b + "|Beta"});
    QStringList opened;
    FormStartup::Actions actions;
    actions.openProject = [&] {
        opened << help.recent_proj;
        help.proj_success = true;
    };
    actions.readImageMapCount = [] { return 7; };
    FormStartup chooser(help, ini, actions, true);
    chooser.show();
    chooser.ListProjects->setCurrentItem(chooser.ListProjects->topLevelItem(1));
    chooser.Command2->click();
    EXPECT_EQ(opened, QStringList{b});
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(help.lngMapCount, 7);
}

TEST_F(ProjectChooserTest, OkOnAFileThatWentAwaySaysSoAndStays) {
    const QString a = project("a.hs");
    recent({a + "|Alpha"});
    int calls = 0;
    FormStartup chooser(help, ini, {[&] { ++calls; }, {}, {}}, true);
    chooser.show();
    QFile::remove(a);
    chooser.Command2->click();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(prompts.messages(), QStringList{"Cannot find file " + a + "."});
    EXPECT_TRUE(help.recent_proj.isEmpty());
    EXPECT_TRUE(chooser.isVisible());
}

TEST_F(ProjectChooserTest, MoreProjectsNewProjectAndErrors) {
    recent({project("a.hs") + "|Alpha"});
    QStringList calls;
    FormStartup::Actions actions;
    actions.openProject = [&] {
        calls << "open:" + help.recent_proj;
        throw std::runtime_error("disk gone");
    };
    actions.newProject = [&] { calls << "new"; };
    FormStartup chooser(help, ini, actions, true);
    chooser.show();
    help.recent_proj = "left over";
    chooser.Command4->click(); // asks for a file: nothing chosen from the recent list
    chooser.Command1->click(); // the new-project dialog was cancelled
    EXPECT_EQ(calls, (QStringList{"open:", "new"}));
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_TRUE(
        testutil::readFile(AppPaths::errorLogPath()).contains("FormStartup Command4_Click: 0 disk gone"));

    chooser.Command3->click();
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
}

} // namespace
