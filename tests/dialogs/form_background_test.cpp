// The page background dialog against an open page.
#include "dialogs/form_background.h"
#include "platform/design_bridge.h"

#include <QComboBox>

#include "support/page_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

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
// know lost, unticked colours left in the page; OK without a change rewriting the colours the
// page wrote its own way, or marking the page changed.
TEST_F(FormBackgroundTest, ReadsAndRewritesTheBodyColours) {
    load("<body bgcolor=\"#ffffff\" text=#000000 class=\"x\">");
    EXPECT_TRUE(checked("BGCOLOR"));
    EXPECT_TRUE(checked("TEXT"));
    EXPECT_FALSE(checked("LINK"));
    EXPECT_FALSE(dlg->CheckUseBkImage->isChecked());
    dlg->OKButton_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(bodyTag(), "<body bgcolor=\"#ffffff\" text=\"#000000\" class=\"x\">");
    EXPECT_FALSE(doc->isModified());

    load("<body bgcolor=\"#ffffff\" text=#000000 class=\"x\">");
    dlg->setColour(*dlg->row("TEXT"), 0x0000FF);
    // The text change marks the page on its way in: the dialog marks nothing itself.
    QSignalSpy marked(doc.get(), &PageDocument::modifiedChanged);
    dlg->OKButton_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(bodyTag(), "<body bgcolor=\"#ffffff\" text=\"#FF0000\" class=\"x\">");
    ASSERT_EQ(marked.count(), 1);
    EXPECT_TRUE(marked.at(0).at(0).toBool());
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

// A page kept in its source form takes the new colours in its body's start tag alone: the page is
// not loaded again (on a long page that took seconds), the rest of its text stays as written, and
// Undo gives the start tag back. Guards: the whole page put again; the body written anew whole.
TEST_F(FormBackgroundTest, KeptSourceChangesOnlyTheBodyTagInPlace) {
    design->setSourceCodePreservation(true);
    const QString original = "<HTML><HEAD><TITLE>T</TITLE></HEAD>\n<BODY   class=x text=#000000>\n"
                             "<P id=p>Hello <B>world</B>\n<P>two&nbsp; blanks</BODY></HTML>\n";
    const QString path = open("kept.htm", original);
    const quint64 generation = design->bridge()->generation();
    picker.main_path = path;
    dlg = std::make_unique<FormBackground>(*doc, picker);
    dlg->Form_Load();
    dlg->row("BGCOLOR")->check->setChecked(true);
    dlg->row("TEXT")->check->setChecked(false);
    dlg->OKButton_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(design->Busy());
    EXPECT_EQ(design->bridge()->generation(), generation);
    EXPECT_TRUE(doc->isModified());
    // Written as the dialog writes the tag; nothing around it changes.
    const QString kept = design->DocumentHTML();
    const QString head = "<HTML><HEAD><TITLE>T</TITLE></HEAD>\n<BODY",
                  rest = original.mid(original.indexOf(">\n<P"));
    ASSERT_TRUE(kept.startsWith(head) && kept.endsWith(rest)) << kept.toStdString();
    const QString tag = kept.mid(head.size(), kept.size() - head.size() - rest.size());
    EXPECT_TRUE(tag.contains("class=x")) << tag.toStdString();
    EXPECT_TRUE(tag.contains("#FFFFFF", Qt::CaseInsensitive)) << tag.toStdString();
    EXPECT_FALSE(tag.contains("text=", Qt::CaseInsensitive)) << tag.toStdString();

    ASSERT_TRUE(design->ExecCommand(DECMD_UNDO).toBool());
    EXPECT_EQ(design->DocumentHTML(), original);
    EXPECT_EQ(design->bridge()->generation(), generation);
}

// Then an edit in the HTML source goes in place too, by the places of the text with the new tag:
// the page is not loaded again (on a long page that took many seconds), and Undo steps back
// through the edit and then the colours to the text as it was. Guard: after the colours, the
// page no longer counted as its loaded text and every later source edit loaded it whole.
TEST_F(FormBackgroundTest, SourceEditAfterNewColoursGoesInPlace) {
    design->setSourceCodePreservation(true);
    const QString original = "<HTML><HEAD><TITLE>T</TITLE></HEAD>\n<BODY   class=x>\n"
                             "<P id=p>Hello <B>world</B></P>\n<P id=q>two</P>\n</BODY></HTML>\n";
    const QString path = open("kept.htm", original);
    picker.main_path = path;
    dlg = std::make_unique<FormBackground>(*doc, picker);
    dlg->Form_Load();
    dlg->row("BGCOLOR")->check->setChecked(true);
    dlg->row("BGCOLOR")->colour = 0x4080C0;
    dlg->OKButton_Click();
    const QString coloured = design->DocumentHTML();
    ASSERT_NE(coloured, original);
    const quint64 generation = design->bridge()->generation();

    QString edited = coloured;
    edited.insert(edited.indexOf("two"), "said ");
    ASSERT_TRUE(doc->commitSourceText(coloured, edited, 30000));
    EXPECT_EQ(design->bridge()->generation(), generation);
    EXPECT_EQ(design->DocumentHTML(), edited);
    EXPECT_TRUE(doc->isModified());

    for (const QString& earlier : {coloured, original}) {
        ASSERT_TRUE(design->ExecCommand(DECMD_UNDO).toBool());
        doc->waitWhileBusy(30000);
        EXPECT_EQ(design->DocumentHTML(), earlier);
    }
}

// A page of frames has no body to take the colours: it stays as it was, and the user is told.
// Guard: OK closing without the colour and without a word.
TEST_F(FormBackgroundTest, PageWithoutBodyIsLeftAsItWas) {
    put("<html><head><title>T</title></head><frameset><frame src=\"a.htm\"></frameset></html>");
    const QString before = design->DocumentHTML();
    dlg = std::make_unique<FormBackground>(*doc, picker);
    dlg->Form_Load();
    dlg->row("BGCOLOR")->check->setChecked(true);
    const qsizetype shown = prompts.messages().size();
    dlg->OKButton_Click();
    EXPECT_EQ(design->DocumentHTML(), before);
    EXPECT_FALSE(doc->isModified());
    ASSERT_EQ(prompts.messages().size(), shown + 1);
    EXPECT_TRUE(prompts.messages().last().contains("no body")) << prompts.messages().last().toStdString();
}

} // namespace
