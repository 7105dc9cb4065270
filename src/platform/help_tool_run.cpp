#include "platform/help_tool_run.h"

#include <QPointer>
#include <QTimer>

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
    m_process->terminate();
    QPointer<QProcess> process = m_process;
    QTimer::singleShot(kKillAfterMs, this, [process] {
        if (process && process->state() != QProcess::NotRunning) process->kill();
    });
}
