// The presentation windows dialog, the window properties dialog with its sizer, and the other
// helpset sections: their handlers, what they store in the project and what they refuse.
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_pane.h"
#include "help/output/dialog_jh_other_sec.h"
#include "help/output/dialog_present.h"
#include "help/output/dialog_present_prop.h"
#include "help/output/form_java_win_sizer.h"
#include "app/commands/presentation_commands.h"
#include "help/output/presentation_xml.h"
#include "help/project/project_create.h"
#include "platform/app_paths.h"
#include "support/help_tools.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Runs the presentation dialogs without a user: a test builds a dialog on a HelpProject, fills its
// boxes, presses its buttons and compares the strings left in the project. DialogPresent edits a
// working copy, ListProp, and stores it in ListPresents on OK; DialogPresentProp edits the one
// entry of that copy chosen by editp_num. A dialog opened by a click is modal, so its handler must
// be queued with prompts.modal before that click. This text serves both as the expected result of
// filling the boxes and as stored input. The last tests go through the main window and the Java
// viewer.
const QString kMainXml = "<presentation default=true displayviews=true displayviewimages=false>\r\n"
                         "    <name>main</name>\r\n"
                         "    <location x=10 y=20 />\r\n"
                         "    <size width=600 height=400 />\r\n"
                         "    <title>Product Help</title>\r\n"
                         "    <toolbar>\r\n"
                         "        <helpaction>javax.help.BackAction</helpaction>\r\n"
                         "        <helpaction>javax.help.ForwardAction</helpaction>\r\n"
                         "        <helpaction>javax.help.SeparatorAction</helpaction>\r\n"
                         "        <helpaction image=\"print.gif\">javax.help.PrintAction</helpaction>\r\n"
                         "    </toolbar>\r\n"
                         "</presentation>\r\n";

// Row texts in display order, so one comparison checks content, order and count together.
QStringList Items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
QStringList Items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Needs no main window. The dialogs write into this project, so a test can look at it after a
// dialog has closed or gone.
class PresentationDialogs : public ::testing::Test {
  protected:
    ScriptedPrompts prompts;
    HelpProject project;

    // Queues the properties dialog's handling: `h` fills it and says whether to press OK.
    void onProperties(std::function<bool(DialogPresentProp&)> h) {
        // The handler runs later, after onProperties has returned, so `h` is captured by copy; a
        // reference would dangle. The reference dynamic_cast throws if another kind of dialog
        // opens, which fails the test.
        prompts.modal([h](QDialog& d) {
            auto& prop = dynamic_cast<DialogPresentProp&>(d);
            if (h(prop))
                prop.OKButton->click();
            else
                prop.CancelButton->click();
            return d.result();
        });
    }
    // Presses the real button, and a disabled QPushButton ignores click(), so this also relies on
    // the text having enabled CommandAdd. An accepted name opens the properties inside the click;
    // with no handler queued they count as cancelled.
    void add(DialogPresent& dialog, const QString& name) {
        dialog.Text2->setText(name);
        dialog.CommandAdd->click();
    }
};

