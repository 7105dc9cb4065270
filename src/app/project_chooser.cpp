/*
 * Lists the recent projects from the settings and lets the user open one, browse for another or
 * start a new one. The dialog opens nothing itself: it sets recent_proj in the shared project
 * where a path is wanted, calls the matching action, then closes with accept() if proj_success is
 * true. Form_Load clears that flag, so it must run before the buttons are used. Both accept() and
 * reject() pass through done(), which refreshes the map count.
 */
#include "app/project_chooser.h"

#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <exception>

// The project and the settings are held by reference, so both must outlive the dialog. Each action
// is tested before it is called, so an empty one is allowed.
FormStartup::FormStartup(HelpProject& project, settings::Settings& settings, Actions actions,
                         bool javahelpEdition, QWidget* parent)
    : QDialog(parent), m_project(project), m_settings(settings), m_actions(std::move(actions)),
      m_javahelpEdition(javahelpEdition) {
    setObjectName("FormStartup");
    setWindowTitle("Open/Create Help Project");
    setWindowIcon(QIcon());

    Label1 = new QLabel("Open an Existing Project:", this);
    ListProjects = new QTreeWidget(this);
    ListProjects->setObjectName("ListProjects");
    ListProjects->setRootIsDecorated(false);
    ListProjects->setHeaderLabels({"Project Title", "Location"});
    ListProjects->setColumnWidth(0, 2000 / 15);
    ListProjects->setColumnWidth(1, 20000 / 15);
    Label1->setBuddy(ListProjects);

    Command2 = new QPushButton("Ok", this);
    Command2->setObjectName("Command2");
    Command2->setDefault(true);
    Command2->setEnabled(false);
    Command4 = new QPushButton("More Projects...", this);
    Command4->setObjectName("Command4");
    Command3 = new QPushButton("Cancel", this);
    Command3->setObjectName("Command3");
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Command1->setIconSize({32, 32});
    Command1->setToolTip("New Project");

    connect(ListProjects, &QTreeWidget::itemClicked, this, [this] { Command2->setEnabled(true); });
    connect(ListProjects, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { Command2->setEnabled(item != nullptr); });
    connect(ListProjects, &QTreeWidget::itemDoubleClicked, this, [this] { Command2_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(ListProjects, 1, 0, 1, 3);
    grid->addWidget(Command1, 2, 0);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command4);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 2, 2);
    resize(520, 320);
    Form_Load();
}

void FormStartup::Form_Load() {
    m_project.proj_success = false;
    ListProjects->clear();
    const settings::Key& recent = m_javahelpEdition ? settings::recentProject : settings::recentHtmlProject;
    // At most 25 numbered entries are read, 0 to 24, and the first empty one ends the list: with
    // 0, 1 and 3 stored, entry 3 is not reached.
    for (int i = 0; i <= 24; ++i) {
        const QString entry = m_settings.text(recent(QString::number(i)));
        if (entry.isEmpty()) break;
        // An entry is a path, then optionally a bar and a title. "a.hhp|Guide" has its bar at 5,
        // giving path "a.hhp" and title "Guide"; without a bar the whole entry is the path.
        const qsizetype bar = entry.indexOf('|');
        const QString path = bar < 0 ? entry : entry.left(bar);
        QString title = bar < 0 ? QString() : entry.mid(bar + 1);
        // Entries this program adds carry a single blank as their title.
        if (title.trimmed().isEmpty()) title = "Untitled";
        // A missing file is passed over without ending the loop, so later projects still appear;
        // its stored entry is not touched.
        if (!filename::IsFile(path)) continue;
        auto* item = new QTreeWidgetItem(ListProjects, {title, filename::Shown(path)});
        item->setData(1, Qt::UserRole, path); // the name's own bytes, for opening
    }
    if (ListProjects->topLevelItemCount() > 0) ListProjects->setCurrentItem(ListProjects->topLevelItem(0));
    Command2->setEnabled(ListProjects->currentItem() != nullptr);
}

// Keeps an exception from leaving the click handler: it is logged under the handler's name, and
// the handler goes on to restore the cursor and test proj_success. Only exceptions derived from
// std::exception are caught.
void FormStartup::run(const char* proc, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        AppPaths::writeErrorLog("FormStartup", QString(proc) + ":", 0, QString::fromLocal8Bit(e.what()));
    }
}

void FormStartup::Command2_Click() {
    QTreeWidgetItem* item = ListProjects->currentItem();
    if (!item) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run("Command2_Click", [&] {
        const QString path = item->data(1, Qt::UserRole).toString();
        m_project.recent_proj = path;
        // Tested again because the file may have gone since the list was filled.
        if (filename::IsFile(path)) {
            if (m_actions.openProject) m_actions.openProject();
        } else {
            MsgBox("Cannot find file " + filename::Shown(path) + ".", Msg::OKOnly,
                   UserPrompts::defaultTitle());
            m_project.recent_proj.clear();
        }
    });
    QApplication::restoreOverrideCursor();
    if (m_project.proj_success) accept();
}

void FormStartup::Command4_Click() {
    // An earlier Ok may have left its path here; clearing it makes openProject ask for a file.
    m_project.recent_proj.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_actions.openProject) run("Command4_Click", m_actions.openProject);
    QApplication::restoreOverrideCursor();
    if (m_project.proj_success) accept();
}

void FormStartup::Command1_Click() {
    if (m_actions.newProject) run("Command1_Click", m_actions.newProject);
    if (m_project.proj_success) accept();
}

void FormStartup::Command3_Click() {
    reject();
}

void FormStartup::done(int r) {
    // Read before the base class hides the dialog and emits its finished signal, so code waiting
    // on the dialog finds lngMapCount already set.
    if (m_actions.readImageMapCount) m_project.lngMapCount = m_actions.readImageMapCount();
    QDialog::done(r);
}
