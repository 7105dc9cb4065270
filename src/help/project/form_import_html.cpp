/*
 * Brings HTML files into a project folder and registers them as topics. The list gives the
 * sources, and setFolder keeps the one target folder shared by the tree, the new folder dialog and
 * the import. OK goes down the list: it sets case clashes aside, asks before replacing a page the
 * project already has, copies the file and registers it when it is new. Map IDs are checked once
 * after the loop, and the clashes are told together at the end. The replace prompt hands its
 * answer back through an int owned by the caller.
 */
#include "help/project/form_import_html.h"

#include "dialogs/new_folder_dialog.h"
#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "document/pane_host.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/model/help_project.h"
#include "help/project/form_import_background.h"
#include "help/project/page_import.h"
#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "platform/safe_write.h"
#include "platform/user_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// ---- FormPromptReplace

FormPromptReplace::FormPromptReplace(const QString& importing_file, const QString& APP_NAME,
                                     int& prompt_return, QWidget* owner)
    : QDialog(owner), m_return(prompt_return) {
    setObjectName(QStringLiteral("FormPromptReplace"));
    setWindowTitle(APP_NAME);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Overwrite this file?"), this);
    auto* lay = new QVBoxLayout(frame);
    auto* text = new QLabel(QStringLiteral("The file ") + importing_file +
                                QStringLiteral(" already exists in the project. Do you want to replace it?"),
                            frame);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    lay->addWidget(text);
    outer->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    // The lambda runs only inside this constructor and may capture by reference; the click handler
    // outlives it and so takes value by copy.
    const auto button = [&](const char* name, const QString& caption, int value) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false); // Enter answers the default, not the button that has the focus
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, value] { answer(value); });
        return b;
    };
    OKButton = button("OKButton", QStringLiteral("&Yes"), Yes);
    CancelButton = button("CancelButton", QStringLiteral("&No"), No);
    // Enter keeps the file in the project: only a click replaces it.
    CancelButton->setDefault(true);
    Command1 = button("Command1", QStringLiteral("&Replace All"), ReplaceAll);
    Command2 = button("Command2", QStringLiteral("Replace N&one"), ReplaceNone);
    Command3 = button("Command3", QStringLiteral("Cancel"), Cancel);
    outer->addLayout(buttons);
}

// Every button closes the dialog through accept, No and Cancel included, so the caller must read
// the stored answer and not the dialog's result.
void FormPromptReplace::answer(int value) {
    m_return = value;
    accept();
}

// Escape and the window's close box come through here and count as Cancel, which stops the whole
// import and not just this file.
void FormPromptReplace::reject() {
    m_return = Cancel;
    QDialog::reject();
}

// ---- FormImportHTML

FormImportHTML::FormImportHTML(HelpProject& project, StatusHost& status, QWidget* owner)
    : QDialog(owner), m_project(project), m_status(status) {
    setObjectName(QStringLiteral("FormImportHTML"));
    setWindowTitle(QStringLiteral("Import HTML File(s)"));
    setWindowIcon(QIcon());
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* files = new QGroupBox(QStringLiteral("File(s) to Import"), this);
    auto* filesLay = new QGridLayout(files);
    List1 = new QListWidget(files);
    List1->setObjectName(QStringLiteral("List1"));
    filesLay->addWidget(List1, 0, 0, 4, 1);
    Command1 = new QPushButton(QStringLiteral("Add >>"), files);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("<< Remove"), files);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Clear"), files);
    Command3->setObjectName(QStringLiteral("Command3"));
    filesLay->addWidget(Command1, 0, 1);
    filesLay->addWidget(Command2, 1, 1);
    filesLay->addWidget(Command3, 2, 1);
    left->addWidget(files);

    auto* place = new QGroupBox(QStringLiteral("Place File(s) in Folder:"), this);
    auto* placeLay = new QGridLayout(place);
    EditFile = new QLineEdit(place);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    // The box shows a display form of the folder. Paths are built from m_folder, so the text must
    // not become a second source.
    EditFile->setReadOnly(true);
    Command4 = new QToolButton(place);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Command4->setToolTip(QStringLiteral("Create New Folder"));
    // Read by the names' bytes: QFileSystemModel leaves out folders whose names are not UTF-8.
    m_dirs = new FolderTreeModel(this);
    Dir1 = MakeFolderTreeView(m_dirs, place);
    placeLay->addWidget(EditFile, 0, 0);
    placeLay->addWidget(Command4, 0, 1);
    placeLay->addWidget(Dir1, 1, 0, 1, 2);
    left->addWidget(place);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optLay = new QGridLayout(options);
    optLay->addWidget(new QLabel(QStringLiteral("Prefix MapIDs with:"), options), 0, 0);
    EditPrefix = new QLineEdit(options);
    EditPrefix->setObjectName(QStringLiteral("EditPrefix"));
    optLay->addWidget(EditPrefix, 0, 1);
    CheckRemoveFont = new QCheckBox(QStringLiteral("Remove <&FONT> tags"), options);
    CheckRemoveFont->setObjectName(QStringLiteral("CheckRemoveFont"));
    CheckBackground = new QCheckBox(QStringLiteral("Set &Background"), options);
    CheckBackground->setObjectName(QStringLiteral("CheckBackground"));
    // Ticked from the start, so pages get the background below even if the background dialog is
    // not opened.
    CheckBackground->setChecked(true);
    Command5 = new QPushButton(QStringLiteral("Backgound..."), options);
    Command5->setObjectName(QStringLiteral("Command5"));
    optLay->addWidget(CheckRemoveFont, 1, 0, 1, 2);
    optLay->addWidget(CheckBackground, 2, 0);
    optLay->addWidget(Command5, 2, 1);
    left->addWidget(options);
    outer->addLayout(left, 1);

    const OkCancelButtons buttons =
        MakeOkCancelButtons(this, {.helpName = "CommandHelp", .align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    CommandHelp = buttons.help;
    outer->addLayout(buttons.layout);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(5013); });
    // The highlighted folder is the target, whether reached by the mouse or the keys.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { setFolder(m_dirs->filePath(i)); });

    // OK in the background dialog replaces this white default; until then it is the tag handed to
    // the import.
    body_tag = QStringLiteral("<BODY BGCOLOR=FFFFFF>");
    // The folder last used for the project's pages, made when missing; else the project folder.
    const QString last = m_project.last_file_path;
    // The tests run left to right: an empty path never reaches mkpath, and setFolder sees the
    // folder only once it exists.
    if (last.isEmpty() || !QDir().mkpath(last) || !setFolder(last)) setFolder(m_project.proj_path);
}

