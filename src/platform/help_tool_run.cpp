#include "platform/help_tool_run.h"

#include <QPointer>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

namespace {
HelpToolRun::Recorder& recorder() {
    static HelpToolRun::Recorder r;
    return r;
}
constexpr int kKillAfterMs = 3000;
} // namespace

HelpToolRun::HelpToolRun(QObject* parent) : QObject(parent) {}

HelpToolRun::~HelpToolRun() {
    // A tool still running when its window goes is left to finish on its own.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }
}

void HelpToolRun::setRecorder(Recorder r) {
    recorder() = std::move(r);
}

bool HelpToolRun::start(const Request& request, QString* error) {
    m_output.clear();
    m_ended = false;
    m_status = 0;
    const auto fail = [&](const QString& reason) {
        m_ended = true;
        m_status = -1;
        if (error) *error = QStringLiteral("Unable to start %1: %2.").arg(request.program, reason);
        return false;
    };
    if (recorder()) {
        const int status = recorder()(request);
        if (status < 0) return fail(QStringLiteral("it could not be started"));
        m_ended = true;
        m_status = status;
        emit finished();
        return true;
    }
    m_process = new QProcess(this);
    m_process->setProgram(request.program);
    m_process->setArguments(request.args);
    if (!request.workingDir.isEmpty()) m_process->setWorkingDirectory(request.workingDir);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The Java tools read file names in the locale's encoding: non-ASCII names need UTF-8.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process->setProcessEnvironment(env);
    if (!request.outputFile.isEmpty())
        m_process->setStandardOutputFile(request.outputFile, QIODevice::Truncate);
    else
        connect(m_process, &QProcess::readyReadStandardOutput, this, &HelpToolRun::read);
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
        read();
        m_ended = true;
        m_status = how == QProcess::NormalExit ? code : -1;
        emit finished();
    });
    // Its own process group: a wrapper script or "sh -c" does its work in children, and ending
    // the tool must end them too.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        const QString reason = m_process->errorString();
        delete m_process;
        m_process = nullptr;
        return fail(reason);
    }
    return true;
}

bool HelpToolRun::running() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

void HelpToolRun::read() {
    if (m_process && m_process->isReadable())
        m_output += QString::fromLocal8Bit(m_process->readAllStandardOutput());
}

void HelpToolRun::cancel() {
    if (!running()) return;
    const auto group = static_cast<pid_t>(m_process->processId());
    if (group <= 0) return;
    ::kill(-group, SIGTERM);
    // Whatever of the group is still there after the grace time is killed, the children too
    // when the tool itself has already gone.
    QTimer::singleShot(kKillAfterMs, [group] { ::kill(-group, SIGKILL); });
}
