// Format menu and the formatting toolbar: every operation is a command of the design view.
#include "app/main_form.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "document/page_view.h"

#include "document/colour_strings.h"
#include "platform/dhtml_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QToolBar>
#include <functional>
#include <memory>

namespace {
// A closed box browsed with the keys (arrows, Home, End, a letter) only moves its choice, which
// Enter then applies, as a picked line of its open list is. Without it each key restyled the page.
class BrowsedBox : public QObject {
  public:
    BrowsedBox(QComboBox* box, std::function<void()> apply, std::function<void()> leave)
        : QObject(box), m_apply(std::move(apply)), m_leave(std::move(leave)) {
        box->installEventFilter(this);
        connect(box, &QComboBox::activated, this, [this] {
            if (!m_browsing) m_apply();
        });
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = static_cast<QComboBox*>(watched);
        if (e->type() == QEvent::FocusOut) {
            // The box shows the page's format again, not a choice left unapplied: the page's
            // states are not shown in it while it has the focus.
            m_leave();
        }
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            m_apply();
            return true;
        }
        const bool moves = (key->modifiers() & Qt::AltModifier)
                               ? false
                               : key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                     key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                                     key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                     (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (!moves) return false;
        m_browsing = true;
        box->event(e);
        m_browsing = false;
        return true;
    }

  private:
    std::function<void()> m_apply;
    std::function<void()> m_leave;
    bool m_browsing = false;
};

struct FormatButton {
    CommandId id;
    int cmd;
};
// The formatting toolbar's buttons, left to right (CommandId::None: a separator), with the
// design view command each runs and shows the state of.
const FormatButton kFormatButtons[] = {
    {CommandId::FormatBold, DECMD_BOLD},
    {CommandId::FormatItalic, DECMD_ITALIC},
    {CommandId::FormatUnderline, DECMD_UNDERLINE},
    {CommandId::None, 0},
    {CommandId::FormatColor, DECMD_SETFORECOLOR},
    {CommandId::None, 0},
    {CommandId::FormatJustifyLeft, DECMD_JUSTIFYLEFT},
    {CommandId::FormatCenter, DECMD_JUSTIFYCENTER},
    {CommandId::FormatJustifyRight, DECMD_JUSTIFYRIGHT},
    {CommandId::None, 0},
    {CommandId::FormatNumbers, DECMD_ORDERLIST},
    {CommandId::FormatBullets, DECMD_UNORDERLIST},
    {CommandId::FormatOutdent, DECMD_OUTDENT},
    {CommandId::FormatIndent, DECMD_INDENT},
};
} // namespace

void MainForm::buildFormatToolbar() {
    CommandTable& c = commands();
    Toolbar1->addSeparator();
    auto* justify = new QActionGroup(this);
    justify->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FormatButton& b : kFormatButtons) {
        if (b.id == CommandId::None) {
            Toolbar1->addSeparator();
            continue;
        }
        const int cmd = b.cmd;
        c.bind(b.id, [this, cmd] {
            if (cmd == DECMD_SETFORECOLOR) {
                const QVariant current = page().execCommand(DECMD_GETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER);
                if (!current.isValid()) return;
                const int value = RevFormatRGBString(current.toString());
                const int chosen = ChooseAColor(value);
                // Cancelled: the page stays exactly as it was.
                if (chosen == value) return;
                page().execCommand(DECMD_SETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER, FormatRGBString(chosen));
            } else {
                page().execCommand(cmd, OLECMDEXECOPT_DONTPROMPTUSER);
            }
            UpdateFormatButtons();
        });
        c.addToToolBar(Toolbar1, {b.id});
        if (cmd == DECMD_JUSTIFYLEFT || cmd == DECMD_JUSTIFYCENTER || cmd == DECMD_JUSTIFYRIGHT)
            justify->addAction(c.action(b.id));
    }
    connect(FontCombo, &QComboBox::activated, this, [this] { FontCombo_Click(); });
    connect(FontSizeCombo, &QComboBox::activated, this, [this] { FontSizeCombo_Click(); });
    // A style applied goes on at the page, as the toolbar's buttons leave the user there.
    new BrowsedBox(
        ComboStyle,
        [this] {
            ComboStyle_Click();
            if (currentView() == View::Normal) DHTMLEdit1->SetFocus();
        },
        [this] { formatRefresh.start(0); });
    FontCombo->setEditable(true);
    FontSizeCombo->setEditable(true);
    FontCombo->setInsertPolicy(QComboBox::NoInsert);
    FontSizeCombo->setInsertPolicy(QComboBox::NoInsert);
    // The text box inside takes the focus: it is what a screen reader names (else by its value).
    for (QComboBox* box : {FontCombo, FontSizeCombo})
        box->lineEdit()->setAccessibleName(box->accessibleName());
}

