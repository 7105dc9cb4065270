// The main window's ways into the picture and page background dialogs.
#include "dialogs/form_background.h"
#include "dialogs/form_image.h"
#include "document/design_form.h"
#include "document/page_document.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using PictureWiringTest = DesignFormTest;

// Guards: the placeholder still shown; the page not on disk after the insertion; a double click
// on a table holding a picture opening the picture dialog.
TEST_F(PictureWiringTest, InsertGraphicWritesThePageAtOnce) {
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/logo.png");
    const QString path = open("w.htm", "<p id=\"p\">Hello</p><table id=\"t\"><tr><td><img id=\"i\" "
                                       "src=\"logo.png\"></td></tr></table>");
    caret("p", 5);
    bool shown = false;
    prompts.modal([&](QDialog& d) {
        auto& f = dynamic_cast<FormImage&>(d);
        shown = true;
        EXPECT_EQ(f.windowTitle(), "Insert Graphic");
        f.ComboType->setCurrentIndex(4);
        f.ComboType_Click();
        EXPECT_TRUE(f.selectFile("logo.png"));
        f.EditAltText->setPlainText("Logo");
        f.Command1->click();
        return f.result();
    });
    form->commands().action(CommandId::InsertGraphic)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    EXPECT_TRUE(testutil::readFile(path).contains("<p id=\"p\">Hello<img src=\"logo.png\" alt=\"Logo\" "
                                                  "border=\"0\" hspace=\"0\" vspace=\"0\" width=\"37\" "
                                                  "height=\"23\"></p>"))
        << testutil::readFile(path).toStdString();
    EXPECT_FALSE(form->page().isModified());

    selectElement("t");
    const size_t before = prompts.shown.size();
    form->DHTMLEdit1_ondblclick({});
    EXPECT_EQ(prompts.shown.size(), before);
    selectElement("i");
    prompts.modal([](QDialog& d) {
        EXPECT_TRUE(dynamic_cast<FormImage&>(d).editingExisting());
        return int(QDialog::Rejected);
    });
    form->DHTMLEdit1_ondblclick({});
    EXPECT_EQ(prompts.shown.size(), before + 1);
}

// Guards: with edits kept in side copies, the picture written to the side copy only and the page
// then counted as saved, so closing asked nothing and the picture was gone after a restart.
TEST_F(PictureWiringTest, WithSideCopiesThePictureKeepsThePageChanged) {
    form->settings().set(settings::saveimmed, "0");
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/logo.png");
    const QString path = open("s.htm", "<p id=\"p\">Hello</p>");
    caret("p", 5);
    prompts.modal([&](QDialog& d) {
        auto& f = dynamic_cast<FormImage&>(d);
        f.ComboType->setCurrentIndex(4);
        f.ComboType_Click();
        EXPECT_TRUE(f.selectFile("logo.png"));
        f.Command1->click();
        return f.result();
    });
    form->commands().action(CommandId::InsertGraphic)->trigger();
    EXPECT_TRUE(testutil::readFile(path + ".tmp.htm").contains("logo.png"));
    EXPECT_FALSE(testutil::readFile(path).contains("logo.png"));
    EXPECT_TRUE(form->page().isModified());
    prompts.shown.clear();
    prompts.answer(Msg::Yes);
    form->close();
    EXPECT_EQ(prompts.messages(), QStringList{"Save changes to " + path + "?"});
    EXPECT_TRUE(testutil::readFile(path).contains("logo.png"));
    form.reset();
}

// Guards: the caret lost when the background dialog puts the page back.
TEST_F(PictureWiringTest, PageBackgroundKeepsTheCaret) {
    open("b.htm", "<p id=\"p\">Hello world</p>");
    caret("p", 7);
    const int at = caretOffset();
    prompts.modal([](QDialog& d) {
        auto& f = dynamic_cast<FormBackground&>(d);
        f.row("BGCOLOR")->check->setChecked(true);
        f.OKButton->click();
        return f.result();
    });
    testutil::child<QPushButton>(*form, "Command3")->click(); // "Set Page Background..."
    EXPECT_TRUE(testutil::waitFor([&] { return !form->page().roundTrip().restoringSelection(); }, 10000));
    EXPECT_EQ(js("document.body.getAttribute('bgcolor')").toString(), "#FFFFFF");
    EXPECT_EQ(caretOffset(), at);
    EXPECT_TRUE(form->page().isModified());
}

} // namespace
