#include "publish/global_replace_dialog.h"
#include "text/markup_text.h"
#include "platform/event_pump.h"

#include "document/displayed_text.h"
#include "document/find_state.h"
#include "platform/design_bridge.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/page_text_file.h"
#include "platform/real_path.h"
#include "platform/save_temp.h"
#include "platform/user_prompts.h"
#include "publish/folder_search.h"
#include "publish/global_replace_text.h"
#include "settings/file_list.h"
#include "text/page_write.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <optional>

#include <sys/stat.h>

namespace {
constexpr int kScope = 9999999;
constexpr int kFlagWholeWord = 2;
constexpr int kFlagMatchCase = 4;
// A load is looked at this often while it goes.
constexpr int kLoadLookMs = 500;
// A display process that has had no processor time for this long while a page loads has stopped
// working on it: even a machine busy with many other programs gives each of them some.
constexpr int kNoWorkMs = 30000;
constexpr int kShownFailures = 10; // pages the closing message names; the list holds them all
constexpr int kPumpEveryMs = 40;   // a run lets clicks and painting through this often
const QString kFoundIn = QStringLiteral("Found in: (Double click to open)");
const QString kReplacedIn = QStringLiteral("Replacements made in: (Double click to open)");

int twips(int t) {
    return t / 15;
}

// The character a named reference stands for; a null QChar for a name not known here.
QChar namedReference(QStringView name) {
    static const struct {
        const char* name;
        char16_t ch;
    } kNames[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xa0}};
    for (const auto& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseSensitive) == 0) return QChar(n.ch);
    return {};
}
// How the engine's display process for a page gets on, from the system's process table: whether
// it has stopped (by a signal or a debugger) or has had no processor time for a long while.
class RenderWatch {
  public:
    // True once the process doing the page's work shows it will not finish the load.
    bool stalled(qint64 pid) {
        if (pid != m_pid) {
            m_pid = pid;
            m_ticks = -1;
            m_stoppedSeen = 0;
            m_sinceWork.start();
        }
        char state = 0;
        const qint64 ticks = read(pid, &state);
        if (ticks != m_ticks) {
            m_ticks = ticks;
            m_sinceWork.start();
        }
        // Seen stopped twice in a row, so that a short stop for a look by a tool does not count.
        m_stoppedSeen = (state == 'T' || state == 't') ? m_stoppedSeen + 1 : 0;
        return m_stoppedSeen >= 2 || m_sinceWork.elapsed() >= kNoWorkMs;
    }

  private:
    // The processor time the process has had, in clock ticks; -1 when it cannot be read.
    static qint64 read(qint64 pid, char* state) {
        if (pid <= 0) return -1;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray line = f.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0) return -1;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13 || fields[0].isEmpty()) return -1;
        *state = fields[0][0];
        return fields[11].toLongLong() + fields[12].toLongLong(); // user and system time
    }

    qint64 m_pid = -1;
    qint64 m_ticks = -1;
    int m_stoppedSeen = 0;
    QElapsedTimer m_sinceWork;
};

// Why the design view could not take a page in or write it back, in a few words.
QString docErrorText(DHTMLEdit::DocError e) {
    switch (e) {
    case DHTMLEdit::DocError::FileNotFound:
        return QStringLiteral("File not found");
    case DHTMLEdit::DocError::PathNotFound:
        return QStringLiteral("Path not found");
    case DHTMLEdit::DocError::AccessDenied:
        return QStringLiteral("Access denied");
    case DHTMLEdit::DocError::DiskFull:
        return QStringLiteral("Disk is full");
    case DHTMLEdit::DocError::InvalidArgument:
        return QStringLiteral("Invalid argument");
    case DHTMLEdit::DocError::ServerScript:
        return QStringLiteral("its server code cannot be kept apart from its markup");
    case DHTMLEdit::DocError::None:
    case DHTMLEdit::DocError::Unexpected:
        break;
    }
    return QStringLiteral("Unexpected error");
}

} // namespace

