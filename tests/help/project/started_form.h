#pragma once
// A started main window on private settings, with a temporary site folder for pages.
#include "app/main_form.h"
#include "support/test_support.h"

#include <memory>

class StartedFormTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    std::unique_ptr<MainForm> form;

    void start() {
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-"});
    }
    void TearDown() override {
        if (form) {
            prompts.answer(Msg::No);
            form->close();
        }
    }
    // A page in the site folder with `head` inside its HEAD.
    QString page(const QString& name, const QString& head) {
        const QString p = site.path() + "/" + name;
        testutil::writeFile(
            p, ("<html><head>" + head + "</head><body><p>Body of " + name + "</p></body></html>\n").toUtf8());
        return p;
    }
    void open(const QString& path) {
        form->recent_proj = path;
        form->OpenProject_Click();
        ASSERT_EQ(form->main_path, path);
    }
};
