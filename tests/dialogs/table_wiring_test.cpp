// The Table menu, the toolbar button and the design view's context menu open the table dialogs.
#include "dialogs/form_cell_prop.h"
#include "dialogs/insert_table_dlg.h"
#include "support/started_form.h"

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
    form->tablesub_Click(0);
    form->tbButtons["Table"]->trigger();
    form->tablesub_Click(14);
    form->tablesub_Click(16);
    // The context menu's Column Properties: the timer's tick shows the dialog.
    form->pending_cellprop_mode = 2;
    form->pending_dialog = 1;
    form->Timer1.start();
    ASSERT_TRUE(testutil::waitFor([&] { return opened.size() == 5; }, 10000))
        << opened.join(", ").toStdString();
    EXPECT_EQ(opened, (QStringList{"InsertTableDlg:Insert Table", "InsertTableDlg:Insert Table",
                                   "FormCellProp:Row Properties", "FormTableProp:Table Properties",
                                   "FormCellProp:Column Properties"}));
    EXPECT_FALSE(prompts.messages().join("\n").contains("not part of this version"));

    // View > Borders follows the border box of the dialog.
    ASSERT_TRUE(form->DHTMLEdit1->ShowBorders());
    prompts.modal([](QDialog& d) {
        auto& t = static_cast<InsertTableDlg&>(d);
        t.CheckShowBorder->setChecked(false);
        t.OkCmd->click();
        return t.result();
    });
    form->tablesub_Click(0);
    EXPECT_FALSE(form->DHTMLEdit1->ShowBorders());
    EXPECT_FALSE(form->Viewsub[0]->isChecked());
}

} // namespace