TEST_F(PresentationDialogs, AddingTheExampleWindowAndReopeningIt) {
    DialogPresent dialog(project);
    EXPECT_EQ(dialog.windowTitle(), "JavaHelp Presentations (Windows)");
    EXPECT_FALSE(dialog.CommandAdd->isEnabled());
    EXPECT_FALSE(dialog.CommandProp->isEnabled());
    EXPECT_FALSE(dialog.CommandDelete->isEnabled());
    // Queued before add() below, because the properties dialog opens and closes within that call.
    onProperties([](DialogPresentProp& p) {
        EXPECT_EQ(p.windowTitle(), "Window Properties: main");
        EXPECT_EQ(Items(p.ListAvailButs).size(), 8);
        p.CheckDef->setChecked(true);
        p.CheckNav->setChecked(true);
        p.TextName->setText("Product Help");
        p.EditLeft->setText("10");
        p.EditTop->setText("20");
        p.EditWidth->setText("600");
        p.EditHeight->setText("400");
        // Rows 0, 1 and 7 give Back, Forward and the separator; row 4, added afterwards with an
        // image, gives Print. The order of adding is the order of the toolbar.
        for (int row : {0, 1, 7}) {
            p.ListAvailButs->setCurrentRow(row);
            p.CommandAdd_Click();
        }
        p.ListAvailButs->setCurrentRow(4);
        p.TextCustImg->setText("print.gif");
        p.CommandAdd_Click();
        // The image box empties after an add, so the next button does not take over the same
        // picture.
        EXPECT_EQ(p.TextCustImg->text(), "");
        return true;
    });
    add(dialog, "main");
    EXPECT_EQ(dialog.Text2->text(), "");
    EXPECT_TRUE(dialog.projectChanged);
    dialog.OKButton->click();
    // A row is the window name, "=", then the XML. The XML holds "=" as well, so only the first
    // one can separate the two.
    EXPECT_EQ(project.ListPresents, QStringList({"main=" + kMainXml}));

    // A second dialog starts from the stored row alone, so what it shows has been through the XML
    // and back.
    DialogPresent again(project);
    EXPECT_EQ(Items(again.ComboWin), QStringList({"main"}));
    again.ComboWin->setCurrentIndex(0);
    EXPECT_TRUE(again.CommandProp->isEnabled());
    onProperties([](DialogPresentProp& p) {
        EXPECT_TRUE(p.CheckDef->isChecked());
        EXPECT_TRUE(p.CheckNav->isChecked());
        EXPECT_FALSE(p.CheckNavImg->isChecked());
        EXPECT_EQ(p.TextName->text(), "Product Help");
        EXPECT_EQ(
            QStringList({p.EditLeft->text(), p.EditTop->text(), p.EditWidth->text(), p.EditHeight->text()}),
            QStringList({"10", "20", "600", "400"}));
        EXPECT_EQ(Items(p.ListButs),
                  QStringList({"Back", "Forward", "--- Separator ---", "Print,img=print.gif"}));
        return true;
    });
    again.CommandProp->click();
    again.OKButton->click();
    // Pressing OK on both dialogs without an edit must give the same text, otherwise each visit
    // would alter the project.
    EXPECT_EQ(project.ListPresents, QStringList({"main=" + kMainXml}));
}

TEST_F(PresentationDialogs, AddRefusesAndAccepts) {
    // The second row has no "=", so it has no name to list and does not reach ComboWin.
    project.ListPresents = {"main=" + kMainXml, "broken row"};
    DialogPresent dialog(project);
    EXPECT_EQ(Items(dialog.ComboWin), QStringList({"main"}));
    for (const QString bad : {"main", "a=b", "a<b", "a&b"}) {
        add(dialog, bad);
        EXPECT_EQ(dialog.Text2->text(), bad); // kept for mending
    }
    EXPECT_EQ(prompts.messages(), QStringList({"You already have a presentation window with this name.",
                                               "A window name cannot contain =, < or &.",
                                               "A window name cannot contain =, < or &.",
                                               "A window name cannot contain =, < or &."}));
    // Cancelled properties leave an element the viewer takes, never the placeholder.
    add(dialog, "Main");
    // Names are compared exactly, with neither case folding nor trimming: "Main" and " main" are
    // both new beside "main", while a second "main" was refused above.
    add(dialog, " main");
    EXPECT_EQ(Items(dialog.ComboWin), QStringList({"main", "Main", " main"}));
    // ListProp runs parallel to ComboWin, so index 1 is the XML of "Main".
    EXPECT_EQ(dialog.ListProp.at(1),
              "<presentation default=false displayviews=false displayviewimages=false>\r\n"
              "    <name>Main</name>\r\n</presentation>\r\n");
    EXPECT_FALSE(dialog.projectChanged);
    dialog.OKButton->click();
    EXPECT_EQ(project.ListPresents.size(), 3); // the row without "=" is gone
    EXPECT_TRUE(project.ListPresents.at(2).startsWith(" main=<presentation"));
}

TEST_F(PresentationDialogs, DeleteAndCancel) {
    project.ListPresents = {"a=<presentation/>", "b=<presentation/>"};
    {
        // The inner block destroys the dialog before the project is checked, so a write made while
        // closing would show too.
        DialogPresent dialog(project);
        dialog.ComboWin->setCurrentIndex(0);
        dialog.CommandDelete->click();
        EXPECT_TRUE(dialog.projectChanged);
        // Deleting leaves no window selected, which in turn disables Delete; a second press cannot
        // take the next window by accident.
        EXPECT_EQ(dialog.ComboWin->currentIndex(), -1);
        EXPECT_FALSE(dialog.CommandDelete->isEnabled());
        // Both windows hold the same XML, so it is the single remaining entry that shows the
        // deletion in the working copy.
        EXPECT_EQ(dialog.ListProp, QStringList({"<presentation/>"}));
        dialog.CancelButton->click();
    }
    EXPECT_EQ(project.ListPresents, QStringList({"a=<presentation/>", "b=<presentation/>"}));
}

