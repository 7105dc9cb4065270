/*
 * Shows and edits the page's markup in a QScintilla view and takes over drawing and mouse
 * placement for lines with right-to-left text. For such a line layOut builds a text layout and a
 * table from UTF-16 units to the editor's byte positions; painting, caret placement and mouse
 * selection all go through that pair, while other lines stay with the base class. A text handed
 * over while the view is hidden waits in the pending members, and the line, caret, search and
 * print methods put it in place before they work. Public line numbers count from 1, the editor's
 * own from 0.
 */
#include "platform/source_editor.h"

#include "platform/find_text_dialog.h"
#include "platform/user_prompts.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciprinter.h>

// One line as the text layout draws it. The positions hold one entry more than the text has units
// and never decrease, so lower_bound turns an editor position into a cursor index of the layout.
struct SourceEditor::LaidOutLine {
    QTextLayout layout;
    QList<long> positions; // the editor's position of each UTF-16 unit of the text, and of its end
    double left = 0;       // x of the line's start in the view
    int top = 0;
    int height = 0;
};

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {
    ApplyColours();
    // With UTF-8 the editor's positions are byte offsets; the byte counts in layOut rest on this.
    setUtf8(true);
    setMarginWidth(0, 0);
    setWrapMode(WrapNone);
    // The caret and the selection of a line drawn by the text layout are drawn with it: the line
    // the caret leaves and the one it reaches are drawn again.
    const auto redrawCaretLines = [this] {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        // m_caretLine is the line of the last paint. A caret on another line needs the whole
        // viewport drawn again, or the line it left could keep a caret that paintEvent drew there;
        // on the same line only a layout-drawn one needs it.
        if (line != m_caretLine || HoldsRightToLeft(text(line))) viewport()->update();
    };
    connect(this, &QsciScintilla::cursorPositionChanged, this, redrawCaretLines);
    connect(this, &QsciScintilla::selectionChanged, this, redrawCaretLines);
}

void SourceEditor::ApplyColours() {
    // The cast also gives null for a lexer of another kind, which is then replaced; an HTML lexer
    // already in place is kept and only recoloured.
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
    // Lightness runs from 0 to 255, so the paper counts as dark in the lower half.
    const bool dark = paper.lightness() < 128;
    const QColor red = dark ? QColor(255, 120, 120) : QColor(255, 0, 0);
    const QColor green = dark ? QColor(120, 210, 120) : QColor(0, 128, 0);
    const QColor black = text;
    lexer->setDefaultColor(black);
    lexer->setDefaultPaper(paper);
    // Every style the lexer describes is reset to plain text first. The red and green loops below
    // must come after this one, or it would wipe out their colours.
    for (int style = 0; style < 128; ++style)
        if (!lexer->description(style).isEmpty()) {
            lexer->setColor(black, style);
            lexer->setPaper(paper, style);
        }
    setCaretForegroundColor(text);
    // Kept as members too, since layOut colours the selection of its lines itself and must match
    // the editor's.
    m_selectionBack = palette().color(QPalette::Highlight);
    m_selectionText = palette().color(QPalette::HighlightedText);
    setSelectionBackgroundColor(m_selectionBack);
    setSelectionForegroundColor(m_selectionText);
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

// ---- Lines with right-to-left text ----

bool SourceEditor::HoldsRightToLeft(const QString& text) {
    // Whole code points are tested, as half of a surrogate pair has no direction of its own.
    // Strong letters and the right-to-left embedding, override and isolate marks count;
    // Arabic-Indic digits alone do not, so a line with only those stays with the editor.
    for (const uint c : text.toUcs4()) {
        switch (QChar::direction(char32_t(c))) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// False means the line is the editor's own, and out is then left untouched; callers use this as
// the switch between the two ways of drawing.
bool SourceEditor::layOut(int line, LaidOutLine& out) {
    QString t = text(line);
    while (t.endsWith(u'\n') || t.endsWith(u'\r'))
        t.chop(1);
    if (!HoldsRightToLeft(t)) return false;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    out.positions.clear();
    out.positions.reserve(t.size() + 1);
    // Walks the text adding each character's UTF-8 length. For a line starting at position 10 with
    // "a", an Arabic beh and an emoji, the table becomes 10, 11, 13, 13, 17: both halves of the
    // emoji's pair share its start, and the last entry is the line's end.
    long pos = start;
    for (qsizetype i = 0; i < t.size(); ++i) {
        out.positions.append(pos);
        const char16_t c = t.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < t.size()) {
            out.positions.append(pos);
            ++i;
            pos += 4;
        } else {
            pos += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    out.positions.append(pos);
    // Asked of the editor rather than computed, so margins and horizontal scrolling are already in
    // it.
    out.left = double(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, start));
    out.top = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, start));
    out.height = int(SendScintilla(SCI_TEXTHEIGHT, line));

    // Read left to right, as the page's markup is: a run of Arabic keeps its own order within.
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    QsciLexer* lex = lexer();
    const QFont font = lex ? lex->defaultFont() : this->font();
    // Tab stops are as wide as the editor's tab width in spaces of the default font, so tabs keep
    // about the same width in both ways of drawing.
    option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * tabWidth());
    out.layout.setText(t);
    out.layout.setFont(font);
    out.layout.setTextOption(option);
    // The editor's colours and fonts, style by style, and its selection.
    QList<QTextLayout::FormatRange> formats;
    // Neighbouring units of one style are joined into one range. The halves of a surrogate pair
    // share a position and so a style, which keeps a range from splitting them.
    for (qsizetype i = 0; i < t.size();) {
        const int style = int(SendScintilla(SCI_GETSTYLEAT, out.positions[i]));
        qsizetype j = i + 1;
        while (j < t.size() && int(SendScintilla(SCI_GETSTYLEAT, out.positions[j])) == style)
            ++j;
        QTextLayout::FormatRange r;
        r.start = int(i);
        r.length = int(j - i);
        r.format.setForeground(lex ? lex->color(style) : palette().color(QPalette::Text));
        if (lex) r.format.setFont(lex->font(style));
        formats << r;
        i = j;
    }
    const long selStart = SendScintilla(SCI_GETSELECTIONSTART), selEnd = SendScintilla(SCI_GETSELECTIONEND);
    // A selection that only touches the line's start or end colours nothing here. With the table
    // 10, 11, 13, 13, 17, a selection from 11 to 17 becomes start 1 and length 3; one that began
    // on an earlier line starts at 0.
    if (selEnd > selStart && selEnd > out.positions.first() && selStart < out.positions.last()) {
        QTextLayout::FormatRange r;
        r.start = int(std::lower_bound(out.positions.cbegin(), out.positions.cend(), selStart) -
                      out.positions.cbegin());
        r.length = int(std::lower_bound(out.positions.cbegin(), out.positions.cend(), selEnd) -
                       out.positions.cbegin()) -
                   r.start;
        r.format.setBackground(m_selectionBack);
        r.format.setForeground(m_selectionText);
        formats << r;
    }
    out.layout.setFormats(formats);
    out.layout.beginLayout();
    // With wrapping off a single line takes the whole text, which is why callers read lineAt(0)
    // alone.
    out.layout.createLine();
    out.layout.endLayout();
    return true;
}