namespace globalreplace {

bool PageMayContain(const QString& pageText, const QString& find, bool matchCase) {
    QString needle;
    for (const QChar c : find)
        if (!c.isSpace()) needle += c;
    if (needle.isEmpty()) return true;

    QString hay;
    hay.reserve(pageText.size());
    const qsizetype n = pageText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pageText.at(i);
        if (c == u'<' && i + 1 < n) {
            const QChar next = pageText.at(i + 1);
            if (next.isLetter() || next == u'/' || next == u'!' || next == u'?') {
                const qsizetype end = pageText.indexOf(u'>', i + 1);
                if (end < 0) break;
                i = end;
                continue;
            }
        }
        if (c == u'&' && i + 1 < n) {
            qsizetype j = i + 1;
            if (pageText.at(j) == u'#') {
                const bool hex = j + 1 < n && (pageText.at(j + 1) == u'x' || pageText.at(j + 1) == u'X');
                qsizetype k = hex ? j + 2 : j + 1;
                const qsizetype digits = k;
                while (k < n &&
                       (hex ? isxdigit(pageText.at(k).unicode() & 0x7f) && pageText.at(k).unicode() < 128
                            : pageText.at(k).isDigit()))
                    ++k;
                if (k > digits) {
                    bool ok = false;
                    const uint code = pageText.mid(digits, k - digits).toUInt(&ok, hex ? 16 : 10);
                    if (!ok || code > 0x10ffff) return true;
                    const char32_t cp = code;
                    const QString s = markup::CodePointsText(&cp, 1);
                    for (const QChar d : s)
                        if (!d.isSpace()) hay += d;
                    i = (k < n && pageText.at(k) == u';') ? k : k - 1;
                    continue;
                }
            } else if (pageText.at(j).isLetter()) {
                while (j < n && pageText.at(j).isLetterOrNumber() && pageText.at(j).unicode() < 128)
                    ++j;
                const QChar ch = namedReference(QStringView(pageText).mid(i + 1, j - i - 1));
                // A reference not decoded here could stand for anything.
                if (ch.isNull()) return true;
                if (!ch.isSpace()) hay += ch;
                i = (j < n && pageText.at(j) == u';') ? j : j - 1;
                continue;
            }
        }
        if (!c.isSpace()) hay += c;
    }
    if (matchCase) return hay.contains(needle);
    return hay.contains(needle, Qt::CaseInsensitive) || hay.toLower().contains(needle.toLower());
}

bool Writable(const QString& path) {
    // By the name's bytes: a name that is not UTF-8 is no file to QFileInfo.
    struct stat st {};
    return ::stat(filename::ToBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) && filename::Writable(path);
}

} // namespace globalreplace

