#pragma once
// "Global Find/Replace": finds a text in the displayed text of every page of the folder (or
// project) and can replace it in all of them. A page whose matches all stand in its text as shown
// is changed in its text; any other goes through the dialog's own editing component, which is
// never shown and writes the page back in its source form.
#include "document/pane_host.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class DHTMLEdit;
class PageTextFile;
class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class DialogGlobalReplace : public QDialog {
    Q_OBJECT
  public:
    using Topic = TopicPage;

    // The host gives the rows walked, saves and reloads the open page, opens a result's page and
    // keeps the last search (the texts the dialog opens with, and what Find Next takes up).
    DialogGlobalReplace(QWidget* owner, PageHost& pageHost, StatusHost& status, ProjectHost& projectHost);
    ~DialogGlobalReplace() override;

    void FindInDocument();
    void ReplaceAllInDocument();
    void ReplaceCurrent();
    void CommandFindAll_Click();
    void Command1_Click();
    void ListTopics_DblClick();
    void EditFind_Change();
    void Form_Unload();
    void CancelButton_Click();
    void OKButton_Click();
    bool running() const { return m_running; }
    // Stops a Find All or Replace All between two pages.
    void cancelRun() { m_cancel = m_running; }

    QLabel* Label2 = nullptr;
    QLineEdit* EditFind = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditReplace = nullptr;
    QCheckBox* CheckWholeWords = nullptr;
    QCheckBox* CheckCase = nullptr;
    QPushButton* CommandFindAll = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* LabelFoundIn = nullptr;
    QTreeWidget* ListTopics = nullptr;
    DHTMLEdit* DHTMLEdit1 = nullptr; // replaced by a new one when the engine stalls on a page
    QPushButton* OKButton = nullptr;
    QProgressBar* Progress = nullptr; // pages done of pages, while a run goes

    bool match_found = false;
    int doc_replacements = 0;
    bool doc_answered = true; // the page in the editor answered the last ReplaceAllInDocument
    int total_replacements = 0;
    bool list_shows_replacements = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    enum class Load { Done, Failed, Stalled, Stopped };
    // Runs events while pending() holds, for as long as the engine works on the page.
    Load waitWhile(const std::function<bool()>& pending);
    // Waits while the hidden editor takes a page in.
    Load waitForLoad();
    // Replaces every match in one page: the replacements made (0 also when there was no match),
    // or -1 with why the page was left as it was. Stops early, with 0, once the run is cancelled.
    int replaceInPage(const Topic& topic, QString* why);
    int replaceInDesignView(const Topic& topic, const PageTextFile& text, QString* why);
    void newDesignView();
    // Pages of the rows walked (other files are passed over).
    QVector<Topic> pages() const;
    bool saveOpenPage();
    void addResult(const Topic& topic);
    void setRunning(bool on, int pages = 0);
    // One more page done: shows it and lets clicks through now and then. False once cancelled.
    bool pageDone(int done);
    int flags() const;
    // The last search, for the main window's Find Next: text, flags and count.
    void rememberFind(const QString& find, int how, int scope);

    std::unique_ptr<DHTMLEdit> m_editor;
    PageHost& m_pageHost;
    StatusHost& m_status;
    ProjectHost& m_projectHost;
    bool m_running = false;
    bool m_cancel = false;
    bool m_closeAfterRun = false; // closed during a run: once it has stopped
    bool m_unloaded = false;
    QElapsedTimer m_sinceYield;
    QEventLoop* m_waitLoop = nullptr; // the wait on the engine going on, if any
    Load m_lastWait = Load::Done;     // how the last ReplaceAllInDocument's wait ended
};

namespace globalreplace {
// False only when the page's text cannot hold `find` in its displayed text: with tags removed,
// character references decoded and white space dropped, the text does not contain it (letter
// case as matchCase says). A page that could match is never ruled out.
bool PageMayContain(const QString& pageText, const QString& find, bool matchCase);
// True when the file may be rewritten: the system allows it and it is not marked read-only.
bool Writable(const QString& path);
} // namespace globalreplace
