/*
 * Builds a four-tab dialog over a help project, fills it once from the project and the program's
 * settings, and keeps the edits in its widgets and its own picture list until OK. The constructor
 * creates and connects every widget before it calls Form_Load, because loading sets off some of
 * those connections. OK tests the folder names before it stores anything, then saves the tool
 * paths, and only with a project open writes the remaining values back. File boxes show bare
 * names, which OK joins to the project folder again.
 */
#include "help/project/form_project_settings.h"

#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "document/pane_host.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "help/navigation/project_views.h"
#include "help/output/tool_commands.h"
#include "help/project/form_add_graphic.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"
#include "text/path_functions.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Shown by cmdOK_Click when either folder box fails IsSubFolder.
const char* const kFullPath =
    "You cannot specify a full path here. Enter only the name of a folder to be placed "
    "under your project directory.";

// A sub-folder name: no full path, no way up, no drive.
bool IsSubFolder(const QString& name) {
    // The colon is refused anywhere in the name, which covers a drive such as "C:" without looking
    // at its position.
    if (name.startsWith(u'/') || name.contains(u':')) return false;
    // Whole levels are compared, so "pages/../x" is refused while "a..b" passes. An empty name
    // passes too and stands for no sub-folder.
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String("..")) return false;
    return true;
}

