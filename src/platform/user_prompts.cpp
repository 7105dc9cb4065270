/*
 * Asks the user through modal Qt dialogs and hands back plain values. Callers go through
 * instance(), which gives the object set by install() or, without one, a shared QtUserPrompts. The
 * dialogs built here take activeParent() as their parent, so a question asked from inside an open
 * dialog belongs to that dialog. Refusals come back as ordinary results: a cancelling answer from
 * the boxes, or false from the input, colour and font dialogs with the caller's text, colour or
 * font unchanged.
 */
#include "platform/user_prompts.h"

#include "platform/file_name.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <optional>

namespace {
// Not owned: install() only stores the pointer, so the object must live as long as it is
// installed. Null brings back the Qt dialogs.
UserPrompts* g_installed = nullptr;

// Lets keys reach a box only after a pause in the typing: each key within kTypingGapMs of the one
// before (the first within kTypingGapMs of the box showing) is held back, and its release too.
class TypingGuard : public QObject {
  public:
    explicit TypingGuard(QWidget* box) : m_box(box) {
        m_lastKey.start();
        // The filter sits on the application because keys go to the focused child, not to the box
        // itself. It therefore sees the events of other windows too, which eventFilter must let
        // pass.
        qApp->installEventFilter(this);
    }
    ~TypingGuard() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != m_box && !m_box->isAncestorOf(w))) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // remove() is true only if this key's press was held back, so a release is swallowed
        // exactly when its press was.
        if (t == QEvent::KeyRelease) return m_heldBack.remove(key);
        // Presses 300 and 900 ms after the start both count as typing; one at 2100 ms comes 1200
        // ms after the last and does not.
        const bool typing = m_lastKey.elapsed() < kTypingGapMs;
        if (t == QEvent::ShortcutOverride) {
            if (typing) event->accept(); // no shortcut of the box either
            return typing;
        }
        // A press restarts the clock whether held back or not. The ShortcutOverride that Qt sends
        // ahead of a press must not, or the press would follow it at once and count as typing.
        m_lastKey.restart();
        if (typing) m_heldBack.insert(key);
        return typing;
    }

  private:
    static constexpr int kTypingGapMs = 1000;
    QWidget* m_box;
    QElapsedTimer m_lastKey;
    QSet<int> m_heldBack;
};

// Prefers the modal widget, so a new dialog stacks on the one already open. Null when the program
// has no active window, which gives a dialog without a parent.
QWidget* activeParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}
} // namespace

UserPrompts& UserPrompts::instance() {
    static QtUserPrompts real;
    return g_installed ? *g_installed : real;
}

void UserPrompts::install(UserPrompts* p) {
    g_installed = p;
}

QString& UserPrompts::defaultTitle() {
    static QString title = QStringLiteral("Tarnwillow HTML Editor");
    return title;
}

