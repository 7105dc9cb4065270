// The window from the keyboard: Ctrl+Tab and Ctrl+Shift+Tab go round the view, the side pane and
// the tool bars' boxes, each entered where the user left it, and a view key puts the focus where
// the user works in that view.
#include "app/main_form.h"
#include "document/page_document.h"
#include "help/navigation/contents_pane.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "platform/focus_chain.h"
#include "platform/source_editor.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <iterator>

namespace {

// Shown and taking the focus: a control under a panel raised over it (the broken-link list over
// the Files pane) is not there for the user.
bool takesKeyboardFocus(const QWidget* w) {
    return focuschain::TakesTab(w);
}

} // namespace

bool MainForm::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab stop only at what the user sees.
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != this) return QMainWindow::focusNextPrevChild(next);
    QWidget* to = focuschain::Next(from, !next);
    if (!to) return QMainWindow::focusNextPrevChild(next);
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

MainForm::Pane MainForm::paneOf(const QWidget* w) const {
    if (!w || w->window() != this) return Pane::None;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QToolBar*>(p)) return Pane::Bars;
    const QWidget* central = centralWidget();
    if (!central || w == central || !central->isAncestorOf(w)) return Pane::None;
    const QWidget* top = w;
    while (top && top->parentWidget() != central)
        top = top->parentWidget();
    if (!top) return Pane::None;
    // Panes change places (a collapsed side pane, the contents tree over the views): what lies
    // left of the views is the side pane.
    return top->geometry().center().x() < TabStrip2Frame->geometry().left() ? Pane::Side : Pane::View;
}

void MainForm::bindPaneKeys() {
    // Tab itself belongs to the page and the text boxes: Ctrl+Tab leads from one pane to the next
    // wherever the focus is, as tabbed and paned programs of the desktop do.
    auto* next = new QAction(this);
    next->setObjectName("nextPane");
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    next->setShortcutContext(Qt::WindowShortcut);
    addAction(next);
    // Shift+Tab comes as Backtab, with or without Shift among the modifiers, and the key map may
    // offer the same key as more than one of these at once (an X11 Shift+Tab is ISO_Left_Tab,
    // read as Backtab with Shift and matched as Ctrl+Backtab and Ctrl+Shift+Tab too). An action
    // ignores a key its shortcuts match twice; this shortcut takes it either way.
    auto* previous = new QShortcut(this);
    previous->setObjectName("previousPane");
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                       QKeySequence(Qt::CTRL | Qt::Key_Backtab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { focusNextPane(true); });
    connect(previous, &QShortcut::activatedAmbiguously, this, [this] { focusNextPane(true); });
    connect(next, &QAction::triggered, this, [this] { focusNextPane(false); });
    // F10 opens the menu bar at its first menu, as on the desktops (a lone Alt enters the bar by
    // the toolkit's own keys).
    auto openMenus = [this] {
        if (QApplication::activePopupWidget() || !isActiveWindow()) return;
        for (QAction* a : menuBar()->actions())
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                menuBar()->setActiveAction(a);
                return;
            }
    };
    auto* menusKey = new QAction(this);
    menusKey->setObjectName("openMenuBar");
    menusKey->setShortcut(QKeySequence(Qt::Key_F10));
    menusKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menusKey);
    connect(menusKey, &QAction::triggered, this, openMenus);
    // Each pane is entered again where the user left it. A tab strip is not remembered: the
    // focus lands there by itself when a view hides the control that had it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (qobject_cast<QTabBar*>(now)) return;
        switch (paneOf(now)) {
        case Pane::Side:
            paneFocus.side = now;
            break;
        case Pane::View:
            paneFocus.view = now;
            break;
        case Pane::Bars:
            paneFocus.bars = now;
            break;
        case Pane::None:
            break;
        }
    });
}

void MainForm::focusNextPane(bool back) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Round the view, the side pane and the tool bars' boxes; from elsewhere (the menu bar) the
    // view comes first going forward. A pane with nothing to take the focus is passed by.
    constexpr Pane order[] = {Pane::View, Pane::Side, Pane::Bars};
    constexpr int n = int(std::size(order));
    const Pane from = paneOf(QApplication::focusWidget());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (order[i] == from) at = i;
    for (int step = 1; step <= n; ++step) {
        const int i = at < 0 ? (back ? n - step : step - 1) : (at + (back ? n - step : step)) % n;
        if (enterPane(order[i], back)) return;
    }
}

bool MainForm::enterPane(Pane pane, bool back) {
    if (pane == Pane::View) return enterViewPane();
    QWidget* last = pane == Pane::Side ? paneFocus.side.data() : paneFocus.bars.data();
    if (takesKeyboardFocus(last) && paneOf(last) == pane) {
        last->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The pane's first control in the window's order; of the side pane the first of the side tab
    // shown, its tab strip when nothing else takes the focus.
    QWidget* strip = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (paneOf(w) != pane || !takesKeyboardFocus(w)) continue;
        if (w->parentWidget() && w->parentWidget()->focusProxy() == w) continue; // a box's own text
        if (pane == Pane::Side && qobject_cast<QTabBar*>(w)) {
            if (!strip) strip = w;
            continue;
        }
        w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    if (!strip) return false;
    strip->setFocus(Qt::OtherFocusReason);
    return true;
}

bool MainForm::enterViewPane() {
    // The page is always entered at its caret; a panel at the box the user was in.
    if (currentView() != View::Normal && takesKeyboardFocus(paneFocus.view) &&
        paneOf(paneFocus.view) == Pane::View) {
        paneFocus.view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return focusView();
}

bool MainForm::focusView() {
    switch (currentView()) {
    case View::Normal:
        DHTMLEdit1->SetFocus();
        return true;
    case View::Properties:
        pageProperties->focusTitle();
        return true;
    case View::Source:
        Source1->setFocus(Qt::OtherFocusReason);
        return true;
    case View::Preview:
        WebBrowser1->setFocus(Qt::OtherFocusReason);
        return true;
    case View::TocOrganizer:
        if (!contentsPane) return false;
        contentsPane->view()->setFocus(Qt::OtherFocusReason);
        return true;
    case View::Publish:
        break;
    }
    for (QWidget* w = PictureFTP->nextInFocusChain(); w && w != PictureFTP; w = w->nextInFocusChain()) {
        if (!PictureFTP->isAncestorOf(w)) continue;
        if (takesKeyboardFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}
