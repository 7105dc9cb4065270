#include "platform/window_fit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace windowfit {
namespace {

const char* const kScrolled = "tw_contentScrolls";

// The part of the screen the window may take: the screen's free area less the frame the window
// system puts around it (its own when the window already has one, else a title bar and a border).
QRect roomFor(const QWidget& w) {
    const QWidget* anchor = w.parentWidget() ? w.parentWidget()->window() : &w;
    const QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect free = screen->availableGeometry();
    const QRect frame = w.frameGeometry(), inside = w.geometry();
    QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                     frame.bottom() - inside.bottom());
    if (margins.isNull()) {
        const int border = 4;
        margins = QMargins(border, w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w) + border,
                           border, border);
    }
    return free.marginsRemoved(margins);
}

// Whether a layout item holds buttons and nothing else but space.
bool onlyButtons(QLayoutItem* item) {
    if (QWidget* w = item->widget())
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QDialogButtonBox*>(w);
    QLayout* layout = item->layout();
    if (!layout) return false;
    bool any = false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* child = layout->itemAt(i);
        if (child->spacerItem()) continue;
        if (!onlyButtons(child)) return false;
        any = true;
    }
    return any;
}

// Puts the window's content into a scroll area; a row (or column) of buttons that ends its layout
// stays outside, at the window's edge.
void scrollContent(QWidget& window, const QSize& room) {
    QLayout* layout = window.layout();
    if (!layout) return;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    QLayoutItem* buttons = nullptr;
    for (int i = box ? box->count() - 1 : -1; i >= 0; --i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->spacerItem()) continue;
        if (onlyButtons(item)) buttons = box->takeAt(i);
        break;
    }
    const QMargins margins = layout->contentsMargins();
    auto* content = new QWidget;
    content->setObjectName("ScrolledContent");
    content->setLayout(layout); // takes the widgets the layout places along
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&window);
    area->setObjectName("ContentScrollArea");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab goes from control to control; the area scrolls to the one that takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    // The window's old limits were its content's.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* outer = new QBoxLayout(box ? box->direction() : QBoxLayout::TopToBottom, &window);
    outer->setContentsMargins(margins);
    outer->addWidget(area, 1);
    if (buttons) {
        if (QLayout* row = buttons->layout()) {
            outer->addLayout(row);
        } else {
            outer->addWidget(buttons->widget());
            delete buttons;
        }
    }
    outer->activate();
    window.setMinimumSize(outer->totalMinimumSize().boundedTo(room));
}

} // namespace

void FitToScreen(QWidget& window) {
    const QRect room = roomFor(window);
    if (room.isEmpty()) return;
    if (QLayout* layout = window.layout()) layout->activate();
    const QSize least = window.minimumSize().expandedTo(window.layout() ? window.minimumSizeHint() : QSize());
    if ((least.width() > room.width() || least.height() > room.height()) &&
        !window.property(kScrolled).toBool()) {
        window.setProperty(kScrolled, true);
        scrollContent(window, room.size());
    }
    // What still does not fit is cut to the screen (a window whose layout could not be put in a
    // scroll area, a size set by hand).
    if (window.minimumWidth() > room.width()) window.setMinimumWidth(room.width());
    if (window.minimumHeight() > room.height()) window.setMinimumHeight(room.height());
    const QRect was = window.geometry();
    QRect g(QPoint(), was.size().boundedTo(room.size()).expandedTo(window.minimumSize()));
    // Where it was meant to be, centred as it was, moved as little as it takes to lie on the screen.
    g.moveCenter(was.center());
    if (g.right() > room.right()) g.moveRight(room.right());
    if (g.bottom() > room.bottom()) g.moveBottom(room.bottom());
    if (g.left() < room.left()) g.moveLeft(room.left());
    if (g.top() < room.top()) g.moveTop(room.top());
    if (g != was) window.setGeometry(g);
}

} // namespace windowfit
