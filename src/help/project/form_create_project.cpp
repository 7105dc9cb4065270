/*
 * Makes a new JavaHelp project from a helpset path, a title and a target version. The path usually
 * comes from a save prompt, opened by the button or by a click in the path box. OK is enabled
 * while both boxes hold text; it asks before overwriting, fills the shared project object through
 * Create, sets the caption from it and has the host make the first page. That order matters, since
 * the caption reads what Create left in the project.
 */
#include "help/project/form_create_project.h"

#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "document/pane_host.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "help/project/project_create.h"
#include "platform/user_prompts.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FormCreateProject::FormCreateProject(HelpProject& project, StatusHost& status, ProjectHost& projectHost,
                                     QWidget* owner)
    : QDialog(owner), m_project(project), m_status(status), m_projectHost(projectHost) {
    setObjectName(QStringLiteral("FormCreateProject"));
    setWindowTitle(QStringLiteral("Create New Project"));
    setWindowIcon(QIcon());
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Project Settings"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("JavaHelp HelpSet (.hs) File"), frame), 0, 0, 1, 2);
    EditProject = new QLineEdit(frame);
    EditProject->setObjectName(QStringLiteral("EditProject"));
    // QLineEdit has no clicked signal, so the dialog watches the box's events to open the file
    // prompt.
    EditProject->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("Select >>"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    grid->addWidget(EditProject, 1, 0);
    grid->addWidget(Command1, 1, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("IMPORTANT: You should place every project in its own directory."), frame),
        2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("HelpSet Title"), frame), 3, 0, 1, 2);
    EditTitle = new QLineEdit(frame);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    grid->addWidget(EditTitle, 4, 0, 1, 2);
    outer->addWidget(frame);
    auto* target = new QHBoxLayout;
    target->addWidget(new QLabel(QStringLiteral("Target:"), this));
    Optionjh1 = new QRadioButton(QStringLiteral("JavaHelp 1.x"), this);
    Optionjh1->setObjectName(QStringLiteral("Optionjh1"));
    Optionjh2 = new QRadioButton(QStringLiteral("JavaHelp 2.x"), this);
    Optionjh2->setObjectName(QStringLiteral("Optionjh2"));
    // Both choices share the dialog as parent and exclude each other, so OK needs to look at this
    // button alone.
    Optionjh2->setChecked(true);
    target->addWidget(Optionjh1);
    target->addWidget(Optionjh2);
    target->addStretch(1);
    outer->addLayout(target);
    const OkCancelButtons buttons =
        MakeOkCancelButtons(this, {.helpName = "Command2", .helpCaption = "&Help"});
    OKButton = buttons.ok;
    // textChanged does not fire for boxes that start out empty, so the first disabled state is set
    // by hand.
    OKButton->setEnabled(false);
    CancelButton = buttons.cancel;
    Command2 = buttons.help;
    outer->addLayout(buttons.layout);
    connect(EditProject, &QLineEdit::textChanged, this, [this] { boxesChanged(); });
    connect(EditTitle, &QLineEdit::textChanged, this, [this] { boxesChanged(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command2, &QPushButton::clicked, this, [] { HTMLHelpContext(5001); });
}

// The release of any mouse button in the path box opens the prompt. The event still goes on to the
// base class, so the box handles it as usual afterwards. Reaching the box by keyboard opens
// nothing and lets a path be typed.
bool FormCreateProject::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditProject && e->type() == QEvent::MouseButtonRelease) Command1_Click();
    return QDialog::eventFilter(watched, e);
}

void FormCreateProject::boxesChanged() {
    // Spaces count as text here; the boxes are not trimmed.
    OKButton->setEnabled(!EditProject->text().isEmpty() && !EditTitle->text().isEmpty());
}

void FormCreateProject::Command1_Click() {
    const QString projects = m_status.projectsDir();
    // Makes the projects folder on first use, so the prompt has a place to start; an existing
    // folder is left as it is.
    QDir().mkpath(projects);
    const QString file = UserPrompts::instance().SaveFileName(
        QStringLiteral("Create Project"), projects, QStringLiteral("JavaHelp HelpSet Files (*.hs)"));
    // A cancelled prompt keeps the path chosen earlier.
    if (file.isEmpty()) return;
    // Setting the text fires textChanged, so boxesChanged updates OK without a call here.
    EditProject->setText(file);
    EditTitle->setFocus();
}

void FormCreateProject::OKButton_Click() {
    const QString proj = EditProject->text();
    // Repeats the rule of boxesChanged because this method is public and can be called without the
    // button.
    if (proj.isEmpty() || EditTitle->text().isEmpty()) return;
    // The question comes up only for an existing file. No is the default, so Enter does not
    // overwrite, and both No and Cancel lead back to the open dialog.
    if (QFileInfo::exists(proj) &&
        MsgBox(QStringLiteral("A project with this name aleady exists. Overwrite it?"),
               Msg::YesNoCancel | Msg::Exclamation | Msg::DefaultButton2) != Msg::Yes)
        return;
    // A false result is reported to the user; the caption, the first page and the closing follow
    // in either case.
    if (!newproject::Create(m_project, proj, EditTitle->text(), Optionjh2->isChecked()))
        MsgBox(QStringLiteral("Unable to write the project settings file ") + ProjectSettingsFile(proj) +
                   u'.',
               Msg::OKOnly | Msg::Exclamation, m_status.messageTitle());
    m_status.setCaption(m_project.project_title + QStringLiteral(" - ") + m_status.messageTitle());
    // The host gets this dialog as the window to work from, so the call comes while it is still
    // open.
    m_projectHost.makeFirstPage(this);
    accept();
}
