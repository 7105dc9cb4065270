/*
 * Follows a log file by polling it ten times a second and showing it in a read-only box. Each
 * timer tick reads the whole file, passes the text and the tool's running state to the
 * CaptureFollow, and redraws from the text that object holds. Once it reports itself settled,
 * polling stops and the view button becomes usable. What the tool prints and a non-zero exit
 * status are added at display time only, so they never enter the followed text.
 */
#include "help/output/form_capture_output.h"

#include "platform/help_tool_run.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTickMs = 100;

// A file that cannot be opened gives nullopt, which the follower can tell apart from a log that is
// open but still empty.
std::optional<QString> ReadLog(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
}
} // namespace

FormCaptureOutput::FormCaptureOutput(const QString& capture_file, const QString& capture_output_title,
                                     HelpToolRun* run, std::function<void()> viewHelp, QWidget* owner)
    : QDialog(owner), m_file(capture_file), m_run(run), m_viewHelp(std::move(viewHelp)),
      m_follow(StartText()) {
    setObjectName(QStringLiteral("FormCaptureOutput"));
    setWindowTitle(capture_output_title);
    setWindowIcon(QIcon());
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* outer = new QHBoxLayout(this);
    Rich1 = new QPlainTextEdit(this);
    Rich1->setObjectName(QStringLiteral("Rich1"));
    Rich1->setReadOnly(true);
    Rich1->setMinimumSize(480, 300);
    outer->addWidget(Rich1, 1);
    auto* buttons = new QVBoxLayout;
    OKButton = new QPushButton(QStringLiteral("Close"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CommandView = new QPushButton(QStringLiteral("&View Help File"), this);
    CommandView->setObjectName(QStringLiteral("CommandView"));
    CommandView->setEnabled(false);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    // Without a run there is nothing to end, so the button stays disabled.
    CommandCancel->setEnabled(m_run && m_run->running());
    buttons->addWidget(OKButton);
    buttons->addWidget(CommandView);
    buttons->addWidget(CommandCancel);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CommandView, &QPushButton::clicked, this, [this] { CommandView_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    // The timer may already have stopped when the tool ends, so this redraw is what brings in its
    // last output and exit status.
    if (m_run)
        connect(m_run, &HelpToolRun::finished, this, [this] {
            CommandCancel->setEnabled(false);
            showText();
        });
    Rich1->setPlainText(m_follow.shown());
    Timer1.setInterval(kTickMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1.start();
}

void FormCaptureOutput::showText() {
    QString text = m_follow.shown();
    if (m_run) {
        const QString printed = m_run->output().trimmed();
        if (!printed.isEmpty()) text += u'\n' + printed;
        if (m_run->ended() && m_run->exitStatus() != 0)
            text += QStringLiteral("\nThe tool ended with exit status %1.").arg(m_run->exitStatus());
    }
    // Setting the text again would reset the cursor and scroll position, so an unchanged log must
    // not be rewritten on each tick.
    if (Rich1->toPlainText() != text) Rich1->setPlainText(text);
}

void FormCaptureOutput::Timer1_Timer() {
    // Asked before the file is read, so a "not running" answer is never paired with log text older
    // than that answer.
    const bool running = m_run && m_run->running();
    m_follow.tick(ReadLog(m_file), running);
    showText();
    if (!m_follow.settled()) return;
    Timer1.stop();
    CommandView->setEnabled(true);
}

void FormCaptureOutput::CommandView_Click() {
    if (m_viewHelp) m_viewHelp();
    accept();
}

void FormCaptureOutput::CommandCancel_Click() {
    if (m_run) m_run->cancel();
}

// Accept, reject and the close box all end here, so a closed window reads the log no more.
void FormCaptureOutput::done(int result) {
    Timer1.stop();
    QDialog::done(result);
}
