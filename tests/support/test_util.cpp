#include "support/test_util.h"
#include "platform/file_name.h"
#include "platform/safe_write.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <filesystem>

#include <csignal>
#include <fcntl.h>
#include <iconv.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The rights by which root reads, writes and changes any file whatever its permissions say.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

PermissionsHold::PermissionsHold() {
    if (::geteuid() != 0) {
        m_held = true;
        return;
    }
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false)) return;
    m_effective = data[0].effective;
    m_secureBits = ::prctl(PR_GET_SECUREBITS);
    // Without this, access() (QFileInfo::isWritable) checks with every permitted right of root.
    if (m_secureBits < 0 || ::prctl(PR_SET_SECUREBITS, m_secureBits | SECBIT_NO_SETUID_FIXUP) != 0) return;
    data[0].effective &= ~kOverrides;
    m_changed = true;
    m_held = capabilities(data, true);
}

PermissionsHold::~PermissionsHold() {
    if (!m_changed) return;
    __user_cap_data_struct data[2] = {};
    if (capabilities(data, false)) {
        data[0].effective = m_effective;
        capabilities(data, true);
    }
    ::prctl(PR_SET_SECUREBITS, m_secureBits);
}

void PermissionsHold::inChildProcess() {
    // Root gets every right back when it starts a program, unless they leave the bounding set.
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

namespace {
const char* kVars[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
const char* kSub[3] = {"config", "data", "state"};
} // namespace

TempSettings::TempSettings() {
    for (int i = 0; i < 3; ++i) {
        m_had[i] = qEnvironmentVariableIsSet(kVars[i]);
        m_old[i] = qgetenv(kVars[i]);
        const QString d = m_dir.path() + "/" + kSub[i];
        QDir().mkpath(d + "/tarnwillow");
        qputenv(kVars[i], d.toUtf8());
    }
}

TempSettings::~TempSettings() {
    for (int i = 0; i < 3; ++i) {
        if (m_had[i])
            qputenv(kVars[i], m_old[i]);
        else
            qunsetenv(kVars[i]);
    }
}

QString TempSettings::configDir() const {
    return m_dir.path() + "/config/tarnwillow/";
}

namespace testutil {
RemovedAtEnd::~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(m_path.toStdString()), ignored);
}
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(data);
}
void writeKeepingTime(const QString& path, const QByteArray& data, bool byRename) {
    const QByteArray name = filename::ToBytes(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return;
    }
    const QByteArray written = byRename ? name + ".rsync-tmp" : name;
    QFile f;
    if (!filename::Open(f, filename::FromBytes(written), QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(data) != data.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.close();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, written.constData(), times, 0) != 0 ||
        (byRename && ::rename(written.constData(), name.constData()) != 0))
        ADD_FAILURE() << "cannot put the time back on " << path.toStdString();
}
void headlessEngine() {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString fixture(const QString& name) {
    return QStringLiteral(TW_FIXTURES_DIR) + "/" + name;
}
bool waitFor(const std::function<bool()>& pred, int ms) {
    // An event loop rather than processEvents(): handlers that run meanwhile may wait for the
    // design view's answers, which the engine delivers only to a running loop.
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        // Objects closed meanwhile (menus, dialogs) go as they would in the program's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString seededRandomScript(int seed) {
    return QString(R"(let seed = %1;
const rnd = (n) => {
    seed = (seed + 0x6D2B79F5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return (((t ^ (t >>> 14)) >>> 0) % n);
};
)")
        .arg(seed);
}
QStringList killedSave(const std::function<void()>& save, const QString& folder) {
    const auto names = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    const QStringList before = names();
    const pid_t child = ::fork();
    if (child == 0) {
        SafeWrite::setStepObserver([](SafeWrite::Step step) {
            if (step == SafeWrite::Step::TempWritten) ::raise(SIGKILL);
        });
        save();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    QStringList left = names();
    for (const QString& name : before)
        left.removeAll(name);
    return left;
}

bool iconvBytes(const QByteArray& bytes, const char* from, const char* to, QByteArray* out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return false;
    QByteArray in = bytes;
    QByteArray buf(bytes.size() * 4 + 16, '\0');
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = buf.data();
    size_t dstLeft = size_t(buf.size());
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    *out = buf.left(buf.size() - qsizetype(dstLeft));
    return ok;
}

} // namespace testutil
