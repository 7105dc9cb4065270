/*
 * Reads the style sheet address out of a page's HTML and, as a separate step, turns such an
 * address into a local path or a message saying why it can't.
 */
#include "text/style_sheet.h"

#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QRegularExpression>
#include <QUrl>

QString LinkedStyleSheet(const QString& html) {
    return markup::DecodeReferences(markup::LinkedStyleSheetHref(html));
}

QString StyleSheetFile(const QString& href, const QString& pagePath, QString* why) {
    QString path = href.trimmed();
    QString suffix;
    if (SplitFileAddress(path, &path, &suffix)) return path;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // "//host/a.css" has no scheme, yet must stop here: its leading "/" would pass for a full
    // local path below.
    if (path.startsWith("//") || scheme.match(path).hasMatch()) {
        if (why) *why = "The style sheet " + href + " is not a file on this computer.";
        return {};
    }
    // Cut before decoding, so an escaped "#" stays in the name: "a%23b.css?v=2" gives "a#b.css".
    const int cut = int(path.indexOf(QRegularExpression("[?#]")));
    if (cut >= 0) path.truncate(cut);
    path = QUrl::fromPercentEncoding(path.toUtf8());
    if (!path.startsWith('/') && !pagePath.startsWith('/')) {
        if (why) *why = "Save the page first: its style sheet is found from the page's folder.";
        return {};
    }
    return MakeFullPathRel(path, pagePath);
}
