/*
 * Gives assistive tools a text and editing view of one-line text boxes. Once installed, the
 * factory wraps a QLineEdit in an object that reads from and writes to the box on each call and
 * holds no copy of its text. Reading goes through the text the box shows, so lengths and offsets
 * refer to that, while edits rebuild the box's real text and are ignored when it is read-only.
 * Questions about the unit before, at or after an offset first have the offset resolved and
 * checked, then line-like units are answered here and the smaller ones are passed to Qt's default
 * search.
 */
#include "platform/line_box_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace lineboxaccessible {
namespace {

class LineBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
  public:
    explicit LineBoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The caller casts the returned void* straight to the interface it asked for, so each pointer
    // must be converted to that exact base first; with several bases, a plain "this" would point
    // at the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        QString s = QAccessibleWidget::text(t);
        // A box without a label or an accessible name is announced by its placeholder.
        if (t == QAccessible::Name && s.isEmpty()) s = box()->placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!box()->isReadOnly()) box()->setText(text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (box()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        // Any echo mode but Normal counts as a password box, the same test that shown() uses to
        // withhold the text.
        if (box()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
        return s;
    }

    // Text
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Reports no formatting: an empty run at the offset and no attributes.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    QRect characterRect(int offset) const override {
        // The text starts where the box's margins and frame end, scrolled no further than the
        // caret needs (a sound guess for a box its text fits).
        const QFontMetrics fm = box()->fontMetrics();
        const QMargins m = box()->textMargins();
        const int x = m.left() + 2 + fm.horizontalAdvance(shown().left(offset));
        const int y = (box()->height() - fm.height()) / 2;
        return QRect(box()->mapToGlobal(QPoint(x, y)),
                     QSize(fm.horizontalAdvance(shown().mid(offset, 1)), fm.height()));
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = box()->mapFromGlobal(point);
        // -1 tells the caller that the point lies outside the box.
        return box()->rect().contains(p) ? box()->cursorPositionAt(p) : -1;
    }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText()) return;
        *start = box()->selectionStart();
        *end = box()->selectionEnd();
    }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    // Counted on the shown text, so a box that shows nothing while typing reports 0 characters.
    int characterCount() const override { return int(shown().size()); }
    void removeSelection(int index) override {
        if (index == 0) box()->deselect();
    }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        // QLineEdit takes a length, not an end: 4 to 7 becomes start 4, length 3.
        box()->setSelection(start, end - start);
    }
    // The box scrolls to keep its caret visible, so moving the caret brings the start into view;
    // the caret does not return afterwards.
    void scrollToSubstring(int start, int) override { box()->setCursorPosition(start); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (!place(&offset, type, start, end)) return {};
        // Nothing precedes the only line, so the answer is an empty range at the start.
        if (whole(type)) {
            *start = *end = 0;
            return {};
        }
        return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (!place(&offset, type, start, end)) return {};
        if (whole(type)) {
            *start = *end = characterCount();
            return {};
        }
        return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (!place(&offset, type, start, end)) return {};
        const int n = characterCount();
        // Comes before the end-of-text step below, so an empty box still answers a line query with
        // the range 0 to 0 instead of the -1 to -1 that place() leaves.
        if (whole(type)) {
            *start = 0;
            *end = n;
            return shown();
        }
        // At the end, the unit that ends there (the toolkit's own search never returns).
        if (offset >= n) {
            if (n == 0) return {};
            // In "one two" the caret at 7 is moved to 6, inside the last word, so the search
            // starts on a character that exists.
            offset = n - 1;
        }
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    }

    // Editable text
    void deleteText(int start, int end) override {
        if (box()->isReadOnly()) return;
        const QString t = box()->text();
        // setText puts the caret at the end and clears the undo history, so the caret has to be
        // set after it. It emits textChanged but not textEdited, which matters to code that
        // listens only for typing.
        box()->setText(t.left(start) + t.mid(end));
        box()->setCursorPosition(start);
    }
    void insertText(int offset, const QString& text) override {
        if (box()->isReadOnly()) return;
        const QString t = box()->text();
        box()->setText(t.left(offset) + text + t.mid(offset));
        // Leaves the caret behind the new text: "bc" put into "ad" at 1 gives "abcd" with the
        // caret at 3.
        box()->setCursorPosition(offset + int(text.size()));
    }
    void replaceText(int start, int end, const QString& text) override {
        if (box()->isReadOnly()) return;
        const QString t = box()->text();
        // One setText for both the removal and the insertion, so listeners do not see a state in
        // between. Replacing 4 to 7 of "one two" with "six!" gives "one six!", caret at 8.
        box()->setText(t.left(start) + text + t.mid(end));
        box()->setCursorPosition(start + int(text.size()));
    }

  private:
    // The constructor accepts only a QLineEdit, which is what makes this unchecked cast valid.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    // A password box gives out what it shows, never what was typed.
    QString shown() const {
        return box()->echoMode() == QLineEdit::Normal ? box()->text() : box()->displayText();
    }
    // One line: a line, a paragraph and the whole text are the same.
    static bool whole(QAccessible::TextBoundaryType type) {
        return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
               type == QAccessible::NoBoundary;
    }
    // The offset as the toolkit's callers give it (-2 the caret, -1 the end), or false for one
    // outside the text.
    bool place(int* offset, QAccessible::TextBoundaryType, int* start, int* end) const {
        // The start and end are set to -1 here, so a refused offset returns them as "no range";
        // callers that go on overwrite them. An offset equal to the length is accepted, because
        // the caret can stand there.
        const int n = characterCount();
        if (*offset == -2)
            *offset = cursorPosition();
        else if (*offset == -1)
            *offset = n;
        *start = *end = -1;
        return *offset >= 0 && *offset <= n;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Qt asks with the object's own class name and then with those of its base classes, so
    // subclasses of QLineEdit arrive here too, under the base name. Returning null lets Qt try its
    // other factories.
    if (className != QLatin1String("QLineEdit")) return nullptr;
    auto* box = qobject_cast<QLineEdit*>(object);
    return box ? new LineBoxAccessible(box) : nullptr;
}

} // namespace

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt asks the factory installed last first, which puts this one ahead of the toolkit's own for
    // line edits.
    QAccessible::installFactory(factory);
}

} // namespace lineboxaccessible
