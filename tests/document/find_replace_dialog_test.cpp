// The find and replace dialog on an open page without a main window.
#include "document/find_replace.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using FindReplaceDialogTest = PageFixture;

TEST_F(FindReplaceDialogTest, ReplacesOnThePageAndLeavesTheSearchBehind) {
    open("f.htm", page("<p id=\"p\">cat dog cat</p>"));
    caret("p", 0);
    FindState find;
    find.dlg_is_replace = true;
    find.SaveFind = "cat";
    FormReplace d(*doc, find);
    d.showDialog();
    EXPECT_EQ(d.windowTitle(), "Replace");
    EXPECT_EQ(d.EditFind->text(), "cat");
    d.EditReplace->setText("cow");
    d.Command1->click();
    EXPECT_EQ(prompts.messages(), QStringList{" 2 replacements made."});
    EXPECT_EQ(js("document.getElementById('p').textContent").toString(), "cow dog cow");

    // The search the dialog ran is what Find Next repeats.
    EXPECT_EQ(find.fnd_scope, 9999999);
    EXPECT_EQ(find.fnd_flags, 0);
    d.CheckCase->setChecked(true);
    d.EditFind->setText("dog");
    d.OKButton->click();
    EXPECT_EQ(find.SaveFind, "dog");
    EXPECT_EQ(find.fnd_flags, 4);
    d.CancelButton->click();
    EXPECT_EQ(find.SaveReplace, "cow");
}

} // namespace
