/*
 * Builds the FTP publishing panel and runs its work: keeping a list of hosts, connecting, browsing
 * and changing the remote folder, sending and fetching files. Choosing a host fills the boxes from
 * the settings and the password store; connecting hands the boxes to m_ftp and lists the remote
 * folder. Menu commands and transfers first pass guard() and aliveCheck(), in that order, then act
 * and read a folder again. Longer server calls run between setBusy(true) and setBusy(false).
 * Cancel sets m_cancelled and aborts, and the interrupted caller reads that flag to tell a cancel
 * from a failure.
 */
#include "publish/form_ftp.h"
#include "document/pane_host.h"
#include "platform/file_name.h"

#include "platform/real_path.h"
#include "platform/user_prompts.h"
#include "publish/ftp_rules.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
// Size column text that marks a row as a folder. File rows show a decimal number there, so the two
// cannot be confused; the handlers compare column 2 with this text to tell folders from files.
const QString kFolderSize = QStringLiteral("***");

// Warnings in red; a lighter red on the dark window of a dark colour scheme, where pure red reads
// poorly.
QString warningStyle(const QWidget& w) {
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    const bool dark = w.palette().color(QPalette::Window).lightness() < 128;
    return dark ? QStringLiteral("color: rgb(255,120,120);") : QStringLiteral("color: rgb(255,0,0);");
}

// Without a slash lastIndexOf() gives -1 and mid(0) returns the whole text; "/site/a.htm" gives
// "a.htm".
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The server name of a row: the text without the blank folder rows start with.
QString remoteNameOf(const QTreeWidgetItem* row) {
    // Takes off one blank, and from folder rows alone: " images" becomes "images", while a blank
    // that belongs to a file's own name stays. Without this the server would be asked for a name
    // it does not have.
    QString name = row->text(0);
    if (row->text(2) == kFolderSize && name.startsWith(' ')) name.remove(0, 1);
    return name;
}
} // namespace

