#include "document/find_replace.h"

#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/event_pump.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
constexpr int kSearchDown = 9999999;
constexpr int kSearchUp = -9999999;
// Replace All works in passes of about this long, between which Cancel is answered.
constexpr int kPassMs = 100;
// Keeping the page's text against the loss of the display reads the page. Between passes only
// while that is quick: on a large page it would hold Cancel up for longer than a pass.
constexpr qint64 kQuickKeepMs = kPassMs;

// What a search compares: blanks as the reader sees them.
QString searchable(QString s) {
    s.replace(QChar(0x00a0), u' ');
    return s;
}
} // namespace

FormReplace::FormReplace(PageDocument& page, FindState& find, QWidget* parent)
    : QDialog(parent), m_page(page), m_find(find) {
    setObjectName("FormReplace");
    setModal(false);
    auto* grid = new QGridLayout;
    auto* findLabel = new QLabel("Find what:", this);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName("EditFind");
    findLabel->setBuddy(EditFind);
    LabelRep = new QLabel("Replace with", this);
    LabelRep->setObjectName("LabelRep");
    EditReplace = new QLineEdit(this);
    EditReplace->setObjectName("EditReplace");
    LabelRep->setBuddy(EditReplace);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(EditFind, 0, 1);
    grid->addWidget(LabelRep, 1, 0);
    grid->addWidget(EditReplace, 1, 1);

    // Made in the order Tab takes them: the ticks on the left, then the direction.
    CheckWholeWords = new QCheckBox("Find whole words only", this);
    CheckWholeWords->setObjectName("CheckWholeWords");
    CheckCase = new QCheckBox("Match Case", this);
    CheckCase->setObjectName("CheckCase");
    Frame1 = new QGroupBox("Direction", this);
    Frame1->setObjectName("Frame1");
    Option1 = new QRadioButton("Up", Frame1);
    Option1->setObjectName("Option1");
    OptionDown = new QRadioButton("Down", Frame1);
    OptionDown->setObjectName("OptionDown");
    auto* dir = new QHBoxLayout(Frame1);
    dir->addWidget(Option1);
    dir->addWidget(OptionDown);
    auto* checks = new QVBoxLayout;
    checks->addWidget(CheckWholeWords);
    checks->addWidget(CheckCase);
    auto* options = new QHBoxLayout;
    options->addLayout(checks);
    options->addWidget(Frame1);
    grid->addLayout(options, 2, 0, 1, 2);

    OKButton = new QPushButton("Find Next", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    Command2 = new QPushButton("Replace", this);
    Command2->setObjectName("Command2");
    Command1 = new QPushButton("Replace All", this);
    Command1->setObjectName("Command1");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {OKButton, Command2, Command1, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    OKButton->setAutoDefault(true);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    connect(EditFind, &QLineEdit::textChanged, this, [this] { EditFind_Change(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] {
        if (savePage) savePage();
    });
}

void FormReplace::showDialog() {
    if (!isVisible()) {
        Form_Load();
        show();
    }
    raise();
    activateWindow();
}

void FormReplace::Form_Load() {
    just_loaded = 1;
    setWindowIcon(QIcon());
    setReplaceLayout(m_find.dlg_is_replace);
    OptionDown->setChecked(true);
    CheckWholeWords->setChecked(false);
    CheckCase->setChecked(false);
    for (QPushButton* b : {OKButton, Command2, Command1})
        b->setEnabled(false);
    EditFind->setText(m_find.SaveFind);
    EditFind_Change(); // the same text as before gives no change signal
    EditReplace->setText(m_find.SaveReplace);
    EditFind->selectAll();
    EditFind->setFocus();
}

void FormReplace::Form_Unload() {
    m_find.SaveFind = EditFind->text();
    m_find.SaveReplace = EditReplace->text();
}

// Cancel, Escape and the close box all end here.
void FormReplace::done(int result) {
    if (isVisible()) Form_Unload();
    QDialog::done(result);
}

void FormReplace::CancelButton_Click() {
    reject();
}

void FormReplace::EditFind_Change() {
    if (EditFind->text().isEmpty()) return;
    for (QPushButton* b : {OKButton, Command2, Command1})
        b->setEnabled(true);
}

void FormReplace::setReplaceLayout(bool replace) {
    LabelRep->setVisible(replace);
    EditReplace->setVisible(replace);
    Command1->setVisible(replace);
    setWindowTitle(replace ? "Replace" : "Find");
}

bool FormReplace::refuseEmpty() {
    if (!EditFind->text().isEmpty()) return false;
    MsgBox("Type the text to search for in the \"Find what\" box.", Msg::OKOnly | Msg::Exclamation,
           UserPrompts::defaultTitle());
    EditFind->setFocus();
    return true;
}

bool FormReplace::FindNext() {
    just_loaded = 0;
    DomSelection sel = m_page.dom().selection();
    const QString type = sel.type();
    if (type != QLatin1String("None") && type != QLatin1String("Text")) return false;
    const int count = OptionDown->isChecked() ? kSearchDown : kSearchUp;
    const int flags = searchFlags();
    m_find.fnd_flags = flags;
    m_find.fnd_scope = count;
    // Find Next from the menu repeats this search, also while the dialog stays open.
    m_find.SaveFind = EditFind->text();
    TextRange r = sel.createRange();
    r.collapse(count < 0);
    match_found = r.findText(EditFind->text(), count, flags);
    r.select();
    if (match_found) r.scrollIntoView();
    return true;
}

// Replaces the selection; the next search starts past the replacement in the direction of
// the search, so a replacement that holds the search text is never found again.
void FormReplace::replaceSelection(bool down) {
    DomDocument dom = m_page.dom();
    TextRange r = dom.selection().createRange();
    if (r.isNull()) return;
    const int start = r.offsets().first;
    r.pasteHTML(EditReplace->text());
    if (down) return;
    TextRange before = dom.body().createTextRange();
    before.collapse(true);
    before.move(QStringLiteral("character"), start);
    before.select();
}

void FormReplace::OKButton_Click() {
    if (refuseEmpty()) return;
    FindNext();
    if (!match_found) MsgBox("Finished searching the document", Msg::OKOnly, UserPrompts::defaultTitle());
}

void FormReplace::Command2_Click() {
    if (!m_find.dlg_is_replace) {
        m_find.dlg_is_replace = true;
        setReplaceLayout(true);
        return;
    }
    if (refuseEmpty()) return;
    // Only the found text is replaced: when the selection is no longer a match, find one.
    if (match_found) {
        DomSelection sel = m_page.dom().selection();
        const QString selected =
            sel.type() == QLatin1String("Text") ? searchable(sel.createRange().text()) : QString();
        const Qt::CaseSensitivity cs = CheckCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (selected.compare(searchable(EditFind->text()), cs) != 0) match_found = false;
    }
    if (!match_found) {
        FindNext();
        if (!match_found) return;
    }
    replaceSelection(OptionDown->isChecked());
    if (just_loaded != 1) FindNext();
}

int FormReplace::searchFlags() const {
    return (CheckWholeWords->isChecked() ? 2 : 0) + (CheckCase->isChecked() ? 4 : 0);
}

void FormReplace::Command1_Click() {
    if (m_running || refuseEmpty()) return;
    just_loaded = 0;
    // A selected element allows no search, so nothing is replaced.
    const QString type = m_page.dom().selection().type();
    if (type != QLatin1String("None") && type != QLatin1String("Text")) return;
    const bool down = OptionDown->isChecked();
    const int flags = searchFlags();
    m_find.fnd_flags = flags;
    m_find.fnd_scope = down ? kSearchDown : kSearchUp;
    m_find.SaveFind = EditFind->text();
    const int count = replaceAll(down, flags);
    // The run ends with a search that found nothing.
    match_found = false;
    if (count == 1)
        MsgBox("1 replacement made.", Msg::OKOnly, UserPrompts::defaultTitle());
    else if (count > 1)
        MsgBox(" " + QString::number(count) + " replacements made.", Msg::OKOnly,
               UserPrompts::defaultTitle());
}

// The page finds the run's matches once and replaces them in passes. The passes after the first
// join its undo step. Meanwhile the page is neither shown nor tells of its changes: either would
// have it laid out again after each pass, which on a long page takes longer than the replacing.
// It is laid out once, when the run ends.
int FormReplace::replaceAll(bool down, int flags) {
    DHTMLEdit& view = m_page.design();
    const QString find = EditFind->text(), html = EditReplace->text();
    const quint64 document = view.bridge()->generation();
    const int ms = pass_size > 0 ? 0 : kPassMs;
    DHTMLEdit::ReplacePass pass = view.ReplaceAllPass(find, html, flags, down, false, pass_size, ms);
    if (pass.count <= 0) return 0;
    int done = pass.count;
    // The text kept against the loss of the page display follows the passes: a display that dies
    // during the run comes back with the replacements kept so far, and the count said is theirs.
    QElapsedTimer keeping;
    qint64 lastKeep = 0;
    int kept = 0;
    const auto keep = [&] {
        keeping.start();
        if (m_page.keptText().keepText()) kept = done;
        lastKeep = keeping.elapsed();
    };
    keep();
    const auto survived = [&] {
        return view.Busy() || view.bridge()->generation() != document ? kept : done;
    };
    if (pass.left == 0) return survived();
    m_running = true;
    m_cancel = false;
    m_page.keptText().holdKeeping(true);
    view.FreezeDisplay(true);
    showProgress(done + pass.left);
    while (pass.left > 0) {
        Progress->setMaximum(done + pass.left);
        Progress->setValue(done);
        // Cancel, Escape and Ctrl+S reach the progress window here.
        PumpEvents();
        // A page loaded meanwhile is not this run's page.
        if (m_cancel || view.Busy() || view.bridge()->generation() != document) break;
        pass = view.ReplaceAllPass(find, html, flags, down, true, pass_size, ms);
        if (pass.count < 0) break;
        done += pass.count;
        if (lastKeep <= kQuickKeepMs) keep();
    }
    Progress->hide();
    // The caret where the next search would start; the page takes in the run.
    if (view.bridge()->generation() == document) view.EndReplaceRun();
    view.FreezeDisplay(false);
    m_running = false;
    m_page.keptText().holdKeeping(false);
    return survived();
}

void FormReplace::showProgress(int total) {
    if (!Progress) {
        Progress = new QProgressDialog(this);
        Progress->setObjectName("Progress");
        auto* label = new QLabel(Progress);
        label->setTextFormat(Qt::PlainText); // the search text is shown as typed
        Progress->setLabel(label);
        Progress->setWindowTitle(windowTitle());
        Progress->setCancelButtonText("Cancel");
        Progress->setWindowModality(Qt::ApplicationModal);
        Progress->setAutoReset(false);
        Progress->setAutoClose(false);
        Progress->setMinimumDuration(0);
        connect(Progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
        connect(Progress, &QDialog::rejected, this, [this] { m_cancel = true; });
        // The page is written whole or not at all: not while half of its matches are replaced.
        auto* save = new QShortcut(QKeySequence::Save, Progress);
        connect(save, &QShortcut::activated, this, [] {
            MsgBox("Replace All is still running. Save the page once it has finished or has been cancelled.",
                   Msg::OKOnly | Msg::Exclamation, UserPrompts::defaultTitle());
        });
    }
    Progress->setLabelText("Replacing \"" + EditFind->text() + "\"...");
    Progress->setRange(0, total);
    Progress->setValue(0);
    Progress->show();
    Progress->activateWindow();
}
