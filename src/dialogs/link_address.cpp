#include "dialogs/link_address.h"

#include "settings/file_list.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QUrl>

namespace linkaddress {

namespace {
bool HasScheme(const QString& s) {
    return HasUrlScheme(s);
}

bool IsFileAddress(const QString& s) {
    return s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// A scheme with nothing after it ("http://", "mailto:"): what the address box starts with,
// not an address.
bool IsBareScheme(const QString& s) {
    if (!HasScheme(s)) return false;
    const QString rest = s.mid(s.indexOf(u':') + 1);
    return rest.isEmpty() || rest == QLatin1String("//");
}

// An address typed or pasted behind the box's starting "http://" that names its own scheme
// ("http://https://e.org/", "http://mailto:a@b.org"): the address as typed, without the start.
// A host with a port ("http://e.org:8080/") or a user ("http://me:pw@e.org/") stays as it is.
QString WithoutStartingScheme(const QString& s) {
    static const QString start = QStringLiteral("http://");
    if (!s.startsWith(start, Qt::CaseInsensitive)) return s;
    const QString rest = s.mid(start.size());
    if (!HasScheme(rest)) return s;
    const QString scheme = rest.left(rest.indexOf(u':'));
    const QString after = rest.mid(scheme.size() + 1);
    if (after.startsWith(u'/') || scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return rest;
    return s;
}
} // namespace

HrefParts SplitHref(const QString& href) {
    const qsizetype hash = href.indexOf(u'#');
    if (hash < 0) return {href, {}, false};
    return {href.left(hash), href.mid(hash + 1), true};
}

bool IsTypedAddress(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1String("//"))) return true;
    return HasScheme(path) && !IsFileAddress(path);
}

int FindFileRow(const QStringList& rowPaths, const QString& path, const QString& pagePath) {
    if (IsTypedAddress(path)) return -1;
    const QString full = MakeFullPathRel(path, pagePath);
    if (int i = int(rowPaths.indexOf(full)); i >= 0 && !full.isEmpty()) return i;
    // Links written by the program percent-encode blanks and other characters.
    const QString decoded = MakeFullPathRel(QUrl::fromPercentEncoding(path.toUtf8()), pagePath);
    if (decoded.isEmpty() || decoded == full) return -1;
    return int(rowPaths.indexOf(decoded));
}

LinkFields FieldsForHref(const QString& href, const QStringList& rowPaths, const QString& pagePath) {
    LinkFields f;
    if (href.isEmpty()) {
        f.address = QStringLiteral("http://");
        return f;
    }
    const HrefParts parts = SplitHref(href);
    f.bookmark = parts.bookmark;
    f.row = FindFileRow(rowPaths, parts.path, pagePath);
    if (f.row >= 0)
        f.local = true;
    else
        f.address = parts.path;
    return f;
}

QString BuildHref(const LinkChoice& choice, const QString& pagePath, const LinkOrigin& origin,
                  const QString& base) {
    const QString from = base.isEmpty() ? pagePath : base;
    const HrefParts was = SplitHref(origin.href);
    const bool originalTarget = !origin.href.isEmpty() &&
                                (choice.local ? !origin.rowPath.isEmpty() && choice.rowPath == origin.rowPath
                                              : origin.rowPath.isEmpty() && choice.address == was.path);
    // Nothing changed: the link keeps its address to the character.
    if (originalTarget && choice.bookmark == was.bookmark) return origin.href;

    QString address;
    if (originalTarget) {
        address = was.path;
    } else if (choice.local) {
        if (!choice.rowPath.isEmpty()) {
            // A bookmark of the page itself needs no file name, unless a base sends "#" elsewhere.
            if (choice.rowPath == pagePath && !choice.bookmark.isEmpty() && from == pagePath)
                address.clear();
            else
                address = filelist::encodeHref(MakeRelPathRel(choice.rowPath, from));
        }
    } else {
        address = WithoutStartingScheme(choice.address.trimmed());
        if (IsBareScheme(address)) address.clear();
        if (!IsTypedAddress(address)) {
            address.replace(u'\\', u'/');
            // "//host" stays an address: relative-path rules would turn it into "../host".
            if (!address.startsWith(QLatin1String("//"))) address = MakeRelPathRel(address, from);
        }
    }
    if (!choice.bookmark.isEmpty()) address += u'#' + choice.bookmark;
    return address;
}

QString NavClassFor(bool white, bool black, const QString& oldClass) {
    QString cls;
    if (white) cls = QStringLiteral("navwhite");
    if (black) cls = QStringLiteral("navblack");
    if (!cls.isEmpty()) return cls;
    const QString lower = oldClass.toLower();
    if (lower == QLatin1String("navwhite") || lower == QLatin1String("navblack")) return {};
    return oldClass;
}

QString AnchorMarkup(const QString& name) {
    return QStringLiteral("<a name=\"%1\">").arg(markup::EscapeText(name.trimmed()));
}

bool IsValidAnchorName(const QString& name) {
    return !name.trimmed().isEmpty();
}

} // namespace linkaddress
