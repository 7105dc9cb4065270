#include "publish/link_check.h"

#include "app/file_list.h"
#include "document/path_functions.h"
#include "document/tag_scan.h"
#include "document/tag_value.h"
#include "help/navigation/node_tag.h"
#include "platform/page_text_file.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <optional>

namespace linkcheck {
namespace {

const QString kNotFound = QStringLiteral("HTML file is referenced in project but does not exist.");
const QString kNotRead = QStringLiteral("HTML file could not be read.");

// An attribute value as the browser reads it: character references decoded ("&amp;" is "&").
QString decodeReferences(const QString& value) {
    if (!value.contains(u'&')) return value;
    static const QRegularExpression ref(
        QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9A-Fa-f]{1,6})|(amp|lt|gt|quot|apos));?"));
    QString out;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(value); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(value).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        char32_t code = 0;
        if (m.capturedLength(1))
            code = m.captured(1).toUInt();
        else if (m.capturedLength(2))
            code = m.captured(2).toUInt(nullptr, 16);
        else
            code = QStringLiteral("&<>\"'")
                       .at(QStringList{"amp", "lt", "gt", "quot", "apos"}.indexOf(m.captured(3)))
                       .unicode();
        out += (code > 0 && code <= 0x10ffff) ? QString::fromUcs4(&code, 1) : m.captured(0);
    }
    out += QStringView(value).mid(last);
    return out;
}

// A page's text with every line break (CR LF, CR or LF) made one blank, so that link texts
// read on one line and "<a" followed by a line break still begins an anchor.
QString flattenLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Positions of "<a" followed by white space, in text order.
QVector<int> anchorPositions(const QString& text) {
    QVector<int> at;
    for (qsizetype p = text.indexOf(QLatin1String("<a"), 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(QLatin1String("<a"), p + 1, Qt::CaseInsensitive)) {
        if (p + 2 < text.size() && markup::IsBlank(text.at(p + 2))) at << int(p);
    }
    return at;
}

// Bookmarks a page offers, lower-cased: the NAME of each anchor and the id of any element.
QSet<QString> bookmarksOf(const QString& text) {
    QSet<QString> names;
    const markup::QuoteLimits limits(text);
    for (qsizetype lt = text.indexOf(u'<'); lt >= 0 && lt + 1 < text.size();
         lt = text.indexOf(u'<', lt + 1)) {
        if (!text.at(lt + 1).isLetter()) continue;
        const int nameEnd = markup::TagNameEnd(text, int(lt) + 1);
        const bool anchor = nameEnd == lt + 2 && text.at(lt + 1).toLower() == u'a' && nameEnd < text.size() &&
                            markup::IsBlank(text.at(nameEnd));
        markup::AttributeScanner scan(text, nameEnd, &limits);
        markup::Attribute a;
        while (scan.next(a)) {
            const QStringView attr = QStringView(text).mid(a.nameBegin, a.nameEnd - a.nameBegin);
            const bool id = attr.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
            const bool name = anchor && attr.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
            if (!(id || name) || !a.hasValue()) continue;
            QString v = text.mid(a.valueBegin, a.valueEnd - a.valueBegin);
            if (a.quote != u'\'') v.remove(u'"');
            names.insert(v.toLower());
            names.insert(decodeReferences(v).toLower());
        }
        if (scan.tagEnd() < 0) break;
        lt = scan.tagEnd();
    }
    return names;
}

bool hasBookmark(const QSet<QString>& names, const QString& bookmark) {
    const QString lower = bookmark.toLower();
    if (names.contains(lower) || names.contains(decodeReferences(lower))) return true;
    // A browser matches the fragment after decoding it.
    return names.contains(QUrl::fromPercentEncoding(lower.toUtf8()));
}

// A link found on a page, resolved but not yet judged.
struct Link {
    QString linkText;
    QString linkPath;
    QString bookmark;
    QString target; // full path
    bool exists = false;
};

struct ScannedPage {
    QString path;
    QString name;
    enum { Missing, Unreadable, Read } state = Read;
    QVector<Link> links;
};

// Bookmarks of every file read in this run; nullopt for a file that could not be read.
class BookmarkCache {
  public:
    void put(const QString& path, const std::optional<QSet<QString>>& names) { m_files.insert(path, names); }
    const std::optional<QSet<QString>>& get(const QString& path) {
        auto it = m_files.find(path);
        if (it == m_files.end()) {
            PageTextFile f;
            std::optional<QSet<QString>> names;
            if (QFileInfo(path).isFile() && f.LoadFile(path)) names = bookmarksOf(flattenLines(f.Text()));
            it = m_files.insert(path, names);
        }
        return it.value();
    }

  private:
    QHash<QString, std::optional<QSet<QString>>> m_files;
};

bool skipped(const QString& value) {
    return value.contains(QLatin1String("#nowhere"), Qt::CaseInsensitive) || HasForeignScheme(value);
}

// Splits at the first "#" that does not begin a numeric character reference ("&#32;").
void splitBookmark(const QString& value, QString& path, QString& bookmark) {
    qsizetype hash = value.indexOf(u'#');
    while (hash > 0 && value.at(hash - 1) == u'&')
        hash = value.indexOf(u'#', hash + 1);
    path = hash < 0 ? value : value.left(hash);
    bookmark = hash < 0 ? QString() : value.mid(hash + 1);
}

ScannedPage scanPage(const QString& path, BookmarkCache& cache) {
    ScannedPage page;
    page.path = path;
    page.name = FileNameOf(path);
    if (!QFileInfo::exists(path)) {
        page.state = ScannedPage::Missing;
        return page;
    }
    PageTextFile f;
    if (!QFileInfo(path).isFile() || !f.LoadFile(path)) {
        page.state = ScannedPage::Unreadable;
        cache.put(path, std::nullopt); // never read again in this run
        return page;
    }
    const QString text = flattenLines(f.Text());
    cache.put(path, bookmarksOf(text));
    for (const int p : anchorPositions(text)) {
        const QString href = TagValue(text, p + 1, QStringLiteral("HREF"), QStringLiteral("0"), 0);
        if (href.isEmpty() || skipped(href)) continue;
        Link link;
        const qsizetype gt = text.indexOf(u'>', p);
        const qsizetype close = gt < 0 ? -1 : text.indexOf(QLatin1String("</a"), gt, Qt::CaseInsensitive);
        if (gt >= 0 && close >= 0) link.linkText = text.mid(gt + 1, close - gt - 1);
        splitBookmark(href, link.linkPath, link.bookmark);
        const QString resolved = ResolveLinkPath(link.linkPath, path);
        link.target = resolved.isEmpty() ? path : resolved;
        link.exists = QFileInfo::exists(link.target);
        page.links << link;
    }
    return page;
}

QString quoted(const QString& s) {
    return u'"' + s + u'"';
}

} // namespace

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool HasForeignScheme(const QString& href) {
    const QString v = href.trimmed();
    qsizetype i = 0;
    if (v.isEmpty() || v.at(0).unicode() > 127 || !v.at(0).isLetter()) return false;
    while (++i < v.size()) {
        const QChar c = v.at(i);
        if (c == u':') break;
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) return false;
    }
    if (i >= v.size()) return false;
    return v.left(i).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

