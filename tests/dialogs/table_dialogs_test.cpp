// The table dialogs against a real design view: what they show for the caret's table or cell,
// and what OK and Cancel leave in the page.
#include "dialogs/dialog_controls.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_table_prop.h"
#include "dialogs/insert_table_dlg.h"
#include "document/help_context.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

class TableDialogsTest : public PageFixture {
  protected:
    using Shown = ScriptedPrompts::Shown;
    void SetUp() override {
        PageFixture::SetUp();
        // What the main window does after a dialog's write-back: the caret goes back.
        QObject::connect(design.get(), &DHTMLEdit::DocumentComplete, [this] {
            if (doc && doc->roundTrip().restoringSelection()) {
                doc->roundTrip().RestoreSelection();
                doc->roundTrip().setRestoringSelection(false);
            }
        });
    }
    // The attributes of the element `selector` finds, names lower-cased.
    QVariantMap attrs(const QString& selector) {
        const QString json =
            js("(function(){ var e = document.querySelector('" + selector +
               "'); if (!e) return 'null'; var o = {}; for (var a of e.attributes) o[a.name] = a.value;"
               " return JSON.stringify(o); })()")
                .toString();
        return QJsonDocument::fromJson(json.toUtf8()).object().toVariantMap();
    }
    int count(const QString& selector) {
        return js("document.querySelectorAll('" + selector + "').length").toInt();
    }
    // Waits until a write-back is in and the caret is back.
    void settle() {
        EXPECT_TRUE(testutil::waitFor([&] { return !design->Busy() && !doc->roundTrip().restoringSelection(); }, 60000));
    }
    // Where the caret stands: the id of its element and the offset in its text.
    QString caretPlace() {
        return js("var s = getSelection(); s.anchorNode.parentNode.id + ':' + s.anchorOffset").toString();
    }
    const Shown& lastMessage() {
        for (auto it = prompts.shown.rbegin(); it != prompts.shown.rend(); ++it)
            if (it->kind == "msg") return *it;
        static Shown none;
        return none;
    }
};

using VM = QVariantMap;

// ---- Insert Table

TEST_F(TableDialogsTest, InsertTableDefaultsGiveATwoByTwoTableAtTheCaret) {
    put(page("<p id=\"p\">ab</p>"));
    caret("p", 1);
    InsertTableDlg d(*doc);
    EXPECT_EQ(d.ComboHoriz->currentText(), "Center");
    EXPECT_FALSE(d.CheckShowBorder->isChecked());
    d.OkCmd->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(attrs("table"), (VM{{"width", "100%"},
                                  {"align", "CENTER"},
                                  {"border", "0"},
                                  {"cellpadding", "3"},
                                  {"cellspacing", "0"}}));
    EXPECT_EQ(count("table tr"), 2);
    EXPECT_EQ(count("table td"), 4);
    // At the caret: between the two halves of the paragraph's text.
    const QString b = body();
    EXPECT_LT(b.indexOf(">a<"), b.indexOf("<table"));
    EXPECT_LT(b.indexOf("<table"), b.indexOf(">b<")) << b.toStdString();
}

TEST_F(TableDialogsTest, InsertTableRefusesBadCountsAndStaysOpen) {
    put(page("<p id=\"p\">ab</p>"));
    caret("p", 1);
    struct Case {
        const char* rows;
        const char* cols;
        const char* message;
    };
    const Case cases[] = {
        {"0", "2", "Please specify a positive integer for the number of table rows."},
        {"-1", "2", "Please specify a positive integer for the number of table rows."},
        {"abc", "2", "Please specify a positive integer for the number of table rows."},
        {"", "2", "Please specify a positive integer for the number of table rows."},
        {"0.4", "2", "Please specify a positive integer for the number of table rows."},
        {"100000", "2", "The number of table rows must be from 1 to 1000."},
        {"2", "x", "Please specify a positive integer for the number of table columns."},
        {"2", "1001", "The number of table columns must be from 1 to 1000."},
        // Each count allowed, together too many cells for the engine to lay out.
        {"1000", "1000", "Please specify a table of at most 10,000 cells (rows × columns)."},
        {"101", "100", "Please specify a table of at most 10,000 cells (rows × columns)."},
    };
    for (const Case& c : cases) {
        InsertTableDlg d(*doc);
        d.Rows->setText(c.rows);
        d.Cols->setText(c.cols);
        d.OkCmd->click();
        EXPECT_EQ(lastMessage().text, c.message) << c.rows << "/" << c.cols;
        EXPECT_EQ(lastMessage().style, Msg::OKOnly | Msg::Critical);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(count("table"), 0);
    }
}

