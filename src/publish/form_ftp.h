#pragma once
// The publishing window: a panel of the "Publish (FTP)" view with the stored FTP hosts and the
// connection, the remote folder list with its commands, and publishing and downloading the
// files of the file pane's folder. All FTP work runs through FtpControl's worker thread.
#include "platform/ftp_control.h"
#include "platform/password_store.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace settings {
class Settings;
}
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class FilePane;
class PublishHost;
class StatusHost;

class FormFTP : public QWidget {
    Q_OBJECT
  public:
    // The hosts and their sections are kept in settings; the window gives the message title, the
    // text extensions, and the local side through its publishing role.
    FormFTP(settings::Settings& settings, StatusHost& window, PublishHost& local, QWidget* parent = nullptr);
    ~FormFTP() override;

    FtpControl& FTP() { return m_ftp; }
    PasswordStore& passwords() { return m_passwords; }

    void FTP_INIT();
    void Form_Unload();
    void ComboFTPHosts_Click();
    void CommandFTPAdd_Click();
    void CommandFTPDel_Click();
    void CommandFTPConnect_Click();
    void CommandFTPHelp_Click();
    void RefreshRemoteList();
    void ListRemote_DblClick();
    void mnuftpdelete_Click();
    void mnuftprename_Click();
    void mnuftpcredir_Click();
    void mnuftprefresh_Click();
    void CommandFTPPub_Click();
    void CommandFTPDOwnload_Click();
    void CommandFTPCancel_Click();
    // Chooses the host list entry at index (as a click on it does).
    void chooseHost(int index);

    // The panel shows a connection (it follows the control after each call).
    bool connected() const { return m_connected; }
    bool busy() const { return m_busy; }

    // Role of a remote row's picture number (index into the document image list).
    static constexpr int IconRole = Qt::UserRole + 1;

  private:
    void buildControls();
    void showConnected(bool on);
    void setStatus2(const QString& text);
    bool guard(bool withMessage, const QString& title);
    bool aliveCheck();
    void rereadRemote();
    bool typedTextOk();
    void takeHostFromAddress();
    // Says why the connect failed; true when the user chose to trust the certificate shown,
    // so that the connect is tried again.
    bool connectFailed(const QString& host);
    // After a failed call: the shown state follows the connection as the control left it.
    void followConnection();
    int msg(const QString& text, int style = 0, bool ownTitle = true);
    void setBusy(bool on);
    // One upload or download with the progress bar and Cancel; false when it failed.
    bool transfer(const std::function<bool()>& run);
    // Sends one file; where the server will not rename, offers to send it under its own name.
    bool publishFile(const QString& path, const QString& name);
    // Why a file of the folder must not be sent: it is a link that leads out of the folder (or
    // round in a circle). Empty when it may go.
    QString leadsOutside(const QString& path) const;
    void writeHostList();
    QTreeWidgetItem* selectedRemote() const;

    settings::Settings& m_settings;
    StatusHost& m_window;
    PublishHost& m_local;
    FtpControl m_ftp;
    PasswordStore m_passwords;
    bool m_connected = false;
    QString m_currentHost; // the host whose settings fill the boxes
    bool m_busy = false;
    bool m_lockedRun = false;     // a run of files is being sent: the window stays locked between them
    bool m_cancelled = false;     // Cancel was pressed during the running publish or download
    bool m_storeDirect = false;   // this publish sends files under their own names
    bool m_declined = false;      // the user declined that, having been told why
    bool m_toldNoKeyring = false; // passwords cannot be stored: said once in a session
    QList<QWidget*> m_lockable;

    // Controls (named as the program knows them).
    QGroupBox* FrameFTP1 = nullptr;
    QGroupBox* FrameFTP2 = nullptr;
    QLabel* Label1ftp = nullptr;
    QComboBox* ComboFTPHosts = nullptr;
    QLabel* LabelFTPHost = nullptr;
    QLineEdit* TextFTPHost = nullptr;
    QLabel* LabelFTPUserName = nullptr;
    QLineEdit* TextFTPUserName = nullptr;
    QLabel* LabelFTPPassword = nullptr;
    QLineEdit* TextFTPPW = nullptr;
    QLabel* LabelFTPStartDir = nullptr;
    QLineEdit* TextFTPStartDir = nullptr;
    QCheckBox* CheckFTPS = nullptr;
    QLabel* LabelFTPSWarn = nullptr;
    QLabel* LabelFTPsss = nullptr;
    QPushButton* CommandFTPAdd = nullptr;
    QPushButton* CommandFTPDel = nullptr;
    QPushButton* CommandFTPConnect = nullptr;
    QPushButton* CommandFTPHelp = nullptr;
    QLabel* LabelFTPStatus = nullptr;
    QLabel* LabelFTPStatus2 = nullptr;
    QLabel* LabelHostFTP = nullptr;
    QLabel* LabelFTPDir = nullptr;
    QLabel* LabelFTPTIp2 = nullptr;
    QTreeWidget* ListRemote = nullptr;
    QMenu* mnupopftp = nullptr;
    QAction* mnuftpdelete = nullptr;
    QAction* mnuftprename = nullptr;
    QAction* mnuftpcredir = nullptr;
    QAction* mnuftprefresh = nullptr;
    QRadioButton* OptionFTP1 = nullptr;
    QRadioButton* OptionFTP2 = nullptr;
    QRadioButton* OptionFTP3 = nullptr;
    QRadioButton* OptionFTP4 = nullptr;
    QLabel* LabelFTPWarn = nullptr;
    QPushButton* CommandFTPPub = nullptr;
    QPushButton* CommandFTPDOwnload = nullptr;
    QProgressBar* ProgressFTP = nullptr;
    QLabel* LabelFTPFiles = nullptr;
    QPushButton* CommandFTPCancel = nullptr;
};