FormFTP::FormFTP(settings::Settings& settings, StatusHost& window, PublishHost& local, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_window(window), m_local(local) {
    setObjectName("FormFTP");
    // The controls must exist before showConnected() writes to them and before a progress report
    // reaches the bar.
    buildControls();
    showConnected(false);
    connect(&m_ftp, &FtpControl::progress, this, [this](qint64 done, qint64 total) {
        // A maximum of 0 would turn the bar into an endless busy indicator, so reports without a
        // known size are dropped.
        if (total <= 0) return;
        // Files above 2 GiB are counted in KiB so that they fit the bar.
        const qint64 unit = total > std::numeric_limits<int>::max() ? 1024 : 1;
        // The maximum goes first because QProgressBar ignores a value outside its range. A file of
        // 3 GiB is 3221225472 bytes, too many for an int, and becomes 3145728 steps of 1 KiB.
        // Taking the smaller of done and total keeps the value inside the range even if done
        // overshoots.
        ProgressFTP->setMaximum(static_cast<int>(total / unit));
        ProgressFTP->setValue(static_cast<int>(std::min(done, total) / unit));
    });
}

FormFTP::~FormFTP() = default;

// Creates the controls, connects them and lays them out. The edit, button and option helpers also
// enter their control in m_lockable, the list setBusy() disables during a server call; a control
// created without them has to be added by hand if it must be locked too.
void FormFTP::buildControls() {
    auto label = [this](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto edit = [this](QLineEdit*& e, const char* name) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        m_lockable << e;
        return e;
    };
    auto button = [this](QPushButton*& b, const char* name, const QString& text, void (FormFTP::*handler)()) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, handler);
        m_lockable << b;
        return b;
    };

    // Connection panel.
    FrameFTP1 = new QGroupBox("FTP Connection", this);
    FrameFTP1->setObjectName("FrameFTP1");
    auto* g = new QGridLayout(FrameFTP1);
    ComboFTPHosts = new QComboBox(this);
    ComboFTPHosts->setObjectName("ComboFTPHosts");
    // activated comes when the user picks an entry, not when code calls setCurrentIndex(). Code
    // that selects a host therefore has to call the handler itself, as chooseHost() does.
    connect(ComboFTPHosts, &QComboBox::activated, this, [this] { ComboFTPHosts_Click(); });
    m_lockable << ComboFTPHosts;
    g->addWidget(label(Label1ftp, "Label1ftp", "Select FTP Host"), 0, 0);
    g->addWidget(ComboFTPHosts, 0, 1, 1, 3);
    g->addWidget(label(LabelFTPHost, "LabelFTPHost", "FTP Host (ftp.example.com)"), 1, 0);
    g->addWidget(edit(TextFTPHost, "TextFTPHost"), 1, 1, 1, 3);
    g->addWidget(label(LabelFTPUserName, "LabelFTPUserName", "User Name"), 2, 0);
    g->addWidget(edit(TextFTPUserName, "TextFTPUserName"), 2, 1, 1, 3);
    g->addWidget(label(LabelFTPPassword, "LabelFTPPassword", "Password"), 3, 0);
    g->addWidget(edit(TextFTPPW, "TextFTPPW"), 3, 1, 1, 3);
    TextFTPPW->setEchoMode(QLineEdit::Password);
    g->addWidget(label(LabelFTPStartDir, "LabelFTPStartDir", "Starting Directory (Optional)"), 4, 0);
    g->addWidget(edit(TextFTPStartDir, "TextFTPStartDir"), 4, 1, 1, 3);
    // Each box is named by its own label (a screen reader would otherwise say the frame's title).
    Label1ftp->setBuddy(ComboFTPHosts);
    LabelFTPHost->setBuddy(TextFTPHost);
    LabelFTPUserName->setBuddy(TextFTPUserName);
    LabelFTPPassword->setBuddy(TextFTPPW);
    LabelFTPStartDir->setBuddy(TextFTPStartDir);
    CheckFTPS = new QCheckBox("Use encrypted connection (FTPS)", this);
    CheckFTPS->setObjectName("CheckFTPS");
    CheckFTPS->setChecked(true);
    m_lockable << CheckFTPS;
    g->addWidget(CheckFTPS, 5, 0, 1, 4);
    label(LabelFTPSWarn, "LabelFTPSWarn",
          "Not encrypted: the password and files cross the network in the clear.");
    LabelFTPSWarn->setStyleSheet(warningStyle(*this));
    LabelFTPSWarn->setWordWrap(true);
    // The note keeps its place while hidden, so that the buttons below do not move under the mouse.
    QSizePolicy keep = LabelFTPSWarn->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    LabelFTPSWarn->setSizePolicy(keep);
    // The box was ticked before toggled was connected, so no signal has set the note's first
    // state; it is set here to match.
    LabelFTPSWarn->setVisible(false);
    connect(CheckFTPS, &QCheckBox::toggled, this, [this](bool on) { LabelFTPSWarn->setVisible(!on); });
    g->addWidget(LabelFTPSWarn, 6, 0, 1, 4);
    g->addWidget(label(LabelFTPsss, "LabelFTPsss", "Add or Remove this host from the list:"), 7, 0, 1, 2);
    g->addWidget(button(CommandFTPAdd, "CommandFTPAdd", "+", &FormFTP::CommandFTPAdd_Click), 7, 2);
    g->addWidget(button(CommandFTPDel, "CommandFTPDel", "-", &FormFTP::CommandFTPDel_Click), 7, 3);
    CommandFTPAdd->setAccessibleName("Add this host");
    CommandFTPDel->setAccessibleName("Remove this host");
    g->addWidget(button(CommandFTPConnect, "CommandFTPConnect", "Connect", &FormFTP::CommandFTPConnect_Click),
                 8, 0, 1, 2);
    g->addWidget(button(CommandFTPHelp, "CommandFTPHelp", "Help", &FormFTP::CommandFTPHelp_Click), 8, 2, 1,
                 2);
    label(LabelFTPStatus, "LabelFTPStatus", "Not Connected");
    LabelFTPStatus->setAutoFillBackground(true);
    LabelFTPStatus->setAlignment(Qt::AlignCenter);
    g->addWidget(LabelFTPStatus, 9, 0, 1, 4);

    // Publish panel.
    FrameFTP2 = new QGroupBox("Publish", this);
    FrameFTP2->setObjectName("FrameFTP2");
    auto* p = new QVBoxLayout(FrameFTP2);
    auto option = [this, p](QRadioButton*& r, const char* name, const QString& text) {
        // Radio buttons exclude one another among children of the same parent, so the four options
        // are created directly inside the frame.
        r = new QRadioButton(text, FrameFTP2);
        r->setObjectName(name);
        p->addWidget(r);
        m_lockable << r;
    };
    option(OptionFTP1, "OptionFTP1", "Selected File Only");
    option(OptionFTP2, "OptionFTP2", "All HTML files in local directory");
    option(OptionFTP3, "OptionFTP3", "All graphic files in local directory");
    option(OptionFTP4, "OptionFTP4", "ALL files in local directory");
    OptionFTP1->setChecked(true);
    label(LabelFTPWarn, "LabelFTPWarn", "Warning: Files with the same name will be permanently overwritten!");
    LabelFTPWarn->setStyleSheet(warningStyle(*this));
    LabelFTPWarn->setWordWrap(true);
    p->addWidget(LabelFTPWarn);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        button(CommandFTPPub, "CommandFTPPub", "Publish Now >>", &FormFTP::CommandFTPPub_Click));
    buttons->addWidget(
        button(CommandFTPDOwnload, "CommandFTPDOwnload", "<< Download", &FormFTP::CommandFTPDOwnload_Click));
    p->addLayout(buttons);
    ProgressFTP = new QProgressBar(this);
    ProgressFTP->setObjectName("ProgressFTP");
    ProgressFTP->setVisible(false);
    p->addWidget(ProgressFTP);
    auto* cancelRow = new QHBoxLayout;
    label(LabelFTPFiles, "LabelFTPFiles", QString());
    cancelRow->addWidget(LabelFTPFiles, 1);
    // Made without the button helper on purpose: in m_lockable it would be disabled by
    // setBusy(true), just when it is needed. It is enabled and disabled around the calls that can
    // be cancelled.
    CommandFTPCancel = new QPushButton("Cancel", this);
    CommandFTPCancel->setObjectName("CommandFTPCancel");
    CommandFTPCancel->setEnabled(false);
    connect(CommandFTPCancel, &QPushButton::clicked, this, &FormFTP::CommandFTPCancel_Click);
    cancelRow->addWidget(CommandFTPCancel);
    p->addLayout(cancelRow);
    p->addStretch(1);

    // Remote folder.
    label(LabelFTPStatus2, "LabelFTPStatus2", QString());
    label(LabelHostFTP, "LabelHostFTP", "Directory on Remote Host:");
    label(LabelFTPDir, "LabelFTPDir", "/");
    label(LabelFTPTIp2, "LabelFTPTIp2", "RIGHT click to delete/rename files, create directories, etc.");
    ListRemote = new QTreeWidget(this);
    ListRemote->setObjectName("ListRemote");
    ListRemote->setRootIsDecorated(false);
    ListRemote->setUniformRowHeights(true);
    // Rows must stay in the order RefreshRemoteList() adds them, with the parent folder row on
    // top.
    ListRemote->setSortingEnabled(false);
    ListRemote->setHeaderLabels({"Name", "Date", "Size"});
    // Whole-number division: the columns become 133, 100 and 66 pixels wide.
    ListRemote->setColumnWidth(0, 2000 / 15);
    ListRemote->setColumnWidth(1, 1500 / 15);
    ListRemote->setColumnWidth(2, 1000 / 15);
    ListRemote->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListRemote, &QTreeWidget::itemDoubleClicked, this, [this] { ListRemote_DblClick(); });
    m_lockable << ListRemote;
    mnupopftp = new QMenu(this);
    mnupopftp->setObjectName("mnupopftp");
    auto item = [this](QAction*& a, const char* name, const QString& text, void (FormFTP::*handler)()) {
        a = mnupopftp->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    item(mnuftpdelete, "mnuftpdelete", "Delete Remote File or Directory", &FormFTP::mnuftpdelete_Click);
    item(mnuftprename, "mnuftprename", "Rename Remote File or Directory...", &FormFTP::mnuftprename_Click);
    item(mnuftpcredir, "mnuftpcredir", "Create New Remote Directory...", &FormFTP::mnuftpcredir_Click);
    item(mnuftprefresh, "mnuftprefresh", "Refresh Directory List", &FormFTP::mnuftprefresh_Click);
    connect(ListRemote, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position arrives in viewport coordinates, so it is mapped through the viewport and
        // not the tree, whose header would shift the menu.
        if (!m_busy) mnupopftp->popup(ListRemote->viewport()->mapToGlobal(pos));
    });

    auto* left = new QVBoxLayout;
    left->addWidget(FrameFTP1);
    left->addWidget(FrameFTP2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(LabelFTPStatus2);
    right->addWidget(LabelHostFTP);
    LabelHostFTP->setBuddy(ListRemote);
    ListRemote->setAccessibleName("Remote files");
    right->addWidget(LabelFTPDir);
    right->addWidget(ListRemote, 1);
    right->addWidget(LabelFTPTIp2);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 0);
    // Stretch 0 against 1: extra window width goes to the remote list, while the left panels keep
    // their preferred width.
    top->addLayout(right, 1);
}

