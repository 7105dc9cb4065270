// The page background dialog against an open page.
#include "dialogs/form_background.h"

#include <QComboBox>

#include "support/page_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FormBackgroundTest : public PageFixture {
  protected:
    std::unique_ptr<FormBackground> dlg;
    PickerPlace picker;

    FormBackground& load(const QString& bodyTag) {
        const QString path = open("page.htm", "<html><head><title>T</title></head>" + bodyTag +
                                                  "<p id=\"p\">Hello world</p></body></html>");
        picker.main_path = path;
        picker.pageFolder = site.path();
        dlg = std::make_unique<FormBackground>(*doc, picker);
        dlg->setAttribute(Qt::WA_DontShowOnScreen);
        dlg->Form_Load();
        return *dlg;
    }
    QString bodyTag() {
        const QString html = design->DocumentHTML();
        const int at = int(html.indexOf("<body", 0, Qt::CaseInsensitive));
        return html.mid(at, html.indexOf('>', at) - at + 1);
    }
    bool checked(const char* attribute) { return dlg->row(attribute)->check->isChecked(); }
};

// Guards: quoted or lower-case colours not read back, attributes of the tag the dialog does not
// know lost, unticked colours left in the page.
TEST_F(FormBackgroundTest, ReadsAndRewritesTheBodyColours) {
    load("<body bgcolor=\"#ffffff\" text=#000000 class=\"x\">");
    EXPECT_TRUE(checked("BGCOLOR"));
    EXPECT_TRUE(checked("TEXT"));
    EXPECT_FALSE(checked("LINK"));
    EXPECT_FALSE(dlg->CheckUseBkImage->isChecked());
    dlg->OKButton_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(bodyTag(), "<body bgcolor=\"#FFFFFF\" text=\"#000000\" class=\"x\">");
    EXPECT_TRUE(doc->isModified());
    EXPECT_FALSE(design->Busy()); // only the start tag changed, in place: the caret stays

    load("<body bgcolor=\"#ffffff\" text=#000000 link=red vlink=\"#800080\" alink=\"#FF0000\" "
         "background=\"img/bg.gif\" class=\"x\">");
    EXPECT_EQ(dlg->EditBkImage->text(), "img/bg.gif");
    for (auto& r : dlg->rows)
        r.check->setChecked(false);
    dlg->CheckUseBkImage->setChecked(false);
    dlg->OKButton_Click();
    EXPECT_EQ(bodyTag(), "<body class=\"x\">");
}

TEST_F(FormBackgroundTest, NewColoursAreAppendedInOrder) {
    load("<body>");
    dlg->row("VLINK")->check->setChecked(true);
    dlg->row("LINK")->check->setChecked(true);
    // "Choose..." ticks its box even when the colour dialog is cancelled.
    dlg->row("ALINK")->choose->click();
    EXPECT_TRUE(checked("ALINK"));
    dlg->row("ALINK")->check->setChecked(false);
    dlg->OKButton_Click();
    EXPECT_EQ(bodyTag(), "<body link=\"#0000FF\" vlink=\"#800080\">");
}

// Guards: a cancelled pick changing the box (the picker's stale text), a pick not ticking it.
TEST_F(FormBackgroundTest, PickerCancelLeavesTheBackgroundBox) {
    QDir(site.path()).mkpath("img");
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/img/bg.png");
    load("<body>");
    prompts.modal([](QDialog& d) {
        d.findChild<QPushButton*>("Command2")->click();
        return int(QDialog::Rejected);
    });
    dlg->Command1->click();
    EXPECT_FALSE(dlg->CheckUseBkImage->isChecked());
    EXPECT_EQ(dlg->EditBkImage->text(), "");

    prompts.modal([this](QDialog& d) {
        auto& f = dynamic_cast<FormImage&>(d);
        f.ComboType->setCurrentIndex(4);
        f.ComboType_Click();
        f.setFileFolder(site.path() + "/img");
        f.selectFile("bg.png");
        f.Command1->click();
        return f.result();
    });
    dlg->Command1->click();
    EXPECT_TRUE(dlg->CheckUseBkImage->isChecked());
    EXPECT_EQ(dlg->EditBkImage->text(), "img/bg.png");
    dlg->OKButton_Click();
    EXPECT_EQ(bodyTag(), "<body background=\"img/bg.png\">");
}

TEST_F(FormBackgroundTest, PageWithoutBodyIsLeftAsItWas) {
    put("<html><head><title>T</title></head><frameset><frame src=\"a.htm\"></frameset></html>");
    const QString before = design->DocumentHTML();
    dlg = std::make_unique<FormBackground>(*doc, picker);
    dlg->Form_Load();
    dlg->row("BGCOLOR")->check->setChecked(true);
    dlg->OKButton_Click();
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_FALSE(doc->isModified());
}

} // namespace
