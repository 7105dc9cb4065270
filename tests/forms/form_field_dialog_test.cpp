// The form field dialog against a real design view: what OK puts into the page, editing a
// selected field, the checks and the picture button.
#include "forms/form_field_dialog.h"

#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace forms;

namespace {

class FormFieldTest : public PageFixture {
  protected:
    std::unique_ptr<FormField> dialog(int fieldType) {
        auto d = std::make_unique<FormField>(*doc, fieldType);
        d->setAttribute(Qt::WA_DontShowOnScreen);
        d->show();
        return d;
    }
    QString outer(const QString& selector) {
        return js("document.querySelector('" + selector + "').outerHTML").toString();
    }
};

// Guards: the field not reaching the page, landing elsewhere than the caret, or the page not
// marked changed.
TEST_F(FormFieldTest, NewFieldGoesInAtTheCaret) {
    open("p.htm", page("<p id=\"p\">Hello world</p>"));
    caret("p", 5);
    auto d = dialog(TextBox);
    EXPECT_FALSE(d->fieldExists());
    EXPECT_EQ(d->windowTitle(), "Insert/Edit Form Field");
    EXPECT_EQ(d->EditWidth->text(), "20");
    d->EditName->setText("email");
    d->OKButton->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(js("document.getElementById('p').innerHTML").toString(),
              "Hello<input type=\"TEXT\" name=\"email\" size=\"20\" value=\"\"> world");
    EXPECT_TRUE(doc->isModified());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Guards: typed text reaching the engine as markup, closing the text area early.
TEST_F(FormFieldTest, TextAreaTextStaysText) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 5);
    auto d = dialog(TextArea);
    EXPECT_EQ(d->EditHeight->text(), "4");
    d->EditName->setText("notes");
    d->EditArea->setPlainText("a < b </textarea> & c");
    d->OKButton->click();
    EXPECT_EQ(js("document.querySelector('textarea').value").toString(), "a < b </textarea> & c");
    EXPECT_EQ(js("document.querySelectorAll('#p *').length").toInt(), 1);
}

// Guards: a failing check closing the dialog or writing to the page, the focus left elsewhere.
TEST_F(FormFieldTest, FailedChecksKeepTheDialogOpen) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 2);
    const QString before = body();
    struct Case {
        int kind;
        QString name;
        QString message;
        const char* box;
    };
    const Case cases[] = {
        {TextBox, "", "You must enter a name for this field.", "name"},
        {TextBox, "1abc", "The field name must start with a letter (a-z).", "name"},
        {TextBox, "a b",
         "The field name can contain only letters (a-z), numbers (0-9) and the underscore character (_).",
         "name"},
        {Checkbox, "c", "You must enter a value for this checkbox.", "value"},
        {CheckboxGroup, "g", "You must enter at least one value.", "area"},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        auto d = dialog(c.kind);
        d->EditName->setText(c.name);
        d->ComboType->setFocus();
        d->OKButton->click();
        ASSERT_EQ(prompts.messages(), QStringList{c.message});
        EXPECT_EQ(prompts.shown[0].style, Msg::OKOnly);
        EXPECT_TRUE(d->isVisible());
        QWidget* box = QString(c.box) == "name"    ? static_cast<QWidget*>(d->EditName)
                       : QString(c.box) == "value" ? static_cast<QWidget*>(d->EditValue)
                                                   : static_cast<QWidget*>(d->EditArea);
        EXPECT_EQ(d->focusWidget(), box) << c.box;
    }
    EXPECT_EQ(body(), before);
}

