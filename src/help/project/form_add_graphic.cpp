/*
 * Adds one picture and its map ID to a list owned by the caller. The path can be typed or picked;
 * a pick goes through TakePicked, which makes it relative to the project folder and proposes an
 * ID. OK demands both boxes and an unused ID before it appends, so the list grows in that one
 * place.
 */
#include "help/project/form_add_graphic.h"

#include "dialogs/button_row.h"
#include "help/model/alias_list.h"
#include "platform/user_prompts.h"
#include "text/path_functions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The list is held by reference and must outlive the dialog; the project path and the picker's
// settings are kept as copies.
FormAddGraphic::FormAddGraphic(AliasList& images, const QString& proj_path, const PickerPlace& picker,
                               QWidget* owner)
    : QDialog(owner), m_images(images), m_projPath(proj_path), m_picker(picker) {
    setObjectName(QStringLiteral("FormAddGraphic"));
    setWindowTitle(QStringLiteral("Add Project Icon/Graphic"));
    setWindowIcon(QIcon());
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditPath = new QLineEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    Command1 = new QPushButton(QStringLiteral("Select >>"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(EditPath, 1);
    pathRow->addWidget(Command1);
    form->addRow(QStringLiteral("Graphic File Path"), pathRow);
    EditMapID = new QLineEdit(this);
    EditMapID->setObjectName(QStringLiteral("EditMapID"));
    form->addRow(QStringLiteral("MapID"), EditMapID);
    outer->addLayout(form);
    const OkCancelButtons buttons = MakeOkCancelButtons(this);
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    outer->addLayout(buttons.layout);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FormAddGraphic::TakePicked(const QString& seltext) {
    const QString path = MakeRelPathRel(seltext, JoinPath(m_projPath, QString()));
    EditPath->setText(path);
    // The proposed map ID: the file name without its extension.
    QString id = path.mid(path.lastIndexOf(u'/') + 1);
    // Only the last extension goes: "images/logo.v2.png" proposes "logo.v2". A name without a dot
    // is used whole.
    const qsizetype dot = id.lastIndexOf(u'.');
    if (dot >= 0) id.truncate(dot);
    // An ID already in the box is kept, so a second pick changes the path but not the ID.
    if (EditMapID->text().isEmpty()) EditMapID->setText(id);
}

void FormAddGraphic::Command1_Click() {
    QString picked;
    // A picker closed without a choice leaves both boxes as they are.
    if (!PickGraphic(m_picker, 2, picked, this)) return;
    TakePicked(picked);
}

void FormAddGraphic::OKButton_Click() {
    const QString id = EditMapID->text();
    if (id.isEmpty() || EditPath->text().isEmpty()) {
        MsgBox(QStringLiteral("You must enter both a graphic path and a MapID"), Msg::OKOnly,
               m_picker.APP_NAME);
        return;
    }
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images[i].mapId != id) continue;
        // The entry that holds the ID becomes the selected one, and the dialog stays open for
        // another ID.
        m_images.setSelected(i);
        MsgBox(QStringLiteral("This MapID has already been used."), Msg::OKOnly, m_picker.APP_NAME);
        return;
    }
    // append gives the index of the new entry, which becomes the selection. A typed path is stored
    // as typed, without passing through TakePicked.
    m_images.setSelected(m_images.append({id, EditPath->text()}));
    accept();
}