// style packs several choices: the bits in 0x7 pick the button set, those in 0x70 the icon, and
// further flags the default button and the typing guard. Unlisted values give no icon and a lone
// OK button.
int QtUserPrompts::MsgBox(const QString& text, int style, const QString& title) {
    QMessageBox box(activeParent());
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(text);
    switch (style & 0x70) {
    case Msg::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Msg::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Msg::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Msg::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct B {
        QMessageBox::StandardButton b;
        int answer;
    };
    QList<B> buttons;
    switch (style & 0x7) {
    case Msg::OKCancel:
        buttons = {{QMessageBox::Ok, Msg::OK}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    case Msg::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Msg::Abort},
                   {QMessageBox::Retry, Msg::Retry},
                   {QMessageBox::Ignore, Msg::Ignore}};
        break;
    case Msg::YesNoCancel:
        buttons = {
            {QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    case Msg::YesNo:
        buttons = {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
        break;
    case Msg::RetryCancel:
        buttons = {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    default:
        buttons = {{QMessageBox::Ok, Msg::OK}};
        break;
    }
    for (const B& b : buttons)
        box.addButton(b.b);
    // An index into the set just built: YesNo with DefaultButton2 gives 1, the No button. An index
    // past the set, such as 2 with two buttons, leaves the default to Qt.
    const int def = (style & Msg::DefaultButton3) ? 2 : (style & Msg::DefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].b);
    // A box asked during work under a busy cursor takes the ordinary pointer while it is up.
    const bool busy = QApplication::overrideCursor();
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Declared after box, so it is destroyed first and the filter never refers to a box that is
    // gone.
    std::optional<TypingGuard> guard;
    if (style & Msg::NotClosedByTyping) guard.emplace(&box);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    if (busy) QApplication::restoreOverrideCursor();
    for (const B& b : buttons)
        if (b.b == clicked) return b.answer;
    // Closed with Escape or the close box: the cancelling answer of the set.
    if ((style & 0x7) == Msg::YesNo) return Msg::No;
    // A lone OK box has nothing to cancel, so dismissing it counts as OK.
    return buttons.size() > 1 ? Msg::Cancel : Msg::OK;
}

// Answers without asking, with the last button, the one QtUserPrompts treats as cancelling. An
// empty list gives -1.
int UserPrompts::Choose(const QString&, const QStringList& buttons, int, const QString&, int) {
    return int(buttons.size()) - 1;
}

// Answers with an index into buttons, the last being the cancelling choice: with Save, Discard and
// Cancel, Escape returns 2. icon is compared whole, not masked as in MsgBox, and other values show
// the question icon.
int QtUserPrompts::Choose(const QString& text, const QStringList& buttons, int icon, const QString& title,
                          int defaultButton) {
    QMessageBox box(activeParent());
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(text);
    box.setIcon(icon == Msg::Critical      ? QMessageBox::Critical
                : icon == Msg::Exclamation ? QMessageBox::Warning
                : icon == Msg::Information ? QMessageBox::Information
                                           : QMessageBox::Question);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], i + 1 == buttons.size() && i > 0 ? QMessageBox::RejectRole
                                                                           : QMessageBox::AcceptRole);
    if (!made.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(made.value(defaultButton, made.first())));
        box.setEscapeButton(made.last());
    }
    box.exec();
    const int chosen = int(made.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : int(made.size()) - 1;
}

// value is the starting text and changes only on OK, so the result tells an accepted empty text
// from a cancel.
bool QtUserPrompts::InputBox(const QString& prompt, const QString& title, QString& value) {
    bool ok = false;
    const QString v = QInputDialog::getText(activeParent(), title.isEmpty() ? defaultTitle() : title, prompt,
                                            QLineEdit::Normal, value, &ok);
    if (ok) value = v;
    return ok;
}

// Through addresses: a dialog of the desktop names a file that is not valid UTF-8 by its bytes
// there, where the name in text would stand for another file.
QString QtUserPrompts::OpenFileName(const QString& caption, const QString& dir, const QString& filter) {
    return filename::FromUrl(QFileDialog::getOpenFileUrl(activeParent(), caption, filename::ToUrl(dir),
                                                         filter, nullptr, {}, {QStringLiteral("file")}));
}

// Addresses that yield an empty path are left out, so the list can be shorter than the selection.
QStringList QtUserPrompts::OpenFileNames(const QString& caption, const QString& dir, const QString& filter) {
    QStringList paths;
    for (const QUrl& url : QFileDialog::getOpenFileUrls(activeParent(), caption, filename::ToUrl(dir), filter,
                                                        nullptr, {}, {QStringLiteral("file")}))
        if (const QString path = filename::FromUrl(url); !path.isEmpty()) paths << path;
    return paths;
}

QString QtUserPrompts::SaveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return filename::FromUrl(QFileDialog::getSaveFileUrl(activeParent(), caption, filename::ToUrl(dir),
                                                         filter, nullptr, {}, {QStringLiteral("file")}));
}

QString QtUserPrompts::FolderName(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(activeParent(), caption, dir);
}

// The custom colours are read back before the cancel test, so ones edited in the dialog are kept
// even when no colour is chosen. The list then holds 16 entries, whatever its size on entry.
bool QtUserPrompts::ChooseColor(QColor& color, QList<QColor>& customColors) {
    for (int i = 0; i < 16 && i < customColors.size(); ++i)
        QColorDialog::setCustomColor(i, customColors[i]);
    const QColor c = QColorDialog::getColor(color, activeParent());
    customColors.clear();
    for (int i = 0; i < 16; ++i)
        customColors << QColorDialog::customColor(i);
    if (!c.isValid()) return false;
    color = c;
    return true;
}

bool QtUserPrompts::ChooseFont(QFont& font) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font, activeParent());
    if (ok) font = f;
    return ok;
}

int QtUserPrompts::ExecModal(QDialog& dialog) {
    return dialog.exec();
}
