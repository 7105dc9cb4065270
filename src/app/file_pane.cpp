#include "app/file_pane.h"

#include "dialogs/new_folder_dialog.h"
#include "document/pane_host.h"
#include "document/side_copies.h"
#include "document/side_drag.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "help/navigation/project_views.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "platform/folder_watch.h"
#include "platform/real_path.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"
#include "settings/settings.h"
#include "text/path_functions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {
const char* kPathProperty = "path";
const char* kPatternProperty = "pattern";

// The folder of the open page, or nothing for a page without a file of its own.
QString pageFolder(const QString& mainPath, const QString& mainDir) {
    if (mainPath.isEmpty() || mainPath == mainDir + "_blank.htm") return {};
    const int slash = mainPath.lastIndexOf('/');
    return slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : mainPath.left(slash));
}

// A key a widget keeps for itself while it has the focus, ahead of the window's shortcut of the
// same key.
class ListKey : public QObject {
  public:
    ListKey(QObject* parent, int key, std::function<void()> run)
        : QObject(parent), m_key(key), m_run(std::move(run)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != m_key || k->modifiers() != Qt::NoModifier) return QObject::eventFilter(watched, e);
        e->accept();
        if (e->type() == QEvent::KeyPress) m_run();
        return true;
    }

  private:
    int m_key;
    std::function<void()> m_run;
};
} // namespace

FilePane::FilePane(QWidget* host, QWidget* listParent, PageDocument& page, HelpProject& project,
                   settings::Settings& settings, PageHost& pageHost, StatusHost& status, QObject* parent)
    : QObject(parent), m_page(page), m_project(project), m_settings(settings), m_pageHost(pageHost),
      m_status(status) {
    build(host, listParent);
}

QString FilePane::title() const {
    return m_status.messageTitle();
}

void FilePane::build(QWidget* host, QWidget* listParent) {
    Drive1 = new QComboBox(host);
    Drive1->setObjectName("Drive1");
    // The pane has no room for a label beside the box: an unseen one names it for a screen
    // reader (which hears a combo box by its value otherwise).
    auto* placesLabel = new QLabel("Places", host);
    placesLabel->setBuddy(Drive1);
    placesLabel->hide();
    // Read by the names' bytes: QFileSystemModel leaves out folders whose names are not UTF-8.
    DirModel = new FolderTreeModel(this);
    Dir1 = MakeFolderTreeView(DirModel, host);
    // Folders deep down a path keep their names readable: a small step per level, and the tree
    // scrolls sideways instead of cutting names short.
    Dir1->setIndentation(Dir1->fontMetrics().averageCharWidth() * 2);
    Dir1->setTextElideMode(Qt::ElideNone);
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    CreDir = new QToolButton(host);
    CreDir->setObjectName("CreDir");
    CreDir->setText("+");
    CreDir->setToolTip("New Folder");
    CreDir->setAccessibleName(CreDir->toolTip());
    File1 = new QListWidget(host);
    File1->setObjectName("File1");
    File1->setAccessibleName("Files");

    ListTopics = MakeTopicListView(listParent, m_project.topics, ImageListDoc);
    // Files other programs make, delete or rename in the folder shown come and go in the list.
    m_watch = new FolderWatch(FolderWatch::Entries::All, this);
    connect(m_watch, &FolderWatch::changed, this, [this] { followDisk(); });
    ListTopics->setAccessibleName("Pages");

    File1->setProperty(kPatternProperty, filelist::kPagePattern);
    Drive1->addItems({"/", QDir::homePath()});
    Drive1->setCurrentIndex(1);

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        Dir1_Change();
        showCurrentFolder();
    });
    Dir1->installEventFilter(this);
    connect(CreDir, &QToolButton::clicked, this, [this] { CreDir_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
    connect(ListTopics, &QTreeView::doubleClicked, this, [this] { ListTopics_DblClick(); });
    // A click on a heading always sorts ascending, also when that column is already the key.
    QHeaderView* header = ListTopics->header();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { ListTopics_ColumnClick(c); });

    mnulistpop = new QMenu(ListTopics);
    mnulistpop->setObjectName("mnulistpop");
    auto item = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = mnulistpop->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    poplstopen = item("poplstopen", "&Open Page", [this] { poplstopen_Click(); });
    mnulistpop->addSeparator()->setObjectName("poplstsep1");
    poplstnewtopic = item("poplstnewtopic", "&New Page...\tF2", [this] { poplstnewtopic_Click(); });
    // F2 is Insert > Hyperlink everywhere else; the file list keeps it while it has the focus.
    ListTopics->installEventFilter(new ListKey(ListTopics, Qt::Key_F2, [this] {
        mnulistpop_Click();
        if (poplstnewtopic->isEnabled()) poplstnewtopic_Click();
    }));
    mnulistpop->addSeparator()->setObjectName("pop2sep");
    poplstdelete = item("poplstdelete", "&Delete File", [this] { poplstdelete_Click(); });
    mnulistpop->addSeparator()->setObjectName("dfdf");
    mnurefreshfilelist =
        item("mnurefreshfilelist", "&Refresh File List", [this] { mnurefreshfilelist_Click(); });
    ListTopics->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListTopics, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        mnulistpop_Click();
        mnulistpop->popup(ListTopics->viewport()->mapToGlobal(pos));
    });
}

