// The main window in the roles it plays for its panes and project dialogs.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "dialogs/form_image.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "help/model/help_project.h"
#include "app/commands/presentation_commands.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTreeView>

void MainForm::openPage(const QString& path) {
    LoadFile(path);
}

void MainForm::reloadOpenPage(bool unasked) {
    if (page().isUnnamed()) return;
    if (!unasked) {
        LoadFile(page().filePath());
        return;
    }
    // The changes the page holds are not the user's (the page as kept before its display
    // stopped): the file read now replaces them, as No at the save question would.
    LoadFile(page().filePath(), true);
}

// Only a named page with changes is written: an unchanged one is on disk already, and rewriting
// it would touch a file a site-wide run may not change.
bool MainForm::saveOpenPage() {
    if (page().isUnnamed()) return true;
    if (page().view() == View::Source) CommitSourceView();
    return !page().isModified() || page().save(page().filePath());
}

std::optional<QString> MainForm::openPageHtml() {
    page().waitWhileBusy();
    if (page().pageView().busy()) return std::nullopt;
    bool read = false;
    QString html = page().pageView().text(&read);
    if (!read) return std::nullopt; // not an empty page: asked again next time
    return html;
}

void MainForm::newPage() {
    FileNew_Click();
}

void MainForm::newPageFromEntry(const QString& title) {
    ShowNewPageDialog(true, title);
}

void MainForm::findNext() {
    page().waitWhileBusy();
    DoFindNext();
}

QString MainForm::messageTitle() const {
    return APP_NAME;
}

bool MainForm::loading() const {
    return in_startup;
}

void MainForm::showView(View view) {
    TabStrip2->setCurrentIndex(int(view));
}

void MainForm::showOrganizer() {
    if (tocOrganizerShown) return;
    tocOrganizerShown = true;
    TabStrip2_Click();
}

bool MainForm::shiftDown() const {
    return shift_down;
}

void MainForm::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void MainForm::showPageTitle(const QString& title) {
    StatusPanel1->setText(title);
}

void MainForm::setNoteTip(const QString& tip) {
    commands().action(CommandId::ToolNote)->setToolTip(tip);
}

void MainForm::pageFileDeleted() {
    UpdateCaption();
    UpdateToolbars();
}

void MainForm::folderListed() {
    if (currentView() != View::Preview && !preview_temp_path.isEmpty()) QFile::remove(preview_temp_path);
}

void MainForm::pageShownFromList() {
    if (currentView() == View::Normal) DHTMLEdit1->SetFocus();
}

bool MainForm::saveImmediately() const {
    return m_settings.flag(settings::saveimmed);
}

QString MainForm::programDir() const {
    return main_dir;
}

QString MainForm::textExtensions() const {
    return ascii_list;
}

QString MainForm::projectsDir() const {
    return AppPaths::dataDir() + QStringLiteral("projects");
}

int MainForm::draggedTopicRow(const QObject* source) const {
    return filePane ? filePane->draggedRow(source) : -1;
}

QVector<TopicPage> MainForm::topicPages() const {
    QVector<TopicPage> rows;
    for (const TopicRow& row : project().topics)
        rows << TopicPage{row.title, row.fullPath.section(u'#', 0, 0)};
    return rows;
}

QVector<ContentsNode> MainForm::contentsNodes() const {
    return project().contents.nodes();
}

QString MainForm::projectFolder() const {
    return project().proj_path;
}

void MainForm::seeAlso() {
    ShowSeeAlsoDialog();
}

void MainForm::showToolsDownload() {
    ShowWebWindow(*this, WebAddress(m_settings, WebPage::JavaHelp), false);
}

void MainForm::showPresentations() {
    ShowDialogPresent(*this, contentsPane);
}

void MainForm::showSubhelpsets() {
    ShowDialogJHOtherSec(*this);
}

// ---- Publishing: the file pane's folder and list, and the open page before it is sent

QStringList MainForm::localFiles() const {
    QStringList out;
    for (const TopicRow& row : project().topics)
        out << row.fullPath;
    return out;
}

QString MainForm::selectedLocalFile() const {
    const int row = project().topics.selected();
    return row < 0 ? QString() : project().topics[row].fullPath;
}

QString MainForm::localFolder() const {
    return filePane->File1_Path();
}

void MainForm::refreshLocalFiles() {
    filePane->Refresh_file_list_all();
}

void MainForm::showHelp(int contextId) {
    HTMLHelpContext(contextId);
}

QIcon MainForm::fileIcon(int picture) const {
    if (picture == 1) return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return FilePane::ImageListDoc(picture == 2 ? filelist::PicturePage : picture);
}

// The open page with unsaved changes is not sent as last saved without a word.
bool MainForm::readyToSend(const QStringList& paths) {
    if (page().isUnnamed() || !page().isModified() || !paths.contains(page().filePath())) return true;
    const int answer =
        MsgBox(page().displayName() + " has changes that are not saved.\n\nSave them before it is sent? Yes "
                                      "saves the page and sends it; No sends the page as it was last saved.",
               Msg::YesNoCancel | Msg::Question, messageTitle());
    if (answer == Msg::Cancel) return false;
    return answer == Msg::No || FileSave_Click();
}
