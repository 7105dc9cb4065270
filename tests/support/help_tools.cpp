#include "support/help_tools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace testutil {

ToolRun runTool(const QString& program, const QStringList& args) {
    ToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        r.error = program + " did not start: " + p.errorString();
        return r;
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.error = program + " did not finish";
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        r.error = program + " ended with " + QString::number(p.exitCode()) + "\n" + r.error;
    return r;
}

ToolRun javaHelpTitle(const QString& helpset) {
    static const QString classPath = QStringLiteral("/usr/share/java/jhall.jar");
    // Compiled once per test program.
    static std::unique_ptr<QTemporaryDir> classes;
    static ToolRun compiled;
    if (!classes) {
        classes = std::make_unique<QTemporaryDir>();
        compiled = runTool("javac", {"-cp", classPath, "-d", classes->path(),
                                     QStringLiteral(TW_TEST_SUPPORT_DIR) + "/java/HelpSetTitle.java"});
    }
    if (!compiled.error.isEmpty()) return compiled;
    return runTool("java", {"-cp", classPath + ":" + classes->path(), "HelpSetTitle", helpset});
}

ToolRun xmllint(const QString& path) {
    return runTool("xmllint", {"--noout", path});
}

} // namespace testutil
