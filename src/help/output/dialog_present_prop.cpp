/*
 * Edits a single window's presentation XML through form fields. Form_Load takes the entry that
 * DialogPresent's editp_num points to and spreads it over the widgets; on OK, fields() collects
 * them, NormalizePresentationFields checks them and BuildPresentationXml produces the text stored
 * back in ListProp. The toolbar button handlers change just the widgets, so Cancel leaves the
 * entry as it was. The DialogPresent is held by reference, and its lists must keep their order
 * while this dialog is open.
 */
#include "help/output/dialog_present_prop.h"

#include "dialogs/button_row.h"
#include "help/output/dialog_present.h"
#include "help/output/form_java_win_sizer.h"
#include "help/output/presentation_xml.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <typename W> W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}
} // namespace

DialogPresentProp::DialogPresentProp(DialogPresent& present, QWidget* owner)
    : QDialog(owner), m_present(present) {
    setObjectName("DialogPresentProp");
    setWindowTitle("Presentation Window Properties");
    setWindowIcon(QIcon());

    auto* options = new QGroupBox("Options", this);
    auto* optionsBox = new QVBoxLayout(options);
    CheckDef = Named(new QCheckBox("Default Window", options), "CheckDef");
    CheckNav = Named(new QCheckBox("Navigation Pane", options), "CheckNav");
    CheckNavImg = Named(new QCheckBox("Use Navigation Images", options), "CheckNavImg");
    TextName = Named(new QLineEdit(options), "TextName");
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from the mixed widget classes.
    for (QWidget* w :
         {static_cast<QWidget*>(CheckDef), static_cast<QWidget*>(CheckNav),
          static_cast<QWidget*>(CheckNavImg), static_cast<QWidget*>(new QLabel("Window Title:", options)),
          static_cast<QWidget*>(TextName)})
        optionsBox->addWidget(w);

    auto* place = new QGroupBox("Size/Position", this);
    auto* placeGrid = new QGridLayout(place);
    EditLeft = Named(new QLineEdit(place), "EditLeft");
    EditTop = Named(new QLineEdit(place), "EditTop");
    EditWidth = Named(new QLineEdit(place), "EditWidth");
    EditHeight = Named(new QLineEdit(place), "EditHeight");
    placeGrid->addWidget(new QLabel("Left", place), 0, 0);
    placeGrid->addWidget(EditLeft, 0, 1);
    placeGrid->addWidget(new QLabel("Top", place), 0, 2);
    placeGrid->addWidget(EditTop, 0, 3);
    placeGrid->addWidget(new QLabel("Width", place), 1, 0);
    placeGrid->addWidget(EditWidth, 1, 1);
    placeGrid->addWidget(new QLabel("height", place), 1, 2);
    placeGrid->addWidget(EditHeight, 1, 3);
    Command1 = Named(new QPushButton("Set Visually... ", place), "Command1");
    placeGrid->addWidget(Command1, 2, 0, 1, 4);

    auto* toolbar = new QGroupBox("Toolbar Buttons", this);
    auto* toolGrid = new QGridLayout(toolbar);
    ListAvailButs = Named(new QListWidget(toolbar), "ListAvailButs");
    ListAvailButs->addItems(PresentationButtons());
    ListButs = Named(new QListWidget(toolbar), "ListButs");
    CommandAdd = Named(new QPushButton("Add >>", toolbar), "CommandAdd");
    CommandRemove = Named(new QPushButton("<< Remove", toolbar), "CommandRemove");
    CommandUp = Named(new QPushButton("Up", toolbar), "CommandUp");
    CommandDown = Named(new QPushButton("Dwn", toolbar), "CommandDown");
    TextCustImg = Named(new QLineEdit(toolbar), "TextCustImg");
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(CommandAdd);
    middle->addWidget(CommandRemove);
    middle->addStretch();
    auto* move = new QVBoxLayout;
    move->addWidget(new QLabel("Move", toolbar));
    move->addWidget(CommandUp);
    move->addWidget(CommandDown);
    move->addStretch();
    toolGrid->addWidget(new QLabel("Available Buttons", toolbar), 0, 0);
    toolGrid->addWidget(new QLabel("Buttons for this Window", toolbar), 0, 2);
    toolGrid->addWidget(ListAvailButs, 1, 0);
    toolGrid->addLayout(middle, 1, 1);
    toolGrid->addWidget(ListButs, 1, 2);
    toolGrid->addLayout(move, 1, 3);
    toolGrid->addWidget(new QLabel("Custom Image", toolbar), 2, 0);
    toolGrid->addWidget(TextCustImg, 2, 1, 1, 2);
    // Each button is enabled by the first click on an item in its list. It is not disabled again,
    // so the handlers check for a current item themselves.
    CommandAdd->setEnabled(false);
    CommandRemove->setEnabled(false);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okDefault = false});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(options, 1);
    top->addWidget(place, 1);
    layout->addLayout(top);
    layout->addWidget(toolbar);
    layout->addLayout(buttons.layout);

    connect(ListAvailButs, &QListWidget::itemClicked, this, [this] { CommandAdd->setEnabled(true); });
    // A double click adds the button without going through Add.
    connect(ListAvailButs, &QListWidget::itemDoubleClicked, this, [this] { CommandAdd_Click(); });
    connect(ListButs, &QListWidget::itemClicked, this, [this] { CommandRemove->setEnabled(true); });
    connect(CommandAdd, &QPushButton::clicked, this, [this] { CommandAdd_Click(); });
    connect(CommandRemove, &QPushButton::clicked, this, [this] { CommandRemove_Click(); });
    // Up and Down stay enabled throughout; their handlers ignore a move that is not possible.
    connect(CommandUp, &QPushButton::clicked, this, [this] { CommandUp_Click(); });
    connect(CommandDown, &QPushButton::clicked, this, [this] { CommandDown_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come after the widgets are created, since it fills them.
    Form_Load();
}

void DialogPresentProp::Form_Load() {
    const int i = m_present.editp_num;
    // The index is checked against both parallel lists. If it fits neither or only one, the fields
    // stay blank and m_name stays empty.
    if (i < 0 || i >= m_present.ComboWin->count() || i >= m_present.ListProp.size()) return;
    // The name is taken from the combo box and not from the XML. It has no edit field here, so
    // fields() passes it on unchanged.
    m_name = m_present.ComboWin->itemText(i);
    setWindowTitle("Window Properties: " + m_name);
    // For a window that was just added the entry is still the marker new, so the reader is also
    // given text that is not XML.
    const PresentationFields f = ReadPresentationXml(m_present.ListProp.at(i));
    CheckDef->setChecked(f.defaultWindow);
    CheckNav->setChecked(f.navigation);
    CheckNavImg->setChecked(f.navigationImages);
    TextName->setText(f.title);
    EditLeft->setText(f.left);
    EditTop->setText(f.top);
    EditWidth->setText(f.width);
    EditHeight->setText(f.height);
    ListButs->addItems(f.buttons);
}

PresentationFields DialogPresentProp::fields() const {
    PresentationFields f;
    f.defaultWindow = CheckDef->isChecked();
    f.navigation = CheckNav->isChecked();
    f.navigationImages = CheckNavImg->isChecked();
    f.name = m_name;
    f.title = TextName->text();
    // Position and size stay text here; OKButton_Click has them checked before they are used.
    f.left = EditLeft->text();
    f.top = EditTop->text();
    f.width = EditWidth->text();
    f.height = EditHeight->text();
    // Reads from top to bottom, so the order set with Up and Down is the order handed to the XML.
    for (int i = 0; i < ListButs->count(); ++i)
        f.buttons << ListButs->item(i)->text();
    return f;
}

bool DialogPresentProp::OKButton_Click() {
    // Works on a local copy, so refused input leaves the widgets as typed. After the message the
    // dialog stays open and the result is false.
    PresentationFields f = fields();
    const QString refused = NormalizePresentationFields(f);
    if (!refused.isEmpty()) {
        MsgBox(refused);
        return false;
    }
    const int i = m_present.editp_num;
    // This updates DialogPresent's working copy; the project itself gets the new XML only when
    // that dialog is confirmed with OK.
    if (i >= 0 && i < m_present.ListProp.size()) m_present.ListProp[i] = BuildPresentationXml(f);
    m_present.projectChanged = true;
    accept();
    return true;
}

void DialogPresentProp::Command1_Click() {
    // The edit boxes themselves are passed, not their texts, in the order left, top, width,
    // height.
    ShowFormJavaWinSizer(SizerBoxes{EditLeft, EditTop, EditWidth, EditHeight}, this);
}

// Copies the chosen entry, which stays in the available list, so the same button can be added more
// than once.
void DialogPresentProp::CommandAdd_Click() {
    QListWidgetItem* chosen = ListAvailButs->currentItem();
    if (!chosen) return;
    QString entry = chosen->text();
    // The image is appended to the entry's text: an item reading Print with p.gif typed in becomes
    // "Print,Img=p.gif". With the box empty the text is added unchanged.
    if (!TextCustImg->text().isEmpty()) entry += ",Img=" + TextCustImg->text();
    ListButs->addItem(entry);
    // Cleared so that the next button added does not get the same image.
    TextCustImg->clear();
}

void DialogPresentProp::CommandRemove_Click() {
    const int i = ListButs->currentRow();
    if (i < 0) return;
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete ListButs->takeItem(i);
    // Selects the item that moved into the gap, or the new last one: removing row 2 of 3 leaves
    // two items and selects min(2, 1) = 1. Remove can therefore be pressed repeatedly.
    if (ListButs->count() > 0) ListButs->setCurrentRow(qMin(i, ListButs->count() - 1));
}

void DialogPresentProp::CommandUp_Click() {
    const int i = ListButs->currentRow();
    // Covers both the top row and no selection (-1).
    if (i <= 0) return;
    // The item is taken out before it is inserted. With A, B, C and i = 2, taking C leaves A, B,
    // and inserting at 1 gives A, C, B.
    ListButs->insertItem(i - 1, ListButs->takeItem(i));
    // The selection follows the item, so pressing Up again moves it further.
    ListButs->setCurrentRow(i - 1);
}

void DialogPresentProp::CommandDown_Click() {
    const int i = ListButs->currentRow();
    // Refuses when nothing is selected and when the item is already last.
    if (i < 0 || i >= ListButs->count() - 1) return;
    // i + 1 is counted in the list after the removal: with A, B, C and i = 0, taking A leaves B,
    // C, and inserting at 1 gives B, A, C.
    ListButs->insertItem(i + 1, ListButs->takeItem(i));
    ListButs->setCurrentRow(i + 1);
}
