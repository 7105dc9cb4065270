#pragma once
// A main window started on private settings, with a temporary site folder for pages.
#include "app/main_form.h"
#include "help/model/help_project.h"
#include "platform/profile_file.h"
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
    // Starts with these "key=value" lines in the Settings section of the settings file.
    void startWith(const QStringList& settingsLines) {
        for (const QString& l : settingsLines)
            ProfileFile::WriteString("Settings", l.section('=', 0, 0), l.section('=', 1), settings.iniPath());
        start();
    }
    // Writes a file into the site folder; its full path.
    QString page(const QString& name, const QByteArray& text) {
        const QString p = site.path() + "/" + name;
        testutil::writeFile(p, text);
        return p;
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
        form->commands().run(CommandId::ToolOpen);
    }
};

namespace testutil {
// Runs a script in the design view's editor world (the page's own scripts are off there).
QVariant designScript(MainForm& form, const QString& script);
// Edits the page the way a user does: a paragraph pasted at the end of the design view's body
// (one step of the editor's undo history, so the page counts as changed by itself); it returns
// once the page was told.
void editPage(MainForm& form, const QString& text = QStringLiteral("edited"));
// A box of the Page Properties panel (view tab 2), by its name.
template <class T> T* propertiesBox(const MainForm& form, const QString& name) {
    return child<T>(*child<QWidget>(form, "PictureProperties"), name);
}
// A box of the contents pane's node panel (the TOC Organizer view), by its name.
template <class T> T* tocPanelBox(const MainForm& form, const QString& name) {
    return child<T>(*child<QWidget>(form, "PictureTOCEdit"), name);
}
} // namespace testutil
