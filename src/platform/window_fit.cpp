#include "platform/window_fit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace windowfit {
namespace {

const char* const kScrolled = "tw_contentScrolls";

// The part of the screen the window may take: the screen's free area less the frame the window
// system puts around it (its own, or at least a title bar and a border: a window not yet shown
// has no frame, and some platforms report a bare line).
QRect roomFor(const QWidget& w) {
    const QWidget* anchor = w.parentWidget() ? w.parentWidget()->window() : &w;
    const QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect free = screen->availableGeometry();
    const QRect frame = w.frameGeometry(), inside = w.geometry();
    QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                     frame.bottom() - inside.bottom());
    const int border = 4;
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w) + border;
    margins = QMargins(std::max(margins.left(), border), std::max(margins.top(), title),
                       std::max(margins.right(), border), std::max(margins.bottom(), border));
    return free.marginsRemoved(margins);
}

// The controls Tab stops at, in order (a control that hands its focus on is passed by).
QList<QWidget*> tabStops(QWidget& window) {
    QList<QWidget*> order;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) order << w;
    return order;
}

// How many buttons a layout item holds; -1 when it holds anything else but space (a row that ends
// a window may also hold a status line or a label beside its buttons).
int buttonsIn(QLayoutItem* item, bool row) {
    if (QWidget* w = item->widget()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QDialogButtonBox*>(w)) return 1;
        return row && (qobject_cast<QStatusBar*>(w) || qobject_cast<QLabel*>(w)) ? 0 : -1;
    }
    QLayout* layout = item->layout();
    if (!layout) return item->spacerItem() ? 0 : -1;
    int n = 0;
    for (int i = 0; i < layout->count(); ++i) {
        const int m = buttonsIn(layout->itemAt(i), row);
        if (m < 0) return -1;
        n += m;
    }
    return n;
}

// The last item of a box layout, taken out of it when it is buttons.
QLayoutItem* takeButtonsAtEnd(QBoxLayout& box, bool row) {
    for (int i = box.count() - 1; i >= 0; --i) {
        QLayoutItem* item = box.itemAt(i);
        if (item->spacerItem()) continue;
        return buttonsIn(item, row) > 0 ? box.takeAt(i) : nullptr;
    }
    return nullptr;
}

bool across(const QBoxLayout& box) {
    return box.direction() == QBoxLayout::LeftToRight || box.direction() == QBoxLayout::RightToLeft;
}

// A column of buttons that ends a row somewhere inside the layout (as beside a list of files),
// taken out of that row. Pages of a stack are left alone: their buttons come and go with them.
QLayoutItem* takeButtonColumn(QLayout& layout) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        QLayout* inner = item->layout();
        if (QWidget* w = item->widget(); !inner && w && !w->isHidden()) inner = w->layout();
        if (!inner || qobject_cast<QStackedLayout*>(inner)) continue;
        if (auto* row = qobject_cast<QBoxLayout*>(inner); row && across(*row)) {
            QLayoutItem* last = nullptr;
            for (int j = row->count() - 1; j >= 0 && !last; --j)
                if (!row->itemAt(j)->spacerItem()) last = row->itemAt(j);
            auto* column = last ? qobject_cast<QBoxLayout*>(last->layout()) : nullptr;
            if (column && !across(*column) && buttonsIn(last, false) > 0)
                return takeButtonsAtEnd(*row, false);
        }
        if (QLayoutItem* found = takeButtonColumn(*inner)) return found;
    }
    return nullptr;
}

// Puts the window's content into a scroll area. The buttons that answer the window stay outside it,
// at its edge: a row (or column) of buttons that ends its layout, or else a column of them at the
// end of a row inside, which then stands beside the scrolled part.
void scrollContent(QWidget& window, const QSize& room) {
    QLayout* layout = window.layout();
    if (!layout) return;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    QBoxLayout::Direction direction = box ? box->direction() : QBoxLayout::TopToBottom;
    QLayoutItem* buttons = box ? takeButtonsAtEnd(*box, true) : nullptr;
    if (!buttons && (buttons = takeButtonColumn(*layout))) direction = QBoxLayout::LeftToRight;
    // The content joins the window anew, after the buttons kept outside: Tab is to go as before.
    const QList<QWidget*> order = tabStops(window);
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
    auto* outer = new QBoxLayout(direction, &window);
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
    if (!order.isEmpty()) {
        // From the window itself on, so that the first control takes the focus as before.
        const Qt::FocusPolicy policy = window.focusPolicy();
        window.setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(&window, order.front());
        window.setFocusPolicy(policy);
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Made while the window is being shown: shown now, not at the next turn of the event loop.
    area->show();
    outer->activate();
    // Scrolled up and down only, where the screen is wide enough for the content.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int besides = outer->totalMinimumSize().width() - area->minimumSizeHint().width();
    area->setMinimumWidth(std::min(content->minimumSizeHint().width() + bar, room.width() - besides));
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
