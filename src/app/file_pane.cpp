// The file pane: the open page's folder and its files, and the commands of the file list.
#include "app/file_list.h"
#include "app/main_form.h"
#include "app/new_folder_dialog.h"
#include "document/page_side_tools.h"
#include "document/path_functions.h"
#include "document/side_drag.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/event_pump.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {
constexpr int kColFullPath = TopicRow::ColFullPath;
constexpr int kPictureRole = Qt::UserRole + 1;
const char* kPathProperty = "path";
const char* kPatternProperty = "pattern";

// A row of the file list; rows sort by their text with letter case ignored.
class FileRow : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column), b = other.text(column);
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    }
};

QTreeWidgetItem* selectedRow(QTreeWidget* list) {
    QTreeWidgetItem* row = list->currentItem();
    if (row && row->isSelected()) return row;
    const QList<QTreeWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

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

// ---- Wiring ----

void MainForm::buildFilePane() {
    File1->setProperty(kPatternProperty, filelist::kPagePattern);
    Drive1->clear();
    Drive1->addItems({"/", QDir::homePath()});
    Drive1->setCurrentIndex(1);
    // The pane starts in the home folder; start-up fills the table.
    const QModelIndex home = DirModel->index(QDir::homePath());
    if (home.isValid()) {
        Dir1->setCurrentIndex(home);
        Dir1->scrollTo(home);
    }
    File1->setProperty(kPathProperty, QDir::homePath());
    File1_Refresh();

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Dir1_Change(); });
    connect(CreDir, &QToolButton::clicked, this, [this] { CreDir_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });

    ListTopics->setIconSize(QSize(16, 16));
    ListTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListTopics, &QTreeWidget::itemDoubleClicked, this, [this] { ListTopics_DblClick(); });
    // A click on a heading always sorts ascending, also when that column is already the key.
    QHeaderView* header = ListTopics->header();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { ListTopics_ColumnClick(c); });

    mnulistpop = new QMenu(this);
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

    // Drag sources: the file list, the hidden file list box and the form-builder palette.
    new SideDragSource(
        *this, ListTopics,
        [this] {
            ListTopics_OLEStartDrag();
            QTreeWidgetItem* row = selectedRow(ListTopics);
            return drop().DragState >= 0 && row ? row->text(0) : QString();
        },
        [this] { ListTopics_OLECompleteDrag(); });
    new SideDragSource(
        *this, File1,
        [this] {
            File1_OLEStartDrag();
            return drop().DragState >= 0 && File1->currentItem() ? File1->currentItem()->text() : QString();
        },
        [this] { File1_OLECompleteDrag(); });
    for (QListWidget* palette : {ListForm, ListForm2}) {
        new SideDragSource(
            *this, palette,
            [this, palette] {
                if (!palette->currentItem()) return QString();
                ListForm_OLEStartDrag(palette->currentItem()->text());
                return palette->currentItem()->text();
            },
            [this] { ListForm_OLECompleteDrag(); });
    }
    installSideDropTarget(*this);

    commands().bind(CommandId::FileSaveAsTemplate, [this] { saveastemplate_Click(); });
    fileMenu->insertAction(fileExtrasAnchor, commands().action(CommandId::FileSaveAsTemplate));
    CreatePageSideTools(*this);
}

