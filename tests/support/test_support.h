#pragma once
// Helpers shared by the tests: a private settings folder per test, scripted answers
// for every prompt, and small file utilities.
#include "platform/user_prompts.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME at a fresh temporary folder
// for the lifetime of the object, and restores them afterwards.
class TempSettings {
  public:
    TempSettings();
    ~TempSettings();
    QString root() const { return m_dir.path(); }
    QString configDir() const; // .../config/tarnwillow/
    QString iniPath() const { return configDir() + "tarnwillow.ini"; }

  private:
    QTemporaryDir m_dir;
    QByteArray m_old[3];
    bool m_had[3] = {};
};

// Answers prompts from queues and records what was shown. Installed for its lifetime.
class ScriptedPrompts : public UserPrompts {
  public:
    struct Shown {
        QString kind; // "msg", "input", "open", "save", "folder", "color", "font", "modal"
        QString text;
        int style = 0;
        QString title;
    };
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Queue answers. A message box with no queued answer gets its first button
    // (OK / Yes); a file dialog with none is cancelled.
    void answer(int msgAnswer) { m_answers.push_back(msgAnswer); }
    void file(const QString& path) { m_files.push_back(path); }
    void input(const QString& text, bool ok = true) { m_inputs.push_back({text, ok}); }
    void color(const QColor& c) { m_colors.push_back(c); }
    // A modal window: the handler gets the dialog (already shown) and returns exec()'s result.
    void modal(std::function<int(QDialog&)> h) { m_modals.push_back(std::move(h)); }

    std::vector<Shown> shown;
    QList<QColor> lastCustomColors; // the custom colours the last colour dialog offered
    QStringList messages() const;
    bool sawMessage(const QString& text) const;

    int MsgBox(const QString& text, int style, const QString& title) override;
    bool InputBox(const QString& prompt, const QString& title, QString& value) override;
    QString OpenFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString FolderName(const QString& caption, const QString& dir) override;
    bool ChooseColor(QColor& color, QList<QColor>& customColors) override;
    bool ChooseFont(QFont& font) override;
    int ExecModal(QDialog& dialog) override;

  private:
    std::deque<int> m_answers;
    std::deque<QString> m_files;
    std::deque<std::pair<QString, bool>> m_inputs;
    std::deque<QColor> m_colors;
    std::deque<std::function<int(QDialog&)>> m_modals;
};

namespace testutil {
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);
QString fixture(const QString& name); // path of tests/fixtures/<name>
// Runs the event loop until pred() holds or ms pass; returns pred(). The default deadline is
// generous: a busy machine may take long, a condition that holds ends the wait at once.
bool waitFor(const std::function<bool()>& pred, int ms = 30000);
// Lets the program run for ms in a real event loop (QTest::qWait only processes events, and the
// design view's answers reach no handler that waits inside that).
void pause(int ms);
// Script defining rnd(n) for page scripts: numbers below n, the same ones each run for a seed.
QString seededRandomScript(int seed);
} // namespace testutil

// Readable QString values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
