#include "help/output/web_help.h"

#include "text/markup_text.h"
#include "text/path_functions.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"
#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace webhelp {

namespace {

const QString kEol = QStringLiteral("\r\n");
const QString kContentsIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;");
const QString kIndexIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
const QString kItemEnd = QStringLiteral(";:");
const QString kSeeAlso = QStringLiteral("SEE ALSO");

// An address a link may not have: one that runs script when it is followed. Browsers drop blanks
// and control characters around an address, and tabs and line breaks inside it, before they
// read its scheme, so "java\tscript:" counts too.
bool RunsScript(const QString& address) {
    QString a;
    for (const QChar c : address)
        if (c != u'\t' && c != u'\n' && c != u'\r') a += c;
    qsizetype start = 0;
    while (start < a.size() && a[start].unicode() <= 0x20)
        ++start;
    const qsizetype colon = a.indexOf(u':', start);
    if (colon < 0) return false;
    const QString scheme = a.mid(start, colon - start).toLower();
    return scheme == u"javascript" || scheme == u"vbscript" || scheme == u"data";
}

// A page as a link's address: relative to the project folder ("#" and a bookmark kept); empty
// for none, or for an address that would run script.
QString LinkPage(const QString& page, const QString& proj) {
    const QString relative = MakeRelPathRel(page, proj);
    return RunsScript(relative) ? QString() : relative;
}

// A node's page as a link's address.
QString NodePage(const ContentsTree::Node& node, const QString& proj) {
    return LinkPage(node.value.tag.location, proj);
}

// A value between double quotes: whatever a page or file name holds stays inside them.
QString Quoted(const QString& value) {
    return u'"' + markup::EscapeAttributeValue(value) + u'"';
}

// ---- Plain contents ----

void ContentsLines(const ContentsTree::Node& node, int level, const QString& proj, QString& out,
                   QString& firstTopic) {
    const QString text = markup::EscapeElementText(node.value.text);
    const QString page = NodePage(node, proj);
    out += QStringLiteral("<br>") + kContentsIndent.repeated(level);
    if (page.isEmpty()) {
        out += text;
    } else {
        if (firstTopic.isEmpty()) firstTopic = page;
        out += QStringLiteral("<a href=") + Quoted(page) + QStringLiteral(" target=bodyframe>") + text +
               QStringLiteral("</a>");
    }
    out += kEol;
    for (int i = 0; i < node.childCount(); ++i)
        ContentsLines(*node.child(i), level + 1, proj, out, firstTopic);
}

// ---- Index ----

void IndexRowLines(const EntryRow& row, const QString& proj, QString& out) {
    const QString indent = row.text.startsWith(QLatin1String("  ")) ? kIndexIndent : QString();
    const QString keyword = markup::EscapeElementText(row.text);
    const auto link = [](const QString& page, const QString& text) {
        // No blank before the target: browsers read the attribute all the same.
        return QStringLiteral("<a href=") + Quoted(page) + QStringLiteral("target=bodyframe>") + text +
               QStringLiteral("</a>");
    };
    QString refs = row.refs;
    if (!refs.contains(kItemEnd)) refs += kItemEnd;
    // Walks the references as "title>page" items, each ended by ";:". A keyword with one
    // reference, or whose first reference carries its own text as title, is itself the link;
    // any other keyword is a plain line followed by a link line for each reference.
    qsizetype start = 0;
    qsizetype end = refs.indexOf(kItemEnd, start);
    int count = 0;
    while (end > 0) {
        const qsizetype next = refs.indexOf(kItemEnd, end + 1);
        ++count;
        const QString item = refs.mid(start, end - start);
        if (item.contains(u'>')) {
            const QString title = markup::EscapeElementText(topicrefs::title(item));
            const QString page = LinkPage(topicrefs::path(item), proj);
            // A see-also reference names no page, whether its marker stands in the title or
            // where the page would be: it never becomes a link.
            const bool seeAlso = title.toUpper().contains(kSeeAlso) || page.toUpper().startsWith(kSeeAlso);
            const bool linked = !seeAlso && page.size() > 3;
            if (count == 1 && linked && (title == keyword || next < 0)) {
                out += QStringLiteral("<br>") + indent + link(page, keyword) + kEol;
            } else {
                if (count == 1) out += QStringLiteral("<br>") + indent + keyword + kEol;
                if (linked) out += QStringLiteral("<br>") + indent + kIndexIndent + link(page, title) + kEol;
            }
        }
        start = end + 2;
        end = refs.indexOf(kItemEnd, start);
    }
    // A row without references.
    if (end == 0) out += QStringLiteral("<br>") + indent + keyword + kEol;
}

// ---- Expanding contents ----

const QString kRowStart = QStringLiteral("<tr><td valign=baseline width=15><img src=");
const QString kRowImage =
    QStringLiteral(" width=11 height=11 hspace=3 style=cursor:hand></td><td valign=top width=100%><font "
                   "face=Arial size=2>");

struct ExpandingWriter {
    const QString& proj;
    QString& out;
    QString firstTopic;
    int tableCount = 100;