// The text after the path's last "/"; empty when it has none (a marker such as "none").
QString NameOf(const QString& path) {
    // "/home/u/help/toc.xml" gives "toc.xml", and a path that ends in "/" gives an empty string.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

// The object name matches the member's name, so the widget can be looked up by it; the parent owns
// the box.
QLineEdit* Box(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

QString ContextHelpTextFile(const QString& whats_files, const QString& proj_path) {
    // With "wt_demo.h,wt_demo.txt" the first entry fails the test and the second is joined to the
    // folder. Lower case is used for the test alone: the entry is joined as typed, with any spaces
    // around it.
    for (const QString& entry : whats_files.split(u','))
        if (entry.toLower().contains(QLatin1String(".txt"))) return JoinPath(proj_path, entry);
    return {};
}

// The four references are kept, not copied, so the project, settings and hosts must outlive the
// dialog.
FormProjectSettings::FormProjectSettings(HelpProject& project, settings::Settings& program,
                                         StatusHost& status, ProjectHost& projectHost, QWidget* owner)
    : QDialog(owner), m_project(project), m_program(program), m_status(status), m_projectHost(projectHost) {
    setObjectName(QStringLiteral("FormProjectSettings"));
    setWindowTitle(QStringLiteral("Project Options"));
    auto* outer = new QVBoxLayout(this);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    outer->addWidget(tbsOptions);
    // Adds one page and returns the group box its fields go into. The order of the four calls
    // fixes the tab numbers that selectTab and helpContext rely on, so a new tab placed between
    // them would shift both.
    const auto tab = [this](const QString& caption, const QString& tip, const QString& frame) {
        auto* page = new QWidget(tbsOptions);
        auto* lay = new QVBoxLayout(page);
        auto* box = new QGroupBox(frame, page);
        lay->addWidget(box);
        lay->addStretch(1);
        tbsOptions->setTabToolTip(tbsOptions->addTab(page, caption), tip);
        return box;
    };

    // Files
    QGroupBox* files = tab(QStringLiteral("Files"), QStringLiteral("Set Options for Group 1"),
                           QStringLiteral("Project Files"));
    auto* f1 = new QFormLayout(files);
    LabelHelpSet = Box(files, "LabelHelpSet");
    // Read-only because it shows the project's own path, which OK never writes back.
    LabelHelpSet->setReadOnly(true);
    f1->addRow(QStringLiteral("HelpSet:"), LabelHelpSet);
    EditHTMLDir = Box(files, "EditHTMLDir");
    f1->addRow(QStringLiteral("HTML Sub-directory"), EditHTMLDir);
    EditImageDir = Box(files, "EditImageDir");
    f1->addRow(QStringLiteral("Images Sub-directory"), EditImageDir);
    EditMapFile = Box(files, "EditMapFile");
    f1->addRow(QStringLiteral("Map File"), EditMapFile);
    EditTOCFile = Box(files, "EditTOCFile");
    f1->addRow(QStringLiteral("Table of Contents"), EditTOCFile);
    EditIndexFile = Box(files, "EditIndexFile");
    f1->addRow(QStringLiteral("Keyword Index"), EditIndexFile);
    EditGlossFile = Box(files, "EditGlossFile");
    f1->addRow(QStringLiteral("Glossary"), EditGlossFile);
    EditStyle = Box(files, "EditStyle");
    f1->addRow(QStringLiteral("Style Sheet File"), EditStyle);
    // This row is created but put in no layout and hidden below. EditWT still matters: it carries
    // whats_files from Form_Load through to OK.
    CheckWT = new QCheckBox(QStringLiteral("\"What's This\" Text File:"), files);
    CheckWT->setObjectName(QStringLiteral("CheckWT"));
    EditWT = Box(files, "EditWT");
    CommandWT = Button(files, "CommandWT", QStringLiteral("Edit..."));
    CommandWT->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(CheckWT), static_cast<QWidget*>(EditWT), static_cast<QWidget*>(CommandWT)})
        w->hide();
    // The clicked signal answers the user only; a setChecked call in code would not run the
    // handler or show its message.
    connect(CheckWT, &QCheckBox::clicked, this, [this] { CheckWT_Click(); });
    // Tied to the text rather than to the check box, so the button also becomes enabled when
    // Form_Load fills the box.
    connect(EditWT, &QLineEdit::textChanged, this,
            [this] { CommandWT->setEnabled(!EditWT->text().isEmpty()); });
    connect(CommandWT, &QPushButton::clicked, this, [this] { CommandWT_Click(); });

    // Project Settings
    QGroupBox* helpset = tab(QStringLiteral("Project Settings"), QStringLiteral("Set Options for Group 2"),
                             QStringLiteral("HelpSet"));
    auto* f2 = new QFormLayout(helpset);
    EditTitle = Box(helpset, "EditTitle");
    f2->addRow(QStringLiteral("Title"), EditTitle);
    EditHomeID = Box(helpset, "EditHomeID");
    f2->addRow(QStringLiteral("Default Topic (MapID)"), EditHomeID);
    CheckJavaFTS = new QCheckBox(QStringLiteral("Full Text Search"), helpset);
    CheckJavaFTS->setObjectName(QStringLiteral("CheckJavaFTS"));
    Optionjh1 = new QRadioButton(QStringLiteral("JavaHelp 1.x"), helpset);
    Optionjh1->setObjectName(QStringLiteral("Optionjh1"));
    Optionjh2 = new QRadioButton(QStringLiteral("JavaHelp 2.x"), helpset);
    Optionjh2->setObjectName(QStringLiteral("Optionjh2"));
    auto* target = new QHBoxLayout;
    target->addWidget(Optionjh1);
    target->addWidget(Optionjh2);
    target->addStretch(1);
    f2->addRow(QStringLiteral("Target:"), target);
    CheckjavaGloss = new QCheckBox(QStringLiteral("Glossary"), helpset);
    CheckjavaGloss->setObjectName(QStringLiteral("CheckjavaGloss"));
    CheckJavaFav = new QCheckBox(QStringLiteral("Favorites Tab"), helpset);
    CheckJavaFav->setObjectName(QStringLiteral("CheckJavaFav"));
    auto* include = new QHBoxLayout;
    include->addWidget(CheckJavaFTS);
    include->addWidget(CheckjavaGloss);
    include->addWidget(CheckJavaFav);
    include->addStretch(1);
    f2->addRow(QStringLiteral("Include:"), include);
    CommandPresent = Button(helpset, "CommandPresent", QStringLiteral("Presentations (Windows)..."));
    Commandjhother = Button(helpset, "Commandjhother", QStringLiteral("Subhelpsets/Implementations..."));
    auto* more = new QHBoxLayout;
    more->addWidget(CommandPresent);
    more->addWidget(Commandjhother);
    more->addStretch(1);
    f2->addRow(more);
    // One connection covers both buttons: radio buttons with the same parent exclude each other,
    // so Optionjh1 toggles whenever the choice moves between them.
    connect(Optionjh1, &QRadioButton::toggled, this, [this] { versionChanged(); });
    connect(CommandPresent, &QPushButton::clicked, this, [this] { m_projectHost.showPresentations(); });
    connect(Commandjhother, &QPushButton::clicked, this, [this] { m_projectHost.showSubhelpsets(); });

    // JavaHelp
    QGroupBox* tools = tab(QStringLiteral("JavaHelp"), QStringLiteral("Set Options for Group 3"),
                           QStringLiteral("JavaHelp Utilities"));
    auto* f3 = new QFormLayout(tools);
    // Both filters offer the same two kinds of file; the one listed first is the kind expected for
    // that tool.
    const QString jars = QStringLiteral("Java archives (*.jar);;Programs (*)");
    const QString programs = QStringLiteral("Programs (*);;Java archives (*.jar)");
    // The box and button come in by reference so that the row sets the dialog's members. The click
    // handler takes its own copies of the pointer and the filter, since it runs long after this
    // lambda has returned.
    const auto toolRow = [&](const char* boxName, const char* buttonName, const QString& caption,
                             const QString& filter, QLineEdit*& box, QPushButton*& button) {
        box = Box(tools, boxName);
        button = Button(tools, buttonName, QStringLiteral("..."));
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        f3->addRow(caption, row);
        QLineEdit* b = box;
        connect(button, &QPushButton::clicked, this, [this, b, filter] { browse(b, filter); });
    };
    toolRow("EditViewerPath", "Command2", QStringLiteral("HelpSet Viewer (hsviewer.jar)"), jars,
            EditViewerPath, Command2);
    toolRow("EditIndexerpath", "Command3", QStringLiteral("Search Indexer (jhindexer)"), programs,
            EditIndexerpath, Command3);
    toolRow("EditJARPath", "Command4", QStringLiteral("JAR Archiver (jar)"), programs, EditJARPath, Command4);
    toolRow("EditCompilerPath", "CommandCompiler", QStringLiteral("HTML Help Compiler (chmcmd)"), programs,
            EditCompilerPath, CommandCompiler);
    toolRow("EditEditorPath", "CommandEditor", QStringLiteral("Help Project Editor"), programs,
            EditEditorPath, CommandEditor);
    f3->addRow(new QLabel(QStringLiteral("NOTE:"), tools));
    f3->addRow(
        new QLabel(QStringLiteral("The JavaHelp tools come with the system's javahelp2 package. This is a "
                                  "free download."),
                   tools));
    CommandDL = Button(tools, "CommandDL", QStringLiteral("Download Now"));
    f3->addRow(QStringLiteral("Click here to see the javahelp2 package now:"), CommandDL);
    connect(CommandDL, &QPushButton::clicked, this, [this] { CommandDL_Click(); });

    // Image MapIDs
    QGroupBox* pictures = tab(QStringLiteral("Image MapIDs"), QStringLiteral("Set Options for Group 4"),
                              QStringLiteral("Project Images/Icons"));
    auto* f4 = new QVBoxLayout(pictures);
    // The view is made on the dialog's own picture list, which is still empty here and is filled
    // by Form_Load.
    ListAliases = MakeAliasListView(pictures, images);
    ListAliases->setHeaderHidden(false);
    SizeColumns(ListAliases, {2000, 5000});
    f4->addWidget(ListAliases);
    Command5 = Button(pictures, "Command5", QStringLiteral("Add..."));
    Command6 = Button(pictures, "Command6", QStringLiteral("Delete"));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(Command5);
    rowButtons->addWidget(Command6);
    rowButtons->addStretch(1);
    f4->addLayout(rowButtons);
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });

    const OkCancelButtons buttons =
        MakeOkCancelButtons(this, {.okName = "cmdOK", .cancelName = "cmdCancel", .helpName = "Command1"});
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    Command1 = buttons.help;
    outer->addLayout(buttons.layout);
    // cmdOK_Click decides itself whether to accept, so OK is not connected to accept directly;
    // Cancel closes without storing anything.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The context is worked out at the click, so Help follows the tab shown at that moment.
    connect(Command1, &QPushButton::clicked, this, [this] { HTMLHelpContext(helpContext()); });

    // Must stay last, as it writes to widgets from all four tabs.
    Form_Load();
}

