// The window's ways into the JavaHelp pop-up link dialog: the Insert command, its toolbar twin
// and the double click on a link in a JavaHelp project.
#include "document/design_form.h"
#include "document/page_document.h"
#include "help/inserts/form_java_popup.h"
#include "help/model/help_project.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using JavaPopupCommandsTest = DesignFormTest;

// Rejecting each dialog leaves the page as it was, so the commands can run one after another on
// the same caret.
TEST_F(JavaPopupCommandsTest, InsertCommandsShowTheLinkDialog) {
    open("p.htm", "<p id=\"a\">Hello</p>");
    caret("a", 2);
    int shown = 0;
    const auto expectLinkDialog = [&] {
        // One queued answer serves one dialog, so this is called again before each command.
        prompts.modal([&](QDialog& d) {
            EXPECT_NE(dynamic_cast<FormJavaPopup*>(&d), nullptr);
            ++shown;
            return int(QDialog::Rejected);
        });
    };
    expectLinkDialog();
    form->commands().run(CommandId::InsertPopup);
    expectLinkDialog();
    form->commands().run(CommandId::InsertPopup);
    expectLinkDialog();
    form->commands().run(CommandId::DialogJavaPopup);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    // One dialog for the run, keeping its record.
    EXPECT_EQ(form->findChildren<FormJavaPopup*>().size(), 1);

    // The other edition's pop-up, and the expanding section.
    form->setJavaHelpEdition(false);
    QStringList others;
    // All three answers are queued ahead. They are used in order, so the names collected in others
    // follow the order of the commands below.
    for (int i = 0; i < 3; ++i)
        prompts.modal([&](QDialog& d) {
            others << d.objectName();
            return int(QDialog::Rejected);
        });
    form->commands().run(CommandId::InsertPopup);
    form->commands().run(CommandId::InsertExpandingSection);
    form->commands().run(CommandId::DialogExpandingSection);
    // With the JavaHelp edition off, the same InsertPopup command leads to a different dialog,
    // while both section commands share one.
    EXPECT_EQ(others, (QStringList{"FormHTMLPopup", "FormExSection", "FormExSection"}));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
}

TEST_F(JavaPopupCommandsTest, DoubleClickOnALinkInAJavaHelpProject) {
    open("p.htm", "<p id=\"a\">Go <object id=\"o\" classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">"
                  "<param name=\"content\" value=\"x.htm\"><param name=\"text\" value=\"Read&nbsp;more\">"
                  "</object></p>");
    selectElement("o");
    // In this mode the double click must open no dialog, which is checked by comparing the number
    // of prompts before and after.
    form->project().help_mode = 0;
    const size_t before = prompts.shown.size();
    form->DHTMLEdit1_ondblclick({});
    EXPECT_EQ(prompts.shown.size(), before);

    form->project().help_mode = 1;
    QString text;
    // The answer acts as the user would: it notes the text loaded from the link, changes it and
    // presses OK.
    prompts.modal([&](QDialog& d) {
        auto& f = dynamic_cast<FormJavaPopup&>(d);
        text = f.EditText->text();
        f.EditText->setText("Read on");
        f.OkCmd->click();
        return f.result();
    });
    form->DHTMLEdit1_ondblclick({});
    // The no-break space of the markup arrives in the box as a plain blank.
    EXPECT_EQ(text, "Read more");
    form->page().waitWhileBusy();
    // The page changes some time after OK, so the new value is polled. The blank typed in the box
    // is a no-break space again.
    EXPECT_TRUE(testutil::waitFor([&] {
        return js("var p = document.querySelector('object param[name=text]'); p ? p.getAttribute('value') : "
                  "''")
                   .toString() == "Read\u00a0on";
    }));
    // The edited link replaces the old one instead of being added beside it.
    EXPECT_EQ(count("object"), 1);
    EXPECT_TRUE(form->page().isModified());
}

} // namespace
