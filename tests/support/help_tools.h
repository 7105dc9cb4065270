#pragma once
// The real tools that read help files, run on a written file. Each returns what the tool made
// of it; `error` is empty when the tool read the file cleanly and otherwise says what it
// printed. A tool that is not installed is an error too.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testutil {
struct ToolRun {
    QString out;
    QString error;
};
// Runs a program and waits for it (two minutes at most), in `workDir` when one is given, with
// `input` on its standard input (closed after it, so no tool waits for more). Any
// line on its standard error, or an exit code other than 0, is an error. The Java tools run
// under a UTF-8 locale (under the C locale they fail on file names such as "café.htm").
ToolRun runTool(const QString& program, const QStringList& args, const QString& workDir = {},
                const QByteArray& input = {});
// The title the JavaHelp classes read from a helpset. Their parser reports many faults only as
// lines on standard error and goes on with what it made of the text.
ToolRun javaHelpTitle(const QString& helpset);
// What the JavaHelp classes show of a helpset: "title: ", "home: ", "map: ID = file" lines
// (sorted), then per view "view: name" and its items ("  text -> target", two more blanks per
// level). The harness class is compiled once per test program.
ToolRun javaHelpDump(const QString& helpset);
// The navigation views the JavaHelp classes build of a helpset: "view: name | label | class",
// with " | image ID" where it names one; for a search view, with a word, "found: file" for each
// page its engine finds.
ToolRun javaHelpViews(const QString& helpset, const QString& word = {});
// The program's own viewer in its check mode on a helpset: it loads the helpset and the data of
// every contents, index and glossary view; out holds "title: ..." and "view: name items n".
ToolRun hsviewerCheck(const QString& helpset);
// xmllint --noout on the file: well-formed XML.
ToolRun xmllint(const QString& path);

// A program run in a folder (two minutes at most), for tools whose messages are no failure
// (the help compiler's notes and warnings): its exit code, -1 when it did not run or crashed,
// and what it printed on both channels.
struct ToolExit {
    int code = -1;
    QString out;
};
ToolExit runIn(const QString& folder, const QString& program, const QStringList& args);
} // namespace testutil