// Copies the project and the tool locations into the widgets without changing either source.
void FormProjectSettings::Form_Load() {
    const HelpProject& p = m_project;
    LabelHelpSet->setText(p.proj);
    EditHTMLDir->setText(p.Pages_SubDir);
    EditImageDir->setText(p.Images_Subdir);
    EditViewerPath->setText(m_program.text(settings::javahelp_viewer));
    EditIndexerpath->setText(m_program.text(settings::javahelp_indexer));
    EditJARPath->setText(m_program.text(settings::javahelp_jar));
    EditCompilerPath->setText(m_program.text(settings::hhc));
    EditEditorPath->setText(m_program.text(settings::help_project_editor));
    (p.is_jh2 ? Optionjh2 : Optionjh1)->setChecked(true);
    // Called directly because the signal may not come: both radio buttons start unchecked, so
    // checking Optionjh2 leaves Optionjh1 as it was and emits nothing from it.
    versionChanged();
    // Only the name is shown, as OK puts the project folder in front again. A marker such as
    // "none" has no "/", so its box stays empty and OK then leaves the field alone.
    EditMapFile->setText(NameOf(p.java_map_file));
    EditTOCFile->setText(NameOf(p.hhcfile));
    EditIndexFile->setText(NameOf(p.hhkfile));
    EditGlossFile->setText(NameOf(p.glossfile));
    EditStyle->setText(NameOf(p.cssfile));
    // Kept as it is: OK writes the box back.
    EditWT->setText(p.whats_files);
    EditHomeID->setText(p.project_def_topic);
    EditTitle->setText(p.project_title);
    CheckJavaFTS->setChecked(p.javahelp_do_fts);
    CheckJavaFav->setChecked(p.jh2_has_fav);
    CheckjavaGloss->setChecked(p.jh2_has_gloss);
    // Only picture rows are copied for editing; the project's list keeps all its rows until OK
    // merges the two.
    for (const AliasRow& row : p.aliases)
        if (row.isPicture()) images.append(row);
    // A number outside 1 to 4 is ignored and the tab already showing stays.
    selectTab(p.ProjSettingsTab);
}

