#pragma once
// A host for a pane or a project dialog tested without the main window: it records what it was
// asked to do and answers from fields a test sets.
#include "app/pane_host.h"
#include "dialogs/form_image.h"
#include "document/find_state.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/model/contents_node.h"

#include <QStringList>

class TestPaneHost : public PaneHost {
  public:
    QStringList asked;      // "open <path>", "new", "deleted", "view <n>", ...
    QStringList pageTitles; // what was shown as the page title
    QString title = QStringLiteral("Tarnwillow");
    QString programFolder = QStringLiteral("/nowhere/");
    QString projects;
    QString project;
    PickerPlace picker;
    FindState find;
    SideDrop sideDrop;
    View view = View::Normal;
    bool immediateSave = true;
    QVector<TopicPage> pages;

    void openPage(const QString& path) override { asked << "open " + path; }
    void reloadOpenPage() override { asked << "reload"; }
    bool saveOpenPage() override { return true; }
    std::optional<QString> openPageHtml() override { return std::nullopt; }
    void newPage() override { asked << "new"; }
    void newPageFromEntry(const QString& entry) override { asked << "new " + entry; }
    void makeFirstPage(QWidget*) override { asked << "first page"; }
    FindState& findState() override { return find; }
    void findNext() override { asked << "find next"; }
    QString messageTitle() const override { return title; }
    bool loading() const override { return false; }
    View currentView() const override { return view; }
    void showView(View shown) override { asked << "view " + QString::number(int(shown)); }
    void showOrganizer() override { asked << "organizer"; }
    bool shiftDown() const override { return false; }
    void setCaption(const QString& caption) override { asked << "caption " + caption; }
    void showPageTitle(const QString& pageTitle) override { pageTitles << pageTitle; }
    void setNoteTip(const QString&) override {}
    void pageFileDeleted() override { asked << "deleted"; }
    void folderListed() override {}
    void pageShownFromList() override {}
    bool saveImmediately() const override { return immediateSave; }
    QString programDir() const override { return programFolder; }
    QString textExtensions() const override { return {}; }
    QString projectsDir() const override { return projects; }
    PickerPlace pickerPlace() override { return picker; }
    SideDrop& drop() override { return sideDrop; }
    int draggedTopicRow(const QObject*) const override { return -1; }
    QVector<TopicPage> topicPages() const override { return pages; }
    QVector<ContentsNode> contentsNodes() const override { return {}; }
    QString projectFolder() const override { return project; }
    void selectContentsNode(int) override {}
    bool checkJavaHelpVersion() override { return false; }
    void seeAlso() override { asked << "see also"; }
    bool contentsPanelDirty() const override { return false; }
    void commitContentsPanel() override {}
    void showContentsPanel() override {}
    void showToolsDownload() override {}
    void showPresentations() override {}
    void showSubhelpsets() override {}
};
