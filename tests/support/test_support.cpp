#include "support/test_support.h"

#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/web_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs show() (which shows a real message box and waits for its answer) and presses Enter on the
// box once it is up; the text of the button that answered it goes into `pressed`.
template <class Show> int pressEnterOnShownBox(Show show, QString& pressed) {
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer sinceEnter;
    QPointer<QMessageBox> box;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!box) {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                box = nullptr;
                return;
            }
            // Where the keyboard's focus is in the box: the default button takes it when shown.
            QWidget* target = box->focusWidget() ? box->focusWidget() : box.data();
            QTest::keyClick(target, Qt::Key_Return);
            if (box && box->clickedButton()) pressed = box->clickedButton()->text().remove(u'&');
            sinceEnter.start();
        } else if (box->isVisible() && sinceEnter.elapsed() > 5000) {
            ADD_FAILURE() << "Enter did not answer the box: " << box->text().toStdString();
            box->done(0);
        }
    });
    poll.start();
    return show();
}
} // namespace

ScriptedPrompts::ScriptedPrompts() {
    UserPrompts::install(this);
}
ScriptedPrompts::~ScriptedPrompts() {
    UserPrompts::install(nullptr);
}

QStringList ScriptedPrompts::messages() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == "msg") out << s.text;
    return out;
}

bool ScriptedPrompts::sawMessage(const QString& text) const {
    return messages().contains(text);
}

int ScriptedPrompts::MsgBox(const QString& text, int style, const QString& title) {
    shown.push_back({"msg", text, style, title});
    if (m_answers.empty() && m_enterOnRealBoxes) {
        const size_t at = shown.size() - 1;
        QString pressed;
        const int a =
            pressEnterOnShownBox([&] { return QtUserPrompts().MsgBox(text, style, title); }, pressed);
        shown[at].pressed = pressed;
        return a;
    }
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (style & 0x7) {
    case Msg::YesNo:
    case Msg::YesNoCancel:
        return Msg::Yes;
    case Msg::RetryCancel:
        return Msg::Retry;
    case Msg::AbortRetryIgnore:
        return Msg::Abort;
    default:
        return Msg::OK;
    }
}

int ScriptedPrompts::Choose(const QString& text, const QStringList& buttons, int icon, const QString& title,
                            int defaultButton) {
    shown.push_back({"choose", text, icon, title, buttons, {}, defaultButton});
    if (m_choices.empty() && m_enterOnRealBoxes) {
        const size_t at = shown.size() - 1;
        QString pressed;
        const int a = pressEnterOnShownBox(
            [&] { return QtUserPrompts().Choose(text, buttons, icon, title, defaultButton); }, pressed);
        shown[at].pressed = pressed;
        return a;
    }
    if (m_choices.empty()) return defaultButton;
    const QString wanted = m_choices.front();
    m_choices.pop_front();
    const int at = int(buttons.indexOf(wanted));
    // A scripted button the question does not offer is a fault of the test: it shows as a cancel.
    return at >= 0 ? at : int(buttons.size()) - 1;
}

bool ScriptedPrompts::InputBox(const QString& prompt, const QString& title, QString& value) {
    shown.push_back({"input", prompt, 0, title});
    if (m_inputs.empty()) return false;
    auto [text, ok] = m_inputs.front();
    m_inputs.pop_front();
    if (ok) value = text;
    return ok;
}

static QString takeFile(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString f = q.front();
    q.pop_front();
    return f;
}

QString ScriptedPrompts::OpenFileName(const QString& caption, const QString&, const QString& filter) {
    shown.push_back({"open", caption, 0, {}, {}, filter});
    return takeFile(m_files);
}
QStringList ScriptedPrompts::OpenFileNames(const QString& caption, const QString&, const QString&) {
    shown.push_back({"open", caption, 0, {}});
    if (m_fileLists.empty()) return {};
    QStringList paths = m_fileLists.front();
    m_fileLists.pop_front();
    return paths;
}
QString ScriptedPrompts::SaveFileName(const QString& caption, const QString&, const QString& filter) {
    shown.push_back({"save", caption, 0, {}, {}, filter});
    return takeFile(m_files);
}
QString ScriptedPrompts::FolderName(const QString& caption, const QString&) {
    shown.push_back({"folder", caption, 0, {}});
    return takeFile(m_files);
}
bool ScriptedPrompts::ChooseColor(QColor& color, QList<QColor>& customColors) {
    shown.push_back({"color", color.name(), 0, {}});
    lastCustomColors = customColors;
    if (m_colors.empty()) return false;
    color = m_colors.front();
    m_colors.pop_front();
    return true;
}
bool ScriptedPrompts::ChooseFont(QFont& font) {
    shown.push_back({"font", font.family(), 0, {}});
    return false;
}
int ScriptedPrompts::ExecModal(QDialog& dialog) {
    shown.push_back({"modal", dialog.windowTitle(), 0, dialog.objectName()});
    if (m_modals.empty()) return QDialog::Rejected;
    auto h = std::move(m_modals.front());
    m_modals.pop_front();
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    const int r = h(dialog);
    dialog.hide();
    return r;
}

namespace testutil {
QVariant designScript(MainForm& form, const QString& script) {
    return runScript(*form.page().design().page(), script);
}

void editPage(MainForm& form, const QString& text) {
    form.page().waitWhileBusy();
    TextRange r = form.page().design().DOM().body().createTextRange();
    r.collapse(false);
    EXPECT_TRUE(r.pasteHTML("<p>" + text + "</p>"));
    // The design view tells the page of the change through the event loop, as it does of typing.
    EXPECT_TRUE(waitFor([&] { return form.page().isModified(); }, 30000));
}
} // namespace testutil