// The pending text goes in first, since line and column are meant for it. The 1-based line becomes
// the editor's 0-based one in both calls below.
double SourceEditor::CaretX(int line, int column) {
    showPendingText();
    const long pos = positionFromLineIndex(line - 1, column);
    LaidOutLine l;
    if (!layOut(line - 1, l)) return double(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const qsizetype i = std::lower_bound(l.positions.cbegin(), l.positions.cend(), pos) - l.positions.cbegin();
    return l.left + l.layout.lineAt(0).cursorToX(int(i));
}

int SourceEditor::textLeft() {
    int left = int(SendScintilla(SCI_GETMARGINLEFT));
    for (int m = 0; m < 5; ++m)
        left += int(SendScintilla(SCI_GETMARGINWIDTHN, m));
    return left;
}

// A point in the margins gives -1, which positionAt passes on, so the mouse handlers leave the
// press to the base class.
long SourceEditor::lineUnder(const QPoint& p) {
    if (p.x() < textLeft()) return -1; // the margins select whole lines, as the editor does
    const long pos = SendScintilla(SCI_POSITIONFROMPOINT, (unsigned long)p.x(), (long)p.y());
    return SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos);
}

// Turns x into an offset from the line's start, then into a cursor index and a byte position. The
// negative line must be turned away before layOut asks the editor about it.
long SourceEditor::positionAt(int line, double x) {
    LaidOutLine l;
    if (line < 0) return -1;
    if (!layOut(line, l)) return -1;
    const int i = l.layout.lineAt(0).xToCursor(x - l.left);
    return l.positions.value(i, l.positions.last());
}