// Guards: an edited field losing attributes the dialog does not manage, a second "checked", the
// tick not read back, or a selected table taken for the field inside it.
TEST_F(FormFieldTest, EditsTheSelectedFieldInPlace) {
    open("p.htm",
         page("<p><input id=\"f\" type=\"text\" name=\"email\" size=\"30\" maxlength=\"80\" "
              "class=\"wide\"></p><table id=\"t\"><tbody><tr><td><input name=\"x\"></td></tr>"
              "</tbody></table><p><select id=\"s\" name=\"s\" size=\"1\"><option value=\"a\">A</option>"
              "<option>B</option></select></p>"));
    selectElement("f");
    auto d = dialog(RadioGroup);
    ASSERT_TRUE(d->fieldExists());
    EXPECT_EQ(d->ComboType->currentText(), "Text Box");
    EXPECT_EQ(d->EditName->text(), "email");
    EXPECT_EQ(d->EditWidth->text(), "30");
    EXPECT_EQ(d->EditMax->text(), "80");
    d->ComboType->setCurrentIndex(Checkbox);
    d->EditValue->setText("yes");
    d->Check1->setChecked(true);
    d->OKButton->click();
    EXPECT_EQ(outer("input"), "<input id=\"f\" type=\"CHECKBOX\" name=\"email\" size=\"30\" maxlength=\"80\" "
                              "class=\"wide\" value=\"yes\" checked=\"\">");

    for (bool tick : {true, false}) {
        selectElement("f");
        d = dialog(TextBox);
        EXPECT_EQ(d->ComboType->currentIndex(), int(Checkbox));
        EXPECT_TRUE(d->Check1->isChecked());
        d->Check1->setChecked(tick);
        d->OKButton->click();
        EXPECT_EQ(outer("input").count("checked"), tick ? 1 : 0) << outer("input").toStdString();
        if (!tick) {
            EXPECT_TRUE(outer("input").endsWith("value=\"yes\">"));
        }
    }

    selectElement("s");
    d = dialog(TextBox);
    EXPECT_EQ(d->ComboType->currentText(), "Drop-down List");
    EXPECT_EQ(d->EditArea->toPlainText(), "A,a\nB,B\n");
    d->CancelButton->click();

    selectElement("t");
    d = dialog(RadioButton);
    EXPECT_FALSE(d->fieldExists());
    EXPECT_EQ(d->ComboType->currentIndex(), int(RadioButton));
    EXPECT_EQ(d->EditName->text(), "");
}

// Guards: boxes of another kind left in view, defaults overwriting typed values, OK staying the
// default button where Enter must start a new line.
TEST_F(FormFieldTest, LayoutFollowsTheKind) {
    put(page("<p>x</p>"));
    auto d = dialog(SubmitButton);
    EXPECT_EQ(d->EditValue->text(), "Submit");
    EXPECT_EQ(d->LabelValue->text(), "Button Label");
    d->ComboType->setCurrentIndex(ResetButton);
    EXPECT_EQ(d->EditValue->text(), "Submit");
    EXPECT_TRUE(d->OKButton->isDefault());

    d->ComboType->setCurrentIndex(ListBox);
    EXPECT_FALSE(d->EditValue->isVisibleTo(d.get()));
    EXPECT_TRUE(d->EditArea->isVisibleTo(d.get()));
    EXPECT_TRUE(d->EditHeight->isVisibleTo(d.get()));
    EXPECT_FALSE(d->EditWidth->isVisibleTo(d.get()));
    EXPECT_EQ(d->EditHeight->text(), "4");
    EXPECT_EQ(d->LabelVal2->text(), "Example: Web Surfing,web");
    EXPECT_FALSE(d->OKButton->isDefault());

    d->ComboType->setCurrentIndex(Checkbox);
    EXPECT_TRUE(d->Check1->isVisibleTo(d.get()));
    EXPECT_EQ(d->Check1->text(), "Checked");
    EXPECT_EQ(d->LabelName->text(), "Group Name");
    EXPECT_FALSE(d->CommandSelImage->isVisibleTo(d.get()));
    d->ComboType->setCurrentIndex(ImageField);
    EXPECT_TRUE(d->CommandSelImage->isVisibleTo(d.get()));
    EXPECT_EQ(d->EditWidth->text(), "");
}

// Guards: a cancelled picture choice emptying the location; a picture from outside the site
// linked where it lies instead of copied into the page's folder by the graphic picker.
TEST_F(FormFieldTest, ImageButtonUsesTheGraphicPicker) {
    open("p.htm", page("<p>x</p>"));
    QTemporaryDir elsewhere;
    QFile::copy(testutil::fixture("pic.png"), elsewhere.path() + "/go.gif");
    auto d = dialog(ImageField);
    d->EditValue->setText("keep.gif");
    prompts.modal([](QDialog&) { return int(QDialog::Rejected); });
    d->CommandSelImage->click();
    EXPECT_EQ(d->EditValue->text(), "keep.gif");
    QString title;
    prompts.modal([&](QDialog& dlg) {
        auto& picker = dynamic_cast<FormImage&>(dlg);
        title = picker.windowTitle();
        picker.setFileFolder(elsewhere.path());
        EXPECT_TRUE(picker.selectFile("go.gif"));
        picker.Command1_Click();
        return picker.result();
    });
    d->CommandSelImage->click();
    EXPECT_EQ(title, "Select Graphic");
    EXPECT_EQ(d->EditValue->text(), "go.gif");
    EXPECT_EQ(testutil::readFile(site.path() + "/go.gif"), testutil::readFile(elsewhere.path() + "/go.gif"));
}

} // namespace
