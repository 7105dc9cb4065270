/*
 * Manages the project's presentation windows on a copy. The constructor splits rows of the form
 * name=XML into ComboWin and ListProp, the buttons change those two, and OK joins them into rows
 * again. Index i means the same window in both, so an addition or deletion has to be made in each.
 * For editing, editp_num tells DialogPresentProp which entry to load, and that dialog writes its
 * result straight into ListProp.
 */
#include "help/output/dialog_present.h"

#include "dialogs/button_row.h"
#include "help/model/help_project.h"
#include "help/output/dialog_present_prop.h"
#include "help/output/presentation_xml.h"
#include "platform/user_prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogPresent::DialogPresent(HelpProject& project, QWidget* owner) : QDialog(owner), m_project(project) {
    setObjectName("DialogPresent");
    setWindowTitle("JavaHelp Presentations (Windows)");
    setWindowIcon(QIcon());

    auto* addFrame = new QGroupBox("Add New Window", this);
    auto* addRow = new QHBoxLayout(addFrame);
    addRow->addWidget(new QLabel("Name", addFrame));
    Text2 = new QLineEdit(addFrame);
    Text2->setObjectName("Text2");
    addRow->addWidget(Text2, 1);
    CommandAdd = new QPushButton("Add...", addFrame);
    CommandAdd->setObjectName("CommandAdd");
    addRow->addWidget(CommandAdd);

    auto* winFrame = new QGroupBox("Window Name", this);
    auto* winBox = new QVBoxLayout(winFrame);
    winBox->addWidget(new QLabel("Select an Existing Window", winFrame));
    ComboWin = new QComboBox(winFrame);
    ComboWin->setObjectName("ComboWin");
    winBox->addWidget(ComboWin);
    auto* winButtons = new QHBoxLayout;
    CommandProp = new QPushButton("Properties...", winFrame);
    CommandProp->setObjectName("CommandProp");
    CommandDelete = new QPushButton("Delete", winFrame);
    CommandDelete->setObjectName("CommandDelete");
    winButtons->addWidget(CommandProp);
    winButtons->addWidget(CommandDelete);
    winButtons->addStretch();
    winBox->addLayout(winButtons);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okDefault = false});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addFrame);
    layout->addWidget(winFrame);
    layout->addLayout(buttons.layout);

    // Rows without "=" are not windows: they are left out, and OK drops them.
    for (const QString& row : m_project.ListPresents) {
        // Only the first equals sign splits the row: main=<w a="1"> gives the name main and the
        // value <w a="1">, with the later signs kept in the XML.
        const qsizetype eq = row.indexOf(u'=');
        if (eq < 0) continue;
        ComboWin->addItem(row.left(eq));
        ListProp << row.mid(eq + 1);
    }
    // Adding to an empty combo box selects its first item, so the selection is taken back here.
    ComboWin->setCurrentIndex(-1);
    CommandAdd->setEnabled(false);
    // Called by hand because the signal is not connected yet; it disables Properties and Delete
    // while nothing is selected.
    ComboWin_Click();

    connect(Text2, &QLineEdit::textChanged, this,
            [this] { CommandAdd->setEnabled(!Text2->text().isEmpty()); });
    connect(ComboWin, &QComboBox::currentIndexChanged, this, [this] { ComboWin_Click(); });
    connect(CommandAdd, &QPushButton::clicked, this, [this] { CommandAdd_Click(); });
    connect(CommandProp, &QPushButton::clicked, this, [this] { CommandProp_Click(); });
    connect(CommandDelete, &QPushButton::clicked, this, [this] { CommandDelete_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogPresent::ComboWin_Click() {
    // An index of -1 means no selection.
    const bool selected = ComboWin->currentIndex() >= 0;
    CommandDelete->setEnabled(selected);
    CommandProp->setEnabled(selected);
}

void DialogPresent::CommandAdd_Click() {
    const QString name = Text2->text();
    if (name.isEmpty()) return;
    QStringList names;
    for (int i = 0; i < ComboWin->count(); ++i)
        names << ComboWin->itemText(i);
    // An empty result means the name is accepted. Otherwise it is the message to show, and the
    // typed name stays in Text2 to be corrected.
    const QString refused = PresentationNameError(name, names);
    if (!refused.isEmpty()) {
        MsgBox(refused);
        return;
    }
    ComboWin->addItem(name);
    // The word new marks an entry whose properties have not been stored yet. It must be in the
    // list before the properties dialog opens, since that dialog checks the index against both
    // lists. With two windows present, the third gets index 2 in each.
    ListProp << QStringLiteral("new");
    ComboWin->setCurrentIndex(ComboWin->count() - 1);
    editp_num = ComboWin->count() - 1;
    showProperties();
    // A window whose properties were cancelled still needs an element the viewer accepts.
    if (editp_num >= 0 && editp_num < ListProp.size() && ListProp.at(editp_num) == QLatin1String("new")) {
        // Reached only if the marker is still there. Fields other than the name keep their
        // defaults.
        PresentationFields empty;
        empty.name = name;
        ListProp[editp_num] = BuildPresentationXml(empty);
    }
    // Clearing the box also disables the Add button through textChanged.
    Text2->clear();
}

void DialogPresent::CommandDelete_Click() {
    const int i = ComboWin->currentIndex();
    if (i >= 0) {
        ComboWin->removeItem(i);
        // Removes the same index from both lists to keep them parallel: deleting 1 from A, B, C
        // leaves C at 1 in each.
        if (i < ListProp.size()) ListProp.removeAt(i);
        // removeItem may move the selection to a neighbour; clearing it means a further deletion
        // needs a new choice.
        ComboWin->setCurrentIndex(-1);
    }
    projectChanged = true;
}

void DialogPresent::CommandProp_Click() {
    if (ComboWin->currentIndex() < 0) return;
    editp_num = ComboWin->currentIndex();
    showProperties();
}

void DialogPresent::showProperties() {
    // The constructor loads the entry at editp_num, so callers set that first. The result of the
    // modal run is not needed, because OK there has already updated ListProp.
    DialogPresentProp prop(*this, this);
    UserPrompts::instance().ExecModal(prop);
}

void DialogPresent::OKButton_Click() {
    // The rows are rebuilt from scratch in combo order. A name must not contain an equals sign, or
    // the next load would split its row too early.
    m_project.ListPresents.clear();
    for (int i = 0; i < ListProp.size() && i < ComboWin->count(); ++i)
        m_project.ListPresents << ComboWin->itemText(i) + u'=' + ListProp.at(i);
    accept();
}
