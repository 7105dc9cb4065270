#include "platform/source_editor.h"

#include "platform/find_text_dialog.h"
#include "platform/user_prompts.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciprinter.h>

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {
    ApplyColours();
    setUtf8(true);
    setMarginWidth(0, 0);
    setWrapMode(WrapNone);
}

void SourceEditor::ApplyColours() {
    auto* lexer = qobject_cast<QsciLexerHTML*>(this->lexer());
    if (!lexer) {
        lexer = new QsciLexerHTML(this);
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        lexer->setDefaultFont(fixed);
        lexer->setFont(fixed);
        setLexer(lexer);
    }
    // Text and paper come from the palette, so a dark colour scheme gets light text; the tag
    // and value colours are lightened to stay readable on a dark paper.
    const QColor text = palette().color(QPalette::Text), paper = palette().color(QPalette::Base);
    const bool dark = paper.lightness() < 128;
    const QColor red = dark ? QColor(255, 120, 120) : QColor(255, 0, 0);
    const QColor green = dark ? QColor(120, 210, 120) : QColor(0, 128, 0);
    const QColor black = text;
    lexer->setDefaultColor(black);
    lexer->setDefaultPaper(paper);
    for (int style = 0; style < 128; ++style)
        if (!lexer->description(style).isEmpty()) {
            lexer->setColor(black, style);
            lexer->setPaper(paper, style);
        }
    setCaretForegroundColor(text);
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    // Everything that makes up a tag is red, from its "<" to its ">".
    for (int style : {QsciLexerHTML::Tag,
                      QsciLexerHTML::UnknownTag,
                      QsciLexerHTML::Attribute,
                      QsciLexerHTML::UnknownAttribute,
                      QsciLexerHTML::OtherInTag,
                      QsciLexerHTML::HTMLComment,
                      QsciLexerHTML::XMLTagEnd,
                      QsciLexerHTML::XMLStart,
                      QsciLexerHTML::XMLEnd,
                      QsciLexerHTML::Script,
                      QsciLexerHTML::SGMLDefault,
                      QsciLexerHTML::SGMLCommand,
                      QsciLexerHTML::SGMLParameter,
                      QsciLexerHTML::SGMLDoubleQuotedString,
                      QsciLexerHTML::SGMLSingleQuotedString,
                      QsciLexerHTML::SGMLError,
                      QsciLexerHTML::SGMLSpecial,
                      QsciLexerHTML::SGMLEntity,
                      QsciLexerHTML::SGMLComment,
                      QsciLexerHTML::SGMLParameterComment,
                      QsciLexerHTML::SGMLBlockDefault})
        lexer->setColor(red, style);
    // Attribute values are green.
    for (int style : {QsciLexerHTML::HTMLNumber, QsciLexerHTML::HTMLDoubleQuotedString,
                      QsciLexerHTML::HTMLSingleQuotedString, QsciLexerHTML::HTMLValue})
        lexer->setColor(green, style);
}

void SourceEditor::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) ApplyColours();
}

int SourceEditor::LineLength(int line) const {
    if (line < 1 || line > lines()) return 0;
    QString t = text(line - 1);
    while (t.endsWith('\n') || t.endsWith('\r'))
        t.chop(1);
    return t.size();
}

int SourceEditor::CaretLine() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

int SourceEditor::CaretColumn() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return index;
}

int SourceEditor::AnchorLine() const {
    int line = 0, index = 0;
    lineIndexFromPosition(static_cast<int>(SendScintilla(SCI_GETANCHOR)), &line, &index);
    return line + 1;
}

int SourceEditor::AnchorColumn() const {
    int line = 0, index = 0;
    lineIndexFromPosition(static_cast<int>(SendScintilla(SCI_GETANCHOR)), &line, &index);
    return index;
}

void SourceEditor::SetSelection(int anchorLine, int anchorColumn, int caretLine, int caretColumn) {
    auto clampLine = [this](int line) { return qBound(0, line - 1, qMax(0, lines() - 1)); };
    const int al = clampLine(anchorLine), cl = clampLine(caretLine);
    const int ac = qBound(0, anchorColumn, LineLength(al + 1));
    const int cc = qBound(0, caretColumn, LineLength(cl + 1));
    setSelection(al, ac, cl, cc);
}

bool SourceEditor::Print(QsciPrinter& printer) {
    return printer.printRange(this) >= 0;
}

void SourceEditor::Print(const QString& pdfName) {
    QsciPrinter printer(QPrinter::HighResolution);
    if (!pdfName.isEmpty()) {
        printer.setDocName(QFileInfo(pdfName).completeBaseName());
        if (QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFileName(pdfName);
    }
    QPrintDialog dialog(&printer, this);
    if (UserPrompts::instance().ExecModal(dialog) == QDialog::Accepted) Print(printer);
}

bool SourceEditor::FindNext(const QString& what, bool down, bool wholeWord, bool matchCase) {
    if (what.isEmpty()) return false;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    int line = 0, index = 0;
    if (lineFrom < 0)
        getCursorPosition(&line, &index);
    else if (down)
        line = lineTo, index = indexTo;
    else
        line = lineFrom, index = indexFrom;
    return findFirst(what, false, matchCase, wholeWord, false, down, line, index, true);
}

FindTextDialog* SourceEditor::FindDialog() const {
    return m_find;
}

void SourceEditor::ShowFind() {
    if (!m_find) {
        m_find = new FindTextDialog([this](const QString& t, bool down, bool whole,
                                           bool matchCase) { return FindNext(t, down, whole, matchCase); },
                                    this);
        m_find->setWindowFlag(Qt::Window);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}