void FilePane::start() {
    // The pane starts in the home folder; start-up fills the table.
    const QModelIndex home = DirModel->index(QDir::homePath());
    if (home.isValid()) {
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(home);
        Dir1->scrollTo(home);
    }
    File1->setProperty(kPathProperty, QDir::homePath());
    File1_Refresh();
}

void FilePane::placeControls(const std::function<void(QWidget*, MainLayout::Ctl)>& placeIn) {
    placeIn(Drive1, MainLayout::Drive1);
    placeIn(Dir1, MainLayout::Dir1);
    placeIn(CreDir, MainLayout::CreDir);
    placeIn(File1, MainLayout::File1);
}

int FilePane::draggedRow(const QObject* source) const {
    return source == ListTopics ? selectedRow() : -1;
}

int FilePane::selectedRow() const {
    return m_project.topics.selected();
}

void FilePane::selectRow(int row) {
    m_project.topics.setSelected(row);
    if (row >= 0) ListTopics->scrollTo(ListTopics->model()->index(row, 0));
}

QIcon FilePane::ImageListDoc(int picture) {
    // By the role each number stands for: a page, another text file, any other file, a
    // word-processor document, a PDF document.
    switch (picture) {
    case 3:
        return QIcon::fromTheme("text-html");
    case 5:
        return QIcon::fromTheme("text-plain");
    case 6:
        return QIcon::fromTheme("unknown");
    case 7:
        return QIcon::fromTheme("x-office-document");
    case 8:
        return QIcon::fromTheme("application-pdf");
    default:
        return QIcon();
    }
}

// ---- The chain: places → folder tree → file list box → table ----

QString FilePane::File1_Path() const {
    return File1->property(kPathProperty).toString();
}

QString FilePane::File1_Pattern() const {
    return File1->property(kPatternProperty).toString();
}

void FilePane::File1_Refresh() {
    File1->clear();
    File1->addItems(filelist::listFolder(File1_Path(), File1_Pattern()));
    m_watch->setFolders({File1_Path()});
}

void FilePane::followDisk() {
    // A row being dragged keeps its place until the drag is over.
    if (m_pageHost.drop().DragState >= 0) {
        QTimer::singleShot(500, this, [this] { followDisk(); });
        return;
    }
    const QStringList names = filelist::listFolder(File1_Path(), File1_Pattern());
    QStringList shown;
    for (int i = 0; i < File1->count(); ++i)
        shown << File1->item(i)->text();
    if (names == shown) return;
    File1->clear();
    File1->addItems(names);
    const int row = selectedRow();
    const QString selected = row >= 0 ? m_project.topics[row].fullPath : QString();
    fillTable();
    if (const int still = selected.isEmpty() ? -1 : m_project.indexOfPath(selected); still >= 0)
        selectRow(still);
}

