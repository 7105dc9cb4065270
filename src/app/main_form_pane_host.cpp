// The main window as the host of its panes and project dialogs.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "app/web_window.h"
#include "dialogs/form_image.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_pane.h"
#include "help/output/presentation_commands.h"
#include "help/project/page_properties_panel.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTreeView>

void MainForm::openPage(const QString& path) {
    LoadFile(path);
}

void MainForm::reloadOpenPage() {
    if (page().isUnnamed()) return;
    LoadFile(page().filePath());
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
    if (DHTMLEdit1->Busy()) return std::nullopt;
    bool read = false;
    QString html = DHTMLEdit1->DocumentHTML(&read);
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
    return filePane && source == filePane->ListTopics ? filePane->selectedRow() : -1;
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

void MainForm::selectContentsNode(int index) {
    if (ContentsTree::Node* node = project().contents.nodeAt(index)) project().contents.setSelected(node);
}

bool MainForm::checkJavaHelpVersion() {
    return pageProperties->CheckJHVer();
}

void MainForm::seeAlso() {
    ShowSeeAlsoDialog();
}

bool MainForm::contentsPanelDirty() const {
    return contentsPane && contentsPane->TocPropDirty;
}

void MainForm::commitContentsPanel() {
    contentsPane->SaveTocNodeProperties();
}

void MainForm::showContentsPanel() {
    if (contentsPane) contentsPane->ShowTocNodeProperties();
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
