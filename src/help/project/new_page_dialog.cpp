/*
 * Turns a typed title and a chosen template into a page file on disk. A change of title or folder
 * proposes a file name from m_folder, and OkCmd_Click resolves that name, fills the template,
 * saves the page and records its path in m_created. RegisterNewPage runs after that and adds the
 * page to the open project, reading the dialog's title box and the project's new_topic_template
 * flag. In first-topic mode the whole path runs inside the constructor, so controls, folder and
 * templates have to be ready before the title is set.
 */
#include "help/project/new_page_dialog.h"
#include "help/project/new_page.h"
#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "help/files/help_file_read.h"
#include "platform/event_pump.h"
#include "text/charset_escapes.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"

#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/project/page_head.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/folder_tree_model.h"
#include "platform/page_text_file.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"
#include "settings/settings.h"
#include "text/page_write.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// ---- Page text and names ----

namespace newpage {

// FillTemplate finds both markers here, so the title ends up in the TITLE element and in the body.
QString BuiltInPage() {
    return QStringLiteral("<HTML><TITLE>[TITLE]</TITLE><BODY>[TITLE]<P></BODY></HTML>");
}

QString FileStem(const QString& title) {
    return MapIdChars(title);
}

// The number starts at 2 because the plain name counts as the first. Each try is built from the
// stem again, so numbers do not pile up: "Page.htm", "Page2.htm", "Page3.htm". The underscore
// keeps "Part_1" from turning into "Part_12.htm". The loop ends only when taken returns false.
QString FreeFileName(const QString& stem, const QString& extension,
                     const std::function<bool(const QString& name)>& taken) {
    QString name = stem + extension;
    const bool digit = !stem.isEmpty() && stem.back().isDigit();
    for (int n = 2; taken(name); ++n)
        name = stem + (digit ? QStringLiteral("_") : QString()) + QString::number(n) + extension;
    return name;
}

// The markers match in these two spellings only; "[Title]" stays as it is.
QString FillTemplate(const QString& page, const QString& title) {
    const QString escaped = pagehead::Encode(title);
    QString s = page;
    s.replace(QStringLiteral("[title]"), escaped);
    s.replace(QStringLiteral("[TITLE]"), escaped);
    // The element is looked up after the markers are replaced, so its offsets fit the changed
    // text. A template with a fixed title gets the new one here too; an element that is not closed
    // is left alone.
    if (const markup::Element t = markup::FindElement(s, u"title"); t.closed())
        s = s.left(t.contentBegin) + escaped + s.mid(t.contentEnd);
    return s;
}

QList<Template> ListTemplates(const QStringList& folders) {
    QList<Template> list;
    QStringList seen;
    for (const QString& folder : folders) {
        // An empty name would make QDir list the current working directory.
        if (folder.isEmpty()) continue;
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
        for (const QFileInfo& f : files) {
            // The comparison is by exact case, so "a.htm" and "A.htm" are both listed. The first
            // folder to supply a name wins, which makes the order of folders matter.
            if (seen.contains(f.fileName())) continue;
            seen << f.fileName();
            list.append({f.fileName(), f.absoluteFilePath()});
        }
    }
    // Names that differ only in case compare as equal at first; the second comparison gives them a
    // fixed order, "A.htm" before "a.htm".
    std::stable_sort(list.begin(), list.end(), [](const Template& a, const Template& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return list;
}

} // namespace newpage

// ---- The dialog ----

FormNewTopic::FormNewTopic(const NewPageContext& context, QWidget* parent)
    : QDialog(parent), m(context), m_folders(context.folders) {
    // A model made here belongs to the dialog and goes away with it. The other methods use
    // m_folders, since m.folders may be null.
    if (!m_folders) m_folders = new FolderTreeModel(this);
    setObjectName("FormNewTopic");
    setWindowTitle("Create New Page");
    m_userTemplates = AppPaths::dataDir() + "Templates";
    // Form_Load fills the controls and may run the whole OK step, so the controls and
    // m_userTemplates have to exist before it.
    buildControls();
    Form_Load();
}

void FormNewTopic::buildControls() {
    auto* outer = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_mainPage = new QWidget(m_stack);
    auto* column = new QVBoxLayout(m_mainPage);
    column->setContentsMargins(0, 0, 0, 0);

    auto* titleFrame = new QGroupBox("Page Title", m_mainPage);
    auto* titleLayout = new QVBoxLayout(titleFrame);
    EditTitle = new QLineEdit(titleFrame);
    EditTitle->setObjectName("EditTitle");
    CheckHome = new QCheckBox("This is the home page", titleFrame);
    CheckHome->setObjectName("CheckHome");
    titleLayout->addWidget(EditTitle);
    titleLayout->addWidget(CheckHome);
    column->addWidget(titleFrame);

    auto* templateFrame = new QGroupBox("Base this new page on a template:", m_mainPage);
    auto* templateLayout = new QHBoxLayout(templateFrame);
    FileTemplate = new QListWidget(templateFrame);
    FileTemplate->setObjectName("FileTemplate");
    templateLayout->addWidget(FileTemplate, 1);
    auto* templateSide = new QVBoxLayout;
    Command3 = new QPushButton("&Preview Templates", templateFrame);
    Command3->setObjectName("Command3");
    Command5 = new QPushButton("Make Template the Default", templateFrame);
    Command5->setObjectName("Command5");
    auto* tip = new QLabel("Tip:", templateFrame);
    tip->setObjectName("Label1");
    auto* tipText = new QLabel("You can create a template from any HTML page by using the \"Save Copy as "
                               "Template\" command under the File menu. Then you can easily create new pages "
                               "based on that page.",
                               templateFrame);
    tipText->setObjectName("Label2");
    tipText->setWordWrap(true);
    templateSide->addWidget(Command3);
    templateSide->addWidget(Command5);
    templateSide->addWidget(tip);
    templateSide->addWidget(tipText);
    templateSide->addStretch();
    templateLayout->addLayout(templateSide, 1);
    column->addWidget(templateFrame);

    auto* fileFrame = new QGroupBox("File Location", m_mainPage);
    auto* fileLayout = new QVBoxLayout(fileFrame);
    EditFile = new QLineEdit(fileFrame);
    EditFile->setObjectName("EditFile");
    fileLayout->addWidget(EditFile);
    auto* folderRow = new QHBoxLayout;
    Dir1 = MakeFolderTreeView(m_folders, fileFrame);
    Dir1->setMinimumHeight(140);
    Command2 = new QToolButton(fileFrame);
    Command2->setObjectName("Command2");
    Command2->setText("+");
    Command2->setToolTip("Create New Folder");
    folderRow->addWidget(Dir1, 1);
    folderRow->addWidget(Command2, 0, Qt::AlignTop);
    fileLayout->addLayout(folderRow);
    column->addWidget(fileFrame);

    m_stack->addWidget(m_mainPage);
    // The buttons sit below the pages, not in the first: where the dialog has to scroll on a small
    // screen they stay at its edge. The preview has its own.
    const OkCancelButtons buttons =
        MakeOkCancelButtons(this, {.okName = "OkCmd", .cancelName = "CancelCmd", .helpName = "CommandHelp"});
    OkCmd = buttons.ok;
    // EditTitle_Change enables it once there is a title.
    OkCmd->setEnabled(false);
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;
    outer->addLayout(buttons.layout);
    // Hiding the buttons does not stop Enter and Escape, so the handlers of OK and Cancel test for
    // an open preview themselves.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this] {
        for (QPushButton* b : {OkCmd, CancelCmd, CommandHelp})
            b->setVisible(m_stack->currentWidget() == m_mainPage);
    });