TEST_F(PresentationDialogs, PropertiesRefuseWhatTheViewerCannotRead) {
    project.ListPresents = {"w=new"};
    DialogPresent dialog(project);
    // Done by hand because the properties are built directly here and not through CommandProp. It
    // has to come before the constructor, which already fills the boxes from that entry.
    dialog.editp_num = 0;
    DialogPresentProp prop(dialog);
    EXPECT_EQ(prop.TextName->text(), "");
    struct Case {
        QString left, title, message;
    } cases[] = {
        {"abc", "", "Left, Top, Width and Height must be whole numbers."},
        {"10", "a<b", "A window title cannot contain < or &."},
    };
    for (const Case& c : cases) {
        prop.EditLeft->setText(c.left);
        prop.TextName->setText(c.title);
        EXPECT_FALSE(prop.OKButton_Click());
        EXPECT_EQ(prompts.messages().last(), c.message);
        // A refused OK stores nothing, not even the fields that were valid, so the entry is still
        // the placeholder.
        EXPECT_EQ(dialog.ListProp.at(0), "new");
    }
    prop.TextName->clear();
    // Surrounding blanks are dropped and a negative position is allowed, so " -5 " is written as
    // x=-5. A height of blanks only counts as empty, and with the width empty too the whole size
    // line is left out.
    prop.EditLeft->setText(" -5 ");
    prop.EditHeight->setText("  ");
    EXPECT_TRUE(prop.OKButton_Click());
    EXPECT_TRUE(dialog.ListProp.at(0).contains("\r\n    <location x=-5 />\r\n"));
    EXPECT_FALSE(dialog.ListProp.at(0).contains("<size"));
}

TEST_F(PresentationDialogs, ToolbarListEditing) {
    project.ListPresents = {"w=new"};
    DialogPresent dialog(project);
    dialog.editp_num = 0;
    DialogPresentProp p(dialog);
    EXPECT_FALSE(p.CommandAdd->isEnabled());
    EXPECT_FALSE(p.CommandRemove->isEnabled());
    // Row 2 is added twice on purpose: the same button may stand in the toolbar more than once.
    for (int row : {0, 1, 2, 2}) {
        p.ListAvailButs->setCurrentRow(row);
        p.CommandAdd_Click();
    }
    EXPECT_EQ(Items(p.ListButs), QStringList({"Back", "Forward", "Home", "Home"}));
    p.ListButs->setCurrentRow(1);
    p.CommandUp_Click();
    EXPECT_EQ(Items(p.ListButs), QStringList({"Forward", "Back", "Home", "Home"}));
    // The selection travels with the moved button, so pressing Up or Down again goes on moving the
    // same one.
    EXPECT_EQ(p.ListButs->currentRow(), 0);
    // Back at row 0 Up does nothing, so the one Down that follows is enough to restore Back,
    // Forward.
    p.CommandUp_Click(); // first stays
    p.CommandDown_Click();
    EXPECT_EQ(Items(p.ListButs), QStringList({"Back", "Forward", "Home", "Home"}));
    EXPECT_EQ(p.ListButs->currentRow(), 1);
    p.ListButs->setCurrentRow(3);
    p.CommandDown_Click(); // last stays
    p.CommandRemove_Click();
    EXPECT_EQ(Items(p.ListButs), QStringList({"Back", "Forward", "Home"}));
    EXPECT_EQ(p.ListButs->currentRow(), 2); // the new last
    p.ListButs->setCurrentRow(0);
    p.CommandRemove_Click();
    // After a removal the selection stays on the same row number, now holding the button that
    // followed; only removing the last row moves it up by one.
    EXPECT_EQ(p.ListButs->currentRow(), 0);
    EXPECT_EQ(Items(p.ListButs), QStringList({"Forward", "Home"}));
}