// Guards: width="abc%", border="xyz" and the like written into the page; a refusal that still
// writes, closes the dialog or leaves the focus elsewhere.
TEST_F(TableDialogsTest, NumberBoxesTakeWholeNumbersOnly) {
    open("t.htm", page("<table id=\"t\" width=\"50%\"><tr><td id=\"c\">x</td></tr></table>"));
    const QString before = design->DocumentHTML();
    struct Case {
        const char* name;
        std::function<QDialog*(QWidget** box, QPushButton** ok)> make; // sets a bad value
        QString message;
    };
    std::unique_ptr<QDialog> dialog;
    const QString tableWidth = "You must specify a valid width for the table.";
    const Case cases[] = {
        {"insert: width",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new InsertTableDlg(*doc);
             d->EditWidth->setText("abc");
             *box = d->EditWidth;
             *ok = d->OkCmd;
             return d;
         },
         "Please specify a whole number for the table width."},
        {"insert: border",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new InsertTableDlg(*doc);
             d->EditBorder->setText("xyz");
             *box = d->EditBorder;
             *ok = d->OkCmd;
             return d;
         },
         "Please specify a whole number for the border size."},
        {"insert: spacing",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new InsertTableDlg(*doc);
             d->EditSpacing->setText("1.5");
             *box = d->EditSpacing;
             *ok = d->OkCmd;
             return d;
         },
         "Please specify a whole number for the cell spacing."},
        {"properties: width",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormTableProp(*doc);
             d->EditWidth->setText("abc");
             *box = d->EditWidth;
             *ok = d->OkCmd;
             return d;
         },
         tableWidth},
        {"properties: percent width with a fraction",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormTableProp(*doc);
             d->EditWidth->setText("50.5%");
             *box = d->EditWidth;
             *ok = d->OkCmd;
             return d;
         },
         tableWidth},
        {"properties: border",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormTableProp(*doc);
             d->EditBorder->setText("xyz");
             *box = d->EditBorder;
             *ok = d->OkCmd;
             return d;
         },
         "You must specify a valid border size for the table."},
        {"properties: padding",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormTableProp(*doc);
             d->EditPadding->setText("-2");
             *box = d->EditPadding;
             *ok = d->OkCmd;
             return d;
         },
         "You must specify a valid cell padding for the table."},
        {"cell: height",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormCellProp(*doc, 0);
             d->CheckSetHeight->setChecked(true);
             d->EditHeight->setText("2em");
             *box = d->EditHeight;
             *ok = d->OkCmd;
             return d;
         },
         "You must specify a valid height for the table cell."},
        {"cell: rows spanned",
         [&](QWidget** box, QPushButton** ok) {
             auto* d = new FormCellProp(*doc, 0);
             d->EditRowSpan->setText("x");
             *box = d->EditRowSpan;
             *ok = d->OkCmd;
             return d;
         },
         "You must specify a valid number of rows spanned for the table cell."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caret("c", 1);
        QWidget* box = nullptr;
        QPushButton* ok = nullptr;
        dialog.reset(c.make(&box, &ok));
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
        dialog->show();
        prompts.shown.clear();
        ok->click();
        EXPECT_EQ(lastMessage().text, c.message);
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        ASSERT_NE(box, nullptr);
        QWidget* focus = dialog->focusWidget();
        EXPECT_TRUE(focus == box || box->isAncestorOf(focus));
        EXPECT_EQ(design->DocumentHTML(), before);
        EXPECT_FALSE(doc->isModified());
        dialog.reset();
    }
}

// Guards: Insert Table closing as if done while a picture is selected, with nothing inserted.
TEST_F(TableDialogsTest, InsertTableWithAPictureSelectedSaysWhy) {
    put(page("<p id=\"p\">ab<img id=\"i\" src=\"x.png\"></p>"));
    selectElement("i");
    InsertTableDlg d(*doc);
    d.OkCmd->click();
    EXPECT_EQ(lastMessage().text,
              "A table cannot be inserted while a picture or another element is selected. "
              "Click where the table should go, then insert it again.");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(count("table"), 0);
    EXPECT_EQ(count("img"), 1);
}