void FilePane::setFile1Pattern(const QString& pattern) {
    File1->setProperty(kPatternProperty, pattern);
    File1_Refresh();
}

void FilePane::setFile1PatternLater(const QString& pattern) {
    File1->setProperty(kPatternProperty, pattern);
}

void FilePane::setFile1Path(const QString& path) {
    const bool changed = path != File1_Path();
    File1->setProperty(kPathProperty, path);
    File1_Refresh();
    if (changed) File1_PathChange();
}

QString FilePane::Dir1_Path() const {
    return DirModel->filePath(Dir1->currentIndex());
}

bool FilePane::setDir1Path(const QString& path) {
    if (filename::TypeOf(path) != filename::Type::Folder) return false;
    const QModelIndex idx = DirModel->index(QDir::cleanPath(path));
    if (!idx.isValid()) return false;
    Dir1->setCurrentIndex(idx);
    showCurrentFolder();
    return Dir1_Path() == QDir::cleanPath(path);
}

void FilePane::showCurrentFolder() {
    const QModelIndex idx = Dir1->currentIndex();
    if (!idx.isValid()) return;
    Dir1->scrollTo(idx);
    fitCurrentFolderName();
}

void FilePane::fitCurrentFolderName() {
    const QModelIndex idx = Dir1->currentIndex();
    if (!idx.isValid()) return;
    // Sideways only as far as the name needs, keeping its own branch mark in view.
    QScrollBar* bar = Dir1->horizontalScrollBar();
    const int left = Dir1->visualRect(idx).left() + bar->value();
    const int right = left + Dir1->sizeHintForIndex(idx).width();
    const int room = Dir1->viewport()->width();
    bar->setValue(right <= room ? 0 : std::min(right - room, left - Dir1->indentation()));
}

bool FilePane::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Dir1 && e->type() == QEvent::Resize) fitCurrentFolderName();
    return QObject::eventFilter(watched, e);
}

void FilePane::Drive1_Change() {
    const QString place = Drive1->currentText();
    // A place that cannot be read leaves the tree and the list where they were.
    if (!QDir(place).isReadable()) return;
    if (setDir1Path(place)) setFile1Path(Dir1_Path());
}

void FilePane::Dir1_Change() {
    setFile1Path(Dir1_Path());
}

void FilePane::File1_PathChange() {
    fillTable();
    emit folderListed();
}

void FilePane::fillTable() {
    QStringList names;
    for (int i = 0; i < File1->count(); ++i)
        names << File1->item(i)->text();
    m_project.listFolder(File1_Path(), names, File1_Pattern() == filelist::kAllFiles,
                         m_status.textExtensions());
    selectRow(m_project.indexOfPath(m_page.filePath()));
}

void FilePane::Refresh_file_list() {
    setFile1Pattern(filelist::kAllFiles);
    PumpEvents();
    setFile1Pattern(filelist::kPagePattern);
    File1_PathChange();
}

void FilePane::Refresh_file_list_all() {
    setFile1Pattern(filelist::kPagePattern);
    PumpEvents();
    setFile1Pattern(filelist::kAllFiles);
    File1_PathChange();
}

void FilePane::mnurefreshfilelist_Click() {
    if (File1_Pattern() == filelist::kAllFiles)
        Refresh_file_list_all();
    else
        Refresh_file_list();
}

void FilePane::pageFolderChanged(const QString& pagePath) {
    const QString folder =
        pageFolder(pagePath.isEmpty() ? m_page.filePath() : pagePath, m_status.programDir());
    if (folder.isEmpty() || folder == Dir1_Path()) return;
    if (setDir1Path(folder)) setFile1Path(Dir1_Path());
}

void FilePane::ShowPageFolder() {
    const QString folder = pageFolder(m_page.filePath(), m_status.programDir());
    if (folder.isEmpty()) return;
    {
        const QSignalBlocker block(Drive1);
        const QString home = QDir::homePath();
        Drive1->setCurrentIndex(folder == home || folder.startsWith(home + '/') ? 1 : 0);
    }
    setDir1Path(folder);
    File1->setProperty(kPathProperty, folder);
    File1_Refresh();
    File1_PathChange();
}

