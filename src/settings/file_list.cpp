#include "settings/file_list.h"

#include "platform/file_name.h"
#include "platform/page_text_file.h"
#include "platform/save_temp.h"
#include "text/markup_text.h"
#include "text/tag_scan.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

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
        // Matched as shown: no expression matches text holding a byte kept from a name that is
        // not UTF-8.
        const QString shown = filename::Shown(name);
        for (const QRegularExpression& re : m_parts)
            if (re.match(shown).hasMatch()) return true;
        return false;
    }

  private:
    QList<QRegularExpression> m_parts;
    bool m_all = false;
};
} // namespace

bool matchesPattern(const QString& name, const QString& pattern) {
    // Kept for the next name: callers ask about many names with one pattern, and making the
    // expressions costs far more than matching them.
    thread_local QString last;
    thread_local std::optional<PatternMatcher> matcher;
    if (!matcher || last != pattern) {
        matcher.emplace(pattern);
        last = pattern;
    }
    return matcher->matches(name);
}

QStringList listFolder(const QString& folder, const QString& pattern) {
    QStringList names;
    if (folder.isEmpty()) return names;
    const PatternMatcher matcher(pattern);
    // Read by the names' bytes: QDir leaves out a name that is not valid UTF-8.
    for (const filename::Entry& entry : filename::List(folder))
        if (entry.type == filename::Type::File && matcher.matches(entry.name) &&
            !SaveTemp::isTempName(entry.name))
            names << entry.name;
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
    // A byte kept from a name that is not valid UTF-8 is escaped as itself, so the link finds
    // that very file.
    return QString::fromLatin1(filename::ToBytes(target).toPercentEncoding("/!$'()*+,;=@~"));
}

QString dropLink(const QString& target, const QString& text) {
    return QStringLiteral(" <a href=\"%1\">%2</a> ").arg(encodeHref(target), markup::EscapeText(text));
}

QString dropPicture(const QString& target, int width, int height) {
    QString tag = QStringLiteral("<img src=\"%1\"").arg(encodeHref(target));
    if (width > 0 && height > 0) tag += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(width).arg(height);
    return tag + u'>';
}

QStringList MergeRecentList(const QStringList& ours, const QStringList& opened, const QStringList& stored,
                            int max) {
    const auto pathOf = [](const QString& entry) { return entry.section(u'|', 0, 0); };
    QStringList merged;
    QSet<QString> taken;
    const auto add = [&](const QString& entry) {
        const QString path = pathOf(entry);
        if (entry.isEmpty() || taken.contains(path) || merged.size() >= max) return;
        taken.insert(path);
        merged << entry;
    };
    for (const QString& entry : ours)
        if (opened.contains(pathOf(entry))) add(entry);
    for (const QString& entry : stored)
        add(entry);
    for (const QString& entry : ours)
        add(entry);
    return merged;
}

PageTitle readPageTitle(const QString& path) {
    // Titles stand near the top; a page is not read whole for one.
    constexpr qint64 kScanBytes = 256 * 1024;
    PageTitle result;
    QFile f;
    if (!filename::IsFile(path) || !filename::Open(f, path, QIODevice::ReadOnly)) return result;
    const QByteArray bytes = f.read(kScanBytes);
    if (bytes.contains('\0')) return result;
    const QString text = PageTextFile::decode(bytes).text;
    const auto found = [&](const QString& raw) {
        result.text = markup::DecodeReferences(raw);
        result.kind = result.text.isEmpty() ? PageTitle::Empty : PageTitle::Found;
        return result;
    };
    // The title and the body as a browser finds them: not in a comment or a script.
    const markup::Element title = markup::FindElement(text, u"title");
    const int body = markup::BodyStartTag(text);
    if (body >= 0 && (!title.found() || body < title.start)) {
        result.kind = PageTitle::Body;
        return result;
    }
    if (!title.found()) return result;
    // The title's text ends at the first "<" in it; a line break in it reads as one blank.
    const qsizetype lt = text.indexOf(u'<', title.contentBegin);
    if (lt < 0) return result;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return found(text.mid(title.contentBegin, lt - title.contentBegin).replace(lineBreak, QStringLiteral(" ")));
}

} // namespace filelist
