#include "app/file_list.h"

#include "document/markup_text.h"
#include "platform/page_text_file.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace filelist {

namespace {
// A pattern's parts as expressions, made once for all the names of a folder.
class PatternMatcher {
  public:
    explicit PatternMatcher(const QString& pattern) {
        for (const QString& part : pattern.split(';', Qt::SkipEmptyParts)) {
            const QString p = part.trimmed();
            if (p.isEmpty()) continue;
            if (p == kAllFiles || p == QLatin1String("*"))
                m_all = true;
            else
                m_parts << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                              QRegularExpression::CaseInsensitiveOption);
        }
    }
    bool matches(const QString& name) const {
        if (m_all) return true;
        for (const QRegularExpression& re : m_parts)
            if (re.match(name).hasMatch()) return true;
        return false;
    }

  private:
    QList<QRegularExpression> m_parts;
    bool m_all = false;
};
} // namespace

bool matchesPattern(const QString& name, const QString& pattern) {
    return PatternMatcher(pattern).matches(name);
}

QStringList listFolder(const QString& folder, const QString& pattern) {
    QStringList names;
    if (folder.isEmpty()) return names;
    const QDir dir(folder);
    const PatternMatcher matcher(pattern);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (matcher.matches(name)) names << name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

int pictureFor(const QString& name, bool allFiles, const QString& asciiList) {
    if (!allFiles) return PicturePage;
    const QString lower = name.toLower();
    int picture = PictureOther;
    const QStringList exts = asciiList.split(',');
    for (int i = 0; i < exts.size(); ++i) {
        if (exts[i].isEmpty() || !lower.contains(exts[i])) continue;
        picture = i < 4 ? PicturePage : PictureText;
        break;
    }
    if (lower.contains(QLatin1String(".doc"))) picture = PictureDoc;
    if (lower.contains(QLatin1String(".pdf"))) picture = PicturePdf;
    return picture;
}

QString encodeHref(const QString& target) {
    // Unreserved characters and the sub-delimiters that are harmless in a path stay as they are.
    return QString::fromLatin1(QUrl::toPercentEncoding(target, "/!$'()*+,;=@~"));
}

QString dropLink(const QString& target, const QString& text) {
    return QStringLiteral(" <a href=\"%1\">%2</a> ").arg(encodeHref(target), markup::EscapeText(text));
}

QString readPageTitle(const QString& path) {
    PageTextFile file;
    if (!file.LoadFile(path)) return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression open(QStringLiteral("<title(\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = file.Text().split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = open.match(lines[i]);
        if (m.hasMatch()) {
            // A title may run over a few lines; its line breaks read as blanks.
            const QString joined = lines.mid(i, 4).join(' ');
            const int from = int(m.capturedStart()) + int(m.capturedLength());
            const int end = joined.indexOf(QLatin1String("</title>"), from, Qt::CaseInsensitive);
            if (end < 0) return {};
            return markup::DecodeReferences(joined.mid(from, end - from).simplified());
        }
        if (lines[i].contains(QLatin1String("<body"), Qt::CaseInsensitive)) return {};
    }
    return {};
}

} // namespace filelist
