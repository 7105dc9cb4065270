/*
 * Runs outside programs to their end and hands back what they printed. runTool() does the shared
 * work of starting, feeding, waiting and judging; the JavaHelp functions reach it through
 * runJavaClass(), which compiles the harness classes first, and the other checks call it directly.
 * runIn() goes its own way: it merges both channels and returns the exit code, leaving the verdict
 * to the caller.
 */
#include "support/help_tools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace testutil {

ToolRun runTool(const QString& program, const QStringList& args, const QString& workDir,
                const QByteArray& input) {
    ToolRun r;
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    // Starts from the test program's own environment, so PATH still finds the tools; LC_ALL then
    // overrides the other locale variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        r.error = program + " did not start: " + p.errorString();
        return r;
    }
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.error = program + " did not finish";
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Callers judge by whether error is empty, so a tool that fails without printing anything
    // still gets a text here.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        r.error = program + " ended with " + QString::number(p.exitCode()) + "\n" + r.error;
    return r;
}

namespace {
const QString kJavaHelpJar = QStringLiteral("/usr/share/java/jhall.jar");

// Runs one of the harness classes of support/java, all compiled at the first call.
ToolRun runJavaClass(const QString& name, const QStringList& args) {
    // Both live until the program ends. A failed compile is remembered too: later calls return
    // that same result instead of running javac again.
    static std::unique_ptr<QTemporaryDir> classes;
    static ToolRun compiled;
    if (!classes) {
        classes = std::make_unique<QTemporaryDir>();
        const QString dir = QStringLiteral(TW_TEST_SUPPORT_DIR) + "/java/";
        compiled = runTool("javac",
                           {"-nowarn", "-cp", kJavaHelpJar, "-d", classes->path(), dir + "HelpSetTitle.java",
                            dir + "JavaHelpDump.java", dir + "HelpSetViews.java"});
        // javac's notes on unchecked calls are no failure.
        if (compiled.error.startsWith("Note:")) compiled.error.clear();
    }
    if (!compiled.error.isEmpty()) return compiled;
    return runTool(
        "java",
        QStringList{"-Djava.awt.headless=true", "-cp", kJavaHelpJar + ":" + classes->path(), name} + args);
}
} // namespace

ToolRun javaHelpTitle(const QString& helpset) {
    return runJavaClass("HelpSetTitle", {helpset});
}

ToolRun javaHelpDump(const QString& helpset) {
    return runJavaClass("JavaHelpDump", {helpset});
}

ToolRun javaHelpViews(const QString& helpset, const QString& word) {
    // An empty word is left out altogether, so the harness gets one argument and not a second,
    // empty one.
    return runJavaClass("HelpSetViews", word.isEmpty() ? QStringList{helpset} : QStringList{helpset, word});
}

ToolRun hsviewerCheck(const QString& helpset) {
    return runTool("java", {"-Djava.awt.headless=true", "-jar", QStringLiteral(TW_HSVIEWER_JAR), "-helpset",
                            helpset, "-check"});
}

ToolRun xmllint(const QString& path) {
    return runTool("xmllint", {"--noout", path});
}

ToolExit runIn(const QString& folder, const QString& program, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolExit r;
    // A failed start skips the second wait. On this path code keeps its initial -1.
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.out = program + " did not run: " + p.errorString();
        return r;
    }
    r.out = QString::fromUtf8(p.readAll());
    // After a crash exitCode() has no meaning, so -1 is reported in its place.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

} // namespace testutil
