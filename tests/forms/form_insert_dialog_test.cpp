// The Insert Form and knowledgebase dialogs against a real design view: what OK puts into the
// page and the settings, the refusals, and the links.
#include "settings/settings.h"
#include "forms/form_snippets.h"
#include "forms/insert_form_dialog.h"
#include "forms/knowledgebase_dialog.h"
#include "platform/profile_file.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FormDialogsTest : public PageFixture {
  protected:
    settings::Settings ini;
    QStringList opened; // addresses the links opened

    template <class D> std::unique_ptr<D> dialog() {
        auto d = std::make_unique<D>(*doc, ini, [this](const QString& a) { opened << a; });
        d->setAttribute(Qt::WA_DontShowOnScreen);
        d->show();
        return d;
    }
    static QString service(const char* key) {
        return ProfileFile::GetString("Settings", key, "<none>", kServiceIni);
    }
};

// Guards: the form not reaching the caret, the wrong markup, the account not remembered.
TEST_F(FormDialogsTest, InsertFormWithTheService) {
    open("p.htm", page("<p id=\"p\">Hello world</p>"));
    caret("p", 5);
    auto d = dialog<FormInsForm>();
    EXPECT_EQ(d->windowTitle(), "Insert Form");
    EXPECT_EQ(d->EditFormName->text(), "form1");
    EXPECT_TRUE(d->CheckUseQD->isChecked());
    d->EditAccountID->setText("12345");
    d->ComboFormNum->setCurrentIndex(2);
    d->Command1->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->builtMarkup(),
              "<FORM method=POST ACTION=\"https://forms.tarnwillow.example/process\" NAME=\"form1\">\r\n"
              "<INPUT name=quandrelle type=hidden value=\"12345-3\">\r\n"
              "<p>insert form fields here...</p><INPUT type=submit value=Submit name=submit>"
              "<input type=reset value=Reset name=reset>\r\n</FORM>");
    EXPECT_EQ(js("var f = document.forms[0]; [f.name, f.getAttribute('action'), f.elements.quandrelle.value,"
                 " f.previousSibling && f.previousSibling.textContent].join('|')")
                  .toString(),
              "form1|https://forms.tarnwillow.example/process|12345-3|Hello");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(service("qd_id"), "12345");
    EXPECT_EQ(service("tw_fnum"), "3");
    EXPECT_TRUE(prompts.shown.empty());

    // The next showing starts from the remembered account; a typed number and a target.
    auto again = dialog<FormInsForm>();
    EXPECT_EQ(again->EditAccountID->text(), "12345");
    again->ComboFormNum->setEditText("12");
    again->ComboTarget->setEditText("main");
    again->Command1->click();
    EXPECT_TRUE(again->builtMarkup().startsWith(
        "<FORM method=POST ACTION=\"https://forms.tarnwillow.example/process\" TARGET=\"main\" "
        "NAME=\"form1\">\r\n"
        "<INPUT name=quandrelle type=hidden value=\"12345-12\">"));
    EXPECT_EQ(service("tw_fnum"), "12");
}

// Guards: the placeholder form losing its action or paragraph, an empty id stored.
TEST_F(FormDialogsTest, InsertFormWithoutTheService) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 5);
    auto d = dialog<FormInsForm>();
    d->CheckUseQD->setChecked(false);
    d->EditAccountID->clear();
    // The form number belongs to the service: without it, it is not checked.
    d->ComboFormNum->setEditText("x");
    d->Command1->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->builtMarkup().startsWith(
        "<FORM method=POST ACTION=\"--ENTER YOUR SCRIPT PROCESSOR HERE--\" NAME=\"form1\">\r\n<p>insert form "
        "fields here... As you have not used Quandrelle"));
    EXPECT_EQ(js("document.forms.length").toInt(), 1);
    EXPECT_EQ(service("qd_id"), "<none>");
    EXPECT_EQ(service("tw_fnum"), "<none>");
}