TEST_F(PresentationDialogs, SizerWorksOnTheBoxesOfTheProperties) {
    project.ListPresents = {"main=" + kMainXml};
    DialogPresent dialog(project);
    dialog.editp_num = 0;
    DialogPresentProp p(dialog);
    // Reads the boxes anew at each call, in the order left, top, width, height.
    auto boxes = [&] {
        return QStringList(
            {p.EditLeft->text(), p.EditTop->text(), p.EditWidth->text(), p.EditHeight->text()});
    };
    QRect placed;
    // Capturing locals by reference is fine here, because the handler runs during the click below,
    // while they still exist.
    prompts.modal([&](QDialog& d) {
        placed = d.geometry();
        dynamic_cast<FormJavaWinSizer&>(d).Command1->click();
        return d.result();
    });
    p.Command1->click();
    EXPECT_EQ(placed, QRect(10, 20, 600, 400));
    // The sizer writes a number that is not negative with a blank in the place of the sign: " 10",
    // but "-5" further down. OK on the properties trims such blanks before storing.
    EXPECT_EQ(boxes(), QStringList({" 10", " 20", " 600", " 400"}));

    prompts.modal([&](QDialog& d) {
        // Only the left edge moves; the current y is passed back so that the top stays as it was.
        d.move(-5, d.y());
        dynamic_cast<FormJavaWinSizer&>(d).Command1_Click();
        return d.result();
    });
    p.Command1->click();
    EXPECT_EQ(p.EditLeft->text(), "-5");

    // Unsuitable box texts still open the sizer: 12.6 is rounded to 13 and "abc" counts as 0,
    // giving the corner (13, 0).
    p.EditLeft->setText("12.6");
    p.EditTop->setText("abc");
    prompts.modal([&](QDialog& d) {
        placed = d.geometry();
        d.reject(); // the close box
        return d.result();
    });
    p.Command1->click();
    EXPECT_EQ(placed.topLeft(), QPoint(13, 0));
    // Closing without the button leaves the boxes alone, even the texts that are no whole numbers.
    // The blanks before 600 and 400 come from the earlier runs.
    EXPECT_EQ(boxes(), QStringList({"12.6", "abc", " 600", " 400"}));
}

TEST_F(PresentationDialogs, OtherSections) {
    project.jh2_othersec = "\r\n   <subhelpset location=\"b.hs\" />";
    DialogJHOtherSec dialog(project);
    EXPECT_EQ(dialog.windowTitle(), "SubHelpSets/Implementations");
    const QStringList example = dialog.Text2->toPlainText().split('\n');
    EXPECT_EQ(example.at(6), "         viewerclass=\"com.sun.java.help.impl.CustomKit\" />");
    EXPECT_EQ(example.at(8), "         viewerclass=\"com.sun.java.help.impl.CustomXMLKit\" />");
    EXPECT_EQ(example.at(5), "      <viewerregistry viewertype=\"text/html\" ");
    dialog.Text1->setPlainText("  <impl>x\n</impl>  \n\n");
    dialog.CancelButton->click();
    EXPECT_EQ(project.jh2_othersec, "\r\n   <subhelpset location=\"b.hs\" />");

    DialogJHOtherSec edit(project);
    // The project holds CR LF line ends while the edit box works with LF, so the text is converted
    // on the way in and again on OK.
    EXPECT_EQ(edit.Text1->toPlainText(), "\n   <subhelpset location=\"b.hs\" />");
    edit.Text1->setPlainText("  <impl>x\n</impl>  \n\n");
    edit.OKButton->click();
    // Only the line ends change: outer blanks and the empty lines at the end are kept as typed.
    EXPECT_EQ(project.jh2_othersec, "  <impl>x\r\n</impl>  \r\n\r\n");

    DialogJHOtherSec empty(project);
    empty.Text1->clear();
    empty.OKButton->click();
    // An emptied box stores an empty string, with no line end added.
    EXPECT_EQ(project.jh2_othersec, "");
}

// From the window: a change marks the project, OK fills the contents panel's window list.
class PresentationCommands : public StartedForm {};