// The one place that changes the target folder. A path that is empty or not a folder gives false
// and leaves the target, the box and the tree as they were.
bool FormImportHTML::setFolder(const QString& folder) {
    if (folder.isEmpty() || filename::TypeOf(folder) != filename::Type::Folder) return false;
    // Drops a trailing slash and inner dots, so "/proj/a/../html/" becomes "/proj/html" and a file
    // name can be joined with one slash.
    m_folder = QDir::cleanPath(folder);
    EditFile->setText(filename::Shown(m_folder));
    const QModelIndex index = m_dirs->index(m_folder);
    // Changing the current index fires currentChanged, which calls setFolder again. The comparison
    // ends that: the inner call finds the index already current.
    if (Dir1->currentIndex() != index) Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
    return true;
}

void FormImportHTML::AddImportFile(const QString& path, bool insert) {
    // A path already listed is selected and not added twice. The match is exact, so paths that
    // differ in letter case count as two files.
    const QList<QListWidgetItem*> same = List1->findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!same.isEmpty()) {
        List1->setCurrentItem(same.first());
        return;
    }
    int row = List1->count();
    if (insert) {
        const int n = List1->currentRow() + 1; // 1-based, 0 for none
        // Goes one row above the current one, or to the top: current row 2 gives n = 3 and row 1,
        // while rows 0 and 1 or no current row give row 0.
        row = n > 1 ? n - 2 : 0;
    }
    List1->insertItem(row, path);
    // The new item becomes current, and the next insertion takes its place from it.
    List1->setCurrentRow(row);
}

void FormImportHTML::Command1_Click() {
    const QStringList names = UserPrompts::instance().OpenFileNames(
        QStringLiteral("TIP: Hold down the SHIFT key to select multiple files."), m_status.projectsDir(),
        QStringLiteral("HTML Files (*.*htm*)"));
    // The first name goes to the end and the others are inserted from there. Picking a, b and c
    // into an empty list leaves c, b, a.
    for (int i = 0; i < names.size(); ++i)
        AddImportFile(names[i], i > 0);
}

void FormImportHTML::Command2_Click() {
    const int n = List1->currentRow();
    if (n < 0) return;
    // takeItem gives up the list's ownership, so the item must be deleted here.
    delete List1->takeItem(n);
    // The selection stays on the same row for repeated removal, or moves to the new last one:
    // removing row 2 of three selects row 1.
    if (List1->count() > 0) List1->setCurrentRow(qMin(n, List1->count() - 1));
}

void FormImportHTML::Command3_Click() {
    List1->clear();
}

void FormImportHTML::Command4_Click() {
    // The new folder dialog reports its folder through the callback, and setFolder's result tells
    // it whether the folder was taken.
    FormNewFolder dialog(this, m_folder, [this](const QString& f) { return setFolder(f); });
    UserPrompts::instance().ExecModal(dialog);
}

void FormImportHTML::Command5_Click() {
    // The picture is named from the folder the pages go to, and copied there when outside it.
    PickerPlace picker = m_status.pickerPlace();
    picker.main_path.clear();
    picker.pageFolder = m_folder;
    // body_tag goes in by reference, so OK there changes the tag this import will use.
    FormImportBackground dialog(body_tag, m_project.help_mode, picker, this);
    UserPrompts::instance().ExecModal(dialog);
}