// Favorites, glossary and presentations are available for 2.x only. The boxes are disabled but
// keep their check marks, so switching to 1.x and back loses nothing.
void FormProjectSettings::versionChanged() {
    const bool v2 = Optionjh2->isChecked();
    CheckJavaFav->setEnabled(v2);
    CheckjavaGloss->setEnabled(v2);
    CommandPresent->setEnabled(v2);
}

// The first three tabs give 5022, 5023 and 5024; the fourth breaks the run with 5026 instead of
// 5025.
int FormProjectSettings::helpContext() const {
    const int i = tbsOptions->currentIndex();
    return i == 3 ? 5026 : 5022 + i;
}

void FormProjectSettings::selectTab(int tab) {
    // Callers count from 1 and the tab widget from 0, so tab 4 becomes index 3.
    if (tab >= 1 && tab <= tbsOptions->count()) tbsOptions->setCurrentIndex(tab - 1);
}

void FormProjectSettings::Form_KeyDown(int key, Qt::KeyboardModifiers shift) {
    // The remainder wraps the end round: from index 3 of 4 tabs, (3 + 1) % 4 is 0. The modifiers
    // must be exactly Ctrl, so a further key held down does not match.
    if (key == Qt::Key_Tab && shift == Qt::ControlModifier)
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
}

