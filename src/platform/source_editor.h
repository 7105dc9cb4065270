#pragma once
#include <QPointer>
#include <Qsci/qsciscintilla.h>

class FindTextDialog;
class QsciPrinter;

// The HTML source view: a QScintilla editor with HTML colouring (tags red, attribute
// values green, text black). Lines are counted from 1, columns from 0, in characters.
class SourceEditor : public QsciScintilla {
    Q_OBJECT
  public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // Tags red, attribute values green, text and paper in the palette's colours (set up by the
    // constructor and again when the palette changes; a lexer the editor was given since is
    // recoloured).
    void ApplyColours();

    QString Text() const { return m_pending ? m_pendingText : text(); }
    // The text the view shows from the next time it is shown or read line by line, with its caret
    // and scroll kept (or, with keepPlace false, at its start) and its changed state reset: a long
    // page's text is not laid out while nobody sees it. Text() answers it meanwhile; setText drops
    // it. showPendingText puts it in place now.
    void setTextWhenShown(const QString& text, bool keepPlace = true);
    void showPendingText() const;
    // True while the view takes such a text in: its changes then are no edits.
    bool takingPendingText() const { return m_takingPending; }
    void setText(const QString& text) override;
    // Whether the user changed the text since the last reset.
    bool IsChanged() const { return isModified(); }
    void ResetChanged() { setModified(false); }

    int LineCount() const {
        showPendingText();
        return lines();
    }
    // Length of a line without its line break; 0 for a line that does not exist.
    int LineLength(int line) const;

    int CaretLine() const;
    int CaretColumn() const;
    int AnchorLine() const;
    int AnchorColumn() const;
    // Selection from the anchor to the caret; equal ends give an empty selection.
    void SetSelection(int anchorLine, int anchorColumn, int caretLine, int caretColumn);
    void SetCaret(int line, int column) { SetSelection(line, column, line, column); }
    void EnsureCaretVisible() { ensureCursorVisible(); }

    void Cut() {
        showPendingText();
        cut();
    }
    void Copy() {
        showPendingText();
        copy();
    }
    void Paste() {
        showPendingText();
        paste();
    }
    // Prints the text after the print dialog (printing to a file proposes pdfName);
    // Print(printer) prints without asking.
    void Print(const QString& pdfName = QString());
    bool Print(QsciPrinter& printer);
    // Shows the find dialog for the text.
    void ShowFind();
    FindTextDialog* FindDialog() const;
    // Searches from the selection; selects and shows the hit.
    bool FindNext(const QString& text, bool down, bool wholeWord, bool matchCase);

    // Lines holding right-to-left text (Arabic, Hebrew, Persian) are laid out and drawn by the
    // toolkit's own text layout, as the desktop's text editors show them: the line read left to
    // right, each right-to-left run in its own order between the tags beside it. This QScintilla
    // lays a line out in one direction only, which drew such runs over the tags after them.
    static bool HoldsRightToLeft(const QString& text);
    // The x in the view where the caret stands before the character at column (0-based) of line
    // (1-based), on a line drawn by the text layout or by the editor.
    double CaretX(int line, int column);

  private:
    struct LaidOutLine;
    // The line (0-based) as the text layout draws it, when it holds right-to-left text.
    bool layOut(int line, LaidOutLine& out);
    // The editor's position under the view's point x on a line drawn by the text layout (-1: the
    // line is the editor's own).
    long positionAt(int line, double x);
    long lineUnder(const QPoint& p);
    int textLeft(); // where the text area starts, right of the margins
    QPointer<FindTextDialog> m_find;
    QColor m_selectionBack;
    QColor m_selectionText;
    long m_pressAnchor = -1; // a press on a line of the text layout: the selection's anchor
    int m_caretLine = -1;     // the caret's line when last drawn
    // A text given by setTextWhenShown, not in place yet.
    mutable bool m_pending = false;
    mutable QString m_pendingText;
    mutable bool m_takingPending = false;
    mutable bool m_pendingKeepsPlace = true;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
