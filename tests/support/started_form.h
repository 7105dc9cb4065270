#pragma once
// A main window started on private settings, with a temporary site folder for pages.
#include "app/main_form.h"
#include "help/project/help_project.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <memory>

class StartedForm : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    std::unique_ptr<MainForm> form;

    void start(const QString& commandLine = "nosplash-") {
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", commandLine});
    }
    // Closes without saving what a test left changed.
    void TearDown() override {
        if (!form) return;
        prompts.answer(Msg::No);
        prompts.answer(Msg::No);
        form->close();
    }
    // Opens a page as File > Open does, without the dialog.
    void openPath(const QString& path) {
        form->project().recent_proj = path;
        form->OpenProject_Click();
    }
};

namespace testutil {
// Runs a script in the design view's editor world (the page's own scripts are off there).
QVariant designScript(MainForm& form, const QString& script);
// Edits the page the way a user does: a paragraph pasted at the end of the design view's body
// (one step of the editor's undo history, so the page counts as changed by itself).
void editPage(MainForm& form, const QString& text = QStringLiteral("edited"));
} // namespace testutil
