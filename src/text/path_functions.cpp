#include "text/path_functions.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool HasScheme(const QString& s) {
    return HasUrlScheme(s);
}

// Where "?query" or "#fragment" begins, -1 when neither does.
qsizetype SuffixStart(const QString& s) {
    const qsizetype q = s.indexOf(u'?');
    const qsizetype hash = s.indexOf(u'#');
    return q < 0 || (hash >= 0 && hash < q) ? hash : q;
}

QString ExpandHome(const QString& p) {
    if (p == u"~") return QDir::homePath();
    if (p.startsWith(u"~/")) return QDir::homePath() + p.mid(1);
    return p;
}

// A path or "file:" address as a plain path; `isAddress` tells whether it was an address.
QString AsPath(const QString& path, bool* isAddress = nullptr) {
    QString p, suffix;
    const bool address = SplitFileAddress(path, &p, &suffix);
    if (isAddress) *isAddress = address;
    return address ? p + suffix : ExpandHome(path);
}

// The folder of a document: everything before its last "/"; a name without "/" is its own folder.
QString FolderOf(const QString& doc) {
    const qsizetype slash = doc.lastIndexOf(u'/');
    return slash < 0 ? doc : doc.left(slash);
}

// Runs of "/" become one, up to a "?query" or "#fragment".
QString CollapseSlashes(const QString& s) {
    const qsizetype cut = SuffixStart(s);
    const qsizetype end = cut < 0 ? s.size() : cut;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (s[i] == u'/' && r.endsWith(u'/')) continue;
        r.append(s[i]);
    }
    r.append(QStringView(s).mid(end));
    return r;
}

// Resolves "." and ".." segments of `s` in place, never climbing above its first segment or the
// root; "?query" and "#fragment" are left alone.
QString Resolved(const QString& s) {
    const qsizetype cut = SuffixStart(s);
    const QString pathPart = cut < 0 ? s : s.left(cut);
    const QString suffix = cut < 0 ? QString() : s.mid(cut);

    QStringList out;
    const QStringList segments = pathPart.split(u'/');
    for (const QString& seg : segments) {
        if (seg.isEmpty() || seg == u".") continue;
        if (seg == u"..") {
            if (!out.isEmpty()) out.removeLast();
            continue;
        }
        out.append(seg);
    }
    QString r = out.join(u'/');
    if (pathPart.startsWith(u'/')) r.prepend(u'/');
    if (pathPart.endsWith(u'/') && !r.endsWith(u'/')) r.append(u'/');
    return r + suffix;
}

// What both full-path functions share: an address or a full path is the answer as it stands
// (true, in *p); otherwise *p is the relative path with "/" separators, still to be joined.
bool FullAsItStands(const QString& path, QString* p) {
    bool address = false;
    *p = AsPath(path, &address);
    // An address's path reads as a plain path does (backslashes, "~", relative to the folder):
    // one file, one name.
    if (address) {
        p->replace(u'\\', u'/');
        *p = ExpandHome(*p);
        return p->isEmpty() || p->startsWith(u'/');
    }
    if (HasScheme(path)) {
        *p = path;
        return true;
    }
    p->replace(u'\\', u'/');
    *p = ExpandHome(*p);
    return p->startsWith(u'/');
}

// A full path (or a "file:" address's path) as FullAsItStands gave it, with "." and ".." resolved,
// so one file has one name however it was written; any other address as it stands.
QString Cleaned(const QString& path, const QString& full) {
    if (HasScheme(path) && !path.startsWith(u"file:", Qt::CaseInsensitive)) return full;
    return Resolved(full);
}

} // namespace

bool SplitFileAddress(const QString& address, QString* path, QString* suffix) {
    if (!address.startsWith(u"file:", Qt::CaseInsensitive)) return false;
    QString rest = address.mid(5);
    if (rest.startsWith(u"//")) {
        // "//host/path": the host (empty or "localhost" as a rule) names no part of the path.
        const qsizetype slash = rest.indexOf(u'/', 2);
        rest = slash < 0 ? QString() : rest.mid(slash);
    }
    const qsizetype cut = SuffixStart(rest);
    if (path) *path = QUrl::fromPercentEncoding((cut < 0 ? rest : rest.left(cut)).toUtf8());
    if (suffix) *suffix = cut < 0 ? QString() : rest.mid(cut);
    return true;
}