TEST_F(TableDialogsTest, InsertTableRoundsCountsAndTakesWidthAndCaptionAsTyped) {
    struct Case {
        const char* rows;
        int expected;
    };
    for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}}) {
        put(page("<p id=\"p\">ab</p>"));
        caret("p", 1);
        InsertTableDlg d(*doc);
        d.Rows->setText(c.rows);
        d.OptionWidthPix->setChecked(true);
        d.EditWidth->setText("300");
        d.TableCaption->setText("Q&A <1>");
        d.OkCmd->click();
        EXPECT_EQ(count("table tr"), c.expected) << c.rows;
        EXPECT_EQ(attrs("table").value("width"), "300");
        EXPECT_EQ(js("document.querySelector('table caption').textContent").toString(), "Q&A <1>");
    }
}

TEST_F(TableDialogsTest, InsertTableColourCancelledStillSetsItAndBorderDisplayFollowsTheBox) {
    put(page("<p id=\"p\">ab</p>"));
    caret("p", 1);
    design->setShowBorders(true);
    InsertTableDlg d(*doc);
    EXPECT_TRUE(d.CheckShowBorder->isChecked());
    d.Command2->click(); // the colour dialog is cancelled
    EXPECT_TRUE(d.CheckSetBkColor->isChecked());
    d.CheckShowBorder->setChecked(false);
    d.EditWidth->clear();
    EXPECT_FALSE(d.CheckSetWidth->isChecked());
    d.OkCmd->click();
    EXPECT_EQ(attrs("table").value("bgcolor"), "#FFFFFF");
    EXPECT_FALSE(attrs("table").contains("width"));
    EXPECT_FALSE(attrs("table").contains("bordercolor"));
    EXPECT_FALSE(design->ShowBorders());
}

// ---- Table Properties

TEST_F(TableDialogsTest, TablePropertiesShowsTheCaretsTableAndWritesItBack) {
    open("t.htm", page("<table width=\"80%\" border=1><tr><td id=\"c\">cell</td></tr></table>"));
    caret("c", 2);
    FormTableProp d(*doc);
    ASSERT_TRUE(d.hasTable());
    EXPECT_TRUE(d.CheckSetWidth->isChecked());
    EXPECT_TRUE(d.OptionWidthPct->isChecked());
    EXPECT_EQ(d.EditWidth->text(), "80");
    EXPECT_EQ(d.EditBorder->text(), "1");
    EXPECT_EQ(d.EditPadding->text(), "0");
    EXPECT_EQ(d.EditSpacing->text(), "0");
    EXPECT_EQ(d.ComboHoriz->currentIndex(), -1);
    EXPECT_FALSE(doc->isModified());
    d.OkCmd->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(attrs("table"),
              (VM{{"width", "80%"}, {"border", "1"}, {"cellpadding", "0"}, {"cellspacing", "0"}}));
    EXPECT_EQ(js("document.getElementById('c').textContent").toString(), "cell");
    EXPECT_TRUE(doc->isModified());
}

TEST_F(TableDialogsTest, TablePropertiesAlignmentPercentCapAndWidthMessage) {
    open("t.htm",
         page("<table id=\"o\" align=middle><tr><td>"
              "<table id=\"i\" class=\"k\"><tr><td id=\"c\">in</td></tr></table>tail</td></tr></table>"));
    caret("c", 1);
    {
        // The innermost table is the one shown and changed.
        FormTableProp d(*doc);
        EXPECT_EQ(d.ComboHoriz->currentIndex(), -1);
        d.CheckSetWidth->setChecked(true);
        d.OkCmd->click();
        EXPECT_EQ(lastMessage().text, "You must specify a valid width for the table.");
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(doc->isModified());
        d.OptionWidthPct->click(); // "Percent" puts 100 in the box
        EXPECT_EQ(d.EditWidth->text(), "100");
        d.EditWidth->setText("150");
        d.OkCmd->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(attrs("#i").value("width"), "100%");
        EXPECT_EQ(attrs("#i").value("class"), "k");
        EXPECT_EQ(attrs("#o"), (VM{{"id", "o"}, {"align", "middle"}}));
    }
    js("var r = document.createRange(); r.setStart(document.getElementById('i').nextSibling, 2);"
       " r.collapse(true); getSelection().removeAllRanges(); getSelection().addRange(r); true");
    FormTableProp outer(*doc);
    EXPECT_EQ(outer.ComboHoriz->currentText(), "Center");
    outer.OkCmd->click();
    EXPECT_EQ(attrs("#o").value("align"), "CENTER");
}