// Guards: a bad name, number or id getting through, the page changed by a refused OK, the focus
// elsewhere, the id not stored before the id check or the sign-up page not opened.
TEST_F(FormDialogsTest, InsertFormRefusals) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 2);
    const QString before = body();
    const QString chars =
        "The form name can contain only letters (a-z), numbers (0-9) and the underscore character (_).";
    struct Case {
        QString name, id, number, message;
        const char* focus;
        QString storedId; // qd_id afterwards
        bool signUp;
    };
    const Case cases[] = {
        {"", "", "1", "You must enter a name for this form.", "EditFormName", "<none>", false},
        {"1form", "", "1", "The form name must start with a letter (a-z).", "EditFormName", "<none>", false},
        {"_form", "", "1", "The form name must start with a letter (a-z).", "EditFormName", "<none>", false},
        {"my form", "", "1", chars, "EditFormName", "<none>", false},
        {"my-form", "", "1", chars, "EditFormName", "<none>", false},
        {"form1", "", "0", "The form number must be a whole number greater than 0.", "ComboFormNum", "<none>",
         false},
        {"form1", "99999", "x", "The form number must be a whole number greater than 0.", "ComboFormNum",
         "<none>", false},
        {"form1", "1234", "2",
         "To use Quandrelle to process your form, you must enter a 5-digit account ID. You can get an "
         "account ID "
         "free.",
         "EditAccountID", "1234", true},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        opened.clear();
        auto d = dialog<FormInsForm>();
        d->EditFormName->setText(c.name);
        d->EditAccountID->setText(c.id);
        d->ComboFormNum->setEditText(c.number);
        d->Command1->setFocus();
        d->Command1->click();
        ASSERT_EQ(prompts.messages(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(prompts.shown[0].style, Msg::OKOnly);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), c.focus)
            << c.name.toStdString();
        EXPECT_EQ(service("qd_id"), c.storedId) << c.name.toStdString();
        EXPECT_EQ(opened, c.signUp ? QStringList{"https://forms.tarnwillow.example/signup/"} : QStringList{});
    }
    EXPECT_EQ(service("tw_fnum"), "2");
    EXPECT_EQ(body(), before);
}

// Guards: the links opening the wrong pages, the settings not deciding the addresses.
TEST_F(FormDialogsTest, LinksFollowTheSettings) {
    put(page("<p>x</p>"));
    ini.set(settings::form_about, "https://example.org/about-forms");
    auto f = dialog<FormInsForm>();
    f->Label8_Click();
    f->Label9_Click();
    auto k = dialog<FormSiftwren>();
    k->Label11_Click();
    k->Label12_Click();
    k->Label13_Click();
    EXPECT_EQ(opened,
              QStringList({"https://forms.tarnwillow.example/signup/", "https://example.org/about-forms",
                           "https://knowledgebase.tarnwillow.example/demo/",
                           "https://knowledgebase.tarnwillow.example/about/",
                           "https://knowledgebase.tarnwillow.example/signup/"}));
}

// Guards: the box missing from the page, the id not remembered, the pop-up tick ignored.
TEST_F(FormDialogsTest, KnowledgebaseBox) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 5);
    auto d = dialog<FormSiftwren>();
    EXPECT_EQ(d->windowTitle(), "Insert Web Knowledgebase");
    EXPECT_TRUE(d->CheckPop->isChecked());
    d->EditAccountID->setText("12345");
    d->Command1->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->builtMarkup(),
              forms::KnowledgebaseMarkup("12345", true, "https://knowledgebase.tarnwillow.example/ask"));
    EXPECT_EQ(
        js("var f = document.forms[0]; [f.target, f.elements.id.value, f.elements.question.name].join('|')")
            .toString(),
        "askwin|12345|question");
    EXPECT_EQ(ini.text(settings::sw_id), "12345");

    auto again = dialog<FormSiftwren>();
    EXPECT_EQ(again->EditAccountID->text(), "12345");
    again->CheckPop->setChecked(false);
    again->Command1->click();
    EXPECT_EQ(again->builtMarkup().split("\r\n")[2], ">");
}

// Guards: a short id stored or inserted, the sign-up page not opened, Cancel writing anything.
TEST_F(FormDialogsTest, KnowledgebaseRefusalAndCancel) {
    open("p.htm", page("<p id=\"p\">Hello</p>"));
    caret("p", 2);
    const QString before = body();
    auto d = dialog<FormSiftwren>();
    d->EditAccountID->setText("1234");
    d->Command1->click();
    EXPECT_EQ(prompts.messages(),
              QStringList{"You must enter a 5-digit Siftwren account ID. You can get an account ID free."});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget(), d->EditAccountID);
    EXPECT_EQ(opened, QStringList{"https://knowledgebase.tarnwillow.example/signup/"});
    d->EditAccountID->setText("54321");
    d->Command2->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(ini.text(settings::sw_id), "");
    EXPECT_EQ(body(), before);
    EXPECT_FALSE(doc->isModified());
}

} // namespace