    void table(const ContentsTree::Node& node, int level) {
        const QString text = markup::EscapeElementText(node.value.text);
        const QString page = NodePage(node, proj);
        const int number = level == 0 ? 0 : ++tableCount;
        out += QStringLiteral("<table w2wdynamicoutline border=0 cellpadding=0 cellspacing=0 width=100% "
                              "class=mytable id=wdt") +
               QString::number(number) + u'>' + kEol;
        if (!page.isEmpty() && firstTopic.isEmpty()) firstTopic = page;
        const bool book = node.childCount() > 0;
        out += kRowStart + (book ? QStringLiteral("plus.gif") : QStringLiteral("page.gif")) + kRowImage;
        if (page.isEmpty()) {
            out += text + QStringLiteral("</font>");
        } else {
            out += QStringLiteral("<a href=") + Quoted(page) + QStringLiteral(" target=bodyframe>") + text;
            // A top-level topic closes its elements in order; the others as they always have.
            out += !book && level == 0 ? QStringLiteral("</a></font>") : QStringLiteral("</font></a>");
        }
        out += kEol;
        for (int i = 0; i < node.childCount(); ++i)
            table(*node.child(i), level + 1);
        out += QStringLiteral("</td></tr></table>") + kEol;
    }
};

// Lines of a text file as a line reader gives them: split at LF, CR LF or CR, no empty line after
// a final line end.
QStringList FileLines(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    if (t.endsWith(u'\n')) t.chop(1);
    if (t.isEmpty()) return {};
    return t.split(u'\n');
}

QString DecodeUtf8(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    return QString::fromUtf8(b);
}

bool MarkedReadOnly(const QString& path) {
    const QFileInfo info(path);
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isFile() && !(info.permissions() & anyWrite);
}

WriteResult Failure(const QString& path, QString reason) {
    while (reason.endsWith(u'.'))
        reason.chop(1);
    if (reason.isEmpty()) reason = QStringLiteral("the file could not be written");
    return {false, path, reason};
}

} // namespace

