// Every dialog that changes the page is one undo step: Undo gives the page text back exactly, Redo
// repeats the change, and the user's edits before the dialog stay undoable.
#include "dialogs/bookmark_dialog.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/form_background.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_image.h"
#include "dialogs/form_table_prop.h"
#include "dialogs/hyperlink_dialog.h"
#include "dialogs/insert_table_dlg.h"
#include "picture_run.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// The parameter: the page kept in its own source form ("preserveHTML"=1).
class DialogUndoTest : public PageFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        PageFixture::SetUp();
        QFile::copy(testutil::fixture("pic.png"), site.path() + "/logo.png");
        design->setSourceCodePreservation(GetParam());
    }
    QString pageText() {
        doc->waitWhileBusy(60000);
        return design->DocumentHTML();
    }
    // A key as the user presses it in the design view; true once the page text is `expected`.
    bool key(Qt::Key k, Qt::KeyboardModifiers mods, const QString& expected) {
        QTest::keyClick(design->focusProxy(), k, mods);
        return testutil::waitFor([&] { return !design->Busy() && pageText() == expected; }, 60000);
    }
    bool undoable() { return design->QueryStatus(DECMD_UNDO) >= DECMDF_ENABLED; }
};

struct DialogCase {
    const char* name;
    // The selection the dialog works on: characters from to to of the element's text.
    const char* id;
    int from, to;
    std::function<void(PageDocument&, const QString& site)> run;
};

void cellDialog(PageDocument& doc, int mode) {
    FormCellProp d(doc, mode);
    d.CheckSetBkColor->setChecked(true);
    d.OkCmd->click();
}

void pictureDialog(PageDocument& doc, const QString& site, bool withMap) {
    if (!withMap) return insertPicture(doc, site);
    insertPicture(doc, site, {}, "#nav",
                  "\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\"0, 0, 5, 5\" href=\"a.htm\">\r\n "
                  "</MAP>\r\n\r\n");
}

const DialogCase kDialogs[] = {
    {"Insert Table", "a", 1, 1,
     [](PageDocument& doc, const QString&) {
         InsertTableDlg d(doc);
         d.Rows->setText("2");
         d.Cols->setText("2");
         d.OkCmd->click();
     }},
    {"Table Properties", "a", 1, 1,
     [](PageDocument& doc, const QString&) {
         FormTableProp d(doc);
         d.EditBorder->setText("4");
         d.OkCmd->click();
     }},
    {"Cell Properties", "a", 1, 1, [](PageDocument& doc, const QString&) { cellDialog(doc, 0); }},
    {"Row Properties", "a", 1, 1, [](PageDocument& doc, const QString&) { cellDialog(doc, 1); }},
    {"Column Properties", "a", 1, 1, [](PageDocument& doc, const QString&) { cellDialog(doc, 2); }},
    {"Set Page Background", "a", 1, 1,
     [](PageDocument& doc, const QString&) {
         FormBackground d(doc, PickerPlace{});
         d.Form_Load();
         d.row("BGCOLOR")->check->setChecked(true);
         d.OKButton->click();
     }},
    {"Insert Graphic", "a", 1, 1,
     [](PageDocument& doc, const QString& site) { pictureDialog(doc, site, false); }},
    {"Insert Graphic with an image map", "a", 1, 1,
     [](PageDocument& doc, const QString& site) { pictureDialog(doc, site, true); }},
    {"Hyperlink", "w", 0, 5,
     [](PageDocument& doc, const QString& site) {
         HyperLinkContext ctx;
         ctx.folder = site;
         FormHyperLink d(doc, ctx);
         d.setAttribute(Qt::WA_DontShowOnScreen);
         ASSERT_TRUE(d.Form_Load());
         d.EditExtURL->setText("http://example.org/");
         d.ComboTarget->setEditText("_top"); // set on the new link afterwards
         d.OkCmd_Click();
     }},
    {"Bookmark", "a", 1, 1,
     [](PageDocument& doc, const QString&) {
         FormBookmark d(doc);
         d.EditBookmark->setText("mark");
         d.OkCmd->click();
     }},
};

// Guards: a dialog that puts the page whole wiping the history (Undo greyed after taking the
// dialog back, the text typed before it staying), Undo not giving the page text back as it was,
// Redo not repeating the change.
TEST_P(DialogUndoTest, EachDialogIsOneUndoStepAfterTheEditsBefore) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        open("u.htm", page("<p id=\"p\">Hello <b id=\"w\">world</b></p><table><tr><td id=\"a\">one</td>"
                           "<td id=\"b\">two</td></tr><tr><td>three</td><td>four</td></tr></table>"));
        const QString original = pageText();
        design->SetFocus();
        caret("p", 5);
        QTest::keyClicks(design->focusProxy(), "Q");
        ASSERT_TRUE(testutil::waitFor([&] { return pageText().contains("HelloQ"); }, 60000));
        const QString edited = pageText();
        select(text(c.id), c.from, text(c.id), c.to);
        c.run(*doc, site.path());
        const QString changed = pageText();
        ASSERT_NE(changed, edited);

        EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier, edited)) << pageText().toStdString();
        EXPECT_TRUE(key(Qt::Key_Y, Qt::ControlModifier, changed)) << pageText().toStdString();
        EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier, edited)) << pageText().toStdString();
        // What was typed before the dialog is a step of its own, and the last one.
        EXPECT_TRUE(undoable());
        EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier, original)) << pageText().toStdString();
        EXPECT_FALSE(undoable());
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, DialogUndoTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeptSource" : "Default"; });

} // namespace

namespace {

using TableCaretTest = PageFixture;

// Guards: the rewritten table left selected after Table Properties, so that the next key replaced
// the whole table; the caret not back in its cell after the cell dialog.
TEST_F(TableCaretTest, TableDialogsPutTheCaretBackInTheCell) {
    const std::function<void()> dialogs[] = {
        [this] {
            FormTableProp d(*doc);
            d.EditBorder->setText("2");
            d.OkCmd->click();
        },
        [this] { cellDialog(*doc, 0); },
    };
    for (const auto& run : dialogs) {
        open("c.htm", page("<p>x</p><table><tr><td id=\"a\">one</td><td id=\"b\">two</td></tr></table>"));
        caret("b", 2);
        const int at = design->DOM().selection().createRange().offsets().first;
        run();
        doc->waitWhileBusy(60000);
        EXPECT_TRUE(testutil::waitFor([&] { return !doc->roundTrip().restoringSelection(); }, 10000));
        EXPECT_EQ(design->DOM().selection().type(), "None");
        EXPECT_TRUE(js("getSelection().isCollapsed").toBool());
        EXPECT_EQ(design->DOM().selection().createRange().offsets().first, at);
        EXPECT_EQ(js("getSelection().anchorNode.parentNode.id").toString(), "b");
    }
}

} // namespace