void FormProjectSettings::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier) {
        Form_KeyDown(e->key(), e->modifiers());
        // The key is used up here; passing it on as well would let the base class act on it a
        // second time. Other keys, such as Enter and Escape, keep their usual dialog meaning.
        return;
    }
    QDialog::keyPressEvent(e);
}

void FormProjectSettings::browse(QLineEdit* box, const QString& filter) {
    // The box's present text is handed over as the starting file, and an empty answer leaves that
    // text in place.
    const QString file = UserPrompts::instance().OpenFileName(QStringLiteral("Open"), box->text(), filter);
    if (!file.isEmpty()) box->setText(file);
}

bool FormProjectSettings::cmdOK_Click() {
    const QString title = m_status.messageTitle();
    // Both folders are tested before the first store, so a refusal leaves the settings and the
    // project as they were. The focus goes to the box at fault.
    for (QLineEdit* box : {EditHTMLDir, EditImageDir}) {
        if (IsSubFolder(box->text())) continue;
        MsgBox(QString::fromLatin1(kFullPath), Msg::OKOnly, title);
        box->setFocus();
        return false;
    }
    // The tool locations belong to the program, not to a project.
    m_program.set(settings::javahelp_viewer, EditViewerPath->text());
    m_program.set(settings::javahelp_indexer, EditIndexerpath->text());
    m_program.set(settings::javahelp_jar, EditJARPath->text());
    m_program.set(settings::hhc, EditCompilerPath->text());
    m_program.set(settings::help_project_editor, EditEditorPath->text());

    HelpProject& p = m_project;
    // The tool paths are already stored by now, so they can be set with no project open. The other
    // boxes are dropped in that case.
    if (p.proj.isEmpty()) {
        // No project: nothing to write beside it, and no folder to make.
        accept();
        return true;
    }
    // Unlike the file names below, an empty folder box is taken over as it is.
    p.Pages_SubDir = EditHTMLDir->text();
    p.Images_Subdir = EditImageDir->text();
    // A box left empty keeps what the field holds (a marker such as "none" or "*nodata*").
    const auto inProject = [&p](const QLineEdit* box) { return JoinPath(p.proj_path, box->text()); };
    if (!EditMapFile->text().isEmpty()) p.java_map_file = inProject(EditMapFile);
    // A model given a new file has not been written there: it counts as changed.
    const auto file = [&](const QLineEdit* box, QString& field, auto& model) {
        // With the field at "/p/toc.xml", the text "toc.xml" yields the same path and nothing
        // changes; "menu.xml" changes the field and marks the model modified. Comparing first
        // keeps a plain OK from marking unchanged models.
        if (box->text().isEmpty()) return;
        const QString path = inProject(box);
        if (field == path) return;
        field = path;
        model.setModified(true);
    };
    file(EditTOCFile, p.hhcfile, p.contents);
    file(EditIndexFile, p.hhkfile, p.index);
    file(EditGlossFile, p.glossfile, p.glossary);
    if (!EditStyle->text().isEmpty()) p.cssfile = inProject(EditStyle);
    // These three are taken even when empty, so clearing a box clears the value in the project.
    p.whats_files = EditWT->text();
    p.project_def_topic = EditHomeID->text();
    p.project_title = EditTitle->text();

    // Writes one value under the project's path. The style sheet goes in as the field's full path,
    // but contents, index and glossary go in as the names typed in their boxes.
    const auto set = [&p](const settings::Key& k, const QString& value) {
        SetProj(p.proj, QString::fromUtf8(k.section), QString::fromUtf8(k.name), value);
    };
    set(settings::prjPages, p.Pages_SubDir);
    set(settings::prjImages, p.Images_Subdir);
    set(settings::prjCss, p.cssfile);
    set(settings::prjContents, EditTOCFile->text());
    set(settings::prjIndex, EditIndexFile->text());
    set(settings::prjGlossary, EditGlossFile->text());
    // Only the last level is made; "/" separates sub-folders.
    if (!p.Images_Subdir.isEmpty() && !p.proj_path.isEmpty()) QDir(p.proj_path).mkdir(p.Images_Subdir);

    // The 2.x choices are stored even when 1.x is selected, so they survive a later switch.
    p.is_jh2 = Optionjh2->isChecked();
    p.javahelp_do_fts = CheckJavaFTS->isChecked();
    p.jh2_has_fav = CheckJavaFav->isChecked();
    p.jh2_has_gloss = CheckjavaGloss->isChecked();

    // The pictures' rows follow the others; the list changes only when they did.
    QVector<AliasRow> aliases;
    // Rows A, picture X, B with the pictures edited to Y become A, B, Y: the other rows keep their
    // order. The whole list is handed over in one setRows call.
    for (const AliasRow& row : p.aliases)
        if (!row.isPicture()) aliases.append(row);
    aliases += images.rows();
    p.aliases.setRows(aliases);
    accept();
    return true;
}