TEST_F(TableDialogsTest, TablePropertiesOutsideEveryTableChangesNothing) {
    open("t.htm", page("<table width=\"50\"><tr><td>x</td></tr></table><p id=\"p\">after</p>"));
    caret("p", 2);
    const QString before = design->DocumentHTML();
    FormTableProp d(*doc);
    EXPECT_FALSE(d.hasTable());
    EXPECT_FALSE(d.CheckSetWidth->isChecked());
    EXPECT_EQ(d.EditWidth->text(), "");
    EXPECT_EQ(d.EditPadding->text(), "3");
    d.OkCmd->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_FALSE(doc->isModified());
}

// ---- Cell, row and column properties

TEST_F(TableDialogsTest, CellPropertiesShowsTheCellAtTheCaret) {
    open("c.htm", page("<table><tr><td id=\"a\" align=middle width=40% noWrap>aa</td>"
                       "<td id=\"b\" rowspan=3 valign=center>bb</td></tr></table>"));
    caret("a", 1);
    {
        FormCellProp d(*doc, 0);
        ASSERT_TRUE(d.hasCell());
        EXPECT_EQ(d.windowTitle(), "Cell Properties");
        EXPECT_TRUE(d.CheckSetWidth->isChecked());
        EXPECT_EQ(d.EditWidth->text(), "40");
        EXPECT_TRUE(d.OptionWidthPct->isChecked());
        EXPECT_EQ(d.ComboHoriz->currentText(), "Center");
        EXPECT_EQ(d.ComboVert->currentText(), "Default");
        EXPECT_TRUE(d.CheckNoWrap->isChecked());
        EXPECT_EQ(d.EditRowSpan->text(), "1");
    }
    caret("b", 1);
    FormCellProp d(*doc, 2);
    EXPECT_EQ(d.windowTitle(), "Column Properties");
    EXPECT_EQ(d.EditRowSpan->text(), "3");
    EXPECT_EQ(d.ComboVert->currentText(), "Middle");
    EXPECT_FALSE(d.CheckSetHeight->isEnabled());
    EXPECT_FALSE(d.EditColSpan->isEnabled());
}

TEST_F(TableDialogsTest, CellPropertiesOkRewritesTheCellAndPutsTheCaretBack) {
    open("c.htm",
         page("<p id=\"p\">before</p><table><tr><td id=\"c\">hello</td><td id=\"d\">x</td></tr></table>"));
    caret("c", 3);
    FormCellProp d(*doc, 0);
    d.EditWidth->setText("50");
    EXPECT_TRUE(d.CheckSetWidth->isChecked());
    d.ComboHoriz->setCurrentText("Left");
    d.OkCmd->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    settle();
    EXPECT_EQ(attrs("#c"), (VM{{"id", "c"}, {"width", "50"}, {"align", "LEFT"}}));
    EXPECT_EQ(attrs("#d"), (VM{{"id", "d"}}));
    EXPECT_EQ(caretPlace(), "c:3");
    EXPECT_TRUE(doc->isModified());
}

TEST_F(TableDialogsTest, RowAndColumnScopeEditOnlyTheirTablesCells) {
    const QString grid = page("<table><tbody>"
                              "<tr><td id=\"a1\" width=\"10\">a</td><td id=\"a2\">a</td></tr>"
                              "<tr><td id=\"b1\" width=\"11\" rowspan=\"2\">b</td><td id=\"b2\">b<table><tr>"
                              "<td id=\"n1\">n</td><td id=\"n2\">n</td></tr></table>tail</td></tr>"
                              "<tr><td id=\"c1\" colspan=\"2\">c</td></tr>"
                              "</tbody></table>");
    struct Case {
        int mode;
        QStringList coloured;
    };
    for (const Case& c : {Case{1, {"b1", "b2"}}, Case{2, {"a2", "b2"}}}) {
        open("g.htm", grid);
        // The caret in b2's text behind the nested table.
        js("var t = document.getElementById('b2').lastChild; var r = document.createRange(); r.setStart(t, "
           "2);"
           " r.collapse(true); getSelection().removeAllRanges(); getSelection().addRange(r); true");
        prompts.color(QColor(0, 0, 255));
        FormCellProp d(*doc, c.mode);
        d.Command2->click();
        d.OkCmd->click();
        settle();
        for (const char* id : {"a1", "a2", "b1", "b2", "c1", "n1", "n2"}) {
            const bool coloured = c.coloured.contains(id);
            EXPECT_EQ(attrs(QString("#") + id).value("bgcolor").toString(), coloured ? "#0000FF" : "")
                << c.mode << " " << id;
        }
        EXPECT_EQ(attrs("#b1").value("width"), "11");
        EXPECT_EQ(attrs("#b1").value("rowspan"), "2");
        EXPECT_EQ(attrs("#c1").value("colspan"), "2");
    }
}

