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

    QString Text() const { return text(); }
    // Whether the user changed the text since the last reset.
    bool IsChanged() const { return isModified(); }
    void ResetChanged() { setModified(false); }

    int LineCount() const { return lines(); }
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

    void Cut() { cut(); }
    void Copy() { copy(); }
    void Paste() { paste(); }
    // Prints the text after the print dialog (printing to a file proposes pdfName);
    // Print(printer) prints without asking.
    void Print(const QString& pdfName = QString());
    bool Print(QsciPrinter& printer);
    // Shows the find dialog for the text.
    void ShowFind();
    FindTextDialog* FindDialog() const;
    // Searches from the selection; selects and shows the hit.
    bool FindNext(const QString& text, bool down, bool wholeWord, bool matchCase);

  private:
    QPointer<FindTextDialog> m_find;

  protected:
    void changeEvent(QEvent* event) override;
};
