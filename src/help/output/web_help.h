#pragma once
// Web help: the pages that put a help project on a web site. A frameset page holds the contents
// (plain, or expanding with a script) or the index in its left frame "tocframe" and the topics in
// "bodyframe". The pages are written in the project file's folder, in UTF-8 with a byte-order
// mark and CR LF line ends; every link is relative to that folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

class HelpProject;

namespace webhelp {

// The project file's name without its extension ("/docs/Manual.hhp" gives "Manual").
QString ProjectBaseName(const QString& proj);
// The folder the pages are written in: proj up to and including its last "/".
QString PageFolder(const QString& proj);
// A page name the dialog accepts: a file name alone, not empty, without "/", not "." or "..".
bool IsPlainFileName(const QString& name);
// The file name part of a path (after its last "/"; all of it when there is none).
QString FileNamePart(const QString& path);

// How a page's text becomes its file: a byte-order mark and the text in UTF-8.
QByteArray PageBytes(const QString& text);

// ---- Page texts (lines ended by CR LF) ----

// The plain contents page; firstTopic receives the relative path of the first linked entry.
QString ContentsPageText(const HelpProject& project, const QString& indexFileName, const QString& toctitle,
                         const QString& indextitle, QString* firstTopic);
// The index page.
QString IndexPageText(const HelpProject& project, const QString& contentsFileName, const QString& toctitle,
                      const QString& indextitle);
// The frameset page: the contents page and the first topic side by side.
QString FramesetPageText(const QString& title, const QString& width, bool percent, const QString& tocFileName,
                         const QString& firstTopic);

// The expanding contents page is written in two passes: the first writes the tables with the
// placeholder line "<<head>>" as the page's second line; the second puts the head block, which
// needs the number of the last nested table, in its place.
struct ExpandingFirstPass {
    QString text;
    int lastTable = 100; // the number of the last nested table (100: none)
    QString firstTopic;
};
inline const QString kHeadPlaceholder = QStringLiteral("<<head>>");
ExpandingFirstPass ExpandingFirstPassText(const HelpProject& project, const QString& indexFileName,
                                          const QString& toctitle, const QString& indextitle);
// The script that continues the head after init(): CR LF before each line of the file's text.
// For a file that could not be read, the comment and the script element are closed all the same.
QString ScriptText(const QByteArray* dyntoc);
QString ExpandingHeadBlock(int lastTable, const QString& script);
// The first pass with its placeholder line (the second line, whole) replaced by the head block.
QString ExpandingSecondPass(const QString& firstPass, const QString& headBlock);

// ---- Writers ----

// A page written, or why not.
struct WriteResult {
    bool ok = true;
    QString path;
    QString reason;
    // "Unable to write <path>: <reason>."
    QString message() const;
};

// Writes a page whole or not at all: the old page stays until the new one is complete, and a
// page marked read-only is left alone.
WriteResult WritePage(const QString& path, const QString& text);

// The plain contents page at fname, linking the index page ifname; sets web_first_topic.
WriteResult WebWriteTOC(HelpProject& project, const QString& fname, const QString& ifname,
                        const QString& toctitle, const QString& indextitle);
// The expanding contents page at fname; its script continues with the text of dyntocPath.
// Sets web_first_topic.
WriteResult WebDHTMLWriteTOC(HelpProject& project, const QString& fname, const QString& ifname,
                             const QString& toctitle, const QString& indextitle, const QString& dyntocPath);
// The index page at fname, linking the contents page cfname.
WriteResult WebWriteIndex(const HelpProject& project, const QString& fname, const QString& cfname,
                          const QString& toctitle, const QString& indextitle);

// The pictures of the expanding contents page.
inline const QStringList kWebImages = {QStringLiteral("plus.gif"), QStringLiteral("minus.gif"),
                                       QStringLiteral("page.gif")};
// Copies each picture into folder from the first of sourceFolders that has it; a picture already
// in folder is kept as it is (the author may have drawn their own).
void CopyWebImages(const QStringList& sourceFolders, const QString& folder);

} // namespace webhelp
