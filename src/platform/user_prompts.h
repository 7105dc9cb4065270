#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every message box, input box, common dialog and modal window of the program goes
// through the installed UserPrompts, so tests can answer them from a script.
// Button sets, icons and answers use the classic message-box numbers.
namespace Msg {
enum Style : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
    // Keys that come while the user is still typing do not answer the box: a message that comes
    // up in the middle of typing is not closed unread by the next blank or Enter.
    NotClosedByTyping = 1 << 20,
};
enum Answer : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace Msg

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    // Shows a message; returns one of Msg::Answer. An empty title means the program's name.
    virtual int MsgBox(const QString& text, int style = Msg::OKOnly, const QString& title = {}) = 0;
    // A question whose buttons say what they do ("Overwrite it", "Cancel"): defaultButton (an
    // index) is what Enter answers, the last is also what Escape and the close box answer.
    // Returns the button's index; a set of prompts that shows nothing answers the last.
    virtual int Choose(const QString& text, const QStringList& buttons, int icon = Msg::Question,
                       const QString& title = {}, int defaultButton = 0);
    // Returns false when the user cancelled.
    virtual bool InputBox(const QString& prompt, const QString& title, QString& value) = 0;
    // File dialogs return the empty text when cancelled.
    virtual QString OpenFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    // Several files at once, in the order the dialog gives them; empty when cancelled.
    virtual QStringList OpenFileNames(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString FolderName(const QString& caption, const QString& dir) = 0;
    // Colour dialog with the 16 custom colours kept by the caller; false when cancelled.
    virtual bool ChooseColor(QColor& color, QList<QColor>& customColors) = 0;
    virtual bool ChooseFont(QFont& font) = 0;
    // Runs a modal window of the program; returns QDialog::exec()'s result.
    virtual int ExecModal(QDialog& dialog) = 0;

    static UserPrompts& instance();
    // Installs p (not owned); nullptr restores the Qt implementation.
    static void install(UserPrompts* p);
    // The title used when a message gives none.
    static QString& defaultTitle();
};

// The real dialogs.
class QtUserPrompts : public UserPrompts {
  public:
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
};

inline int MsgBox(const QString& text, int style = Msg::OKOnly, const QString& title = {}) {
    return UserPrompts::instance().MsgBox(text, style, title);
}