void FormProjectSettings::CommandDL_Click() {
    // Applies the dialog first, so the edits are stored before the download page is shown. The
    // result is not consulted: the page is shown whether or not the dialog closed.
    cmdOK_Click();
    m_projectHost.showToolsDownload();
}

void FormProjectSettings::Command5_Click() {
    // The dialog is given the local picture list, not the project's, so Cancel still discards what
    // was added.
    FormAddGraphic dialog(images, m_project.proj_path, m_status.pickerPlace(), this);
    UserPrompts::instance().ExecModal(dialog);
}

void FormProjectSettings::Command6_Click() {
    // A negative selection means no row is selected, and the click then does nothing.
    if (images.selected() >= 0) images.removeAt(images.selected());
}

void FormProjectSettings::CheckWT_Click() {
    if (!CheckWT->isChecked()) {
        // An empty box makes OK clear whats_files in the project.
        EditWT->clear();
        return;
    }
    // Names already entered are kept; the suggestion below is only for an empty box.
    if (!EditWT->text().isEmpty()) return;
    // "/home/u/demo.hs" gives "demo.hs", then "demo", then "wt_demo.h,wt_demo.txt". Without a "/"
    // the search returns -1 and the whole text is used. The cut is at the first dot, so
    // "demo.v2.hs" also gives "demo".
    QString name = m_project.proj.mid(m_project.proj.lastIndexOf(u'/') + 1);
    if (name.contains(u'.')) name = name.left(name.indexOf(u'.'));
    EditWT->setText(QStringLiteral("wt_%1.h,wt_%1.txt").arg(name));
    MsgBox(QStringLiteral(
               "You can use the Ostrameade Context Sensitive Help Editor to create the text file "
               "containing topics for What's This Help. Click the Edit button at the lower-right corner "
               "of the Project Options dialog box to start the Editor. You can also start the Editor "
               "from the Tools menu or from the Windows Start menu."),
           Msg::OKOnly, m_status.messageTitle());
}

void FormProjectSettings::CommandWT_Click() {
    const QString editor = m_program.text(settings::context_help_editor);
    // Reads the box rather than the project, so names not yet confirmed with OK are used. The
    // editor starts only when its location is set and the box names a text file.
    const QString file = ContextHelpTextFile(EditWT->text(), m_project.proj_path);
    if (editor.isEmpty() || file.isEmpty()) return;
    Shell::Start(editor, {helptools::FileArgument(file)});
}