QIcon MainForm::ImageListDoc(int picture) {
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

QString MainForm::File1_Path() const {
    return File1->property(kPathProperty).toString();
}

QString MainForm::File1_Pattern() const {
    return File1->property(kPatternProperty).toString();
}

void MainForm::File1_Refresh() {
    File1->clear();
    File1->addItems(filelist::listFolder(File1_Path(), File1_Pattern()));
}

void MainForm::setFile1Pattern(const QString& pattern) {
    File1->setProperty(kPatternProperty, pattern);
    File1_Refresh();
}

void MainForm::setFile1Path(const QString& path) {
    const bool changed = path != File1_Path();
    File1->setProperty(kPathProperty, path);
    File1_Refresh();
    if (changed) File1_PathChange();
}

QString MainForm::Dir1_Path() const {
    return DirModel->filePath(Dir1->currentIndex());
}

bool MainForm::setDir1Path(const QString& path) {
    if (!QFileInfo(path).isDir()) return false;
    const QModelIndex idx = DirModel->index(QDir::cleanPath(path));
    if (!idx.isValid()) return false;
    Dir1->setCurrentIndex(idx);
    Dir1->scrollTo(idx);
    return Dir1_Path() == QDir::cleanPath(path);
}

void MainForm::Drive1_Change() {
    const QString place = Drive1->currentText();
    // A place that cannot be read leaves the tree and the list where they were.
    if (!QDir(place).isReadable()) return;
    if (setDir1Path(place)) setFile1Path(Dir1_Path());
}

void MainForm::Dir1_Change() {
    setFile1Path(Dir1_Path());
}

void MainForm::File1_PathChange() {
    QStringList names;
    for (int i = 0; i < File1->count(); ++i)
        names << File1->item(i)->text();
    project().listFolder(File1_Path(), names, File1_Pattern() == filelist::kAllFiles, ascii_list);
    ShowTopicRows();
    QTreeWidgetItem* open = topicItemFor(page().main_path);
    if (open) {
        ListTopics->setCurrentItem(open);
        ListTopics->scrollToItem(open);
    }
    if (currentView() != View::Preview && !preview_temp_path.isEmpty()) QFile::remove(preview_temp_path);
}

void MainForm::Refresh_file_list() {
    setFile1Pattern(filelist::kAllFiles);
    PumpEvents();
    setFile1Pattern(filelist::kPagePattern);
    File1_PathChange();
}

void MainForm::Refresh_file_list_all() {
    setFile1Pattern(filelist::kPagePattern);
    PumpEvents();
    setFile1Pattern(filelist::kAllFiles);
    File1_PathChange();
}

void MainForm::mnurefreshfilelist_Click() {
    if (File1_Pattern() == filelist::kAllFiles)
        Refresh_file_list_all();
    else
        Refresh_file_list();
}

void MainForm::pageFolderChanged() {
    const QString folder = pageFolder(page().main_path, main_dir);
    if (folder.isEmpty() || folder == Dir1_Path()) return;
    if (setDir1Path(folder)) setFile1Path(Dir1_Path());
}

void MainForm::ShowPageFolder() {
    const QString folder = pageFolder(page().main_path, main_dir);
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

void MainForm::CreDir_Click() {
    FormNewFolder dialog(this, Dir1_Path(), [this](const QString& path) {
        if (!setDir1Path(path)) return false;
        setFile1Path(Dir1_Path());
        return true;
    });
    UserPrompts::instance().ExecModal(dialog);
}

void MainForm::File1_DblClick() {
    if (!File1->currentItem()) return;
    page().new_main_path = JoinPath(File1_Path(), File1->currentItem()->text());
    LoadFile();
}

void MainForm::File1_OLEStartDrag() {
    QListWidgetItem* item = File1->currentItem();
    if (!item) return;
    QString target = JoinPath(File1_Path(), item->text());
    if (!page().isUnnamed()) target = MakeRelPathRel(target, page().main_path);
    drop().DropHTML = filelist::dropLink(target, "Page Title");
    drop().DragState = 1;
}

void MainForm::File1_OLECompleteDrag() {
    drop().DragState = -1;
}

// ---- The file list's commands ----

void MainForm::ShowTopicRows() {
    ListTopics->clear();
    for (const TopicRow& topic : project().topics) {
        auto* row = new FileRow();
        for (int c = 0; c < TopicRow::ColumnCount; ++c)
            row->setText(c, topic.text(c));
        row->setIcon(0, ImageListDoc(topic.picture));
        row->setData(0, kPictureRole, topic.picture);
        ListTopics->addTopLevelItem(row);
    }
}

QTreeWidgetItem* MainForm::topicItemFor(const QString& path, Qt::CaseSensitivity cs) const {
    for (int i = 0; i < ListTopics->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListTopics->topLevelItem(i);
        if (row->text(TopicRow::ColFullPath).compare(path, cs) == 0) return row;
    }
    return nullptr;
}

void MainForm::markSideCopy(const QString& path) {
    TopicRow* topic = project().rowFor(path, Qt::CaseInsensitive);
    if (!topic) return;
    topic->sideCopy = true;
    if (QTreeWidgetItem* row = topicItemFor(topic->fullPath)) row->setText(TopicRow::ColSideCopy, "1");
}

void MainForm::ListTopics_ColumnClick(int column) {
    ListTopics->sortByColumn(column, Qt::AscendingOrder);
}

void MainForm::ListTopics_DblClick() {
    QTreeWidgetItem* row = selectedRow(ListTopics);
    if (!row) return;
    if (currentView() == View::Publish) return; // the publishing view
    const QString path = row->text(kColFullPath).section('#', 0, 0);
    if (shift_down || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        Shell::Start(AppPaths::programExecutable(), {"nosplash-" + path});
        return;
    }
    page().new_main_path = path;
    LoadFile();
}

void MainForm::ListTopics_OLEStartDrag() {
    QTreeWidgetItem* row = selectedRow(ListTopics);
    if (!row) return;
    const QString file = row->text(kColFullPath).section('#', 0, 0);
    const QString target = page().isUnnamed() ? file : MakeRelPathRel(file, page().main_path);
    QString text = filelist::readPageTitle(file);
    if (text.isEmpty()) text = row->text(0);
    drop().DropHTML = filelist::dropLink(target, text);
    drop().DragState = 1;
}

void MainForm::ListTopics_OLECompleteDrag() {
    drop().DragState = -1;
}

void MainForm::mnulistpop_Click() {
    const bool rows = ListTopics->topLevelItemCount() > 0;
    for (QAction* a : {poplstopen, poplstnewtopic, poplstdelete})
        a->setEnabled(rows);
}

void MainForm::poplstopen_Click() {
    ListTopics_DblClick();
}

void MainForm::poplstnewtopic_Click() {
    FileNew_Click();
}

void MainForm::poplstdelete_Click() {
    DeleteTopicFile(true);
}

void MainForm::RemoveTopicFromProject() {
    DeleteTopicFile(false);
}

void MainForm::DeleteTopicFile(bool deleteFiles) {
    QTreeWidgetItem* row = selectedRow(ListTopics);
    if (!row) return;
    const QString path = row->text(kColFullPath);
    if (deleteFiles) {
        if (MsgBox("Delete " + row->text(0) + "?", Msg::YesNo | Msg::Question, APP_NAME) != Msg::Yes) return;
        // The row goes only with the file: a file that stays must stay listed.
        const QString file = path.section('#', 0, 0);
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            MsgBox("Unable to delete " + file + ".", Msg::OKOnly | Msg::Exclamation, APP_NAME);
            return;
        }
        const QString copy = file + PageDocument::kSideCopy;
        if (QFileInfo::exists(copy)) QFile::remove(copy);
        // A listed side copy leaves the list with its file.
        for (int i = 0; !QFileInfo::exists(copy) && i < ListTopics->topLevelItemCount(); ++i) {
            QTreeWidgetItem* copyRow = ListTopics->topLevelItem(i);
            if (copyRow->text(kColFullPath) != copy) continue;
            if (const int k = project().indexOfPath(copy); k >= 0) project().topics.removeAt(k);
            delete copyRow;
            break;
        }
    }
    // The open page may be kept in its side copy: compare the page itself.
    const bool wasOpen = path == page().pagePath();
    if (deleteFiles && wasOpen) {
        // The user agreed to lose this page: leaving it must not write it back, nor ask to.
        page().markSaved(DHTMLEdit1->DocumentHTML());
        page().TopicPropDirty = false;
    }
    int r = ListTopics->indexOfTopLevelItem(row);
    if (r == ListTopics->topLevelItemCount() - 1) --r;
    if (const int i = project().indexOfPath(path); i >= 0) project().topics.removeAt(i);
    delete row;
    QTreeWidgetItem* next = r >= 0 ? ListTopics->topLevelItem(r) : nullptr;
    if (next) ListTopics->setCurrentItem(next);
    if (wasOpen) {
        // Only a page may take its place: the all-files view lists pictures and the like too.
        const QString nextPath = next ? next->text(kColFullPath).section('#', 0, 0) : QString();
        if (!nextPath.isEmpty() &&
            filelist::matchesPattern(QFileInfo(nextPath).fileName(),
                                     filelist::kPagePattern + ";*" + settings().text(settings::defext))) {
            page().new_main_path = nextPath;
            LoadFile();
        }
        if (deleteFiles && page().pagePath() == path) {
            // Nothing else opened: the empty page, which has no name and enters no history.
            page().going_back = true;
            page().new_main_path = main_dir + "_blank.htm";
            if (QFileInfo(page().new_main_path).isFile())
                LoadFile();
            else
                DHTMLEdit1->NewDocument();
            page().going_back = false;
            page().main_path.clear();
            page().setModified(false);
            UpdateCaption();
        }
    }
    if (deleteFiles) {
        // Go Back must not lead to a page that is gone.
        page().back_history.removeIf(
            [&](const QString& p) { return PageDocument::withoutSideCopy(p) == path; });
        UpdateToolbars();
    }
    page().project_dirty = true;
}

void MainForm::OpenTopicProperties() {
    ListTopics_DblClick();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    page().waitWhileBusy();
    QApplication::restoreOverrideCursor();
    TabStrip2->setCurrentIndex(int(View::Properties));
}

void MainForm::leaveAllFilesView() {
    if (File1_Pattern() == filelist::kAllFiles) Refresh_file_list();
}