// Shows a prompt and returns the button chosen. With ownTitle false an empty title is handed on
// instead of the program's. The title is read at each call, so a program name set later is picked
// up.
int FormFTP::msg(const QString& text, int style, bool ownTitle) {
    // Before start-up has named the program its title is the prompts' default one.
    const QString appName = m_window.messageTitle();
    const QString title = appName.isEmpty() ? UserPrompts::defaultTitle() : appName;
    return MsgBox(text, style, ownTitle ? title : QString());
}

// Updates the display only; m_connected is set separately by the callers, and the two must change
// together. The button text written here is also read as state: CommandFTPConnect_Click()
// disconnects when it says "Disconnect", so the wording must be the same in both places.
void FormFTP::showConnected(bool on) {
    QPalette pal = LabelFTPStatus->palette();
    pal.setColor(QPalette::Window, on ? QColor(0, 255, 0) : QColor(255, 0, 0));
    pal.setColor(QPalette::WindowText, on ? QColor(0, 0, 0) : QColor(255, 255, 255));
    LabelFTPStatus->setPalette(pal);
    LabelFTPStatus->setText(on ? "Connected" : "Not Connected");
    CommandFTPConnect->setText(on ? "Disconnect" : "Connect");
    LabelHostFTP->setText(on ? "Directory on Remote Host (" + TextFTPHost->text() + "): "
                             : QString("Directory on Remote Host:"));
}

void FormFTP::setStatus2(const QString& text) {
    LabelFTPStatus2->setText(text);
    // Draws the label at once rather than on return to the event loop, so the text is visible
    // before the server call that usually follows.
    LabelFTPStatus2->repaint();
}

// Locks or unlocks the panel around a server call. It is a plain flag and not a counter: one
// setBusy(false) unlocks everything in m_lockable, however many times true was set before.
// Handlers also test m_busy themselves, since a menu left open or a call from code gets past
// disabled controls.
void FormFTP::setBusy(bool on) {
    m_busy = on;
    for (QWidget* w : m_lockable)
        w->setEnabled(!on);
}

// ---- Hosts ----

void FormFTP::FTP_INIT() {
    // Fills the host list from the settings and selects the host used last. Without a remembered
    // host, or when it is no longer in the list, nothing is selected and the boxes stay as they
    // are.
    const QString list = m_settings.text(settings::ftpList);
    const QString last = m_settings.text(settings::lastFtp);
    ComboFTPHosts->clear();
    ComboFTPHosts->addItems(ftprules::parseHostList(list));
    int chosen = -1;
    for (int i = 0; i < ComboFTPHosts->count(); ++i)
        if (!last.isEmpty() && ComboFTPHosts->itemText(i).compare(last, Qt::CaseInsensitive) == 0) chosen = i;
    // Adding to an empty combo box selects its first entry by itself. Clearing that avoids showing
    // a host whose details were not loaded into the boxes.
    ComboFTPHosts->setCurrentIndex(-1);
    if (chosen >= 0) chooseHost(chosen);
}

// Selects an entry from code and loads its details, since setCurrentIndex() alone does not run the
// handler.
void FormFTP::chooseHost(int index) {
    ComboFTPHosts->setCurrentIndex(index);
    ComboFTPHosts_Click();
}

