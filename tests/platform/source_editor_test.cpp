// The HTML source view.
#include "platform/source_editor.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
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
