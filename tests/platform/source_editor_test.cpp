// The HTML source view.
#include "platform/source_editor.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciprinter.h>
#include <cstdlib>

namespace {

// Guards: the changed state missing an edit or surviving a reset.
TEST(SourceEditor, ChangedStateFollowsEditsAndResets) {
    SourceEditor ed;
    ed.setText("<p>x</p>");
    ed.ResetChanged();
    EXPECT_FALSE(ed.IsChanged());
    ed.insertAt("y", 0, 3);
    EXPECT_TRUE(ed.IsChanged());
    EXPECT_EQ(ed.Text(), "<p>yx</p>");
    ed.ResetChanged();
    EXPECT_FALSE(ed.IsChanged());
}

// A text given while the view is hidden goes in when the view is shown, its caret and scroll where
// they stood and no change counted; a text set meanwhile takes its place.
// Guards: a hidden view that never shows the text it was given, shows it with the caret at the
// top, counts taking it in as an edit, or puts the older text over a newer one.
TEST(SourceEditor, ATextGivenWhileHiddenIsShownWhereTheCaretStood) {
    QString before, after;
    for (int i = 0; i < 300; ++i) {
        before += QString("<p>line %1</p>\n").arg(i);
        after += QString("<p>%1 %2</p>\n").arg(i == 250 ? "changed" : "line").arg(i);
    }
    SourceEditor ed;
    ed.setText(before);
    // Tall enough for the lines from 230 to the caret's in whatever font the desktop gives it.
    const int lineHeight = int(ed.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    ed.resize(400, 40 * lineHeight + ed.horizontalScrollBar()->sizeHint().height() + 2 * ed.frameWidth());
    ed.SetCaret(250, 5);
    ed.setFirstVisibleLine(230);
    ed.ResetChanged();
    // A change told while the text goes in, not marked as its taking in, would count as an edit.
    int edits = 0;
    QObject::connect(&ed, &QsciScintilla::modificationChanged, [&](bool on) {
        if (on && !ed.takingPendingText()) ++edits;
    });

    ed.setTextWhenShown(after);
    EXPECT_EQ(ed.Text(), after);
    EXPECT_EQ(ed.text(), before); // not laid out while hidden
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(ed.text(), after);
    EXPECT_EQ(ed.CaretLine(), 250);
    EXPECT_EQ(ed.CaretColumn(), 5);
    EXPECT_EQ(ed.firstVisibleLine(), 230);
    EXPECT_FALSE(ed.IsChanged());
    EXPECT_EQ(edits, 0);

    // Shown, the view takes a text at once; hidden, a text set later wins over the one waiting.
    ed.setTextWhenShown(before);
    EXPECT_EQ(ed.text(), before);
    EXPECT_EQ(edits, 0);
    ed.hide();
    ed.setTextWhenShown(after);
    ed.setText("<p>newer</p>");
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(ed.text(), "<p>newer</p>");

    // Another page's text opens at its start, not where the caret stood in the last page.
    ed.setText(before);
    ed.SetCaret(250, 5);
    ed.setFirstVisibleLine(230);
    ed.ResetChanged();
    edits = 0;
    ed.hide();
    ed.setTextWhenShown(after, false);
    EXPECT_EQ(ed.text(), before);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(ed.text(), after);
    EXPECT_EQ(ed.CaretLine(), 1);
    EXPECT_EQ(ed.CaretColumn(), 0);
    EXPECT_EQ(ed.firstVisibleLine(), 0);
    EXPECT_FALSE(ed.IsChanged());
    EXPECT_EQ(edits, 0);
}

// Guards: lines counted from the wrong base, lengths including the line break, columns
// in bytes instead of characters (the source view's caret placement depends on these).
TEST(SourceEditor, LinesCaretAndAnchorByLineAndColumn) {
    SourceEditor ed;
    ed.setText(QString::fromUtf8("h\u00e9llo\r\nde\n\nxyz"));
    EXPECT_EQ(ed.LineCount(), 4);
    const int lengths[] = {0, 5, 2, 0, 3, 0};
    for (int line = 0; line <= 5; ++line)
        EXPECT_EQ(ed.LineLength(line), lengths[line]) << line;

    ed.SetCaret(1, 2);
    EXPECT_EQ(ed.CaretLine(), 1);
    EXPECT_EQ(ed.CaretColumn(), 2);
    EXPECT_EQ(ed.AnchorLine(), 1);
    EXPECT_EQ(ed.AnchorColumn(), 2);
    EXPECT_FALSE(ed.hasSelectedText());
    ed.SetSelection(1, 3, 4, 2);
    EXPECT_EQ(ed.AnchorLine(), 1);
    EXPECT_EQ(ed.AnchorColumn(), 3);
    EXPECT_EQ(ed.CaretLine(), 4);
    EXPECT_EQ(ed.CaretColumn(), 2);
    EXPECT_EQ(ed.selectedText(), "lo\r\nde\n\nxy");
    ed.SetCaret(2, 99); // past the end of the line: its end
    EXPECT_EQ(ed.CaretColumn(), 2);
    ed.EnsureCaretVisible();
}

// Guards: find options ignored, and a search that finds nothing moving the selection.
TEST(SourceEditor, FindHonoursDirectionWordAndCase) {
    SourceEditor ed;
    ed.setText("Table table tables\nTABLE");
    ed.SetCaret(1, 0);
    ASSERT_TRUE(ed.FindNext("table", true, false, true));
    EXPECT_EQ(ed.CaretColumn(), 11);
    ASSERT_TRUE(ed.FindNext("table", true, true, false));
    EXPECT_EQ(ed.CaretLine(), 2);
    EXPECT_FALSE(ed.FindNext("table", true, true, true));
    ASSERT_TRUE(ed.FindNext("Table", false, false, true));
    EXPECT_EQ(ed.CaretLine(), 1);
    EXPECT_EQ(ed.selectedText(), "Table");
    ed.ShowFind();
    ASSERT_NE(ed.FindDialog(), nullptr);
}

// Guards: clipboard and print operations of the source view doing nothing.
TEST(SourceEditor, ClipboardAndPrint) {
    SourceEditor ed;
    ed.setText("<b>bold</b>");
    ed.SetSelection(1, 3, 1, 7);
    ed.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "bold");
    ed.Cut();
    EXPECT_EQ(ed.Text(), "<b></b>");
    ed.Paste();
    EXPECT_EQ(ed.Text(), "<b>bold</b>");

    QTemporaryDir dir;
    QsciPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/source.pdf");
    ASSERT_TRUE(ed.Print(printer));
    EXPECT_GT(QFileInfo(dir.path() + "/source.pdf").size(), 0);
}

} // namespace