DialogGlobalReplace::DialogGlobalReplace(QWidget* owner, PageHost& pageHost, StatusHost& status,
                                         ProjectHost& projectHost)
    : QDialog(owner), m_pageHost(pageHost), m_status(status), m_projectHost(projectHost) {
    setObjectName(QStringLiteral("DialogGlobalReplace"));
    setWindowTitle(QStringLiteral("Global Find/Replace"));
    setWindowIcon(QIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    Label2 = new QLabel(QStringLiteral("Find/Replace throughout the  current folder:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* findLabel = new QLabel(QStringLiteral("Find what:"), this);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    findLabel->setBuddy(EditFind);
    Label1 = new QLabel(QStringLiteral("Replace with"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditReplace = new QLineEdit(this);
    EditReplace->setObjectName(QStringLiteral("EditReplace"));
    Label1->setBuddy(EditReplace);
    CheckWholeWords = new QCheckBox(QStringLiteral("Find whole words only"), this);
    CheckWholeWords->setObjectName(QStringLiteral("CheckWholeWords"));
    CheckCase = new QCheckBox(QStringLiteral("Match Case"), this);
    CheckCase->setObjectName(QStringLiteral("CheckCase"));
    CommandFindAll = new QPushButton(QStringLiteral("Find All"), this);
    CommandFindAll->setObjectName(QStringLiteral("CommandFindAll"));
    CommandFindAll->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Replace All"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* b : {Command1, CancelButton})
        b->setAutoDefault(false);
    LabelFoundIn = new QLabel(kFoundIn, this);
    LabelFoundIn->setObjectName(QStringLiteral("LabelFoundIn"));
    ListTopics = new QTreeWidget(this);
    ListTopics->setObjectName(QStringLiteral("ListTopics"));
    ListTopics->setAccessibleName(QStringLiteral("Pages"));
    ListTopics->setRootIsDecorated(false);
    ListTopics->setColumnCount(2);
    ListTopics->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Location")});
    ListTopics->setColumnWidth(0, twips(3500));
    ListTopics->setColumnWidth(1, twips(7500));
    newDesignView();
    // Reached by no key or click; kept for its handler.
    OKButton = new QPushButton(QStringLiteral("ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    OKButton->hide();

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setFormat(QStringLiteral("%v of %m pages"));
    Progress->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(EditFind, 0, 1);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(EditReplace, 1, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckWholeWords);
    checks->addWidget(CheckCase);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandFindAll);
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Label2);
    box->addLayout(grid);
    box->addLayout(checks);
    box->addLayout(buttons);
    box->addWidget(LabelFoundIn);
    box->addWidget(ListTopics);
    box->addWidget(Progress);
    setFixedSize(twips(7500), twips(5175));

    connect(EditFind, &QLineEdit::textChanged, this, [this] { EditFind_Change(); });
    connect(CommandFindAll, &QPushButton::clicked, this, [this] { CommandFindAll_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(ListTopics, &QTreeWidget::itemDoubleClicked, this, [this] { ListTopics_DblClick(); });

    // Form_Load
    EditFind->setText(m_pageHost.findState().SaveFind);
    EditReplace->setText(m_pageHost.findState().SaveReplace);
    EditFind_Change();
}

void DialogGlobalReplace::newDesignView() {
    // The component is never shown and has no window of its own: inside the dialog it would turn
    // the dialog into a GL surface for nothing.
    m_editor = std::make_unique<DHTMLEdit>();
    DHTMLEdit1 = m_editor.get();
    DHTMLEdit1->setObjectName(QStringLiteral("DHTMLEdit1"));
    DHTMLEdit1->setAttribute(Qt::WA_DontShowOnScreen);
    DHTMLEdit1->setMarkupOnly(true);
    // A changed page keeps its own text outside the replaced words.
    DHTMLEdit1->setSourceCodePreservation(true);
}

int DialogGlobalReplace::flags() const {
    return (CheckWholeWords->isChecked() ? kFlagWholeWord : 0) +
           (CheckCase->isChecked() ? kFlagMatchCase : 0);
}

void DialogGlobalReplace::FindInDocument() {
    DomSelection sel = DHTMLEdit1->DOM().selection();
    const QString type = sel.type();
    if (type != QLatin1String("None") && type != QLatin1String("Text")) return;
    rememberFind(EditFind->text(), flags(), kScope);
    TextRange r = sel.createRange();
    r.collapse(false);
    match_found = r.findText(EditFind->text(), kScope, flags());
    r.select();
}

void DialogGlobalReplace::ReplaceAllInDocument() {
    rememberFind(EditFind->text(), flags(), kScope);
    // One pass over the page's text: a find and a paste for each match cost a walk of the
    // whole page each.
    doc_replacements = 0;
    doc_answered = false;
    match_found = false;
    if (DHTMLEdit1->Busy() || !DHTMLEdit1->bridge()->ready()) return;
    // Sent to the page and waited on for as long as the engine works on it: a long page with many
    // matches takes a while, longer on a busy machine.
    struct Answer {
        bool done = false, ok = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QPointer<DialogGlobalReplace> self(this);
    DHTMLEdit1->bridge()->postForAnswer(QStringLiteral("replaceAll"),
                                        {EditFind->text(), EditReplace->text(), flags()},
                                        [answer, self](bool ok, const QVariant& value) {
                                            *answer = {true, ok, value};
                                            if (self && self->m_waitLoop) self->m_waitLoop->quit();
                                        });
    m_lastWait = waitWhile([answer] { return !answer->done; });
    if (m_lastWait != Load::Done || !answer->ok) return;
    doc_replacements = std::max(answer->value.toInt(), 0);
    doc_answered = true;
}

void DialogGlobalReplace::ReplaceCurrent() {
    if (EditFind->text().isEmpty()) return;
    if (!match_found) FindInDocument();
    if (!match_found) return;
    DHTMLEdit1->DOM().selection().createRange().pasteHTML(EditReplace->text());
    FindInDocument();
}

QVector<DialogGlobalReplace::Topic> DialogGlobalReplace::pages() const {
    QVector<Topic> out;
    const QVector<Topic> all = m_projectHost.topicPages();
    for (const Topic& t : all) {
        const QString name = t.location.section(u'/', -1);
        if (!t.location.isEmpty() && filelist::matchesPattern(name, filelist::kPagePattern) &&
            !SaveTemp::isTempName(name))
            out << t;
    }
    return out;
}

DialogGlobalReplace::Load DialogGlobalReplace::waitWhile(const std::function<bool()>& pending) {
    // No deadline of its own: a busy machine only makes the engine slower. Only a stop of the run
    // or a display process that has stopped working on the page ends the wait early.
    RenderWatch watch;
    QEventLoop loop;
    m_waitLoop = &loop;
    // Woken by a load's end: the engine needs this thread to take the page in.
    const QMetaObject::Connection woken =
        connect(DHTMLEdit1, &DHTMLEdit::DocumentComplete, &loop, &QEventLoop::quit);
    Load result = Load::Done;
    while (pending()) {
        if (m_cancel) {
            result = Load::Stopped;
            break;
        }
        if (watch.stalled(DHTMLEdit1->page()->renderProcessPid())) {
            result = Load::Stalled;
            break;
        }
        eventpump::runUntil(
            loop, [&] { return !pending() || m_cancel; }, kLoadLookMs);
    }
    disconnect(woken);
    m_waitLoop = nullptr;
    return result;
}

DialogGlobalReplace::Load DialogGlobalReplace::waitForLoad() {
    match_found = false;
    // The design view ends every load it starts, a failed one too.
    const Load load = waitWhile([this] { return DHTMLEdit1->Busy(); });
    if (load != Load::Done) return load;
    return DHTMLEdit1->LastError() == DHTMLEdit::DocError::None ? Load::Done : Load::Failed;
}

// Saving the open page waits on the design view with events running: a Cancel or a close box
// pressed meanwhile stops the run before it starts, and the dialog closes once it is back.
bool DialogGlobalReplace::saveOpenPage() {
    m_running = true;
    m_cancel = false;
    const bool saved = m_pageHost.saveOpenPage();
    m_running = false;
    if (saved && !m_cancel) return true;
    if (m_closeAfterRun) QTimer::singleShot(0, this, [this] { close(); });
    return false;
}

void DialogGlobalReplace::addResult(const Topic& topic) {
    ListTopics->addTopLevelItem(new QTreeWidgetItem(QStringList{topic.title, topic.location}));
}

void DialogGlobalReplace::setRunning(bool on, int pages) {
    m_running = on;
    m_cancel = false;
    const bool enabled = !on && !EditFind->text().isEmpty();
    for (QPushButton* b : {CommandFindAll, Command1, OKButton})
        b->setEnabled(enabled);
    Progress->setRange(0, std::max(pages, 1));
    Progress->setValue(0);
    Progress->setVisible(on);
    if (on) {
        setCursor(Qt::WaitCursor);
        m_sinceYield.invalidate();
        pageDone(0);
        return;
    }
    unsetCursor();
    if (m_closeAfterRun) QTimer::singleShot(0, this, [this] { close(); });
}

bool DialogGlobalReplace::pageDone(int done) {
    Progress->setValue(done);
    if (!m_sinceYield.isValid() || m_sinceYield.elapsed() >= kPumpEveryMs) {
        PumpEvents();
        m_sinceYield.start();
    }
    return !m_cancel;
}

void DialogGlobalReplace::CommandFindAll_Click() {
    if (m_running || EditFind->text().isEmpty()) return;
    list_shows_replacements = false;
    ListTopics->clear();
    LabelFoundIn->setText(kFoundIn);
    if (!saveOpenPage()) return;
    // The pages are searched in their own text, read as the design view would show it.
    const QString find = EditFind->text();
    const int how = flags();
    rememberFind(find, how, kScope);
    const QVector<Topic> all = pages();
    setRunning(true, int(all.size()));
    QStringList paths;
    for (const Topic& t : all)
        paths << t.location;
    const QVector<bool> found =
        globalreplace::PagesMatching(paths, find, how, [this](int done) { return pageDone(done); });
    match_found = false;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (found[i]) {
            match_found = true;
            addResult(all[i]);
        }
    setRunning(false);
}

int DialogGlobalReplace::replaceInPage(const Topic& topic, QString* why) {
    const QString& path = topic.location;
    if (filename::TypeOf(path) == filename::Type::Folder) return 0; // a folder named like a page
    // A link in the folder that leads elsewhere would have the run change a file outside it.
    resolvedpath::Resolved real;
    if (!resolvedpath::Inside(path, resolvedpath::ListedFolder(path, m_projectHost.projectFolder()),
                              resolvedpath::Last::Follow, &real)) {
        *why = resolvedpath::OutsideReason(real);
        return -1;
    }
    PageTextFile text;
    if (!text.LoadFile(path)) {
        *why = QStringLiteral("it could not be read (%1)").arg(text.errorString());
        return -1;
    }
    const QString page = text.Text();
    const QString find = EditFind->text();
    const int how = flags();
    std::optional<globalreplace::TextReplaced> direct;
    bool match = false;
    if ((page.contains(QLatin1String("<?")) || page.contains(QLatin1String("<%"))) &&
        !designtext::PrepareForDesign(page).ok) {
        // Server code the design view cannot keep apart from the markup: nothing of the page
        // shows, so the find text anywhere in it is a match the run cannot replace.
        match = page.contains(find, (how & kFlagMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive);
    } else {
        // Where every match stands in the text as shown, the text is changed as the design view
        // would change it, without taking the page in there.
        direct = globalreplace::ReplaceInPageText(page, find, EditReplace->text(), how);
        match = direct ? direct->count > 0
                       : displayedtext::Find(displayedtext::DisplayedText(page), find, how) >= 0;
    }
    if (!match) return 0;
    // A page that cannot be written keeps its bytes and is not counted.
    if (!globalreplace::Writable(path)) {
        *why = QStringLiteral("it is read-only");
        return -1;
    }
    if (!direct) return replaceInDesignView(topic, text, why);
    if (const QString refused = pagewrite::Save(text, path, direct->text); !refused.isEmpty()) {
        *why = QStringLiteral("it could not be saved (%1)").arg(refused);
        return -1;
    }
    return direct->count;
}

int DialogGlobalReplace::replaceInDesignView(const Topic& topic, const PageTextFile& text, QString* why) {
    // A load that fails on a busy machine is tried once more before the page is given up.
    for (int attempt = 1;; ++attempt) {
        Load load = Load::Failed;
        if (DHTMLEdit1->LoadDocument(topic.location, text)) load = waitForLoad();
        if (load == Load::Done) break;
        if (load == Load::Stopped) return 0;
        if (load == Load::Stalled) {
            // That engine is no good for the pages still to come either.
            newDesignView();
            *why = QStringLiteral("the design view stopped working while loading it");
            return -1;
        }
        if (attempt == 2 || DHTMLEdit1->LastError() == DHTMLEdit::DocError::ServerScript) {
            *why = QStringLiteral("the design view could not load it (%1)")
                       .arg(docErrorText(DHTMLEdit1->LastError()));
            return -1;
        }
    }
    ReplaceAllInDocument();
    if (m_lastWait == Load::Stopped) return 0;
    if (m_lastWait == Load::Stalled) {
        newDesignView();
        *why = QStringLiteral("the design view stopped working while replacing in it");
        return -1;
    }
    if (!doc_answered) {
        *why = QStringLiteral("the design view did not answer");
        return -1;
    }
    if (doc_replacements <= 0) return 0;
    // The changed page is asked for here rather than written by the design view: a question to the
    // engine that finds no answer in time must not write the page unchanged, or empty, and count
    // it as replaced.
    const QString html = DHTMLEdit1->DocumentHTML();
    const QString unanswered = DHTMLEdit1->bridge()->lastError();
    if (html.isEmpty() || !unanswered.isEmpty()) {
        *why = QStringLiteral("the design view did not give the changed page back (%1)")
                   .arg(unanswered.isEmpty() ? QStringLiteral("no text") : unanswered);
        return -1;
    }
    PageTextFile out = text;
    if (const QString refused = pagewrite::Save(out, topic.location, html, pagewrite::Source::Engine);
        !refused.isEmpty()) {
        *why = QStringLiteral("it could not be saved (%1)").arg(refused);
        return -1;
    }
    return doc_replacements;
}

void DialogGlobalReplace::Command1_Click() {
    if (m_running || EditFind->text().isEmpty()) return;
    const QString title = m_status.messageTitle();
    if (MsgBox(QStringLiteral("This command will replace the specific text in every file in the current "
                              "directory/folder. Are you sure you want to continue?"),
               Msg::YesNo | Msg::DefaultButton2, title) != Msg::Yes) // Enter rewrites no file
        return;
    list_shows_replacements = true;
    ListTopics->clear();
    LabelFoundIn->setText(kReplacedIn);
    // A failed save of the open page stops the run before any file is touched.
    if (!saveOpenPage()) return;
    const int restarts = m_pageHost.designRestarts();
    rememberFind(EditFind->text(), flags(), kScope);
    const QVector<Topic> all = pages();
    setRunning(true, int(all.size()));
    total_replacements = 0;
    QVector<QPair<Topic, QString>> failed; // pages left as they were, and why
    int done = 0;
    for (const Topic& t : all) {
        if (!pageDone(done++)) break;
        QString why;
        const int made = replaceInPage(t, &why);
        if (made < 0) {
            failed.append({t, why});
        } else if (made > 0) {
            total_replacements += made;
            addResult(t);
        }
    }
    // Every page that was not changed is named in the list too, with why.
    for (const auto& [t, why] : std::as_const(failed))
        ListTopics->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QStringLiteral("Not changed: ") + why, t.location}));
    Progress->setValue(done);
    // The open page was saved before the run. A design view that restarted since shows it as kept
    // then, marked changed: its file, as the run left it, is what the page is now.
    m_pageHost.reloadOpenPage(m_pageHost.designRestarts() != restarts);
    MsgBox(QString::number(total_replacements) + QStringLiteral(" replacements made throughout the project."),
           Msg::OKOnly, title);
    if (!failed.isEmpty()) {
        QStringList lines;
        for (qsizetype i = 0; i < failed.size() && i < kShownFailures; ++i)
            lines << failed[i].first.location + QStringLiteral(": ") + failed[i].second;
        if (failed.size() > kShownFailures)
            lines << QStringLiteral("and %1 more, named in the list.").arg(failed.size() - kShownFailures);
        MsgBox(QStringLiteral("These pages were not changed:\n") + lines.join(u'\n'),
               Msg::OKOnly | Msg::Exclamation, title);
    }
    setRunning(false);
}

void DialogGlobalReplace::ListTopics_DblClick() {
    const QTreeWidgetItem* row = ListTopics->currentItem();
    if (!row || m_running) return;
    const QString location = row->text(1).section(u'#', 0, 0);
    m_pageHost.openPage(location.startsWith(u'/') ? location
                                                  : m_projectHost.projectFolder() + u'/' + location);
    if (!list_shows_replacements) m_pageHost.findNext();
}

void DialogGlobalReplace::EditFind_Change() {
    if (m_running) return;
    const bool any = !EditFind->text().isEmpty();
    for (QPushButton* b : {OKButton, Command1, CommandFindAll})
        b->setEnabled(any);
}

void DialogGlobalReplace::Form_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    m_pageHost.findState().SaveFind = EditFind->text();
    m_pageHost.findState().SaveReplace = EditReplace->text();
}

// During a run it stops the run; otherwise it closes the dialog.
void DialogGlobalReplace::CancelButton_Click() {
    if (m_running)
        m_cancel = true;
    else
        close();
}

void DialogGlobalReplace::OKButton_Click() {
    if (EditFind->text().isEmpty()) return;
    match_found = false;
    FindInDocument();
    if (!match_found)
        MsgBox(QStringLiteral("Finished searching the document"), Msg::OKOnly, m_status.messageTitle());
}

void DialogGlobalReplace::rememberFind(const QString& find, int how, int scope) {
    FindState& state = m_pageHost.findState();
    state.SaveFind = find;
    state.fnd_flags = how;
    state.fnd_scope = scope;
}

DialogGlobalReplace::~DialogGlobalReplace() = default;

void DialogGlobalReplace::closeEvent(QCloseEvent* event) {
    // A run yields to the event loop from inside its loop: it stops first, then the dialog
    // closes.
    if (m_running) {
        m_cancel = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Esc presses Find All while a find text is typed and no run goes; during a run it stops the
// run, and with no find text it closes the dialog.
void DialogGlobalReplace::reject() {
    if (m_running)
        m_cancel = true;
    else if (CommandFindAll->isEnabled())
        CommandFindAll->click();
    else
        close();
}