QString ProjectBaseName(const QString& proj) {
    QString name = FileNamePart(proj);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString PageFolder(const QString& proj) {
    return proj.left(proj.lastIndexOf(u'/') + 1);
}

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString FileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QByteArray PageBytes(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString ContentsPageText(const HelpProject& project, const QString& indexFileName, const QString& toctitle,
                         const QString& indextitle, QString* firstTopic) {
    QString out = QStringLiteral("<html><body bgcolor=#F1F1F1>") + kEol;
    out += QStringLiteral("<p><center><font face=Arial size=2><strong>") + toctitle +
           QStringLiteral("</strong> |<strong>&nbsp; </strong>") + kEol;
    out += QStringLiteral("<a href=") + Quoted(indexFileName) + u'>' + indextitle +
           QStringLiteral("</a></center></font></p>") + kEol;
    out += QStringLiteral("<table border=0 width=100%><tr><td width=100% nowrap><font face=Arial size=2>") +
           kEol;
    QString first;
    const ContentsTree& tree = project.contents;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        ContentsLines(*tree.topLevel(i), 0, project.proj, out, first);
    out += QStringLiteral("</font></td></tr></table></body></html>") + kEol;
    if (firstTopic) *firstTopic = first;
    return out;
}

QString IndexPageText(const HelpProject& project, const QString& contentsFileName, const QString& toctitle,
                      const QString& indextitle) {
    QString out = QStringLiteral("<html><body bgcolor=#F1F1F1>") + kEol;
    out += QStringLiteral("<p><center><font face=Arial size=2><a href=") + Quoted(contentsFileName) + u'>' +
           toctitle + QStringLiteral("</a> |&nbsp;") + kEol;
    out += QStringLiteral("<strong>") + indextitle + QStringLiteral("</strong></center></font></p>") + kEol;
    out += QStringLiteral("<table border=0 width=100%><tr><td width=100% nowrap><font face=Arial size=2>") +
           kEol;
    for (int i = 0; i < project.index.size(); ++i)
        IndexRowLines(project.index.at(i), project.proj, out);
    out += QStringLiteral("</font></td></tr></table></body></html>") + kEol;
    return out;
}

QString FramesetPageText(const QString& title, const QString& width, bool percent, const QString& tocFileName,
                         const QString& firstTopic) {
    QString out = QStringLiteral("<html><head>") + kEol;
    out += QStringLiteral("<title>") + title + QStringLiteral("</title>") + kEol;
    out += QStringLiteral("</head>") + kEol;
    out += QStringLiteral("<frameset cols=") +
           Quoted(width + (percent ? QStringLiteral("%") : QString()) + ",*") + u'>' + kEol;
    out += QStringLiteral("<frame src=") + Quoted(tocFileName) +
           QStringLiteral(" name=tocframe scrolling=yes>") + kEol;
    out += QStringLiteral("<frame src=") + Quoted(RunsScript(firstTopic) ? QString() : firstTopic) +
           QStringLiteral(" name=bodyframe>") + kEol;
    out += QStringLiteral("<noframes><body>") + kEol;
    out += QStringLiteral("This page requires a browser that supports frames") + kEol;
    out += QStringLiteral("</body></noframes></frameset>") + kEol;
    out += QStringLiteral("</html>") + kEol;
    return out;
}

ExpandingFirstPass ExpandingFirstPassText(const HelpProject& project, const QString& indexFileName,
                                          const QString& toctitle, const QString& indextitle) {
    ExpandingFirstPass pass;
    QString& out = pass.text;
    out = QStringLiteral("<html>") + kEol + kHeadPlaceholder + kEol;
    out += QStringLiteral("<body onclick=w2wdynOutline() onload=init() bgcolor=#F1F1F1>") + kEol;
    out += QStringLiteral("<p><center><small><font face=Arial><strong>") + toctitle +
           QStringLiteral("</strong> |<strong>&nbsp; </strong>") + kEol;
    out += QStringLiteral("<a href=") + Quoted(indexFileName) + u'>' + indextitle +
           QStringLiteral("</a></center></p>") + kEol;
    ExpandingWriter writer{project.proj, out, {}, 100};
    const ContentsTree& tree = project.contents;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        writer.table(*tree.topLevel(i), 0);
    // The small and font elements of the heading stay open around the tables.
    out += QStringLiteral("</font></small></body></html>") + kEol;
    pass.lastTable = writer.tableCount;
    pass.firstTopic = writer.firstTopic;
    return pass;
}

QString ScriptText(const QByteArray* dyntoc) {
    if (!dyntoc) return QStringLiteral("//-->") + kEol + QStringLiteral("</script>");
    QString script;
    for (const QString& line : FileLines(DecodeUtf8(*dyntoc)))
        script += kEol + line;
    return script;
}

QString ExpandingHeadBlock(int lastTable, const QString& script) {
    QString out = QStringLiteral("<head><title>Table of Contents</title>") + kEol;
    out += QStringLiteral("<script LANGUAGE=\"JavaScript\">") + kEol;
    out += QStringLiteral("<!--") + kEol;
    out += QStringLiteral("function init()") + kEol;
    out += QStringLiteral("{") + kEol;
    out += QStringLiteral("var ms = navigator.appVersion.indexOf(\"MSIE\");") + kEol;
    out +=
        QStringLiteral("ie4 = (ms>0) && (parseInt(navigator.appVersion.substring(ms+5, ms+6)) >= 4);") + kEol;
    out += QStringLiteral("if(!ie4) return;") + kEol;
    for (int n = 101; n <= lastTable; ++n)
        out += QStringLiteral("ctable(wdt") + QString::number(n) + QStringLiteral(");") + kEol;
    out += QStringLiteral("}") + kEol;
    out += script;
    out += QStringLiteral("</head>") + kEol;
    return out;
}

QString ExpandingSecondPass(const QString& firstPass, const QString& headBlock) {
    QStringList lines = firstPass.split(kEol);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString out;
    out.reserve(firstPass.size() + headBlock.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the placeholder the first pass wrote: a title may hold the same text.
        if (i == 1 && lines[i] == kHeadPlaceholder)
            out += headBlock;
        else
            out += lines[i] + kEol;
    }
    return out;
}

QString WriteResult::message() const {
    return QStringLiteral("Unable to write ") + path + QStringLiteral(": ") + reason + u'.';
}

WriteResult WritePage(const QString& path, const QString& text) {
    if (MarkedReadOnly(path)) return Failure(path, QStringLiteral("the file is read-only"));
    const SafeWrite::Result r = SafeWrite::writeFile(path, PageBytes(text));
    if (!r) return Failure(path, r.error);
    return {true, path, {}};
}

WriteResult WebWriteTOC(HelpProject& project, const QString& fname, const QString& ifname,
                        const QString& toctitle, const QString& indextitle) {
    project.web_first_topic.clear();
    QString first;
    const QString text = ContentsPageText(project, FileNamePart(ifname), toctitle, indextitle, &first);
    project.web_first_topic = first;
    return WritePage(fname, text);
}

WriteResult WebDHTMLWriteTOC(HelpProject& project, const QString& fname, const QString& ifname,
                             const QString& toctitle, const QString& indextitle, const QString& dyntocPath) {
    project.web_first_topic.clear();
    if (MarkedReadOnly(fname)) return Failure(fname, QStringLiteral("the file is read-only"));
    const ExpandingFirstPass pass =
        ExpandingFirstPassText(project, FileNamePart(ifname), toctitle, indextitle);
    project.web_first_topic = pass.firstTopic;

    // First pass: a file of its own beside the page, never a name a user's file may have.
    QTemporaryFile firstFile(fname + QStringLiteral(".XXXXXX"));
    if (!firstFile.open()) return Failure(fname, firstFile.errorString());
    const QByteArray firstBytes = PageBytes(pass.text);
    if (firstFile.write(firstBytes) != firstBytes.size() || !firstFile.flush())
        return Failure(fname, firstFile.errorString());
    firstFile.close();

    QFile dyntoc(dyntocPath);
    QByteArray script;
    const bool haveScript = dyntoc.open(QIODevice::ReadOnly);
    if (haveScript) script = dyntoc.readAll();

    // Second pass: the first read back, with the head block in its place.
    QFile firstIn(firstFile.fileName());
    if (!firstIn.open(QIODevice::ReadOnly)) return Failure(fname, firstIn.errorString());
    const QString firstText = DecodeUtf8(firstIn.readAll());
    firstIn.close();
    const QString head = ExpandingHeadBlock(pass.lastTable, ScriptText(haveScript ? &script : nullptr));
    // The old page stays until this write is whole; the first pass's file goes with firstFile.
    return WritePage(fname, ExpandingSecondPass(firstText, head));
}

WriteResult WebWriteIndex(const HelpProject& project, const QString& fname, const QString& cfname,
                          const QString& toctitle, const QString& indextitle) {
    return WritePage(fname, IndexPageText(project, FileNamePart(cfname), toctitle, indextitle));
}

void CopyWebImages(const QStringList& sourceFolders, const QString& folder) {
    for (const QString& name : kWebImages) {
        const QString target = folder + u'/' + name;
        if (QFileInfo::exists(target)) continue;
        for (const QString& source : sourceFolders) {
            const QString from = source + u'/' + name;
            if (!QFileInfo(from).isFile()) continue;
            // A copy that fails leaves the page without that picture; the pages are written all the same.
            QFile::copy(from, target);
            break;
        }
    }
}

} // namespace webhelp
