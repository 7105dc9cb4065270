/*
 * Builds the options dialog for a pop-up link's window and text, and moves values between its
 * controls and the caller's link record. Form_Load fills the controls through LoadPopupOptions and
 * has to run before the dialog is shown, since the constructor only sets up the widgets.
 * OkCmd_Click goes the opposite way through StorePopupOptions, while cancelling leaves the record
 * as it was. The record is held by reference, so it must outlive the dialog. The three lists
 * travel as entry numbers, which works because the combo boxes are filled from the same lists that
 * the two conversion functions use.
 */
#include "help/inserts/form_java_popup_adv.h"

#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "help/output/form_java_win_sizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace javapopup;

namespace {
constexpr int kHelpContext = 5000;
}

// Does not read the record: without Form_Load, OK would store the starting values over what the
// link held, that is "Default" in the three lists, 400 by 300 and an empty name.
FormJavaPopupAdv::FormJavaPopupAdv(PopupLinkRecord& link, QWidget* owner) : QDialog(owner), m_link(link) {
    setObjectName("FormJavaPopupAdv");
    setWindowTitle("Popup/Secondary Window Options");
    setWindowIcon(QIcon());

    auto* place = new QGroupBox("Size/Position", this);
    const auto box = [place](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, place);
        e->setObjectName(name);
        return e;
    };
    EditLeft = box("EditLeft", {});
    EditTop = box("EditTop", {});
    // The same starting size as in PopupOptionFields.
    EditWidth = box("EditWidth", "400");
    EditHeight = box("EditHeight", "300");
    Command1 = new QPushButton("Set Visually... ", place);
    Command1->setObjectName("Command1");
    // A focused auto-default button would take Enter for itself; this leaves the key to the
    // dialog's default button.
    Command1->setAutoDefault(false);
    auto* placeGrid = new QGridLayout(place);
    // Puts a label in column col and its box in the next one, so a row holds two pairs, at columns
    // 0 and 2.
    const auto labelled = [&](int row, int col, const char* label, QLineEdit* e) {
        auto* l = new QLabel(label, place);
        l->setBuddy(e);
        placeGrid->addWidget(l, row, col);
        placeGrid->addWidget(e, row, col + 1);
    };
    labelled(0, 0, "Left", EditLeft);
    labelled(0, 2, "Top", EditTop);
    labelled(1, 0, "Width", EditWidth);
    labelled(1, 2, "height", EditHeight);
    placeGrid->addWidget(Command1, 2, 0, 1, 4);

    auto* nameFrame = new QGroupBox("Window Name (secondary windows only)", this);
    EditWinName = new QLineEdit(nameFrame);
    EditWinName->setObjectName("EditWinName");
    (new QVBoxLayout(nameFrame))->addWidget(EditWinName);

    auto* textFrame = new QGroupBox("Link Text Formatting", this);
    const auto list = [textFrame](const char* name, const QStringList& entries) {
        auto* c = new QComboBox(textFrame);
        c->setObjectName(name);
        c->addItems(entries);
        return c;
    };
    // The entries must keep the order of these lists, because a combo box's index is used directly
    // as the index into them.
    ComboFontFamily = list("ComboFontFamily", FontFamilies());
    ComboFontSize = list("ComboFontSize", FontSizes());
    ComboFontColor = list("ComboFontColor", FontColors());
    CheckBold = new QCheckBox("Bold", textFrame);
    CheckBold->setObjectName("CheckBold");
    CheckItalic = new QCheckBox("Italic", textFrame);
    CheckItalic->setObjectName("CheckItalic");
    auto* textGrid = new QGridLayout(textFrame);
    const auto listRow = [&](int row, const char* label, QComboBox* c) {
        auto* l = new QLabel(label, textFrame);
        l->setBuddy(c);
        textGrid->addWidget(l, row, 0);
        textGrid->addWidget(c, row, 1);
    };
    listRow(0, "Font Family", ComboFontFamily);
    listRow(1, "Font Size", ComboFontSize);
    listRow(2, "Font Color", ComboFontColor);
    textGrid->addWidget(CheckBold, 3, 0);
    textGrid->addWidget(CheckItalic, 3, 1);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okName = "OkCmd",
                                                               .cancelName = "CancelCmd",
                                                               .helpName = "CommandHelp",
                                                               .othersAutoDefault = false,
                                                               .align = Qt::AlignTop});
    OkCmd = buttons.ok;
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;

    auto* left = new QVBoxLayout;
    left->addWidget(place);
    left->addWidget(nameFrame);
    left->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(textFrame);
    main->addLayout(buttons.layout);

    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
}

// A record without a size shows as 400 by 300 and one without a position shows two empty boxes,
// both from the defaults of PopupOptionFields. A font value that is not in its list shows as
// "Default".
void FormJavaPopupAdv::Form_Load() {
    const PopupOptionFields f = LoadPopupOptions(m_link);
    ComboFontFamily->setCurrentIndex(f.family);
    ComboFontSize->setCurrentIndex(f.size);
    ComboFontColor->setCurrentIndex(f.color);
    CheckBold->setChecked(f.bold);
    CheckItalic->setChecked(f.italic);
    EditWidth->setText(f.width);
    EditHeight->setText(f.height);
    EditLeft->setText(f.left);
    EditTop->setText(f.top);
    EditWinName->setText(f.name);
}

// Stores before accept(), so the caller finds the new values when the dialog returns. The window
// name is stored whatever style the link has, and a size or position with one box left empty is
// stored as no value at all.
void FormJavaPopupAdv::OkCmd_Click() {
    PopupOptionFields f;
    f.family = ComboFontFamily->currentIndex();
    f.size = ComboFontSize->currentIndex();
    f.color = ComboFontColor->currentIndex();
    f.bold = CheckBold->isChecked();
    f.italic = CheckItalic->isChecked();
    f.width = EditWidth->text();
    f.height = EditHeight->text();
    f.left = EditLeft->text();
    f.top = EditTop->text();
    f.name = EditWinName->text();
    StorePopupOptions(f, m_link);
    accept();
}

void FormJavaPopupAdv::CancelCmd_Click() {
    reject();
}

// The sizer gets the four boxes and not the record, so whatever it enters there reaches the link
// only through OK.
void FormJavaPopupAdv::Command1_Click() {
    ShowFormJavaWinSizer({EditLeft, EditTop, EditWidth, EditHeight}, this);
}

void FormJavaPopupAdv::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}