void FilePane::CreDir_Click() {
    FormNewFolder dialog(Dir1->window(), Dir1_Path(), [this](const QString& path) {
        if (!setDir1Path(path)) return false;
        setFile1Path(Dir1_Path());
        return true;
    });
    UserPrompts::instance().ExecModal(dialog);
}

void FilePane::File1_DblClick() {
    if (!File1->currentItem()) return;
    m_pageHost.openPage(JoinPath(File1_Path(), File1->currentItem()->text()));
}

void FilePane::File1_OLEStartDrag() {
    QListWidgetItem* item = File1->currentItem();
    if (!item) return;
    QString target = JoinPath(File1_Path(), item->text());
    if (!m_page.isUnnamed()) target = ::MakeRelPathRel(target, m_page.filePath());
    m_pageHost.drop().DropHTML = filelist::dropLink(target, "Page Title");
    m_pageHost.drop().DragState = 1;
}

void FilePane::File1_OLECompleteDrag() {
    m_pageHost.drop().DragState = -1;
}

// ---- The file list's commands ----

void FilePane::ListTopics_ColumnClick(int column) {
    m_project.topics.sortBy(column);
    ListTopics->header()->setSortIndicator(column, Qt::AscendingOrder);
    if (selectedRow() >= 0) ListTopics->scrollTo(ListTopics->model()->index(selectedRow(), 0));
}

void FilePane::ListTopics_DblClick() {
    const int row = selectedRow();
    if (row < 0) return;
    if (m_pageHost.currentView() == View::Publish) return; // the publishing view
    const QString path = m_project.topics[row].fullPath.section('#', 0, 0);
    if (m_pageHost.shiftDown() || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        Shell::Start(AppPaths::programExecutable(), {"nosplash-" + path});
        return;
    }
    m_pageHost.openPage(path);
}

void FilePane::ListTopics_OLEStartDrag() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString file = m_project.topics[row].fullPath.section('#', 0, 0);
    const QString target = m_page.isUnnamed() ? file : ::MakeRelPathRel(file, m_page.filePath());
    const filelist::PageTitle title = filelist::readPageTitle(file);
    QString text = title.kind == filelist::PageTitle::Found ? title.text.simplified() : QString();
    if (text.isEmpty()) text = m_project.topics[row].title;
    m_pageHost.drop().DropHTML = filelist::dropLink(target, text);
    m_pageHost.drop().DragState = 1;
}

void FilePane::ListTopics_OLECompleteDrag() {
    m_pageHost.drop().DragState = -1;
}

void FilePane::mnulistpop_Click() {
    const bool rows = !m_project.topics.isEmpty();
    for (QAction* a : {poplstopen, poplstnewtopic, poplstdelete})
        a->setEnabled(rows);
}

void FilePane::poplstopen_Click() {
    ListTopics_DblClick();
}

void FilePane::poplstnewtopic_Click() {
    m_pageHost.newPage();
}

void FilePane::poplstdelete_Click() {
    DeleteTopicFile(true);
}

void FilePane::RemoveTopicFromProject() {
    DeleteTopicFile(false);
}

