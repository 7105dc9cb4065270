/*
 * Plays the page, status and project roles a pane talks to, without a main window behind them.
 * Recorded requests are appended to string lists in call order, so a test can compare a whole
 * sequence; questions are answered from public fields or with fixed values. Each host keeps its
 * own lists, so the order of calls across two hosts is not kept.
 */
#pragma once
// Small hosts, one a role, for a pane or a project dialog tested without the main window: each
// records what it was asked to do and answers from fields a test sets.
#include "dialogs/form_image.h"
#include "document/find_state.h"
#include "document/page_document.h"
#include "document/pane_host.h"
#include "document/side_drag.h"
#include "help/model/contents_node.h"

#include <QIcon>
#include <QStringList>

class TestPageHost : public PageHost {
  public:
    QStringList asked; // "open <path>", "new", "deleted", "view <n>", ...
    FindState find;
    SideDrop sideDrop;
    View view = View::Normal;

    void openPage(const QString& path) override { asked << "open " + path; }
    void reloadOpenPage(bool unasked) override { asked << (unasked ? "reload unasked" : "reload"); }
    int designRestarts() const override { return 0; }
    // Reports success without saving or recording anything, so a caller goes on as after a good
    // save.
    bool saveOpenPage() override { return true; }
    std::optional<QString> openPageHtml() override { return std::nullopt; }
    void newPage() override { asked << "new"; }
    void newPageFromEntry(const QString& entry) override { asked << "new " + entry; }
    // Handed out by reference: what the pane changes stays in find, where the test can read it or
    // set it beforehand. drop() works the same way with sideDrop.
    FindState& findState() override { return find; }
    void findNext() override { asked << "find next"; }
    View currentView() const override { return view; }
    // Only recorded. currentView() goes on answering the old value until the test sets view
    // itself.
    void showView(View shown) override { asked << "view " + QString::number(int(shown)); }
    void showOrganizer() override { asked << "organizer"; }
    SideDrop& drop() override { return sideDrop; }
    int draggedTopicRow(const QObject*) const override { return -1; }
    bool shiftDown() const override { return false; }
};

// Captions and page titles go to separate lists, so their order relative to each other is lost.
// Note tips are dropped without a trace.
class TestStatusHost : public StatusHost {
  public:
    QStringList asked;      // "caption <text>"
    QStringList pageTitles; // what was shown as the page title
    QString title = QStringLiteral("Tarnwillow");
    QString programFolder = QStringLiteral("/nowhere/");
    QString extensions;
    QString projects;
    PickerPlace picker;
    bool immediateSave = true;

    QString messageTitle() const override { return title; }
    bool loading() const override { return false; }
    void setCaption(const QString& caption) override { asked << "caption " + caption; }
    void showPageTitle(const QString& pageTitle) override { pageTitles << pageTitle; }
    void setNoteTip(const QString&) override {}
    bool saveImmediately() const override { return immediateSave; }
    QString programDir() const override { return programFolder; }
    QString textExtensions() const override { return extensions; }
    QString projectsDir() const override { return projects; }
    PickerPlace pickerPlace() override { return picker; }
};

// The topic pages and the folder come from the test, while the contents are empty whatever it
// sets. The tools download, presentations and subhelpsets calls do nothing and leave no entry in
// asked, so a test cannot tell from this host that they were made.
class TestProjectHost : public ProjectHost {
  public:
    QStringList asked; // "first page", "see also"
    QString project;
    QVector<TopicPage> pages;

    QVector<TopicPage> topicPages() const override { return pages; }
    QVector<ContentsNode> contentsNodes() const override { return {}; }
    QString projectFolder() const override { return project; }
    void makeFirstPage(QWidget*) override { asked << "first page"; }
    void seeAlso() override { asked << "see also"; }
    void showToolsDownload() override {}
    void showPresentations() override {}
    void showSubhelpsets() override {}
};
