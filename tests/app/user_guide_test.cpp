#include "app/main_form.h"
#include "app/user_guide.h"
#include "app/web_window.h"
#include "help/model/help_project.h"
#include "platform/web_browser.h"
#include "support/test_support.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

namespace {

// Puts a "java" on the path that notes its arguments, so no Java is needed.
class UserGuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        marker = bin.path() + "/started.txt";
        script(bin.path() + "/java", "java");
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }
    void script(const QString& path, const QString& name) {
        testutil::writeFile(path, ("#!/bin/sh\necho \"" + name + " $*\" > '" + marker + "'\n").toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What was started, waiting a little for a start that may come.
    QString started(bool expectOne) {
        if (expectOne)
            testutil::waitFor([&] { return QFile(marker).size() > 0; });
        else
            testutil::pause(300);
        return QString::fromUtf8(testutil::readFile(marker)).trimmed();
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir bin, viewerDir;
    QString marker;
    QByteArray oldPath;
    MainForm form;
};

const char* const kMessage =
    "You must specify the location of the JavaHelp Viewer (hsviewer.jar or hsviewer.exe) "
    "so that Ostrameade can locate the JavaHelp User's Guide.";

TEST_F(UserGuideTest, WhatStartsFromTheViewersFolder) {
    struct Case {
        const char* name;
        bool jar;
        bool guide;
        const char* expected; // "" nothing started
    };
    const Case cases[] = {
        {"both: the jar through Java", true, true, "java -jar %1/UserGuide.jar"},
        {"only the jar", true, false, "java -jar %1/UserGuide.jar"},
        {"only the guide's program", false, true, "guide"},
        {"neither: nothing, silently", false, false, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QFile::remove(marker);
        prompts.shown.clear();
        testutil::writeFile(folder.path() + "/hsviewer.jar", "x");
        if (c.jar) testutil::writeFile(folder.path() + "/UserGuide.jar", "x");
        if (c.guide) script(folder.path() + "/UserGuide", "guide");
        form.setJavaHelpViewer(folder.path() + "/hsviewer.jar");
        int asked = 0;
        OpenUserGuide(form, [&] { ++asked; });
        EXPECT_EQ(started(*c.expected), QString(c.expected).replace("%1", folder.path())) << c.name;
        EXPECT_EQ(asked, 0) << c.name;
        EXPECT_TRUE(prompts.messages().isEmpty()) << c.name;
    }
}

TEST_F(UserGuideTest, NoViewerAsksForOneAndStartsNothingWithoutIt) {
    form.setJavaHelpViewer({});
    int asked = 0;
    OpenUserGuide(form, [&] { ++asked; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.project().ProjSettingsTab, 3);
    EXPECT_EQ(prompts.messages(), QStringList{kMessage});
    EXPECT_EQ(started(false), "");

    // The options dialog sets the viewer: the guide beside it starts.
    testutil::writeFile(viewerDir.path() + "/hsviewer.jar", "x");
    testutil::writeFile(viewerDir.path() + "/UserGuide.jar", "x");
    OpenUserGuide(form, [&] { form.setJavaHelpViewer(viewerDir.path() + "/hsviewer.jar"); });
    EXPECT_EQ(started(true), "java -jar " + viewerDir.path() + "/UserGuide.jar");
}

TEST_F(UserGuideTest, MissingViewerAsksThenGoesOnWithItsFolder) {
    testutil::writeFile(viewerDir.path() + "/UserGuide.jar", "x");
    form.setJavaHelpViewer(viewerDir.path() + "/hsviewer.jar"); // not there
    int asked = 0;
    OpenUserGuide(form, [&] { ++asked; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prompts.messages(), QStringList{kMessage});
    EXPECT_EQ(started(true), "java -jar " + viewerDir.path() + "/UserGuide.jar");
}

TEST_F(UserGuideTest, LinkHelpOpensTheProgramsHelp) {
    form.setProgramDir("/nonexistent/");
    auto* button = form.findChild<QPushButton*>("LinkHelp"); // beside the broken-link results
    ASSERT_NE(button, nullptr);
    button->click();
    // The program's help opens in the web window, at the help index when no page fits.
    FormBuy* help = WebWindowOf(form);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(testutil::waitFor([&] {
        return help->WebBrowser1->url().toLocalFile() == "/nonexistent/help/index.htm";
    })) << help->WebBrowser1->url().toString().toStdString();
    help->close();
}

} // namespace
