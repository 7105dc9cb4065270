#include "publish/global_replace_dialog.h"
#include "platform/event_pump.h"

#include "app/file_list.h"
#include "document/displayed_text.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/user_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kScope = 9999999;
constexpr int kFlagWholeWord = 2;
constexpr int kFlagMatchCase = 4;
constexpr int kLoadWaitMs = 20000;
constexpr int kPumpEveryMs = 40; // a run lets clicks and painting through this often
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
                    const QString s = QString::fromUcs4(&cp, 1);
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
    const QFileInfo info(path);
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isFile() && info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace globalreplace

DialogGlobalReplace::DialogGlobalReplace(QWidget* owner, Hooks hooks)
    : QDialog(owner), m_hooks(std::move(hooks)) {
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
    ListTopics->setRootIsDecorated(false);
    ListTopics->setColumnCount(2);
    ListTopics->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Location")});
    ListTopics->setColumnWidth(0, twips(3500));
    ListTopics->setColumnWidth(1, twips(7500));
    // The search happens here. The component is never shown and has no window of its own:
    // inside the dialog it would turn the dialog into a GL surface for nothing.
    m_editor = std::make_unique<DHTMLEdit>();
    DHTMLEdit1 = m_editor.get();
    DHTMLEdit1->setObjectName(QStringLiteral("DHTMLEdit1"));
    DHTMLEdit1->setAttribute(Qt::WA_DontShowOnScreen);
    DHTMLEdit1->setMarkupOnly(true);
    // A changed page keeps its own text outside the replaced words.
    DHTMLEdit1->setSourceCodePreservation(true);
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
    EditFind->setText(m_hooks.find);
    EditReplace->setText(m_hooks.replace);
    EditFind_Change();
}

int DialogGlobalReplace::flags() const {
    return (CheckWholeWords->isChecked() ? kFlagWholeWord : 0) +
           (CheckCase->isChecked() ? kFlagMatchCase : 0);
}

void DialogGlobalReplace::FindInDocument() {
    DomSelection sel = DHTMLEdit1->DOM().selection();
    const QString type = sel.type();
    if (type != QLatin1String("None") && type != QLatin1String("Text")) return;
    if (m_hooks.rememberFind) m_hooks.rememberFind(EditFind->text(), flags(), kScope);
    TextRange r = sel.createRange();
    r.collapse(false);
    match_found = r.findText(EditFind->text(), kScope, flags());
    r.select();
}

void DialogGlobalReplace::ReplaceAllInDocument() {
    if (m_hooks.rememberFind) m_hooks.rememberFind(EditFind->text(), flags(), kScope);
    // One pass over the page's text: a find and a paste for each match cost a walk of the
    // whole page each.
    doc_replacements = std::max(DHTMLEdit1->ReplaceAll(EditFind->text(), EditReplace->text(), flags()), 0);
    match_found = false;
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
    const QVector<Topic> all = m_hooks.topics ? m_hooks.topics() : QVector<Topic>();
    for (const Topic& t : all) {
        const QString name = t.location.section(u'/', -1);
        if (!t.location.isEmpty() && filelist::matchesPattern(name, filelist::kPagePattern)) out << t;
    }
    return out;
}

bool DialogGlobalReplace::waitForLoad() {
    match_found = false;
    // Woken by the load's end: the engine needs this thread to take the page in.
    PumpEventsUntil([this] { return !DHTMLEdit1->Busy(); }, kLoadWaitMs, DHTMLEdit1,
                    &DHTMLEdit::DocumentComplete);
    return !DHTMLEdit1->Busy() && DHTMLEdit1->LastError() == DHTMLEdit::DocError::None;
}

// Saving the open page waits on the design view with events running: a Cancel or a close box
// pressed meanwhile stops the run before it starts, and the dialog closes once it is back.
bool DialogGlobalReplace::saveOpenPage() {
    if (!m_hooks.saveOpenPage) return true;
    m_running = true;
    m_cancel = false;
    const bool saved = m_hooks.saveOpenPage();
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
    if (m_hooks.rememberFind) m_hooks.rememberFind(find, how, kScope);
    const QVector<Topic> all = pages();
    setRunning(true, int(all.size()));
    int done = 0;
    for (const Topic& t : all) {
        if (!pageDone(done++)) break;
        match_found = false;
        PageTextFile text;
        if (!text.LoadFile(t.location)) continue;
        match_found = displayedtext::Find(displayedtext::DisplayedText(text.Text()), find, how) >= 0;
        if (match_found) addResult(t);
    }
    setRunning(false);
}

void DialogGlobalReplace::Command1_Click() {
    if (m_running || EditFind->text().isEmpty()) return;
    const QString title = m_hooks.title ? m_hooks.title() : QString();
    if (MsgBox(QStringLiteral("This command will replace the specific text in every file in the current "
                              "directory/folder. Are you sure you want to continue?"),
               Msg::YesNo, title) != Msg::Yes)
        return;
    list_shows_replacements = true;
    ListTopics->clear();
    LabelFoundIn->setText(kReplacedIn);
    // A failed save of the open page stops the run before any file is touched.
    if (!saveOpenPage()) return;
    const QVector<Topic> all = pages();
    setRunning(true, int(all.size()));
    total_replacements = 0;
    QStringList unsaved;
    const QString find = EditFind->text();
    const int how = flags();
    int done = 0;
    for (const Topic& t : all) {
        if (!pageDone(done++)) break;
        // Only a page whose text holds a match is loaded into the editing component.
        PageTextFile text;
        if (!text.LoadFile(t.location)) continue;
        if (displayedtext::Find(displayedtext::DisplayedText(text.Text()), find, how) < 0) continue;
        if (!DHTMLEdit1->LoadDocument(t.location, text) || !waitForLoad()) continue;
        ReplaceAllInDocument();
        if (doc_replacements <= 0) continue;
        // A page that cannot be written keeps its bytes and is not counted.
        if (!globalreplace::Writable(t.location) || !DHTMLEdit1->SaveDocument(t.location)) {
            unsaved << t.location;
            continue;
        }
        total_replacements += doc_replacements;
        addResult(t);
    }
    Progress->setValue(done);
    if (m_hooks.reloadOpenPage) m_hooks.reloadOpenPage();
    MsgBox(QString::number(total_replacements) + QStringLiteral(" replacements made throughout the project."),
           Msg::OKOnly, title);
    if (!unsaved.isEmpty())
        MsgBox(QStringLiteral("These pages could not be saved:\n") + unsaved.join(u'\n'),
               Msg::OKOnly | Msg::Exclamation, title);
    setRunning(false);
}

void DialogGlobalReplace::ListTopics_DblClick() {
    const QTreeWidgetItem* row = ListTopics->currentItem();
    if (!row || m_running || !m_hooks.openResult) return;
    m_hooks.openResult(row->text(1).section(u'#', 0, 0), !list_shows_replacements);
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
    if (m_hooks.storeTexts) m_hooks.storeTexts(EditFind->text(), EditReplace->text());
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
        MsgBox(QStringLiteral("Finished searching the document"), Msg::OKOnly,
               m_hooks.title ? m_hooks.title() : QString());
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