// Loads the chosen host's saved details into the boxes. Does nothing while a server call runs or
// when no entry is selected.
void FormFTP::ComboFTPHosts_Click() {
    if (m_busy || ComboFTPHosts->currentIndex() < 0) return;
    const QString host = ComboFTPHosts->currentText();
    // Picking the current host again, in whatever letter case, keeps the connection and just
    // refills the boxes. A different host closes it, so that the remote list and the address shown
    // never belong to two servers.
    if (host.compare(m_currentHost, Qt::CaseInsensitive) != 0) {
        m_ftp.Disconnect();
        m_connected = false;
        showConnected(false);
        ListRemote->clear();
    }
    TextFTPHost->setText(host);
    settings::Settings& s = m_settings;
    const QString user = s.text(settings::ftpUser(host));
    TextFTPUserName->setText(user);
    TextFTPStartDir->setText(s.text(settings::ftpDir(host)));
    CheckFTPS->setChecked(s.text(settings::ftpFtps(host)) == QLatin1String("1"));
    // A password an older version stored in the clear moves into the keyring.
    const QString legacy = s.text(settings::ftpLegacyPassword(host));
    if (!legacy.isEmpty()) {
        // The clear-text entry is removed only once the keyring has taken the password. If that
        // fails the entry stays in the settings, so the password is not lost and the move is tried
        // again the next time this host is chosen.
        if (m_passwords.keyringAvailable() && m_passwords.store(host, user, legacy))
            s.remove(settings::ftpLegacyPassword(host));
        else
            m_passwords.store(host, user, legacy);
    }
    TextFTPPW->setText(m_passwords.lookup(host, user));
    // Set last, because the comparison above needs the host that was current before.
    m_currentHost = host;
}

// Checks the four text boxes and puts the focus in the first one that fails. FTP commands are
// lines of text, so a line break inside a name or password would end one command and start
// another.
bool FormFTP::typedTextOk() {
    for (QLineEdit* e : {TextFTPHost, TextFTPUserName, TextFTPPW, TextFTPStartDir})
        if (ftprules::hasControlChar(e->text())) {
            msg("The boxes cannot hold line breaks or other control characters.");
            e->setFocus();
            return false;
        }
    return true;
}

// Saves the whole list as the combo box holds it, so it must be called after the box has been
// changed.
void FormFTP::writeHostList() {
    QStringList hosts;
    for (int i = 0; i < ComboFTPHosts->count(); ++i)
        hosts << ComboFTPHosts->itemText(i);
    m_settings.set(settings::ftpList, ftprules::joinHostList(hosts));
}

// Replaces what was typed with the host name found in it. It must run before the host is read from
// the box, or settings and connection would use the unreduced text. The box is written only when
// the text differs, which leaves the cursor alone otherwise.
void FormFTP::takeHostFromAddress() {
    const QString host = ftprules::hostFromTyped(TextFTPHost->text());
    if (host != TextFTPHost->text()) TextFTPHost->setText(host);
}