namespace {
// Text, tags and values stay readable in a dark colour scheme: black text on a dark paper
// was unreadable. The colours follow the palette when it changes.
TEST(SourceEditor, ColoursFollowTheLightAndDarkPalettes) {
    SourceEditor ed;
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    for (const QPalette& p : {dark, light, dark}) {
        ed.setPalette(p);
        auto* lexer = qobject_cast<QsciLexerHTML*>(ed.lexer());
        ASSERT_TRUE(lexer);
        const QColor paper = p.color(QPalette::Base);
        for (int style : {int(QsciLexerHTML::Default), int(QsciLexerHTML::Tag),
                          int(QsciLexerHTML::HTMLDoubleQuotedString), int(QsciLexerHTML::Entity)}) {
            EXPECT_EQ(lexer->paper(style), paper) << style;
            EXPECT_GE(std::abs(lexer->color(style).lightness() - paper.lightness()), 90)
                << style << " on " << paper.name().toStdString();
        }
    }
}
} // namespace

namespace {

// The rightmost x of ink on the text row of a line (0-based), in the view.
int inkRight(SourceEditor& ed, int line) {
    const QImage shot = ed.viewport()->grab().toImage();
    const long start = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const int top = int(ed.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
    const int height = int(ed.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const QRgb paper = shot.pixel(shot.width() - 2, top + height / 2);
    int right = -1;
    for (int y = top; y < top + height && y < shot.height(); ++y)
        for (int x = 0; x < shot.width() - 2; ++x)
            if (shot.pixel(x, y) != paper) right = std::max(right, x);
    return right;
}

} // namespace

// Guards: Arabic and Hebrew text drawn over the tags beside it in the source view (the editor laid
// each run of it out right to left from its start, so the closing tag started where the run
// began), and a click there placing the caret by that wrong measure.
TEST(SourceEditor, RightToLeftTextStandsBetweenItsTags) {
    SourceEditor ed;
    ed.resize(900, 200);
    const QString arabic = QString::fromUtf8("\u0639\u0646\u0648\u0627\u0646 \u0627\u0644\u0635\u0641\u062d\u0629");
    const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
    ed.setText("<title>" + arabic + "</title>\n<li>" + hebrew + "</li> and <b>more</b>\n<p>plain</p>\n");
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    const QFontMetricsF fm(ed.lexer()->defaultFont());
    const double start = ed.CaretX(1, 0);
    // The line is as wide as its tags and its text together: nothing is drawn over anything.
    const double wide = fm.horizontalAdvance("<title></title>") + fm.horizontalAdvance(arabic);
    EXPECT_GE(inkRight(ed, 0), int(start + wide) - 4);
    const double wide2 = fm.horizontalAdvance("<li></li> and <b>more</b>") + fm.horizontalAdvance(hebrew);
    EXPECT_GE(inkRight(ed, 1), int(start + wide2) - 4);
    // Read left to right: the opening tag, the text, then the closing tag after all of it.
    const int close = 7 + int(arabic.size());
    for (int c = 8; c < close; ++c)
        EXPECT_LT(ed.CaretX(1, c), ed.CaretX(1, close + 1)) << c;
    // Within the run the text goes right to left: its first letter at the right.
    EXPECT_GT(ed.CaretX(1, 8), ed.CaretX(1, close - 1));
    EXPECT_GE(ed.CaretX(1, close + 1), start + fm.horizontalAdvance("<title><") + fm.horizontalAdvance(arabic) - 2);
    // A line without right-to-left text is the editor's own.
    EXPECT_EQ(ed.CaretX(3, 3),
              double(ed.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                      ed.positionFromLineIndex(2, 3))));

    // A click on the closing tag puts the caret there.
    const int y = int(ed.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L)) + 3;
    const int x = int((ed.CaretX(1, close + 3) + ed.CaretX(1, close + 4)) / 2);
    QTest::mouseClick(ed.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(ed.CaretLine(), 1);
    EXPECT_TRUE(ed.CaretColumn() == close + 3 || ed.CaretColumn() == close + 4) << ed.CaretColumn();
}