    // The preview covers the whole dialog while it shows.
    PicturePreview = new QWidget(m_stack);
    PicturePreview->setObjectName("PicturePreview");
    auto* previewLayout = new QVBoxLayout(PicturePreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* previewBar = new QHBoxLayout;
    auto* browse = new QLabel("Browse Templates:", PicturePreview);
    browse->setObjectName("Label3");
    LabelTempName = new QLabel(PicturePreview);
    LabelTempName->setObjectName("LabelTempName");
    QFont bold = LabelTempName->font();
    bold.setBold(true);
    LabelTempName->setFont(bold);
    Command6 = new QPushButton("<<", PicturePreview);
    Command6->setObjectName("Command6");
    Command7 = new QPushButton(">>", PicturePreview);
    Command7->setObjectName("Command7");
    Command4 = new QPushButton("Close Preview", PicturePreview);
    Command4->setObjectName("Command4");
    previewBar->addWidget(browse);
    previewBar->addWidget(LabelTempName, 1);
    previewBar->addWidget(Command6);
    previewBar->addWidget(Command7);
    previewBar->addWidget(Command4);
    previewLayout->addLayout(previewBar);
    m_stack->addWidget(PicturePreview);

    // textChanged also fires when code sets the title, and Form_Load relies on that to get a file
    // name proposed.
    connect(EditTitle, &QLineEdit::textChanged, this, [this] { EditTitle_Change(); });
    connect(CheckHome, &QCheckBox::clicked, this, [this] { EditTitle_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // When the tree loses its current row, the last folder stays in force.
                if (!current.isValid()) return;
                m_folder = m_folders->filePath(current);
                Dir1_Change();
            });
    // A double click can come while OK is disabled; OkCmd_Click checks for that.
    connect(FileTemplate, &QListWidget::itemDoubleClicked, this, [this] { OkCmd_Click(); });
    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
    connect(Command2, &QToolButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

// The order matters: the folder is settled first, then the templates are listed, and the title
// comes last because setting it proposes a file in that folder.
void FormNewTopic::Form_Load() {
    m_stack->setCurrentWidget(m_mainPage);

    // The start folder is the main window's folder list's; without one, the open page's folder.
    QString start = m.startFolder;
    if (start.isEmpty() && !m.page.isUnnamed()) start = QFileInfo(m.page.filePath()).absolutePath();
    // The program folder holds the empty start page but is no place for the user's pages.
    if (start.isEmpty() || QDir(start) == QDir(m.main_dir) ||
        (QFileInfo::exists(start) && !QFileInfo(start).isWritable()))
        start = QDir::homePath();
    // Only an existing folder was tested for write access above, so a missing one arrives here and
    // is created together with its parents.
    if (!QFileInfo::exists(start)) QDir().mkpath(start);

    if (m.project.new_topic_template) {
        // The page becomes a template: it goes into the templates folder, not a chosen one.
        Dir1->setEnabled(false);
        // No new folder can be made either, as targetPath puts a template into m_userTemplates
        // whatever m_folder says.
        Command2->setEnabled(false);
        m_folder = start;
    } else {
        setFolder(start);
    }

    fillTemplates();

    // Setting the text runs EditTitle_Change, which proposes the file name and enables OK.
    if (m.create_from_toc_selected) EditTitle->setText(m.tocTitle);

    if (m.common_flag == 1) {
        // The first page of a new project is made without asking anything.
        EditTitle->setText("FirstTopic");
        PumpEvents();
        // Setting the title has already enabled OK, without which this call would return at once.
        // No event loop of the dialog is running yet, so m_finished tells the caller whether the
        // dialog still has to be shown.
        OkCmd_Click();
        // A page not made (an overwrite refused, a failed write) leaves the dialog to be shown.
        m_finished = !m_created.isEmpty();
    }
}

void FormNewTopic::setFolder(const QString& folder) {
    m_folder = folder;
    const QModelIndex idx = m_folders->index(folder);
    if (idx.isValid()) {
        // With its signals blocked, the selection model does not run the handler that also sets
        // m_folder and calls Dir1_Change. The call below then happens exactly once, even when the
        // model has no index for the folder.
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(idx);
        Dir1->scrollTo(idx);
    }
    Dir1_Change();
}

void FormNewTopic::fillTemplates() {
    if (!QFileInfo::exists(m_userTemplates)) QDir().mkpath(m_userTemplates);
    FileTemplate->clear();
    // The user's folder comes first, so a user template hides a program template of the same name.
    for (const newpage::Template& t : newpage::ListTemplates({m_userTemplates, m.Template_Dir})) {
        auto* item = new QListWidgetItem(t.name, FileTemplate);
        item->setData(Qt::UserRole, t.path);
    }
    // With no current item, OkCmd_Click falls back on the built-in page.
    if (FileTemplate->count() == 0) return;
    // The first row stays selected when no default is set or the default is no longer in the list.
    FileTemplate->setCurrentRow(0);
    // The setting holds a bare file name, not a path, so a user template that has the name of a
    // program template becomes the default in its place.
    const QString defaultTemplate = m.settings.text(settings::def_template);
    if (defaultTemplate.isEmpty()) return;
    for (int i = 0; i < FileTemplate->count(); ++i) {
        if (FileTemplate->item(i)->text() == defaultTemplate) {
            FileTemplate->setCurrentRow(i);
            break;
        }
    }
}

bool FormNewTopic::previewShowing() const {
    return m_stack->currentWidget() == PicturePreview;
}

// ---- Proposals ----

void FormNewTopic::EditTitle_Change() {
    const QString title = EditTitle->text();
    // Without a title there is nothing to propose. The empty box also makes Dir1_Change leave it
    // alone.
    if (title.isEmpty()) {
        EditFile->clear();
        OkCmd->setEnabled(false);
        return;
    }
    const QString stem = newpage::FileStem(title);
    // A template's box shows the bare name, since its folder is fixed.
    const QString folder =
        m.project.new_topic_template ? QString() : ::FolderPart(m_folder, m.project.proj_path);
    // Titles in other scripts make the same stem ("______"): a name already taken is not offered
    // again while the user picks the names. (The first page of a new project is made unasked, and
    // asks before it writes over a file of its name.)
    const auto taken = [&](const QString& name) {
        // The name goes through targetPath just as OK will send it, so the file tested here is the
        // one that would be written.
        return m.common_flag != 1 && QFileInfo::exists(targetPath(::JoinPath(folder, name)));
    };
    // The home page's name is fixed, so "index.html" is offered even where it exists, and
    // OkCmd_Click asks before overwriting it. For a template the check box has no effect.
    const QString name = CheckHome->isChecked() && !m.project.new_topic_template
                             ? QStringLiteral("index.html")
                             : newpage::FreeFileName(stem, settings::newPageExtension(m.settings), taken);
    EditFile->setText(m.project.new_topic_template ? name : ::JoinPath(folder, name));
    // Dir1_Change compares the box with this to tell a proposed name from one the user typed.
    m_proposed = EditFile->text();
    OkCmd->setEnabled(true);
}

void FormNewTopic::Dir1_Change() {
    const QString text = EditFile->text();
    if (text.isEmpty()) return; // nothing proposed yet: the box stays empty
    // A name the title proposed is proposed again for the new folder, where it may be taken.
    if (text == m_proposed && !EditTitle->text().isEmpty()) {
        // Proposing again drops a number the new folder does not need: "Page2.htm", offered
        // because "Page.htm" was taken, becomes "Page.htm" where that is free.
        EditTitle_Change();
        return;
    }
    // A typed name keeps only its last part and moves to the new folder: from "old/my.htm" just
    // "my.htm" is carried over.
    const QString name = text.section(u'/', -1);
    EditFile->setText(::JoinPath(::FolderPart(m_folder, m.project.proj_path), name));
}

// ---- Making the page ----

QString FormNewTopic::targetPath(const QString& fileBox) const {
    // The first matching case wins. An absolute path is taken as typed, even for a template. In a
    // project at /help the text "sub/a.htm" means /help/sub/a.htm whatever folder the tree shows,
    // because the box itself carries the subfolder; m_folder counts only when there is no project.
    QString path;
    if (fileBox.startsWith(u'/'))
        path = fileBox;
    else if (m.project.new_topic_template)
        path = m_userTemplates + u'/' + fileBox;
    else if (!m.project.proj_path.isEmpty())
        path = m.project.proj_path + u'/' + fileBox; // proposals inside the project are relative to it
    else
        path = m_folder + u'/' + fileBox;
    // Cleaning folds "." and ".." parts, so "/help/sub/../a.htm" becomes "/help/a.htm" before it
    // is tested, written and stored.
    return QDir::cleanPath(path);
}

// Every early return leaves m_created empty and the dialog open, so the user can correct the input
// and try again.
void FormNewTopic::OkCmd_Click() {
    if (previewShowing()) {
        Command4_Click();
        return;
    }
    // Enter, a double click and first-topic mode call this directly, past the disabled button.
    if (!OkCmd->isEnabled()) return;

    QString fileBox = EditFile->text();
    // Text ending in a slash, such as "sub/", has an empty last part and is refused below.
    const QString fileName = fileBox.section(u'/', -1);
    if (fileName.isEmpty()) {
        MsgBox("You must specify a name for your new file.", Msg::OKOnly, UserPrompts::defaultTitle());
        EditFile->setFocus();
        return;
    }
    // Only the file name decides whether an extension is missing ("my.site/page").
    if (!fileName.contains(u'.')) {
        fileBox += ".htm";
        EditFile->setText(fileBox);
    }
    // Resolved only after a missing extension was added, so the overwrite question and the save
    // concern the same file.
    const QString target = targetPath(fileBox);

    // The built-in page stands when no template is selected or its file is gone. In that case out
    // is never loaded, and the charset step below takes UTF-8.
    QString page = newpage::BuiltInPage();
    QString templatePath;
    // The new page is written in the template's own encoding and line-ending style.
    PageTextFile out;
    if (const QListWidgetItem* item = FileTemplate->currentItem()) {
        const QString path = item->data(Qt::UserRole).toString();
        if (QFileInfo(path).isFile()) {
            // A template that exists but cannot be read stops the step; the built-in page does not
            // silently replace it.
            if (!out.LoadFile(path)) {
                MsgBox("Error occurred while loading document: " + out.errorString() + ".",
                       Msg::OKOnly | Msg::Critical, UserPrompts::defaultTitle());
                return;
            }
            page = out.Text();
            templatePath = path;
        }
    }
    // copyLinkedStyleSheet reads the style link from the template as it was, before the title is
    // put in.
    const QString templateText = page;
    page = newpage::FillTemplate(page, EditTitle->text());
    // The page says which charset it is written in, so that a browser need not guess.
    if (PageTextFile::declaredCharsetSpan(page, out.isLoaded() ? out.encoding() : QStringLiteral("UTF-8")).first < 0)
        page = markup::DeclareCharset(page, out.isLoaded() ? out.encoding() : QStringLiteral("UTF-8"));

    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo::exists(folder)) QDir().mkdir(folder); // only the last level; a failure shows below

    // Cancel is the default button, so a stray Enter does not overwrite the file.
    if (QFileInfo::exists(target) &&
        MsgBox("A file named " + target + " already exists. Do you want to overwrite the existing file?",
               Msg::OKCancel | Msg::DefaultButton2, UserPrompts::defaultTitle()) != Msg::OK)
        return;

    // An empty string from Save means success; otherwise it holds the reason shown to the user.
    if (const QString why = pagewrite::Save(out, target, page); !why.isEmpty()) {
        // The dialog stays open so the name or folder can be corrected.
        MsgBox("Error occurred while saving document " + target + ": " + why + ".",
               Msg::OKOnly | Msg::Critical, UserPrompts::defaultTitle());
        return;
    }
    // Done only after a successful save, so a failed page leaves no style sheet behind. The
    // built-in page has no template path and skips this.
    if (!templatePath.isEmpty()) copyLinkedStyleSheet(templatePath, templateText, target);

    // Set before done(), which ends the dialog, so that code reacting to the end already finds the
    // path.
    m_created = target;
    done(QDialog::Accepted);
}

// A template's own style sheet, linked by a plain relative name, goes beside the new page so
// the link works there too; a file of that name already there is kept.
void FormNewTopic::copyLinkedStyleSheet(const QString& templatePath, const QString& templateText,
                                        const QString& target) const {
    const pagehead::ReadResult head = pagehead::Read(templateText);
    const QString href = head.values.style;
    // The link has to mean the same under both folders, so absolute paths, schemes, queries,
    // fragments and ".." parts are left out. "css/main.css" passes; "../main.css" does not.
    if (!head.hasStyleLink || href.isEmpty() || href.startsWith(u'/') || href.contains(u':') ||
        href.contains(u'?') || href.contains(u'#') || href.split(u'/').contains(QStringLiteral("..")))
        return;
    const QString source = QFileInfo(templatePath).absolutePath() + u'/' + href;
    const QString dest = QFileInfo(target).absolutePath() + u'/' + href;
    // When the new page goes into the template's own folder, source and destination are the same
    // file, so this test ends the copy.
    if (!QFileInfo(source).isFile() || QFileInfo::exists(dest)) return;
    // A link such as "css/main.css" needs its "css" folder beside the new page first.
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // The page is already saved by now, so a failed copy is logged and does not undo it.
    if (!QFile::copy(source, dest))
        AppPaths::writeErrorLog("formnewtopic", "OkCmd_Click:", 0, "cannot copy " + source + " to " + dest);
}

void FormNewTopic::CancelCmd_Click() {
    if (previewShowing()) {
        Command4_Click();
        return;
    }
    // Only cancelling clears the flag here. After OK it stays set, because RegisterNewPage still
    // has to see that the page was a template.
    m.project.new_topic_template = false;
    // The base class is named on purpose: this class's own reject() calls CancelCmd_Click and
    // would recurse without end.
    QDialog::reject();
    if (m.page.view() == View::Normal) m.page.focusView();
}

// QDialog sends Escape here. Passing it on to Cancel makes Escape close an open preview first and
// clears the template flag when the dialog is left.
void FormNewTopic::reject() {
    CancelCmd_Click();
}

void FormNewTopic::keyPressEvent(QKeyEvent* e) {
    // Enter runs OK's step, which first closes an open preview.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OkCmd_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FormNewTopic::closeEvent(QCloseEvent* e) {
    // Cancel and Escape step back from the preview; the window's close button leaves the dialog.
    Command4_Click();
    // The base class calls reject() for a visible dialog and ignores the close if it is still
    // visible afterwards. With the preview already closed, that reject() really ends the dialog.
    QDialog::closeEvent(e);
}

void FormNewTopic::CommandHelp_Click() {
    HTMLHelpContext(5004);
}

void FormNewTopic::Command2_Click() {
    QString name;
    if (!UserPrompts::instance().InputBox("Name of the new folder:", "Create New Folder", name)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    // Only a single level directly below m_folder can be made; "a/b" and ".." would lead
    // elsewhere.
    if (name.contains(u'/') || name == u"." || name == u"..") {
        MsgBox("A folder name cannot contain \"/\" or be \".\" or \"..\".", Msg::OKOnly | Msg::Exclamation,
               UserPrompts::defaultTitle());
        return;
    }
    const QString path = QDir::cleanPath(m_folder + u'/' + name);
    // A folder that already exists is no error and is simply selected. A plain file of that name
    // makes mkdir fail and leads to the message.
    if (!QFileInfo(path).isDir() && !QDir(m_folder).mkdir(name)) {
        MsgBox("Error occurred while creating the folder " + path + ".", Msg::OKOnly | Msg::Critical,
               UserPrompts::defaultTitle());
        return;
    }
    // This also moves the tree and brings the file box in line with the new folder.
    setFolder(path);
}

// ---- Template preview ----

void FormNewTopic::Command3_Click() {
    // The browser is made once and then reused, as Command6_Click and Command7_Click call this
    // method again for each template they step to.
    if (!WebBrowser1) {
        WebBrowser1 = new WebBrowser(PicturePreview);
        WebBrowser1->setObjectName("WebBrowser1");
        PicturePreview->layout()->addWidget(WebBrowser1);
    }
    const QListWidgetItem* item = FileTemplate->currentItem();
    if (item)
        WebBrowser1->Navigate(item->data(Qt::UserRole).toString());
    else
        WebBrowser1->setHtml(QString());
    // The page change also hides OK, Cancel and Help through the stack's signal.
    m_stack->setCurrentWidget(PicturePreview);
    LabelTempName->setText(item ? item->text() : QString());
}

void FormNewTopic::Command4_Click() {
    // Does nothing when the main page already shows, so closeEvent can call it without a test.
    m_stack->setCurrentWidget(m_mainPage);
}

// Stepping moves the list's own selection, so the template previewed last is the one OK uses. The
// button is disabled by the press that finds no earlier row, and a successful step either way
// enables both again.
void FormNewTopic::Command6_Click() {
    const int row = FileTemplate->currentRow();
    if (row > 0) {
        Command6->setEnabled(true);
        Command7->setEnabled(true);
        FileTemplate->setCurrentRow(row - 1);
        Command3_Click();
    } else {
        Command6->setEnabled(false);
    }
}

void FormNewTopic::Command7_Click() {
    const int row = FileTemplate->currentRow();
    // With three templates the last step is from row 1 to row 2. An empty list has row -1 and
    // count 0, and -1 < -1 is false, so the button is just disabled.
    if (row < FileTemplate->count() - 1) {
        Command6->setEnabled(true);
        Command7->setEnabled(true);
        FileTemplate->setCurrentRow(row + 1);
        Command3_Click();
    } else {
        Command7->setEnabled(false);
    }
}

void FormNewTopic::Command5_Click() {
    const QListWidgetItem* item = FileTemplate->currentItem();
    // With nothing selected an empty name is stored, and fillTemplates then keeps the first row.
    m.settings.set(settings::def_template, item ? item->text() : QString());
}

void RegisterNewPage(HelpProject& project, const FormNewTopic& dialog, bool fromContents) {
    const QString made = dialog.createdPath();
    // Nothing is registered when no page was written, no project is open or the page is a
    // template.
    if (made.isEmpty() || project.proj.isEmpty() || project.new_topic_template) return;
    if (project.indexOfPath(made) >= 0) return; // a topic's file written anew stays that topic
    // The title is read from the dialog's box, so the dialog must still exist when this runs.
    project.AddTopic(dialog.EditTitle->text(), made, QString(), project.NewMapId(made), QString(),
                     fromContents);
}
