/*
 * Works out, from strings alone, how the stored host list is read and written, which kind a file
 * is, how a remote row looks and which names may be used. The functions keep no state. Apart from
 * the host list and address rules, those that take a path mostly look at its last part.
 */
#include "publish/ftp_rules.h"

#include "platform/save_temp.h"

#include <QLocale>

namespace ftprules {

// "a,b," gives a and b; "a,b" gives only a, and "a,,b," stops after a.
QStringList parseHostList(const QString& ftpList) {
    QStringList out;
    int pos = 0;
    while (true) {
        const int comma = ftpList.indexOf(',', pos);
        if (comma < 0) break;
        const QString name = ftpList.mid(pos, comma - pos);
        if (name.isEmpty()) break;
        out << name;
        pos = comma + 1;
    }
    return out;
}

// The last name gets its comma too, since parseHostList drops an unclosed one.
QString joinHostList(const QStringList& hosts) {
    QString out;
    for (const QString& h : hosts)
        out += h + ",";
    return out;
}

static QString fileName(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole path is kept.
    return path.mid(path.lastIndexOf('/') + 1);
}

bool isTextFile(const QString& path, const QString& asciiList) {
    const QString name = fileName(path);
    // Empty entries must be skipped, because every name ends in an empty string.
    for (const QString& ext : asciiList.split(',', Qt::SkipEmptyParts))
        if (name.endsWith(ext) || name.endsWith(ext + "l")) return true;
    return false;
}

bool isHtmlFile(const QString& path) {
    const QString n = fileName(path).toLower();
    return n.contains(".htm") || n.contains(".shtm");
}

bool isGraphicFile(const QString& path) {
    const QString n = fileName(path).toLower();
    return n.contains(".gif") || n.contains(".jpg") || n.contains(".png");
}

bool isEditorCopy(const QString& path) {
    const QString n = fileName(path);
    return n.endsWith(".tmp.htm") || n.contains("_trnwl_temp.htm") || SaveTemp::isTempName(n);
}

int remoteIcon(const QString& name, const QString& asciiList) {
    const QString lower = name.toLower();
    int icon = 6;
    // Empty entries are kept here, so that they still count towards the positions tested below.
    const QStringList exts = asciiList.split(',');
    for (int i = 0; i < exts.size(); ++i) {
        if (!exts[i].isEmpty() && lower.contains(exts[i])) {
            // The first matching entry decides: positions 0 to 3 give 2, later ones 5.
            icon = i + 1 < 5 ? 2 : 5;
            break;
        }
    }
    // These run last and so override a match from the list.
    if (lower.contains(".doc")) icon = 7;
    if (lower.contains(".pdf")) icon = 8;
    return icon;
}

QString remoteTime(const QDateTime& t) {
    if (!t.isValid()) return {};
    const QLocale loc = QLocale::system();
    QString out = loc.toString(t.date(), QLocale::ShortFormat);
    if (t.time() != QTime(0, 0)) out += " " + loc.toString(t.time(), QLocale::ShortFormat);
    return out;
}

bool hasControlChar(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !hasControlChar(name);
}

QString hostFromTyped(const QString& typed) {
    static const QString scheme = QStringLiteral("ftp://");
    if (!typed.trimmed().startsWith(scheme, Qt::CaseInsensitive)) return typed;
    QString host = typed.trimmed().mid(scheme.size());
    host = host.left(host.indexOf('/')); // the whole rest when there is no path
    return host.mid(host.lastIndexOf('@') + 1);
}

QString hostProblem(const QString& host) {
    if (host.isEmpty()) return "You must specify an FTP host";
    // A comma would split the name when the stored list is read back.
    for (QChar c : QStringLiteral(",[]=;"))
        if (host.contains(c)) return "An FTP host name cannot contain , [ ] = or ;";
    return {};
}

} // namespace ftprules