void MainForm::buildFormatMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(
        C::FormatFont, [this] { Font_Click(); }, [this] { return page().commandEnabled(DECMD_FONT); });
    c.addToMenu(menus.formatMenu, {C::FormatFont});
    menus.FormatStyleMenu = menus.formatMenu->addMenu("&Style");
    menus.FormatStyleMenu->setObjectName("Format");
    // The block formats the design view offers, named once a page is in (LoadStyleNames).
    for (int i = 0; i < 16; ++i) {
        const CommandId id = FormatStyleCommand(i);
        c.bind(id, [this, id] {
            if (page().commandEnabled(DECMD_SETBLOCKFMT))
                page().execCommand(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER,
                                   commands().action(id)->text());
        });
        c.addToMenu(menus.FormatStyleMenu, {id});
    }
    connect(menus.FormatStyleMenu, &QMenu::aboutToShow, this, [this] { Format_Click(); });
    // Ctrl+E centres the paragraph; the item itself is not shown.
    c.bind(C::FormatCenterKey, [this] { center_kb_Click(); });
    QAction* centerKey = c.action(C::FormatCenterKey);
    centerKey->setShortcutContext(Qt::ApplicationShortcut);
    addAction(centerKey);
    // Refreshed from the event loop, once for a burst of display changes, never from
    // inside the design view's own delivery of an event.
    formatRefresh.setSingleShot(true);
    formatRefresh.setInterval(30);
    connect(&formatRefresh, &QTimer::timeout, this, [this] {
        // Reading the states waits for the page: not while typed keys are still on their way.
        if (page().pageView().keysInFlight()) {
            formatRefresh.start(30);
            return;
        }
        UpdateFormatButtons();
    });
    // Reading the states back lays out the page, which on a long page holds up the keys that
    // follow: while the user types there, the toolbar follows once the keys pause.
    auto lastKey = std::make_shared<QElapsedTimer>();
    connect(DHTMLEdit1, &DHTMLEdit::onkeydown, this, [lastKey] { lastKey->start(); });
    connect(DHTMLEdit1, &DHTMLEdit::DisplayChanged, this, [this, lastKey] {
        constexpr int kAfterTypingMs = 500;
        const bool typing =
            DHTMLEdit1->typesUnfocused() && lastKey->isValid() && lastKey->elapsed() < kAfterTypingMs;
        formatRefresh.start(typing ? kAfterTypingMs : 30);
    });
}

void MainForm::center_kb_Click() {
    page().execCommand(DECMD_JUSTIFYCENTER, OLECMDEXECOPT_DONTPROMPTUSER);
}

void MainForm::Font_Click() {
    page().execCommand(DECMD_FONT, OLECMDEXECOPT_PROMPTUSER);
}

void MainForm::FontCombo_Click() {
    const int i = FontCombo->currentIndex();
    if (i < 0 || i >= font_names.size()) return;
    if (style_names_loaded && page().commandEnabled(DECMD_SETFONTNAME))
        page().execCommand(DECMD_SETFONTNAME, OLECMDEXECOPT_DONTPROMPTUSER, font_names[i]);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    page().waitWhileBusy();
    QApplication::restoreOverrideCursor();
}

void MainForm::FontSizeCombo_Click() {
    const int i = FontSizeCombo->currentIndex();
    if (i < 0 || !style_names_loaded) return;
    page().execCommand(DECMD_SETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER, i + 1);
}

void MainForm::ComboStyle_Click() {
    if (style_box_sync) return;
    // The box lists the Style menu's formats in its order.
    const int i = ComboStyle->currentIndex();
    if (i >= 0 && i < 16) commands().run(FormatStyleCommand(i));
}

