#pragma once
// The real tools that read help files, run on a written file. Each returns what the tool made
// of it; `error` is empty when the tool read the file cleanly and otherwise says what it
// printed. A tool that is not installed is an error too.
#include <QString>
#include <QStringList>

namespace testutil {
struct ToolRun {
    QString out;
    QString error;
};
// Runs a program and waits for it (two minutes at most). Any line on its standard error,
// or an exit code other than 0, is an error.
ToolRun runTool(const QString& program, const QStringList& args);
// The title the JavaHelp classes read from a helpset. Their parser reports many faults only as
// lines on standard error and goes on with what it made of the text.
ToolRun javaHelpTitle(const QString& helpset);
// xmllint --noout on the file: well-formed XML.
ToolRun xmllint(const QString& path);
} // namespace testutil
