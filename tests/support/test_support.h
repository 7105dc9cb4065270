#pragma once
// Helpers shared by the window tests: those of test_util.h, and scripted answers for every
// prompt.
#include "platform/user_prompts.h"
#include "support/test_util.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <memory>

// Answers prompts from queues and records what was shown. Installed for its lifetime.
class ScriptedPrompts : public UserPrompts {
  public:
    struct Shown {
        QString kind; // "msg", "input", "open", "save", "folder", "color", "font", "modal"
        QString text;
        int style = 0;
        QString title;
        QStringList buttons; // a question whose buttons say what they do ("choose")
        QString filter;      // a file dialog's filter
        int defaultButton = 0; // of those, the one Enter answers
        QString pressed;       // shown for real: the button Enter pressed ("&" taken out)
    };
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Queue answers. A message box with no queued answer gets its first button
    // (OK / Yes); a file dialog with none is cancelled.
    void answer(int msgAnswer) { m_answers.push_back(msgAnswer); }
    // The button (by its text) the next question with its own buttons gets; with none queued
    // it gets its default, as Enter would.
    void choose(const QString& button) { m_choices.push_back(button); }
    void file(const QString& path) { m_files.push_back(path); }
    // The answer of the next several-files dialog (an empty list: cancelled).
    void files(const QStringList& paths) { m_fileLists.push_back(paths); }
    void input(const QString& text, bool ok = true) { m_inputs.push_back({text, ok}); }
    void color(const QColor& c) { m_colors.push_back(c); }
    // While on, a message box or question with no answer queued is shown as the real box, and
    // Enter is pressed on it once it is up, where the keyboard's focus is in it: the answer a
    // user gets by pressing Enter, with the default button the box really has. A box that Enter
    // does not close is a failure of the test.
    void pressEnterOnRealBoxes(bool on = true) { m_enterOnRealBoxes = on; }
    // A modal window: the handler gets the dialog (already shown) and returns exec()'s result.
    void modal(std::function<int(QDialog&)> h) { m_modals.push_back(std::move(h)); }

    std::vector<Shown> shown;
    QList<QColor> lastCustomColors; // the custom colours the last colour dialog offered
    QStringList messages() const;
    bool sawMessage(const QString& text) const;

    int MsgBox(const QString& text, int style, const QString& title) override;
    int Choose(const QString& text, const QStringList& buttons, int icon, const QString& title,
               int defaultButton) override;
    bool InputBox(const QString& prompt, const QString& title, QString& value) override;
    QString OpenFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QStringList OpenFileNames(const QString& caption, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString FolderName(const QString& caption, const QString& dir) override;
    bool ChooseColor(QColor& color, QList<QColor>& customColors) override;
    bool ChooseFont(QFont& font) override;
    int ExecModal(QDialog& dialog) override;

  private:
    bool m_enterOnRealBoxes = false;
    std::deque<int> m_answers;
    std::deque<QString> m_choices;
    std::deque<QString> m_files;
    std::deque<QStringList> m_fileLists;
    std::deque<std::pair<QString, bool>> m_inputs;
    std::deque<QColor> m_colors;
    std::deque<std::function<int(QDialog&)>> m_modals;
};
