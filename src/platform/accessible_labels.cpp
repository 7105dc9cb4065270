#include "platform/accessible_labels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

namespace accessiblelabels {
namespace {

bool isInput(const QWidget* w) {
    if (qobject_cast<const QHeaderView*>(w)) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QSlider*>(w);
}

bool hasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A caption as spoken: without its mnemonic marks and a closing colon.
QString spoken(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text = text.trimmed();
    if (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// The input an item of a layout holds: the widget itself, or the first input of a layout.
QWidget* inputOf(QLayoutItem* item) {
    if (!item) return nullptr;
    if (QWidget* w = item->widget()) return isInput(w) ? w : nullptr;
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* child = l->itemAt(i);
            if (child->spacerItem()) continue;
            return inputOf(child);
        }
    return nullptr;
}

bool labelled(const QWidget* input) {
    if (!input->accessibleName().isEmpty()) return true;
    const QWidget* parent = input->parentWidget();
    if (!parent) return false;
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == input) return true;
    return false;
}

// Pairs of layout items where the first leads the second: the next item of a row or column, the
// next cell of a grid row (or, with none, the cell below), a form's label and field.
std::vector<std::pair<QLayoutItem*, QLayoutItem*>> leads(QLayout* layout) {
    std::vector<std::pair<QLayoutItem*, QLayoutItem*>> out;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            QLayoutItem* next = grid->itemAtPosition(r, c + cs);
            if (!next) next = grid->itemAtPosition(r + rs, c);
            if (next) out.emplace_back(grid->itemAt(i), next);
        }
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r)
            out.emplace_back(form->itemAt(r, QFormLayout::LabelRole),
                             form->itemAt(r, QFormLayout::FieldRole));
    } else if (qobject_cast<QBoxLayout*>(layout)) {
        QLayoutItem* previous = nullptr;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->spacerItem()) continue;
            if (previous) out.emplace_back(previous, item);
            previous = item;
        }
    }
    return out;
}

void name(QWidget* input, const QString& text) {
    input->setAccessibleName(text);
    // The text box inside a box that hands its focus on is what the focus goes to.
    if (QWidget* proxy = input->focusProxy(); proxy && proxy->accessibleName().isEmpty())
        proxy->setAccessibleName(text);
}

} // namespace

void LabelInputs(QWidget& window) {
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        QWidget* owner = layout->parentWidget();
        if (!owner || owner->window() != &window) continue;
        for (const auto& [first, second] : leads(layout)) {
            QWidget* leader = first ? first->widget() : nullptr;
            QWidget* input = inputOf(second);
            if (!leader || !input || labelled(input)) continue;
            if (auto* label = qobject_cast<QLabel*>(leader)) {
                const QString text = spoken(label->text());
                if (label->buddy() || !hasLetters(text) || label->textFormat() == Qt::RichText) continue;
                label->setBuddy(input);
            } else if (auto* button = qobject_cast<QAbstractButton*>(leader);
                       button && button->isCheckable()) {
                if (hasLetters(button->text())) name(input, spoken(button->text()));
            }
        }
    }
    // A label and a box with different parents are not related on the bus, and a list is never
    // related to its label: the box takes the label's words as its name.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* input = label->buddy();
        if (!input || label->window() != &window || !input->accessibleName().isEmpty()) continue;
        if (label->parentWidget() != input->parentWidget() || qobject_cast<QAbstractItemView*>(input))
            name(input, spoken(label->text()));
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->window() != &window || !b->accessibleName().isEmpty() || hasLetters(b->text())) continue;
        if (const QString tip = b->toolTip(); hasLetters(tip)) b->setAccessibleName(spoken(tip));
    }
}

} // namespace accessiblelabels