void FilePane::DeleteTopicFile(bool deleteFiles) {
    if (selectedRow() < 0) return;
    const QString path = m_project.topics[selectedRow()].fullPath;
    if (deleteFiles) {
        const QString file = path.section('#', 0, 0);
        // A project lists files under titles of its own choosing and may name any file on the
        // disk: only a page of the project's folder (with no project, of the folder listed) goes,
        // and the question names the file itself.
        const bool inProject = !m_project.proj.isEmpty() || !m_project.proj_path.isEmpty();
        const QString folder = inProject ? helpfiles::ProjectFolder(m_project) : File1_Path();
        const QString shown = helpfiles::ShowControls(helpfiles::RealLocation(file));
        QString refusal;
        if (!helpfiles::InsideFolder(file, folder))
            refusal = QString(inProject ? "%1 lies outside the project folder %2, so it was not deleted."
                                        : "%1 lies outside the folder %2, so it was not deleted.")
                          .arg(shown, folder);
        else if (inProject && (filename::TypeOf(file) == filename::Type::Folder ||
                               !filelist::matchesPattern(QFileInfo(file).fileName(),
                                                         filelist::kPagePattern + ";*" +
                                                             m_settings.text(settings::defext))))
            refusal = QString("%1 is not a page, so it was not deleted.").arg(shown);
        if (!refusal.isEmpty()) {
            MsgBox(refusal, Msg::OKOnly | Msg::Exclamation, this->title());
            return;
        }
        // Removing a link removes the link alone: the question says where it leads, so that no
        // one takes it for the file there.
        QString question = "Delete " + shown + "?";
        if (filename::IsLink(file)) {
            const resolvedpath::Resolved real = resolvedpath::Resolve(file);
            question += "\n\nIt is a symbolic link " +
                        (real.loop ? QString("that leads round in a circle")
                                   : "to " + helpfiles::ShowControls(real.path)) +
                        ": only the link is deleted.";
        }
        // Enter keeps the file: only Yes deletes it.
        if (MsgBox(question, Msg::YesNo | Msg::Question | Msg::DefaultButton2, this->title()) != Msg::Yes)
            return;
        // The topic goes only with the file: a file that stays must stay listed.
        // A link that leads nowhere (or round in a circle) is there all the same. By the name's
        // bytes: a name that is not valid UTF-8 is deleted too, not just taken off the list.
        if (filename::Exists(file) && !filename::Remove(file)) {
            MsgBox("Unable to delete " + filename::Shown(file) + ".", Msg::OKOnly | Msg::Exclamation,
                   this->title());
            return;
        }
        // A listed side copy leaves the list with its file (the selection follows its row).
        if (SideCopies::remove(file))
            m_project.topics.removeAt(m_project.indexOfPath(file + SideCopies::kSideCopy));
    }
    // The open page may be kept in its side copy: compare the page itself.
    const bool wasOpen = path == m_page.pagePath();
    if (deleteFiles && wasOpen) {
        // The user agreed to lose this page: leaving it must not write it back, nor ask to.
        m_page.dropEdits();
    }
    // Its index references, its contents nodes and its row; the next row is selected.
    const int next = m_project.RemoveTopic(selectedRow());
    if (next >= 0) selectRow(next);
    if (wasOpen) {
        // Only a page may take its place: the all-files view lists pictures and the like too.
        const QString nextPath = next >= 0 ? m_project.topics[next].fullPath.section('#', 0, 0) : QString();
        if (!nextPath.isEmpty() && filelist::matchesPattern(QFileInfo(nextPath).fileName(),
                                                            filelist::kPagePattern + ";*" +
                                                                settings::newPageExtension(m_settings))) {
            m_pageHost.openPage(nextPath);
        }
        if (deleteFiles && m_page.pagePath() == path) {
            // Nothing else opened: the empty page, which has no name and enters no history.
            m_page.pauseHistory(true);
            const QString blank = m_status.programDir() + "_blank.htm";
            if (QFileInfo(blank).isFile())
                m_pageHost.openPage(blank);
            else
                m_page.showEmptyPage();
            m_page.pauseHistory(false);
            m_page.markUnnamed();
        }
    }
    if (deleteFiles) {
        // Go Back must not lead to a page that is gone.
        m_page.forgetInHistory(path);
        emit pageFileDeleted();
    }
    m_page.setProjectChanged(true);
}

void FilePane::OpenTopicProperties() {
    ListTopics_DblClick();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_page.waitWhileBusy();
    QApplication::restoreOverrideCursor();
    m_pageHost.showView(View::Properties);
}

void FilePane::leaveAllFilesView() {
    if (File1_Pattern() == filelist::kAllFiles) Refresh_file_list();
}
