#pragma once
// The links panel (PictureLinks): runs the broken-link scan away from the user-interface
// thread, shows its progress and rows, and hands a double-clicked row back to its owner.
#include "publish/link_check.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class PageHost;
class StatusHost;
class ProjectHost;
class QAction;
class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class LinksPanel : public QObject {
    Q_OBJECT
  public:
    // Builds LabelLinks, LinkHelp and CommandCloseLinks into `panel`, beside `list`; the menu
    // item that starts a check is disabled while one runs. The host gives the pages and contents
    // checked and opens a double-clicked row's page or contents entry.
    LinksPanel(QWidget* panel, QTreeWidget* list, QAction* menuItem, PageHost& pageHost, StatusHost& status,
               ProjectHost& projectHost, QObject* parent);
    ~LinksPanel() override;

    // checklinks_Click: shows the panel, clears the rows and starts a check; nothing while
    // one runs.
    void checklinks_Click();
    bool running() const { return m_thread != nullptr; }
    void CommandCloseLinks_Click();
    void ListLinks_DblClick();

  signals:
    // A page is being read (its file name); LabelLinks shows it.
    void progress(const QString& fileName);
    void finished();
    // A contents entry was chosen (its index in node-list order).
    void contentsNodeChosen(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void done(const QVector<BrokenLinkRow>& rows);

    QLabel* LabelLinks = nullptr;
    QPushButton* LinkHelp = nullptr;
    QPushButton* CommandCloseLinks = nullptr;
    QWidget* m_panel;
    QTreeWidget* m_list;
    QPointer<QAction> m_menuItem;
    PageHost& m_pageHost;
    StatusHost& m_status;
    ProjectHost& m_projectHost;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