QString ResolveLinkPath(const QString& linkPath, const QString& page) {
    QString p = decodeReferences(linkPath).trimmed();
    p.replace(u'\\', u'/');
    if (p.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString path, suffix;
        if (SplitFileAddress(p, &path, &suffix)) return path;
    }
    const qsizetype query = p.indexOf(u'?');
    if (query >= 0) p.truncate(query);
    if (p.isEmpty()) return {};
    const QString full = MakeFullPathRel(p, page);
    if (QFileInfo::exists(full) || !p.contains(u'%')) return full;
    const QString decoded = MakeFullPathRel(QUrl::fromPercentEncoding(p.toUtf8()), page);
    return QFileInfo::exists(decoded) ? decoded : full;
}

QVector<BrokenLinkRow> CheckLinks(const QStringList& pagePaths, const QVector<ContentsNode>& nodes,
                                  const Progress& progress, const std::atomic_bool* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    BookmarkCache cache;

    // Every page is read once first, so a bookmark link into a later page needs no second read.
    QVector<ScannedPage> pages;
    for (const QString& path : pagePaths) {
        if (cancelled()) break;
        if (path.isEmpty() || !filelist::matchesPattern(FileNameOf(path), filelist::kPagePattern)) continue;
        if (progress && QFileInfo::exists(path)) progress(FileNameOf(path));
        pages << scanPage(path, cache);
    }

    QVector<BrokenLinkRow> rows;
    for (const ScannedPage& page : pages) {
        if (cancelled()) break;
        auto add = [&](const QString& message) {
            rows << BrokenLinkRow{page.name, message, page.name, page.path};
        };
        if (page.state == ScannedPage::Missing) add(kNotFound);
        if (page.state == ScannedPage::Unreadable) add(kNotRead);
        for (const Link& link : page.links) {
            if (!link.exists) {
                add(quoted(link.linkText) + QStringLiteral(" linked to: ") + link.linkPath);
            } else if (!link.bookmark.isEmpty()) {
                const auto& names = cache.get(link.target);
                // A target that cannot be read cannot be judged; it gives no false alarm.
                if (names && !hasBookmark(*names, link.bookmark))
                    add(quoted(link.linkText) + QStringLiteral(" linked to Bookmark: #") + link.bookmark +
                        QStringLiteral(" in file: ") + link.linkPath);
            }
        }
    }

    for (int i = 0; i < nodes.size() && !cancelled(); ++i) {
        QString text = nodes[i].text;
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead) == u' ')
            ++lead;
        text.remove(0, lead);
        text.replace(u'&', QLatin1String("&amp;"));
        text.replace(u'<', QLatin1String("&lt;"));
        text.replace(u'>', QLatin1String("&gt;"));
        text.replace(u'"', QLatin1String("%22"));

        QString field, mapId, properties;
        UnpackNodeTag(nodes[i].tag, field, mapId, properties);
        if (field.isEmpty() || skipped(field)) continue;
        QString nodePath, bookmark;
        splitBookmark(field, nodePath, bookmark);
        const QString target = nodePath.isEmpty() ? QString() : ResolveLinkPath(nodePath, nodePath);
        auto add = [&](const QString& message) {
            rows << BrokenLinkRow{QStringLiteral("TOC"), QStringLiteral("TOC Item") + quoted(text) + message,
                                  QStringLiteral("Table of Contents"), QStringLiteral("TOC:%1").arg(i + 1)};
        };
        // Node paths are full paths; anything else names no file.
        if (!target.startsWith(u'/') || !QFileInfo::exists(target)) {
            add(QStringLiteral(" linked to: ") + nodePath);
        } else if (!bookmark.isEmpty()) {
            const auto& names = cache.get(target);
            if (names && !hasBookmark(*names, bookmark))
                add(QStringLiteral(" linked to Bookmark: #") + bookmark + QStringLiteral(" in file: ") +
                    nodePath);
        }
    }
    return rows;
}

} // namespace linkcheck
