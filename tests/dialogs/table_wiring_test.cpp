// The Table menu, the toolbar button and the design view's context menu open the table dialogs.
#include "dialogs/form_cell_prop.h"
#include "dialogs/insert_table_dlg.h"
#include "document/page_document.h"
#include "support/started_form.h"

#include "platform/dhtml_dom.h"
#include "platform/dhtml_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

class TableWiringTest : public StartedForm {};

TEST_F(TableWiringTest, MenuToolbarAndContextMenuOpenTheTableDialogs) {
    start();
    form->page().waitWhileBusy();
    QStringList opened;
    auto record = [&](int times) {
        for (int i = 0; i < times; ++i)
            prompts.modal([&](QDialog& d) {
                opened << d.objectName() + ":" + d.windowTitle();
                return int(QDialog::Rejected);
            });
    };
    record(5);
    form->commands().run(CommandId::TableInsert);
    form->commands().action(CommandId::ToolTable)->trigger();
    form->commands().run(CommandId::TableRowProperties);
    form->commands().run(CommandId::TableProperties);
    // The context menu's Column Properties: the timer's tick shows the dialog.
    form->contextMenu.pending_dialog = CommandId::TableColumnProperties;
    form->contextMenu.Timer1.start();
    ASSERT_TRUE(testutil::waitFor([&] { return opened.size() == 5; }, 10000))
        << opened.join(", ").toStdString();
    EXPECT_EQ(opened, (QStringList{"InsertTableDlg:Insert Table", "InsertTableDlg:Insert Table",
                                   "FormCellProp:Row Properties", "FormTableProp:Table Properties",
                                   "FormCellProp:Column Properties"}));
    EXPECT_FALSE(prompts.messages().join("\n").contains("not part of this version"));

    // View > Borders follows the border box of the dialog.
    ASSERT_TRUE(form->page().design().ShowBorders());
    prompts.modal([](QDialog& d) {
        auto& t = static_cast<InsertTableDlg&>(d);
        t.CheckShowBorder->setChecked(false);
        t.OkCmd->click();
        return t.result();
    });
    form->commands().run(CommandId::TableInsert);
    EXPECT_FALSE(form->page().design().ShowBorders());
    EXPECT_FALSE(form->commands().action(CommandId::ViewBorders)->isChecked());
}

// Guards: Table Properties disabled while a whole table is selected, though the dialog works on it.
TEST_F(TableWiringTest, TablePropertiesServesASelectedTable) {
    start();
    const QString p = site.path() + "/t.htm";
    testutil::writeFile(p, "<html><body><p id=\"p\">before</p><table id=\"t\"><tr><td>x</td></tr></table>"
                           "</body></html>");
    openPath(p);
    form->page().waitWhileBusy();
    ASSERT_TRUE(testutil::designScript(*form,
                                       "var r = document.createRange(); "
                                       "r.selectNode(document.getElementById('t')); var s = getSelection();"
                                       " s.removeAllRanges(); s.addRange(r); true")
                    .toBool());
    ASSERT_EQ(form->page().design().DOM().selection().type(), "Control");
    EXPECT_TRUE(form->commands().enabled(CommandId::TableProperties));
    // A caret outside every table: no table to show.
    ASSERT_TRUE(testutil::designScript(*form, "var r = document.createRange(); "
                                              "r.setStart(document.getElementById('p').firstChild, 2); "
                                              "r.collapse(true); var s = getSelection(); s.removeAllRanges();"
                                              " s.addRange(r); true")
                    .toBool());
    EXPECT_FALSE(form->commands().enabled(CommandId::TableProperties));
}

} // namespace