// The base class paints everything first; each line with right-to-left text is then covered with
// paper and drawn again on top, caret and selection included.
void SourceEditor::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    const int first = int(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    // The count on screen takes in whole lines only; one more covers the line cut off at the
    // bottom.
    const int shown = int(SendScintilla(SCI_LINESONSCREEN)) + 1;
    const int textLeft = this->textLeft();
    QPainter painter(viewport());
    const QRect area(textLeft, 0, viewport()->width() - textLeft, viewport()->height());
    // Keeps the redrawn rows from running over the margins when the text is scrolled sideways.
    painter.setClipRegion(event->region().intersected(area));
    const QColor paper = lexer() ? lexer()->defaultPaper() : palette().color(QPalette::Base);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const int caretLine = int(SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)caret));
    // Remembered for the constructor's redrawCaretLines, which compares it with the caret's new
    // line.
    m_caretLine = caretLine;
    for (int visible = first; visible < first + shown; ++visible) {
        // Visible and document lines part ways once lines are hidden, by folding for example.
        const int line = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, visible));
        if (line >= lines()) break;
        LaidOutLine l;
        if (!layOut(line, l)) continue;
        const QRect row(textLeft, l.top, viewport()->width() - textLeft, l.height);
        if (!event->region().intersects(row)) continue;
        painter.fillRect(row, paper);
        const QTextLine tl = l.layout.lineAt(0);
        // The line's glyphs stand on the editor's own baseline.
        const double baseline = l.top + double(SendScintilla(SCI_TEXTHEIGHT, line)) -
                                QFontMetricsF(l.layout.font()).descent();
        // The layout is placed by its top, so the ascent is taken off the baseline. With top 40,
        // height 18, descent 4 and ascent 13 the baseline is 54 and the drawing starts at 41.
        l.layout.draw(&painter, QPointF(l.left, baseline - tl.ascent()));
        // The paper fill has covered the editor's caret, so it is drawn again here, at the x the
        // layout gives for it.
        if (line == caretLine && hasFocus() && SendScintilla(SCI_GETCARETSTYLE) != CARETSTYLE_INVISIBLE) {
            const qsizetype i =
                std::lower_bound(l.positions.cbegin(), l.positions.cend(), caret) - l.positions.cbegin();
            const double x = l.left + tl.cursorToX(int(i));
            const int width = std::max(1, int(SendScintilla(SCI_GETCARETWIDTH)));
            painter.fillRect(QRectF(x, l.top, width, l.height), palette().color(QPalette::Text));
        }
    }
}

void SourceEditor::mousePressEvent(QMouseEvent* event) {
    QsciScintilla::mousePressEvent(event);
    // Cleared on every press, so a drag begun on an ordinary line, with another button or with Alt
    // held is left to the base class by the move and release handlers.
    m_pressAnchor = -1;
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::AltModifier)) return;
    const long pos = positionAt(int(lineUnder(event->position().toPoint())), event->position().x());
    if (pos < 0) return;
    // The editor put the caret by its own measure of the line: the layout's one counts.
    m_pressAnchor = (event->modifiers() & Qt::ShiftModifier) ? SendScintilla(SCI_GETANCHOR) : pos;
    // With Shift the selection's existing anchor stays and only the caret end moves; without it
    // both ends are the same position, which leaves an empty selection.
    SendScintilla(SCI_SETSEL, (unsigned long)m_pressAnchor, pos);
}

void SourceEditor::mouseMoveEvent(QMouseEvent* event) {
    QsciScintilla::mouseMoveEvent(event);
    if (m_pressAnchor < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const long pos = positionAt(int(lineUnder(event->position().toPoint())), event->position().x());
    // Over a line of the editor's own the position is -1, and what the base class selected stands.
    if (pos >= 0) SendScintilla(SCI_SETSEL, (unsigned long)m_pressAnchor, pos);
}

// The base class handles the release first and may set the selection by its own measure, so it is
// set once more before the anchor is dropped.
void SourceEditor::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    if (m_pressAnchor < 0) return;
    const long pos = positionAt(int(lineUnder(event->position().toPoint())), event->position().x());
    if (pos >= 0) SendScintilla(SCI_SETSEL, (unsigned long)m_pressAnchor, pos);
    m_pressAnchor = -1;
}

// A second call before the view is shown simply replaces the waiting text.
void SourceEditor::setTextWhenShown(const QString& text, bool keepPlace) {
    m_pendingText = text;
    m_pending = true;
    m_pendingKeepsPlace = keepPlace;
    if (isVisible()) showPendingText();
}

void SourceEditor::setText(const QString& text) {
    // A text still waiting would otherwise overwrite this one at the next read, and Text() would
    // go on answering it.
    m_pending = false;
    m_pendingText.clear();
    QsciScintilla::setText(text);
}

