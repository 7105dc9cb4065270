#include "dialogs/insert_table_dlg.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/number_box.h"
#include "dialogs/table_markup.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tablemarkup;

InsertTableDlg::InsertTableDlg(PageDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName("InsertTableDlg");
    setWindowTitle("Insert Table");
    setWindowIcon(QIcon());

    Rows = new QLineEdit("2");
    Cols = new QLineEdit("2");
    TableCaption = new QLineEdit;
    MakeSizeRow(*this, "Set Width", CheckSetWidth, EditWidth, OptionWidthPix, OptionWidthPct);
    EditWidth->setText("100");
    OptionWidthPct->setChecked(true);
    QGroupBox* layoutBox = makeTableLayoutGroup(3);
    CheckShowBorder->setChecked(m_doc.design().ShowBorders());
    QGroupBox* colours = makeColourGroup(*this);
    for (QLineEdit* box : {Rows, Cols})
        SelectAllOnFocus(box);
    // Added column by column: the layout takes the boxes in, and Tab follows, in this order (the
    // rows and columns, then the width beside them, then the caption below).
    auto* shape = new QGridLayout;
    shape->addWidget(new QLabel("Rows:"), 0, 0);
    shape->addWidget(Rows, 0, 1);
    shape->addWidget(new QLabel("Columns:"), 1, 0);
    shape->addWidget(Cols, 1, 1);
    shape->addWidget(CheckSetWidth, 0, 2);
    shape->addWidget(EditWidth, 0, 3);
    auto* units = new QHBoxLayout;
    units->addWidget(OptionWidthPct);
    units->addWidget(OptionWidthPix);
    shape->addLayout(units, 1, 3);
    shape->addWidget(new QLabel("Caption:"), 2, 0);
    shape->addWidget(TableCaption, 2, 1, 1, 3);

    auto* left = new QVBoxLayout;
    left->addLayout(shape);
    left->addWidget(layoutBox);
    left->addWidget(colours);
    const OkCancelButtons buttons = PlaceBesideButtons(*this, left);
    OkCmd = buttons.ok;
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;

    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(kHelpContext); });
    // The caret the table was to go at went with the page display: the dialog closes, and the
    // message about the display says what happened.
    connect(&m_doc.design(), &DHTMLEdit::DisplayRestarted, this, &QDialog::reject);
}

void InsertTableDlg::OkCmd_Click() {
    DEInsertTableParam param;
    const int rows = ParseTableCount(Rows->text(), &param.NumRows);
    if (rows != 0) {
        MsgBox(rows == 1 ? "Please specify a positive integer for the number of table rows."
                         : "The number of table rows must be from 1 to 1000.",
               Msg::OKOnly | Msg::Critical);
        return;
    }
    const int cols = ParseTableCount(Cols->text(), &param.NumCols);
    if (cols != 0) {
        MsgBox(cols == 1 ? "Please specify a positive integer for the number of table columns."
                         : "The number of table columns must be from 1 to 1000.",
               Msg::OKOnly | Msg::Critical);
        return;
    }
    // The engine's page display dies laying out far fewer cells than both limits allow together.
    if (qint64(param.NumRows) * param.NumCols > 10000) {
        MsgBox("Please specify a table of at most 10,000 cells (rows × columns).",
               Msg::OKOnly | Msg::Critical);
        return;
    }
    // A selected picture or other element cannot take a table: say so rather than close as if done.
    if (m_doc.dom().selection().type() == QLatin1String("Control")) {
        MsgBox("A table cannot be inserted while a picture or another element is selected. Click where the "
               "table should go, then insert it again.",
               Msg::OKOnly | Msg::Critical);
        reject();
        return;
    }
    using namespace numberbox;
    if (!CheckBoxes({{EditWidth, MayBePercent, "Please specify a whole number for the table width.",
                      CheckSetWidth->isChecked()},
                     {EditBorder, Whole, "Please specify a whole number for the border size."},
                     {EditPadding, Whole, "Please specify a whole number for the cell padding."},
                     {EditSpacing, Whole, "Please specify a whole number for the cell spacing."}},
                    Msg::OKOnly | Msg::Critical))
        return;
    NewTable t;
    t.setWidth = CheckSetWidth->isChecked();
    t.width = EditWidth->text();
    t.widthPct = !OptionWidthPix->isChecked();
    readTableLayout(t);
    readColours(t);
    param.TableAttrs = NewTableAttrs(t);
    if (!TableCaption->text().isEmpty()) param.Caption = TableCaption->text();
    m_doc.design().setShowBorders(CheckShowBorder->isChecked());
    m_doc.execCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER, QVariant::fromValue(param));
    accept();
}
