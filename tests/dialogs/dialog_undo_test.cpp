// Every dialog that changes the page is one undo step: Undo gives the page text back exactly, Redo
// repeats the change, and the user's edits before the dialog stay undoable.
#include "dialogs/dialog_controls.h"
#include "dialogs/form_background.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_image.h"
#include "dialogs/form_table_prop.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
    bool step(int cmd) {
        const bool ok = design->QueryStatus(cmd) >= DECMDF_ENABLED && design->ExecCommand(cmd).toBool();
        doc->waitWhileBusy(60000);
        return ok;
    }
};

struct DialogCase {
    const char* name;
    std::function<void(PageDocument&, const QString& site)> run;
};

void cellDialog(PageDocument& doc, int mode) {
    FormCellProp d(doc, mode);
    d.CheckSetBkColor->setChecked(true);
    d.OkCmd->click();
}

const DialogCase kDialogs[] = {
    {"Set Page Background",
     [](PageDocument& doc, const QString&) {
         FormBackground d(doc, PickerPlace{});
         d.Form_Load();
         d.row("BGCOLOR")->check->setChecked(true);
         d.OKButton->click();
     }},
    {"Insert Graphic with an image map",
     [](PageDocument& doc, const QString& site) {
         PictureDialogContext ctx;
         ctx.page = &doc;
         ctx.main_path = doc.main_path;
         ctx.pageFolder = site;
         ctx.APP_NAME = "Tarnwillow";
         FormImage d(ctx);
         d.setAttribute(Qt::WA_DontShowOnScreen);
         d.Form_Load();
         d.ComboType->setCurrentIndex(4);
         d.ComboType_Click();
         d.setFileFolder(site);
         EXPECT_TRUE(d.selectFile("logo.png"));
         d.optImageMap->click();
         // As the image-map editor's OK leaves it.
         ctx.m_strImageSrc = "#nav";
         ctx.m_strImageMap = "\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\"0, 0, 5, 5\" "
                             "href=\"a.htm\">\r\n </MAP>\r\n\r\n";
         d.m_bImageMapSet = true;
         d.Command1_Click();
         EXPECT_EQ(d.result(), QDialog::Accepted);
     }},
    {"Cell Properties", [](PageDocument& doc, const QString&) { cellDialog(doc, 0); }},
    {"Row Properties", [](PageDocument& doc, const QString&) { cellDialog(doc, 1); }},
    {"Column Properties", [](PageDocument& doc, const QString&) { cellDialog(doc, 2); }},
    {"Table Properties",
     [](PageDocument& doc, const QString&) {
         FormTableProp d(doc);
         d.EditBorder->setText("4");
         d.OkCmd->click();
     }},
};

// Guards: a dialog that puts the page whole wiping the history (Undo greyed, the earlier edits
// lost), Undo not giving the page text back as it was, Redo not repeating the change.
TEST_P(DialogUndoTest, EachDialogIsOneUndoStepAfterTheEditsBefore) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        open("u.htm", page("<p id=\"p\">Hello world</p><table><tr><td id=\"a\">one</td><td id=\"b\">two</td>"
                           "</tr><tr><td>three</td><td>four</td></tr></table>"));
        const QString original = pageText();
        select(text("p"), 0, text("p"), 5);
        ASSERT_TRUE(design->ExecCommand(DECMD_BOLD).isValid());
        const QString edited = pageText();
        ASSERT_NE(edited, original);
        caret("a", 1);
        c.run(*doc, site.path());
        const QString changed = pageText();
        ASSERT_NE(changed, edited);

        ASSERT_TRUE(step(DECMD_UNDO));
        EXPECT_EQ(pageText(), edited);
        ASSERT_TRUE(step(DECMD_REDO));
        EXPECT_EQ(pageText(), changed);
        ASSERT_TRUE(step(DECMD_UNDO));
        EXPECT_EQ(pageText(), edited);
        // A page put whole keeps the text before it as one step: the edits before come back
        // together with it, not one by one.
        if (!GetParam()) {
            ASSERT_TRUE(step(DECMD_UNDO));
            EXPECT_EQ(pageText(), original);
        }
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
        EXPECT_TRUE(testutil::waitFor([&] { return !doc->DoRestoreSelection; }, 10000));
        EXPECT_EQ(design->DOM().selection().type(), "None");
        EXPECT_TRUE(js("getSelection().isCollapsed").toBool());
        EXPECT_EQ(design->DOM().selection().createRange().offsets().first, at);
        EXPECT_EQ(js("getSelection().anchorNode.parentNode.id").toString(), "b");
    }
}

} // namespace