void SourceEditor::showPendingText() const {
    if (!m_pending) return;
    // Asked for by the const readers too: the text they read is the one the view stands for.
    auto* self = const_cast<SourceEditor*>(this);
    const QString text = m_pendingText;
    // Must be cleared before the caret is set: SetCaret reaches SetSelection and LineLength, which
    // call this method again and would otherwise recurse without end.
    m_pending = false;
    m_pendingText.clear();
    int line = 0, index = 0;
    self->getCursorPosition(&line, &index);
    const int first = self->firstVisibleLine();
    // Stays true until the changed state is reset, so that handlers of the signals sent in between
    // can tell this from an edit.
    m_takingPending = true;
    self->QsciScintilla::setText(text);
    if (m_pendingKeepsPlace) {
        self->setFirstVisibleLine(first);
        // The new text may be shorter; SetSelection brings the place into range. A caret on the
        // 41st line of a text that now has 10 lands on the 10th.
        self->SetCaret(line + 1, index);
    }
    self->setModified(false);
    m_takingPending = false;
}

void SourceEditor::showEvent(QShowEvent* event) {
    // Before the base class's handling, so the view does not come up with the old text.
    showPendingText();
    QsciScintilla::showEvent(event);
}

int SourceEditor::LineLength(int line) const {
    showPendingText();
    // The check comes after the pending text is in place, as lines() counts that text.
    if (line < 1 || line > lines()) return 0;
    QString t = text(line - 1);
    while (t.endsWith('\n') || t.endsWith('\r'))
        t.chop(1);
    return t.size();
}

int SourceEditor::CaretLine() const {
    showPendingText();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

int SourceEditor::CaretColumn() const {
    showPendingText();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return index;
}

int SourceEditor::AnchorLine() const {
    showPendingText();
    int line = 0, index = 0;
    // getCursorPosition tells only the caret's end, so the anchor is asked of the editor as a byte
    // position and converted. Without a selection it equals the caret.
    lineIndexFromPosition(static_cast<int>(SendScintilla(SCI_GETANCHOR)), &line, &index);
    return line + 1;
}

int SourceEditor::AnchorColumn() const {
    showPendingText();
    int line = 0, index = 0;
    lineIndexFromPosition(static_cast<int>(SendScintilla(SCI_GETANCHOR)), &line, &index);
    return index;
}

void SourceEditor::SetSelection(int anchorLine, int anchorColumn, int caretLine, int caretColumn) {
    showPendingText();
    // Lines out of range go to the first or last one, columns past the end to the line's end.
    // LineLength counts from 1, hence the + 1 below.
    auto clampLine = [this](int line) { return qBound(0, line - 1, qMax(0, lines() - 1)); };
    const int al = clampLine(anchorLine), cl = clampLine(caretLine);
    const int ac = qBound(0, anchorColumn, LineLength(al + 1));
    const int cc = qBound(0, caretColumn, LineLength(cl + 1));
    // The anchor goes first and the caret second, which keeps the direction of a selection made
    // backwards.
    setSelection(al, ac, cl, cc);
}

bool SourceEditor::Print(QsciPrinter& printer) {
    showPendingText();
    return printer.printRange(this) >= 0;
}

void SourceEditor::Print(const QString& pdfName) {
    QsciPrinter printer(QPrinter::HighResolution);
    if (!pdfName.isEmpty()) {
        // Only the last suffix goes: "notes.v2.pdf" gives the document name "notes.v2".
        printer.setDocName(QFileInfo(pdfName).completeBaseName());
        // The output file is preset only where no printer is installed; otherwise the dialog
        // starts with a printer.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFileName(pdfName);
    }
    QPrintDialog dialog(&printer, this);
    if (UserPrompts::instance().ExecModal(dialog) == QDialog::Accepted) Print(printer);
}

bool SourceEditor::FindNext(const QString& what, bool down, bool wholeWord, bool matchCase) {
    showPendingText();
    if (what.isEmpty()) return false;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    int line = 0, index = 0;
    // getSelection gives -1 when nothing is selected, and the search then starts at the caret.
    // Otherwise it starts beyond the selection in the search's direction, so a hit just selected
    // is not found again and repeated calls move on.
    if (lineFrom < 0)
        getCursorPosition(&line, &index);
    else if (down)
        line = lineTo, index = indexTo;
    else
        line = lineFrom, index = indexFrom;
    // Plain text rather than a regular expression, and no wrapping: the search ends with false at
    // the text's end, or at its start when going up.
    return findFirst(what, false, matchCase, wholeWord, false, down, line, index, true);
}

FindTextDialog* SourceEditor::FindDialog() const {
    // Null until ShowFind has made the dialog, and again once it is destroyed, as a QPointer
    // clears itself.
    return m_find;
}

void SourceEditor::ShowFind() {
    showPendingText();
    // One dialog is made and used again; raising and activating it below brings back one left open
    // behind other windows.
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