void FormFTP::CommandFTPAdd_Click() {
    if (m_busy || !typedTextOk()) return;
    takeHostFromAddress();
    const QString host = TextFTPHost->text();
    if (const QString problem = ftprules::hostProblem(host); !problem.isEmpty()) {
        msg(problem);
        TextFTPHost->setFocus();
        return;
    }
    settings::Settings& s = m_settings;
    const QString user = TextFTPUserName->text();
    // The details are saved before chooseHost() runs below, because that reads them back from the
    // settings into the same boxes; in the other order the typed values would be replaced by the
    // old ones.
    s.set(settings::ftpUser(host), user);
    s.set(settings::ftpDir(host), TextFTPStartDir->text());
    s.setFlag(settings::ftpFtps(host), CheckFTPS->isChecked());
    // A leftover old password would be picked up by ComboFTPHosts_Click() when the host is chosen
    // below and stored over the one just typed.
    s.remove(settings::ftpLegacyPassword(host));
    // An empty box means that no password is to be remembered, so a stored one is deleted.
    if (TextFTPPW->text().isEmpty())
        m_passwords.remove(host, user);
    else if (!m_passwords.store(host, user, TextFTPPW->text()) && !m_toldNoKeyring) {
        // Said once: every host after the first would only repeat it.
        m_toldNoKeyring = true;
        msg("No desktop keyring answered, so the password cannot be stored. It is kept until the program "
            "closes, and you will be asked for it in each session.");
    }

    // A host that differs only in letter case counts as already listed: adding "FTP.example.com"
    // next to "ftp.example.com" updates the details without a second entry.
    int found = -1;
    for (int i = 0; i < ComboFTPHosts->count(); ++i)
        if (ComboFTPHosts->itemText(i).compare(host, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) {
        ComboFTPHosts->addItem(host);
        found = ComboFTPHosts->count() - 1;
    }
    chooseHost(found);
    writeHostList();
}

void FormFTP::CommandFTPDel_Click() {
    if (m_busy || ComboFTPHosts->currentIndex() < 0) return;
    const QString host = ComboFTPHosts->currentText();
    if (msg("Are you sure want to remove " + host + " from your list of FTP hosts?",
            Msg::YesNo | Msg::Exclamation) != Msg::Yes)
        return;
    // The password is filed under host and user, and the user name is read from the host's
    // settings, so this has to come before removeSection(). The saved name is used because the box
    // may have been edited since.
    m_passwords.remove(host, m_settings.text(settings::ftpUser(host)));
    ComboFTPHosts->removeItem(ComboFTPHosts->currentIndex());
    m_settings.removeSection(settings::ftpHost(host));
    // Removing an entry can make the combo box select a neighbour on its own. The selection is set
    // to the entry that matches the address box, or to none, so that it never names a host the
    // boxes do not show.
    int match = -1;
    for (int i = 0; i < ComboFTPHosts->count(); ++i)
        if (ComboFTPHosts->itemText(i).compare(TextFTPHost->text(), Qt::CaseInsensitive) == 0) match = i;
    ComboFTPHosts->setCurrentIndex(match);
    if (match >= 0) ComboFTPHosts_Click();
    writeHostList();
}

// ---- Connection ----

void FormFTP::CommandFTPConnect_Click() {
    if (m_busy) return;
    // One button does both jobs, and its text, set by showConnected(), says which. aliveCheck()
    // relies on this to close a dead connection.
    if (CommandFTPConnect->text() == "Disconnect") {
        m_ftp.Disconnect();
        m_connected = false;
        showConnected(false);
        ListRemote->clear();
        return;
    }
    m_ftp.Disconnect();
    m_connected = false;
    takeHostFromAddress();
    const std::pair<QLineEdit*, const char*> checks[] = {{TextFTPHost, "You must specify an FTP host"},
                                                         {TextFTPUserName, "You must specify a user name"},
                                                         {TextFTPPW, "You must specify a password"}};
    // The first empty box stops the attempt and gets the focus, so the user sees one message at a
    // time.
    for (const auto& [box, text] : checks)
        if (box->text().isEmpty()) {
            msg(text);
            box->setFocus();
            return;
        }
    if (!typedTextOk()) return;
    const QString host = TextFTPHost->text();
    m_ftp.setHostname(host);
    m_ftp.setUsername(TextFTPUserName->text());
    m_ftp.setPassword(TextFTPPW->text());
    m_ftp.setUseTls(CheckFTPS->isChecked());
    setStatus2("Connecting to " + host + "...Please wait...");
    bool ok = false;
    // A further round happens only when connectFailed() answers true, after the user has accepted
    // the server's certificate. The other failures end the loop after one attempt.
    for (;;) {
        // Read inside the loop, since connectFailed() may just have saved a new fingerprint that
        // the next attempt needs.
        m_ftp.setTrustedFingerprint(m_settings.text(settings::ftpCertificate(host)));
        setBusy(true);
        ok = m_ftp.Connect();
        // Unlocked before connectFailed() is asked, so its prompts appear while no server call is
        // marked as running.
        setBusy(false);
        if (ok || !connectFailed(host)) break;
    }
    if (!ok) return;
    m_connected = true;
    setStatus2(" ");
    showConnected(true);
    if (!TextFTPStartDir->text().isEmpty()) {
        setBusy(true);
        // A starting folder that cannot be entered does not undo the connection; the list then
        // shows the folder the server chose at login.
        const bool entered = m_ftp.ChangeRemoteDir(TextFTPStartDir->text());
        setBusy(false);
        if (!entered)
            msg("Could not navigate to starting directory: " + TextFTPStartDir->text() +
                " The default directory will be used.");
    }
    RefreshRemoteList();
}

// Explains a failed attempt and answers whether to try again. True comes back only when the user
// agreed to trust the certificate, whose fingerprint is then already saved.
bool FormFTP::connectFailed(const QString& host) {
    const QString unable = "Unable to connect to " + host + ". ";
    switch (m_ftp.lastFailure()) {
    case FtpFailure::LoginRefused:
        msg(unable + "Please check your user name and password.");
        return false;
    case FtpFailure::NoTls:
        msg(unable + "The server does not offer an encrypted connection (FTPS).");
        return false;
    case FtpFailure::HostNotFound:
        msg(unable + "The host name was not found: please check its spelling.");
        return false;
    case FtpFailure::Refused:
        msg(unable + "The connection was refused: no FTP server listens at that port.");
        return false;
    case FtpFailure::NoAnswer:
        msg("No answer from " + host + ".");
        return false;
    case FtpFailure::Certificate:
        break;
    default:
        msg(unable + m_ftp.LastErrorText());
        return false;
    }
    const QString fingerprint = m_ftp.certificateFingerprint();
    const QString pinned = m_settings.text(settings::ftpCertificate(host));
    QString text = unable;
    // A fingerprint saved earlier that no longer fits gets a sterner text than a certificate seen
    // for the first time, because a change may mean that another server is answering.
    if (!pinned.isEmpty())
        text += "Its certificate is not the one you trusted for this host: it may have been renewed, or "
                "someone may be in the way.";
    else
        text += "Its certificate cannot be trusted: " + m_ftp.certificateProblem() + ".";
    // Without a fingerprint there is nothing the user could compare or the program could save, so
    // no question is asked.
    if (fingerprint.isEmpty()) {
        msg(text);
        return false;
    }
    text += "\n\nSHA-256 fingerprint of the certificate:\n" + fingerprint +
            "\n\nTrust this certificate for " + host +
            "? Answer Yes only if the fingerprint is the one your provider gives for this server.";
    // No is the default button, so pressing Enter by habit does not accept the certificate.
    if (msg(text, Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2) != Msg::Yes) return false;
    m_settings.set(settings::ftpCertificate(host), fingerprint);
    return true;
}

// First test of a remote command. A running call refuses it silently, even with withMessage set; a
// missing connection is reported if withMessage asks for it.
bool FormFTP::guard(bool withMessage, const QString& title) {
    if (m_busy) return false;
    if (m_connected) return true;
    if (withMessage) MsgBox("You must connect to an FTP host first.", Msg::OKOnly, title);
    return false;
}

// Asks the server whether the connection still lives, as m_connected may be out of date after a
// long pause. Call it after guard(), which makes sure that a connection was made and no call is
// running.
bool FormFTP::aliveCheck() {
    setBusy(true);
    const bool alive = m_ftp.IsConnected();
    setBusy(false);
    if (alive) return true;
    // The button still says "Disconnect" here, so this closes the connection and resets the
    // display. It works only after setBusy(false), because the handler returns at once while
    // m_busy is set.
    CommandFTPConnect_Click();
    msg("Error: Your FTP connection has timed out. You must click the Connect button and reconnect first.");
    return false;
}

void FormFTP::CommandFTPHelp_Click() {
    m_local.showHelp(8011);
}

void FormFTP::Form_Unload() {
    if (m_busy) {
        m_ftp.Abort(); // the running call ends on its own; the connection closes with the control
    } else {
        m_ftp.Disconnect();
        m_ftp.setPassword(QString());
    }
    // With no host selected an empty name is saved, which FTP_INIT() takes as no last host.
    m_settings.set(settings::lastFtp,
                   ComboFTPHosts->currentIndex() >= 0 ? ComboFTPHosts->currentText() : QString());
}

// ---- Remote folder ----

void FormFTP::RefreshRemoteList() {
    LabelFTPDir->setText(m_ftp.GetCurrentRemoteDir());
    ListRemote->clear();
    QList<FtpEntry> entries;
    // A listing can be long (or endless): Cancel stops it.
    m_cancelled = false;
    setBusy(true);
    CommandFTPCancel->setEnabled(true);
    const bool listed = m_ftp.ReadDir(entries);
    CommandFTPCancel->setEnabled(false);
    setBusy(false);
    // After a cancel or an error the list is still filled with whatever entries arrived, as long
    // as the connection holds. If it was lost, followConnection() has already cleared the list and
    // reported it.
    if (!listed) {
        if (m_cancelled)
            setStatus2("Cancelled.");
        else if (m_ftp.lastFailure() == FtpFailure::ListingTooLong)
            msg("Error: Could not list " + m_ftp.GetCurrentRemoteDir() + ". " + m_ftp.LastErrorText());
        followConnection();
        if (!m_connected) return;
    }
    auto add = [this](const QString& text, const QString& date, const QString& size, int icon) {
        auto* row = new QTreeWidgetItem(ListRemote, {text, date, size});
        row->setData(0, IconRole, icon);
        row->setIcon(0, m_local.fileIcon(icon));
    };
    // This row is always added and marked as a folder, so a double click on it goes up one level.
    // The server's own "." and ".." entries are skipped below to avoid showing it twice.
    add(" ..", " ", kFolderSize, 1);
    for (const FtpEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        // Folder names get a leading blank, which remoteNameOf() and the double click handler take
        // off again before the name goes to the server.
        if (e.isDir)
            add(" " + e.name, ftprules::remoteTime(e.modified), kFolderSize, 1);
        else
            add(e.name, ftprules::remoteTime(e.modified), QString::number(e.size),
                ftprules::remoteIcon(e.name, m_window.textExtensions()));
    }
}

// The row belongs to the tree and dies with the next ListRemote->clear(), so callers copy what
// they need before the folder is read again. Null when nothing is selected.
QTreeWidgetItem* FormFTP::selectedRemote() const {
    const auto sel = ListRemote->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

// Brings the panel in line when m_ftp has dropped a connection the panel still shows as open.
// Called after a failed listing or transfer; callers then test m_connected to choose between going
// on and giving up.
void FormFTP::followConnection() {
    if (!m_connected || m_ftp.isOpen()) return;
    m_connected = false;
    showConnected(false);
    ListRemote->clear();
    setStatus2("The connection to " + TextFTPHost->text() + " was lost.");
}

void FormFTP::rereadRemote() {
    setBusy(true);
    // Changing to "." leaves the folder as it is but needs the server's answer; if that fails, the
    // old rows are kept.
    const bool ok = m_ftp.ChangeRemoteDir(".");
    setBusy(false);
    if (ok) RefreshRemoteList();
}

void FormFTP::ListRemote_DblClick() {
    if (m_busy || !m_connected) return;
    QTreeWidgetItem* row = selectedRemote();
    if (!row || row->text(2) != kFolderSize) return;
    QString name = row->text(0);
    if (name.startsWith(' ')) name.remove(0, 1);
    if (name != "..") {
        // "//pub" becomes "/pub" and then "pub", so the folder is looked up below the current one
        // and not from the server's root.
        name.replace("//", "/");
        if (name.startsWith('/')) name.remove(0, 1);
    }
    setBusy(true);
    // The name came from the server, so it is checked like typed text; one with a control
    // character is never sent and is reported as a failed change.
    const bool ok = !ftprules::hasControlChar(name) && m_ftp.ChangeRemoteDir(name);
    setBusy(false);
    if (!ok)
        msg("Error: Could not change to this directory.");
    else
        RefreshRemoteList();
}

void FormFTP::mnuftpdelete_Click() {
    if (!guard(true, m_window.messageTitle()) || !aliveCheck()) return;
    QTreeWidgetItem* row = selectedRemote();
    if (!row) return;
    const QString name = remoteNameOf(row);
    // Enter keeps the remote file: only Yes deletes it.
    if (msg("Delete " + name + " from the remote host?", Msg::YesNo | Msg::Question | Msg::DefaultButton2) !=
        Msg::Yes)
        return;
    // Deleting a folder and deleting a file are different FTP commands, and the size column
    // decides which is used.
    const bool folder = row->text(2) == kFolderSize;
    setBusy(true);
    const bool ok = folder ? m_ftp.RemoveRemoteDir(name) : m_ftp.DeleteRemoteFile(name);
    setBusy(false);
    if (!ok) {
        msg(folder ? "Error: Could not delete directory. You must delete all files in the directory first."
                   : "Error: Unable to delete file.");
        return;
    }
    rereadRemote();
}

void FormFTP::mnuftprename_Click() {
    if (!guard(true, QString()) || !aliveCheck()) return;
    QTreeWidgetItem* row = selectedRemote();
    if (!row) return;
    const QString old = remoteNameOf(row);
    QString answer = old;
    // Cancelling clears the answer, so cancel, an empty name and an unchanged name all end quietly
    // below.
    if (!UserPrompts::instance().InputBox("Enter a new name for the file or directory:", QString(), answer))
        answer.clear();
    if (answer.isEmpty() || answer == old) return;
    // A plain name keeps the item in the current folder; the check comes before anything is sent.
    if (!ftprules::isPlainName(answer)) {
        msg("Error: That name cannot be used.");
        return;
    }
    setBusy(true);
    const bool ok = m_ftp.RenameRemoteFile(old, answer);
    setBusy(false);
    if (!ok) {
        msg("Error: Could not rename this file.", Msg::OKOnly, false);
        return;
    }
    rereadRemote();
}

void FormFTP::mnuftpcredir_Click() {
    if (!guard(true, m_window.messageTitle()) || !aliveCheck()) return;
    QString answer;
    // A cancelled prompt is treated like an empty name: nothing is created.
    if (!UserPrompts::instance().InputBox("Enter a name for the new directory:", QString(), answer))
        answer.clear();
    if (answer.isEmpty()) return;
    if (!ftprules::isPlainName(answer)) {
        msg("Error: That name cannot be used.");
        return;
    }
    setBusy(true);
    const bool ok = m_ftp.CreateRemoteDir(answer);
    setBusy(false);
    if (ok) rereadRemote();
}

void FormFTP::mnuftprefresh_Click() {
    if (!guard(true, m_window.messageTitle()) || !aliveCheck()) return;
    rereadRemote();
}

// ---- Publish and download ----

bool FormFTP::transfer(const std::function<bool()>& run) {
    // A cancel that came between two files stops the next one before it starts.
    if (m_cancelled) return false;
    ProgressFTP->setValue(0);
    ProgressFTP->setVisible(true);
    if (!m_busy) setBusy(true);
    CommandFTPCancel->setEnabled(true);
    const bool ok = run();
    // Within a run of files the window stays locked from one file to the next: unlocking and
    // locking every control for each file cost more than sending a small file.
    if (!ok || !m_lockedRun) {
        // A failure unlocks even within a run, because the caller may show a prompt next. If the
        // run goes on, the following transfer finds m_busy false and locks again.
        CommandFTPCancel->setEnabled(false);
        setBusy(false);
    }
    if (ok) {
        // Done is 100 %, also for an empty file or one too small to report on the way.
        ProgressFTP->setMaximum(std::max(ProgressFTP->maximum(), 1));
        ProgressFTP->setValue(ProgressFTP->maximum());
    } else {
        // Updates m_connected, which the callers test to tell a refused file from a lost
        // connection.
        followConnection();
    }
    return ok;
}

// Sends one file, at first under a temporary name that then replaces the old file. If the server
// refuses the rename, the user may allow sending straight under the final name. On false,
// m_cancelled and m_declined tell the caller whether the user stopped it or the transfer failed.
bool FormFTP::publishFile(const QString& path, const QString& name) {
    if (transfer([&] {
            return m_ftp.PutFile(path, name,
                                 m_storeDirect ? FtpControl::Replace::Direct : FtpControl::Replace::Atomic);
        }))
        return true;
    // The question below makes sense for one case only: a refused rename that was neither
    // cancelled nor already a direct transfer.
    if (m_cancelled || m_storeDirect || m_ftp.lastFailure() != FtpFailure::RenameRefused) return false;
    // The old file is still there; replacing it in one step is impossible on this server.
    const int answer =
        msg("The server does not allow renaming files, so " + filename::Shown(name) +
                " cannot be sent under a temporary name and then put in place of the old one. The file on "
                "the server was left as it was.\n\nSend " +
                filename::Shown(name) +
                " straight under its own name? If the transfer breaks off, the server is left with an "
                "incomplete " +
                filename::Shown(name) + ".",
            Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    if (answer != Msg::Yes) {
        // Tells the caller that the user said No, so that no error message follows the answer.
        m_declined = true;
        return false;
    }
    m_storeDirect = true; // for the rest of this publish
    return transfer([&] { return m_ftp.PutFile(path, name, FtpControl::Replace::Direct); });
}

void FormFTP::CommandFTPCancel_Click() {
    if (!m_busy) return;
    // Set before Abort(), so the flag is already there when the interrupted call returns and its
    // caller looks for the reason.
    m_cancelled = true;
    m_ftp.Abort();
}

void FormFTP::CommandFTPPub_Click() {
    if (!guard(true, m_window.messageTitle()) || !aliveCheck()) return;
    // These three flags last for one publish. A Yes to sending directly holds for the files after
    // it, but the next publish starts again with the temporary name.
    m_cancelled = false;
    m_storeDirect = false;
    m_declined = false;
    // Shared ending for a cancelled publish. The remote folder is read again because files may
    // have arrived before the cancel.
    auto cancelled = [this] {
        setStatus2("Cancelled.");
        if (m_connected) rereadRemote();
    };
    if (OptionFTP1->isChecked()) {
        const QString path = m_local.selectedLocalFile();
        if (path.isEmpty() || ftprules::isEditorCopy(path)) return;
        if (!m_local.readyToSend({path})) return;
        const QString name = fileNameOf(path);
        const QString shown = filename::Shown(name); // the name as the eye sees it
        if (const QString why = leadsOutside(path); !why.isEmpty()) {
            setStatus2("FAILED to publish " + shown);
            msg("Error:Cannot publish file " + shown + ": " + why + ".");
            return;
        }
        setStatus2("Publishing " + shown + "... Please Wait ...");
        LabelFTPFiles->setText("1 of 1 files");
        // The type is set for each file before it is sent. ASCII type lets FTP convert line ends,
        // which suits text but would damage an image.
        if (ftprules::isTextFile(path, m_window.textExtensions()))
            m_ftp.SetTypeAscii();
        else
            m_ftp.SetTypeBinary();
        if (!publishFile(path, name)) {
            // Tested before the failure message, since a cancelled transfer also comes back as
            // false.
            if (m_cancelled) return cancelled();
            setStatus2("FAILED to publish " + shown);
            if (!m_declined) msg("Error:Cannot publish file " + shown);
            if (m_connected) rereadRemote();
            return;
        }
        LabelFTPFiles->setText("1 of 1 files done");
        setStatus2("Published " + shown + " - OK.");
        rereadRemote();
        return;
    }

    // Which rows go, and in which type.
    QList<std::pair<QString, bool>> sends;
    for (const QString& path : m_local.localFiles()) {
        if (ftprules::isEditorCopy(path)) continue;
        if (OptionFTP2->isChecked()) {
            if (ftprules::isHtmlFile(path)) sends.append({path, true});
        } else if (OptionFTP3->isChecked()) {
            if (ftprules::isGraphicFile(path)) sends.append({path, false});
        } else {
            sends.append({path, ftprules::isTextFile(path, m_window.textExtensions())});
        }
    }
    QStringList paths;
    for (const auto& send : sends)
        paths << send.first;
    if (!m_local.readyToSend(paths)) return;
    // A failed file unlocks the window (transfer() does); the end of the run unlocks it here.
    m_lockedRun = true;
    const auto endRun = [this] {
        m_lockedRun = false;
        CommandFTPCancel->setEnabled(false);
        if (m_busy) setBusy(false);
    };
    // Covers the early returns inside the loop, which would otherwise leave m_lockedRun set and
    // the panel possibly locked.
    auto unlock = qScopeGuard(endRun);
    QStringList notSent; // "name: why", for the files the run went past
    for (int i = 0; i < sends.size(); ++i) {
        const QString& path = sends[i].first;
        const QString name = fileNameOf(path);
        const QString shown = filename::Shown(name); // the name as the eye sees it
        LabelFTPFiles->setText(QString("%1 of %2 files").arg(i + 1).arg(sends.size()));
        // A file that leads out of the local folder is noted and passed over before any transfer;
        // the rest of the run goes on.
        if (const QString why = leadsOutside(path); !why.isEmpty()) {
            notSent << shown + ": " + why;
            continue;
        }
        setStatus2("Publishing " + shown + "... Please Wait ...");
        if (sends[i].second)
            m_ftp.SetTypeAscii();
        else
            m_ftp.SetTypeBinary();
        if (!publishFile(path, name)) {
            if (m_cancelled) return cancelled();
            // A file the server refused does not stop the others; a lost connection does.
            if (m_connected && !m_declined) {
                notSent << shown + ": " + m_ftp.LastErrorText();
                continue;
            }
            setStatus2("FAILED to publish " + shown);
            // The run ends here, so files passed over earlier are named in the same message;
            // otherwise the user would never hear of them.
            if (!m_declined)
                msg("Error:Cannot publish file " + shown +
                    (notSent.isEmpty() ? QString() : "\n\nNot sent before it:\n" + notSent.join('\n')));
            if (m_connected) rereadRemote();
            return;
        }
    }
    // The run is ended by hand, because the folder is read again below with its own locking; the
    // guard is dismissed so that it is not ended twice.
    unlock.dismiss();
    endRun();
    // arg() replaces both places: three files give "3 of 3 files done". Files passed over are
    // counted too; the status line below gives their number.
    if (!sends.isEmpty()) LabelFTPFiles->setText(QString("%1 of %1 files done").arg(sends.size()));
    // Cancel pressed as the last file completed still counts.
    if (m_cancelled) return cancelled();
    // The same steps as rereadRemote(), written out because the final status needs to know whether
    // the server answered.
    setBusy(true);
    const bool reread = m_ftp.ChangeRemoteDir(".");
    setBusy(false);
    if (reread) RefreshRemoteList();
    // Set after the list has been read, so that a message from the listing does not cover the
    // result. Files left out take precedence over the OK text.
    if (!notSent.isEmpty()) {
        setStatus2(QString("FAILED to publish %1 of %2 files").arg(notSent.size()).arg(sends.size()));
        msg("These files were not sent:\n\n" + notSent.join('\n'));
    } else if (reread) {
        setStatus2("Published files - OK.");
    }
}

// Returns an empty text when the file may be sent, otherwise the reason to show the user. When no
// local folder is set, the folder to compare with is worked out from the path itself.
QString FormFTP::leadsOutside(const QString& path) const {
    const QString folder = m_local.localFolder();
    resolvedpath::Resolved real;
    if (resolvedpath::Inside(path, folder.isEmpty() ? resolvedpath::ListedFolder(path, {}) : folder,
                             resolvedpath::Last::Follow, &real))
        return {};
    return resolvedpath::OutsideReason(real);
}

void FormFTP::CommandFTPDOwnload_Click() {
    if (!guard(true, m_window.messageTitle()) || !aliveCheck()) return;
    QTreeWidgetItem* row = selectedRemote();
    if (!row) return;
    if (row->text(2) == kFolderSize) {
        msg("Cannot download a directory.");
        return;
    }
    // Folder rows were turned away above and file rows carry no added blank, so the text is the
    // server's name as it stands; stripping a blank here would ask for a different file.
    const QString name = row->text(0);
    // A listed name is the server's word: it must stay one file of the local folder.
    if (!ftprules::isPlainName(name)) {
        setStatus2("FAILED to download " + name);
        msg("Error: Could not download file.");
        return;
    }
    QString folder = m_local.localFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        setStatus2("FAILED to download " + name);
        msg("Error: Could not download file.");
        return;
    }
    // Adds a slash only where one is missing: "/site" gives "/site/a.htm", and the root "/" gives
    // "/a.htm" without doubling it.
    const QString local = (folder.endsWith('/') ? folder : folder + "/") + name;
    // A cancel left over from an earlier command would make transfer() refuse at once.
    m_cancelled = false;
    setStatus2("Downloading " + name + "... Please Wait ...");
    LabelFTPFiles->setText("1 of 1 files");
    if (ftprules::isTextFile(name, m_window.textExtensions()))
        m_ftp.SetTypeAscii();
    else
        m_ftp.SetTypeBinary();
    if (!transfer([&] { return m_ftp.GetFile(name, local); })) {
        // A cancel gets no error box, since the user asked for it.
        if (m_cancelled) {
            setStatus2("Cancelled.");
            if (m_connected) rereadRemote();
            return;
        }
        setStatus2("FAILED to download " + name);
        msg("Error: Could not download file.");
        return;
    }
    setStatus2("Downloaded " + name + " - OK.");
    // Lists the local folder again so that the new file appears there.
    m_local.refreshLocalFiles();
}