// Returns false when the user cancels at a replace prompt. The dialog then stays open, and files
// handled before that point remain imported.
bool FormImportHTML::OKButton_Click() {
    QString flags;
    // The letters are passed on to ImportFileToProject: F for removing font tags, B for setting
    // the background.
    if (CheckRemoveFont->isChecked()) flags += u'F';
    if (CheckBackground->isChecked()) flags += u'B';
    bool replaceAll = false, replaceNone = false;
    // Override cursors stack, so each way out of this method must restore exactly one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<QPair<QString, QString>> clashes;
    for (int i = 0; i < List1->count(); ++i) {
        const QString source = List1->item(i)->text();
        // Only the file name is kept: "/in/a/page.html" goes to "/proj/html/page.html". Sources of
        // the same name from different folders therefore share one target.
        const QString target = m_folder + u'/' + source.mid(source.lastIndexOf(u'/') + 1);
        const int sameName = m_project.indexOfPath(target, Qt::CaseInsensitive);
        // A compiled help file cannot hold two pages whose names differ only in letter case.
        if (m_project.help_mode == 0 && sameName >= 0 && m_project.indexOfPath(target) < 0) {
            // With "Intro.html" in the project, "intro.html" is found when case is ignored but not
            // exactly, so the pair is noted and the file skipped.
            clashes.append({m_project.topics[sameName].fullPath, target});
            continue;
        }
        // In mode 0 only an exact match gets this far. In the other modes a name that differs just
        // in case also counts as the existing topic and leads to the question.
        const bool isTopic = sameName >= 0;
        if (isTopic && !replaceAll) {
            // After Replace None, files new to the project are still imported; just the existing
            // topics are passed over.
            if (replaceNone) continue;
            importing_file = target;
            // Preset so that a prompt that ends without storing an answer can be told apart; it is
            // treated as Cancel below.
            prompt_return = FormPromptReplace::None;
            FormPromptReplace prompt(importing_file, m_status.messageTitle(), prompt_return, this);
            // The normal cursor is shown while the user answers, then the wait cursor is put back
            // to keep the count at one.
            QApplication::restoreOverrideCursor();
            UserPrompts::instance().ExecModal(prompt);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const int answer =
                prompt_return == FormPromptReplace::None ? FormPromptReplace::Cancel : prompt_return;
            if (answer == FormPromptReplace::Cancel) {
                QApplication::restoreOverrideCursor();
                return false;
            }
            // No skips this file alone. Yes falls through to the copy, and the next clash asks
            // again.
            if (answer == FormPromptReplace::No) continue;
            if (answer == FormPromptReplace::ReplaceNone) {
                replaceNone = true;
                continue;
            }
            if (answer == FormPromptReplace::ReplaceAll) replaceAll = true;
        }
        // A file picked from the target folder is already in place, so it is registered without
        // being copied onto itself.
        if (QFileInfo(target) != QFileInfo(source)) {
            QFile in(source);
            const bool read = in.open(QIODevice::ReadOnly);
            const QByteArray bytes = read ? in.readAll() : QByteArray();
            // readAll has no failure result of its own, so the error state is checked after it;
            // otherwise a half-read file could replace the target.
            const SafeWrite::Result copied = read && in.error() == QFileDevice::NoError
                                                 ? CommitTempFile(target, bytes, Backup::None)
                                                 : SafeWrite::Result{false, in.errorString()};
            if (!copied) {
                // Nothing is registered for a file that did not arrive.
                AppPaths::writeErrorLog(
                    QStringLiteral("FormImportHTML"), QStringLiteral("OKButton_Click"), 0,
                    QStringLiteral("Unable to copy %1 to %2: %3").arg(source, target, copied.error));
                continue;
            }
        }
        // A replaced page is already a topic. It is not registered again, and the font and
        // background options are not applied to it.
        if (isTopic) continue;
        // Works on the copy in the project folder, so a source elsewhere keeps its own tags.
        const pageimport::ImportResult r =
            pageimport::ImportFileToProject(m_project, target, flags, body_tag);
        // A page that could not be rewritten is logged, and the loop goes on with the next file.
        if (!r.error.isEmpty())
            AppPaths::writeErrorLog(QStringLiteral("FormImportHTML"), QStringLiteral("OKButton_Click"), 0,
                                    QStringLiteral("Unable to rewrite %1: %2").arg(target, r.error));
    }
    // The typed prefix goes to the map IDs made now, and no further.
    const QString kept = m_project.Alias_Prefix;
    // verify_map_ids takes no argument, so the prefix reaches it through the project's field,
    // which must be put back right after the call.
    m_project.Alias_Prefix = EditPrefix->text();
    m_project.verify_map_ids();
    m_project.Alias_Prefix = kept;
    // Comes before the message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!clashes.isEmpty())
        MsgBox(htmlhelp::CaseClashMessage(clashes, m_project.proj,
                                          QStringLiteral("The second page of each pair was not imported.")),
               Msg::OKOnly | Msg::Exclamation, m_status.messageTitle());
    // Clashes and logged errors do not keep the dialog open; the pages that worked are already in
    // the project.
    accept();
    return true;
}
