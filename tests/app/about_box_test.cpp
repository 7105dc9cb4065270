#include "app/about_box.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "platform/profile_file.h"
#include "support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

class AboutBoxTest : public ::testing::Test {
  protected:
    void setSysInfo(const QString& command) {
        ProfileFile::WriteString("Locations", "system info", command, settings.iniPath());
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    MainForm form;
};

TEST_F(AboutBoxTest, ShowsNameAndVersionOverTheMainWindow) {
    QString title, version, name;
    bool picture = false;
    prompts.modal([&](QDialog& d) {
        auto& a = static_cast<frmAbout&>(d);
        title = a.windowTitle();
        picture = !a.Image1->isHidden() && !a.Image1->pixmap().isNull();
        name = a.LabelTitle->text();
        version = a.LabelVersion->text();
        a.cmdOK->click();
        return a.result();
    });
    AboutTavrel_Click(form.settings(), form.messageTitle(), form);
    EXPECT_EQ(title, "About Tarnwillow");
    EXPECT_EQ(name, "Tarnwillow HTML Editor");
    EXPECT_EQ(version, QString("Version ") + TARNWILLOW_VERSION);
    EXPECT_TRUE(picture); // the program's own picture
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(AboutBoxTest, SystemInfoStartsTheConfiguredProgramWithItsArguments) {
    const QString marker = dir.path() + "/started.txt";
    const QString tool = dir.path() + "/sys info";
    testutil::writeFile(tool,
                        ("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + marker + "'\n").toUtf8());
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Quoted so the blank in the path and in an argument survive; ";" is no command separator.
    setSysInfo("\"" + tool + "\" --all \"two words\" ;touch");
    frmAbout box(form.settings(), form.messageTitle(), &form);
    box.cmdSysInfo->click();
    ASSERT_TRUE(testutil::waitFor([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }));
    EXPECT_TRUE(testutil::waitFor([&] { return testutil::readFile(marker).endsWith("[;touch]\n"); }));
    EXPECT_EQ(testutil::readFile(marker), "[--all]\n[two words]\n[;touch]\n");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(AboutBoxTest, SystemInfoUnavailableWithoutAWorkingProgram) {
    for (const QString& command : {QString(), dir.path() + "/missing-tool", QString("  ")}) {
        prompts.shown.clear();
        setSysInfo(command);
        frmAbout box(form.settings(), form.messageTitle(), &form);
        box.StartSysInfo();
        ASSERT_EQ(prompts.messages(), QStringList{"System Information Is Unavailable At This Time"})
            << command.toStdString();
        EXPECT_EQ(prompts.shown[0].title, "Tarnwillow HTML Editor");
    }
}

TEST_F(AboutBoxTest, LinksOpenTheWebWindowAndWait) {
    const QString page = dir.path() + "/updates.htm";
    testutil::writeFile(page, "<html><head><title>Updates</title></head></html>");
    ProfileFile::WriteString("Web Addresses", "product updates", QUrl::fromLocalFile(page).toString(),
                             settings.iniPath());
    QString shownTitle;
    prompts.modal([&](QDialog& d) {
        testutil::waitFor([&] { return d.windowTitle() == "Updates"; }, 10000);
        shownTitle = d.windowTitle();
        d.close();
        return int(QDialog::Rejected);
    });
    frmAbout box(form.settings(), form.messageTitle(), &form);
    EXPECT_EQ(box.Label9->text(), "<a href=\"#\">https://tarnwillow.example/</a>");
    box.Label1_Click();
    EXPECT_EQ(shownTitle, "Updates");
    EXPECT_EQ(prompts.shown.back().kind, "modal");
}

} // namespace