TEST_F(TableDialogsTest, CellPropertiesOutsideEveryCellAndCancelLeaveThePage) {
    open("c.htm", page("<table><tr><td id=\"c\" width=\"7\">x</td></tr></table><p id=\"p\">after</p>"));
    design->setVisible(false);
    caret("p", 2);
    const QString before = design->DocumentHTML();
    QSignalSpy loads(design.get(), &DHTMLEdit::DocumentComplete);
    {
        FormCellProp d(*doc, 0);
        EXPECT_FALSE(d.hasCell());
        EXPECT_FALSE(d.CheckSetWidth->isChecked());
        d.OkCmd->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(design->isVisible()); // closing shows the design view
    }
    caret("c", 1);
    {
        FormCellProp d(*doc, 0);
        EXPECT_TRUE(d.hasCell());
        d.EditWidth->setText("99");
        d.CancelCmd->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_EQ(loads.count(), 0); // no reload: the undo history stays
    EXPECT_FALSE(doc->isModified());
}

TEST_F(TableDialogsTest, CellPropertiesNegativeWidthKeepsTheDialogOpen) {
    open("c.htm", page("<table><tr><td id=\"c\">x</td></tr></table>"));
    caret("c", 1);
    const QString before = design->DocumentHTML();
    FormCellProp d(*doc, 0);
    d.EditWidth->setText("-5");
    d.OkCmd->click();
    EXPECT_EQ(lastMessage().text, "You must specify a valid width for the table cell.");
    EXPECT_EQ(lastMessage().title, "Ostrameade HTML Edition");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(TableDialogsTest, CellPropertiesWritesNothingIntoAPageLoadedMeanwhile) {
    open("c.htm", page("<table><tr><td id=\"c\">x</td></tr></table>"));
    caret("c", 1);
    FormCellProp d(*doc, 0);
    put(page("<table><tr><td id=\"other\">y</td></tr></table>"));
    const QString before = design->DocumentHTML();
    d.EditWidth->setText("5");
    d.OkCmd->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_FALSE(doc->roundTrip().restoringSelection());
}

TEST(UpDownEdit, ArrowsStepWithinTheRangeButTypedTextStays) {
    UpDownEdit e(0, 30);
    struct Case {
        const char* text;
        int steps;
        const char* after;
    };
    for (const Case& c :
         {Case{"5", 1, "6"}, {"abc", 1, "1"}, {"0", -1, "0"}, {"45", -1, "30"}, {"7px", 2, "9"}}) {
        e.setText(c.text);
        EXPECT_EQ(e.text(), c.text); // shown as given, never clamped
        e.stepBy(c.steps);
        EXPECT_EQ(e.text(), c.after) << c.text;
    }
}

TEST_F(TableDialogsTest, HelpButtonsOpenTheirOwnPages) {
    open("h.htm", page("<table><tr><td id=\"c\">x</td></tr></table>"));
    caret("c", 1);
    QList<int> asked;
    SetHelpContextHandler([&](int id) { asked << id; });
    InsertTableDlg(*doc).CommandHelp->click();
    FormTableProp(*doc).CommandHelp->click();
    FormCellProp(*doc, 0).CommandHelp->click();
    SetHelpContextHandler({});
    EXPECT_EQ(asked, (QList<int>{5032, 5034, 5033}));
    for (int id : asked)
        EXPECT_TRUE(QFileInfo::exists(QString(TW_FIXTURES_DIR) + "/../../resources/help/" +
                                      QString::number(id) + ".htm"))
            << id;
}

} // namespace