TEST_F(PresentationCommands, DialogsMarkTheProjectAndFillTheWindowList) {
    start();
    HelpProject& p = form->project();
    p.ListPresents = {"b=<presentation/>", "a=<presentation/>"};
    p.markUnchanged(); // as read

    prompts.modal([](QDialog& d) {
        dynamic_cast<DialogPresent&>(d).CancelButton->click();
        return d.result();
    });
    form->showPresentations();
    EXPECT_FALSE(p.isModified());

    prompts.modal([](QDialog& d) {
        auto& dialog = dynamic_cast<DialogPresent&>(d);
        // Windows are listed in stored order, not sorted, so index 0 is "b" and "a" is the one
        // left.
        dialog.ComboWin->setCurrentIndex(0);
        dialog.CommandDelete->click();
        dialog.OKButton->click();
        return d.result();
    });
    form->showPresentations();
    EXPECT_TRUE(p.isModified());
    // The contents panel gets the bare names, without the XML behind "=".
    EXPECT_EQ(Items(testutil::tocPanelBox<QComboBox>(*form, "EditWindow")), QStringList({"a"}));

    // The deletion above left the project modified; without this reset the next check could not
    // tell whether the second dialog changed anything.
    p.markUnchanged();
    prompts.modal([](QDialog& d) {
        dynamic_cast<DialogJHOtherSec&>(d).OKButton->click();
        return d.result();
    });
    ShowDialogJHOtherSec(*form);
    EXPECT_FALSE(p.isModified()); // OK with the text as it was changes nothing
    prompts.modal([](QDialog& d) {
        auto& dialog = dynamic_cast<DialogJHOtherSec&>(d);
        dialog.Text1->setPlainText("\r\n<subhelpset location=\"more.hs\" />");
        dialog.OKButton->click();
        return d.result();
    });
    ShowDialogJHOtherSec(*form);
    EXPECT_TRUE(p.isModified());
}

// What the dialogs store, saved by the helpset writer, is what the real viewer reads.
TEST(PresentationInterop, TheViewerReadsWindowsAndSubhelpsets) {
    const QString viewer = AppPaths::programDir() + "hsviewer.jar";
    // The viewer must lie in the program folder; without it the test stops here instead of failing
    // later with a less clear message.
    ASSERT_TRUE(QFileInfo(viewer).isFile()) << viewer.toStdString();
    QTemporaryDir dir;
    QString why;
    HelpProject sub;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    newproject::Create(sub, dir.path() + "/sub/sub.hs", "Second Guide", true);
    // The second helpset has to be on disk before the check, since the main one refers to it only
    // by location and the viewer reads its title.
    ASSERT_TRUE(sub.Save(&why)) << why.toStdString();

    HelpProject p;
    newproject::Create(p, dir.path() + "/guide.hs", "My Guide", true);
    PresentationFields minimal;
    // A window with nothing but a name, the least BuildPresentationXml is given, must be readable
    // by the viewer too.
    minimal.name = "small";
    p.ListPresents = {"main=" + kMainXml, "small=" + BuildPresentationXml(minimal)};
    // Adds the dialog's own example from its <impl> part onwards, so the text offered to users is
    // itself put before the viewer.
    p.jh2_othersec =
        "\r\n   <subhelpset location=\"sub/sub.hs\" />\r\n" +
        DialogJHOtherSec::exampleText().mid(DialogJHOtherSec::exampleText().indexOf("   <impl>"));
    ASSERT_TRUE(p.Save(&why)) << why.toStdString();
    testutil::ToolRun r = testutil::runTool("java", {"-jar", viewer, "-helpset", p.proj, "-check"});
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString() << r.out.toStdString();
    // The separator counts as an action: Back, Forward, separator and Print make 4.
    EXPECT_TRUE(
        r.out.contains("presentation: main default location 10,20 size 600x400 title \"Product Help\" "
                       "actions 4\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("presentation: small actions 0\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("subhelpset: Second Guide")) << r.out.toStdString();

    // Save writes the placeholder through unchecked and it is the viewer that refuses the helpset,
    // which is why a cancelled properties dialog must not leave "new" behind.
    p.ListPresents << "bad=new";
    ASSERT_TRUE(p.Save(&why)) << why.toStdString();
    r = testutil::runTool("java", {"-jar", viewer, "-helpset", p.proj, "-check"});
    EXPECT_FALSE(r.error.isEmpty());
    // The message is looked for in both streams together, so the test does not depend on which one
    // carries it.
    EXPECT_TRUE((r.out + r.error).contains("helpset cannot contain text new."))
        << (r.out + r.error).toStdString();
}

} // namespace
