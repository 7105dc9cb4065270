// The Image Map Attributes dialog.
#include "imagemap/map_name_dialog.h"

#include "dialogs/button_row.h"
#include "imagemap/image_map_editor.h"
#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// Takes a map's name and picture and hands both to the image-map editor. The constructor only
// stores the proposals; Form_Activate writes them into the boxes on each showing the program
// itself causes. From then on the textChanged handlers copy each edit into m_mapName and
// m_pictureFile, which cmdOK_Click reads. A changed name also goes to the editor at once, so the
// editor must outlive the dialog.
frmMapName::frmMapName(frmImageEd& editor, const QString& m_strMapName, const QString& m_strPictureFile,
                       int lngMapCount, QWidget* mainWindow)
    : QDialog(nullptr), m_editor(editor), m_proposedName(m_strMapName), m_proposedPicture(m_strPictureFile),
      m_lngMapCount(lngMapCount), m_mainWindow(mainWindow) {
    setObjectName("frmMapName");
    setWindowTitle("Image Map Attributes");
    setWindowIcon(QIcon());
    fraImageMap = new QGroupBox(this);
    lblMapName = new QLabel("Image Map Name:", fraImageMap);
    txtMapName = new QLineEdit(fraImageMap);
    txtMapName->setObjectName("txtMapName");
    lblMapName->setBuddy(txtMapName);
    lblPictureFile = new QLabel("Picture Filename:", fraImageMap);
    txtPictureFile = new QLineEdit(fraImageMap);
    txtPictureFile->setObjectName("txtPictureFile");
    lblPictureFile->setBuddy(txtPictureFile);
    txtPictureFile->setMinimumWidth(300);
    auto* grid = new QGridLayout(fraImageMap);
    grid->addWidget(lblMapName, 0, 0);
    grid->addWidget(txtMapName, 0, 1);
    grid->addWidget(lblPictureFile, 1, 0);
    grid->addWidget(txtPictureFile, 1, 1);
    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okName = "cmdOK", .cancelName = "cmdCancel"});
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraImageMap);
    layout->addLayout(buttons.layout);
    setTabOrder(txtMapName, txtPictureFile);

    connect(txtMapName, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_mapName = t;
        m_editor.ChangeMapName(t);
    });
    connect(txtPictureFile, &QLineEdit::textChanged, this, [this](const QString& t) { m_pictureFile = t; });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmMapName::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOverMain(*this);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // filling the boxes again then would overwrite what the user typed.
    if (!event->spontaneous()) Form_Activate();
}

void frmMapName::centreOverMain(QWidget& window) {
    if (!m_mainWindow) return;
    const QRect m = m_mainWindow->frameGeometry();
    const QRect w = window.frameGeometry();
    // A main window at left 100 and 800 wide puts a 300 wide dialog at 100 + 250 = 350.
    window.move(m.left() + (m.width() - w.width()) / 2, m.top() + (m.height() - w.height()) / 2);
}

void frmMapName::Form_Activate() {
    if (!m_proposedName.isEmpty()) {
        txtMapName->setText(m_proposedName);
        // setText sends no textChanged when the box already holds this text, so the member is set
        // here too.
        m_mapName = m_proposedName;
    } else {
        // A count of 2 proposes "MyImageMap3"; the sum is made in 64 bits so that the largest int
        // cannot overflow.
        txtMapName->setText("MyImageMap" + QString::number(static_cast<qint64>(m_lngMapCount) + 1));
        m_mapName = txtMapName->text();
    }
    if (!m_proposedPicture.isEmpty()) {
        txtPictureFile->setText(m_proposedPicture);
        m_pictureFile = m_proposedPicture;
        return;
    }
    txtPictureFile->setText("You need to select a picture to edit.");
    // The handler has just stored the message as the file name, so this must come after setText.
    m_pictureFile.clear();
    MsgBox(txtPictureFile->text(), Msg::Exclamation, "Image Editor");
    // Closed once the showing that called us has finished.
    QTimer::singleShot(0, this, [this] { reject(); });
}

void frmMapName::cmdOK_Click() {
    centreOverMain(m_editor);
    // The handler forwards only changes of the name; the picture reaches the editor only here.
    m_editor.ChangeMapName(m_mapName);
    m_editor.ChangePictureFile(m_pictureFile);
    hide();
    UserPrompts::instance().ExecModal(m_editor);
}

void frmMapName::cmdCancel_Click() {
    hide();
}