QString MakeRelPathRel(const QString& path, const QString& CurrDoc) {
    if (path.isEmpty()) return QString();
    if (CurrDoc.isEmpty()) return path;
    const QString p = CollapseSlashes(AsPath(path));
    QString folder = FolderOf(CollapseSlashes(ExpandHome(CurrDoc)));
    QString prefix;
    for (;;) {
        if (p.size() > folder.size() && p.startsWith(folder) && p[folder.size()] == u'/') {
            // The folder itself is "./": an empty name would name nothing. A name that reads as
            // an address ("http:x") or the home folder ("~/x") is neither after "./".
            const QString rel = prefix + p.mid(folder.size() + 1);
            const bool home = rel == u"~" || rel.startsWith(u"~/");
            return rel.isEmpty() || HasScheme(rel) || home ? QStringLiteral("./") + rel : rel;
        }
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (slash < 0) return path;
        folder.truncate(slash);
        prefix += QStringLiteral("../");
    }
}

QString MakeFullPathRel(const QString& path, const QString& CurrDoc) {
    if (path.isEmpty()) return QString();
    QString p;
    if (FullAsItStands(path, &p)) return Cleaned(path, p);
    if (CurrDoc.isEmpty()) return p;
    return Resolved(FolderOf(ExpandHome(CurrDoc)) + u'/' + p);
}

QString MakeFullPath(const QString& path, const QString& proj_path) {
    if (path.isEmpty()) return QString();
    QString p;
    if (FullAsItStands(path, &p)) return Cleaned(path, p);
    if (proj_path.isEmpty()) return p;
    return Resolved(ExpandHome(proj_path) + u'/' + p);
}

QString GetRelativePath(const QString& path, const QString& main_path) {
    const QString p = AsPath(path);
    if (p.isEmpty()) return QString();
    const qsizetype slash = main_path.lastIndexOf(u'/');
    const QString base = slash < 0 ? main_path : main_path.left(slash + 1);
    return p.startsWith(base) ? p.mid(base.size()) : p;
}

namespace {
// The project folder without trailing "/" (the root stays "/"); empty for no project.
QString ProjectFolder(const QString& proj_path) {
    QString project = proj_path;
    while (project.size() > 1 && project.endsWith(u'/'))
        project.chop(1);
    return project;
}

// Whether path lies under the project folder (whole folder names), or is that folder.
bool UnderFolder(const QString& path, const QString& project) {
    if (project.isEmpty()) return false;
    if (path == project) return true;
    return path.startsWith(project + u'/');
}
} // namespace

QString FolderPart(const QString& folder, const QString& proj_path) {
    const QString project = ProjectFolder(proj_path);
    if (!UnderFolder(folder, project)) return folder;
    if (folder == project) return QString();
    return folder.mid(project.size() + 1);
}

QString ProjectLocation(const QString& path, const QString& proj_path) {
    const QString project = ProjectFolder(proj_path);
    if (!UnderFolder(path, project) || path == project) return path;
    return path.mid(project.size());
}

QString JoinPath(const QString& folder, const QString& name) {
    QString path = folder.isEmpty() ? name : folder + u'/' + name;
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

bool HasUrlScheme(const QString& s) {
    if (s.isEmpty() || !IsAsciiLetter(s[0])) return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u':') return true;
        if (!IsAsciiLetter(c) && !c.isDigit() && c != u'+' && c != u'.' && c != u'-') return false;
    }
    return false;
}

QString ProjectBasedName(const QString& proj, const QString& suffix) {
    const qsizetype slash = proj.lastIndexOf(u'/');
    const qsizetype dot = proj.lastIndexOf(u'.');
    return (dot > slash ? proj.left(dot) : proj) + suffix;
}
