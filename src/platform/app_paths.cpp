/*
 * Works out where the program's files lie. The per-user folders come from the XDG variables or a
 * fallback under the home folder and are created when first asked for; the program folder and the
 * helpers are searched for from the executable's folder outwards. Those searches need the
 * QCoreApplication object to exist.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTextStream>

namespace {
QString g_programDirOverride;

QString xdgDir(const char* var, const QString& fallbackUnderHome) {
    QString base = qEnvironmentVariable(var);
    // A relative value counts as unset: "conf" in XDG_CONFIG_HOME still gives .config/tarnwillow/
    // under the home folder.
    if (base.isEmpty() || !base.startsWith('/')) base = QDir::homePath() + "/" + fallbackUnderHome;
    QString dir = QDir::cleanPath(base + "/tarnwillow");
    // Only a missing folder gets owner-only access; an existing one keeps its permissions.
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir + "/";
}
} // namespace

namespace AppPaths {
QString configDir() {
    return xdgDir("XDG_CONFIG_HOME", ".config");
}
QString dataDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share");
}
QString stateDir() {
    return xdgDir("XDG_STATE_HOME", ".local/state");
}

void setProgramDir(const QString& dir) {
    g_programDirOverride = dir;
}

QString programDir() {
    auto withSlash = [](QString d) { return d.endsWith('/') ? d : d + "/"; };
    if (!g_programDirOverride.isEmpty()) return withSlash(g_programDirOverride);
    const QString env = qEnvironmentVariable("TARNWILLOW_PROGRAM_DIR");
    if (!env.isEmpty()) return withSlash(env);
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {exeDir + "/resources", exeDir + "/../share/tarnwillow",
                                    QStringLiteral(TARNWILLOW_DATADIR)};
    // The first candidate that holds _blank.htm wins; the override and the environment variable
    // above are taken without this test.
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + "/_blank.htm")) return withSlash(QDir::cleanPath(c));
    return withSlash(QDir::cleanPath(exeDir + "/resources"));
}

QString programExecutable() {
    const QString beside = QCoreApplication::applicationDirPath() + "/tarnwillow";
    // A helper running from the same folder thus still gets the editor's path, not its own.
    return QFileInfo(beside).isExecutable() ? beside : QCoreApplication::applicationFilePath();
}

QString helperProgram(const QString& name) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {exeDir + "/" + name, exeDir + "/../libexec/tarnwillow/" + name,
                                    QStringLiteral(TARNWILLOW_LIBEXECDIR) + "/" + name};
    for (const QString& c : candidates)
        if (QFileInfo(c).isExecutable()) return QDir::cleanPath(c);
    // With no executable found this is only the first place tried, so starting it can fail.
    return candidates.first();
}

QString errorLogPath() {
    return stateDir() + "TWJavaHelp.log";
}

void writeErrorLog(const QString& form, const QString& proc, int number, const QString& text) {
    QFile f(errorLogPath());
    // A log that cannot be opened drops the line silently.
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&f);
    out << form << " " << proc << " " << number << " " << text << "\n";
}
} // namespace AppPaths