void MainForm::Format_Click() {
    const int s = page().commandStatus(DECMD_GETBLOCKFMT);
    if (s >= DECMDF_ENABLED) {
        const QString current =
            page().execCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER).toString();
        for (QAction* a : menus.FormatStyleMenu->actions()) {
            a->setEnabled(true);
            a->setChecked(a->text() == current);
        }
    } else if (s == DECMDF_DISABLED) {
        for (QAction* a : menus.FormatStyleMenu->actions()) {
            a->setEnabled(false);
            a->setChecked(false);
        }
    }
}

void MainForm::LoadStyleNames() {
    const QVariant answer = page().execCommand(DECMD_GETBLOCKFMTNAMES, OLECMDEXECOPT_DONTPROMPTUSER);
    if (!answer.isValid()) return;
    const QStringList names = answer.toStringList();
    ComboStyle->clear();
    for (int n = 0; n < names.size(); ++n) {
        if (n < 16) {
            QAction* a = commands().action(FormatStyleCommand(n));
            a->setText(names[n]);
            a->setVisible(true);
        }
        ComboStyle->addItem(names[n]);
    }
    UpdateFormatToolbar();
    style_names_loaded = true;
}

namespace {
// A font box shows the value at the caret, is empty and greyed when the command is off, and
// stays open for typing when the selection mixes values. Its chosen line is the one it shows (or
// none): the box takes a text that differs from its chosen line for one typed there, and applies
// it when the focus leaves, so a Tab walk passing through it would restyle the selection.
// Only what differs is set: each change is a text event a screen reader hears, and a caret move
// that keeps the font must not say anything.
void showFontBox(QComboBox* box, const DECommandState& st, bool size) {
    if (st.status == DECMDF_ENABLED || st.status == DECMDF_LATCHED) {
        QString text = st.value.toString();
        if (size) text = st.value.toInt() < 1 ? QString() : QString::number(st.value.toInt());
        if (const int i = box->findText(text); box->currentIndex() != i) box->setCurrentIndex(i);
        if (box->currentText() != text) box->setEditText(text);
        box->setEnabled(true);
    } else {
        if (!box->currentText().isEmpty()) box->setEditText(QString());
        box->setEnabled(st.status == DECMDF_NINCHED);
    }
}
} // namespace

void MainForm::UpdateFormatToolbar() {
    // The style names come in idle time, maybe after the user moved to another view, where the
    // font boxes stay greyed; asking the page lets events run, so the view is checked after it.
    if (currentView() != View::Normal) return;
    const auto st = page().commandStates({DECMD_GETFONTNAME, DECMD_GETFONTSIZE});
    if (currentView() != View::Normal) return;
    showFontBox(FontCombo, st[0], false);
    showFontBox(FontSizeCombo, st[1], true);
}

void MainForm::UpdateFormatButtons() {
    if (currentView() != View::Normal) return;
    // Every key ends here: the whole toolbar is read in one exchange with the page.
    QList<int> cmds;
    QList<CommandId> ids;
    for (const FormatButton& b : kFormatButtons) {
        if (b.id == CommandId::None) continue;
        cmds << b.cmd;
        ids << b.id;
    }
    const qsizetype font = cmds.size();
    cmds << DECMD_GETFONTNAME << DECMD_GETFONTSIZE << DECMD_GETBLOCKFMT;
    const auto st = page().commandStates(cmds);
    if (currentView() != View::Normal) return; // the user moved on while the page answered
    for (int row = 0; row < ids.size(); ++row) {
        const int s = st[row].status;
        QAction* a = commands().action(ids[row]);
        if (!a) continue;
        a->setEnabled(s >= DECMDF_ENABLED);
        if (a->isCheckable()) a->setChecked(s == DECMDF_LATCHED);
    }
    showFontBox(FontCombo, st[font], false);
    showFontBox(FontSizeCombo, st[font + 1], true);
    const DECommandState& block = st[font + 2];
    // A box the user is on keeps the choice browsed to: leaving it shows the page's format again.
    if (block.status >= DECMDF_ENABLED && !ComboStyle->hasFocus()) {
        style_box_sync = true;
        ComboStyle->setCurrentIndex(ComboStyle->findText(block.value.toString()));
        style_box_sync = false;
    }
}
