#include "publish/link_check.h"

#include "help/model/node_tag.h"
#include "platform/page_text_file.h"
#include "platform/real_path.h"
#include "platform/save_temp.h"
#include "settings/file_list.h"
#include "text/link_values.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace linkcheck {
namespace {

const QString kNotFound = QStringLiteral("HTML file is referenced in project but does not exist.");
const QString kNotRead = QStringLiteral("HTML file could not be read.");

// A page's text with every line break (CR LF, CR or LF) made one blank, so that "<a" followed
// by a line break still begins an anchor.
QString flattenLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A start tag (or with `end`, an end tag) of the element `name` at `at`.
bool tagAt(const QString& text, qsizetype at, QLatin1StringView name, bool end) {
    if (at < 0 || text.at(at) != u'<') return false;
    const qsizetype from = at + (end ? 2 : 1);
    if (end && (from > text.size() || text.at(at + 1) != u'/')) return false;
    if (QStringView(text).mid(from, name.size()).compare(name, Qt::CaseInsensitive) != 0) return false;
    const qsizetype after = from + name.size();
    return after >= text.size() || markup::IsBlank(text.at(after)) || text.at(after) == u'>' ||
           text.at(after) == u'/';
}

// The "<" of the end tag that closes the template whose contents start at `from`; -1 when there
// is none. Templates nest.
qsizetype templateEnd(const QString& text, qsizetype from) {
    const QLatin1StringView name("template");
    int depth = 1;
    for (qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + name.size(), Qt::CaseInsensitive)) {
        if (at >= 2 && tagAt(text, at - 2, name, true)) {
            if (--depth == 0) return at - 2;
        } else if (tagAt(text, at - 1, name, false)) {
            ++depth;
        }
    }
    return -1;
}

// Walks the element tags of a page as a browser builds the document from them: comments, the
// text of script, style and other elements read as text and the contents of template elements make no elements
// of the page, so no link or bookmark is taken from them. `visit(lt, nameEnd, scan)` gets each
// tag with a scanner at its first attribute; what it leaves of the attributes is read here.
template <class Visit> void forEachTag(const QString& text, Visit visit) {
    const markup::QuoteLimits limits(text);
    for (qsizetype lt = text.indexOf(u'<'); lt >= 0 && lt + 1 < text.size();
         lt = text.indexOf(u'<', lt + 1)) {
        if (QStringView(text).mid(lt, 4) == QLatin1StringView("<!--")) {
            const qsizetype end = text.indexOf(QLatin1StringView("-->"), lt + 4);
            if (end < 0) return;
            lt = end + 2;
            continue;
        }
        if (!isAsciiLetter(text.at(lt + 1))) continue;
        const int nameEnd = markup::TagNameEnd(text, int(lt) + 1);
        markup::AttributeScanner scan(text, nameEnd, &limits);
        visit(int(lt), nameEnd, scan);
        markup::Attribute rest;
        while (scan.next(rest)) {
        }
        if (scan.tagEnd() < 0) return;
        const QStringView name = QStringView(text).mid(lt + 1, nameEnd - lt - 1);
        qsizetype next = scan.tagEnd();
        if (markup::IsTextWithScripts(name)) {
            next = markup::TextElementEnd(text, name, int(next) + 1);
            if (next < 0) return;
        } else if (markup::KindOf(name).content == markup::Content::Template) {
            next = templateEnd(text, next + 1);
            if (next < 0) return;
        }
        lt = next;
    }
}

// A <link> (its HREF) or a <script> (its SRC): a file the page needs to show as it should.
QString resourceAttribute(const QString& text, int lt, int nameEnd) {
    const QStringView name = QStringView(text).mid(lt + 1, nameEnd - lt - 1);
    if (name.compare(QLatin1StringView("link"), Qt::CaseInsensitive) == 0) return QStringLiteral("HREF");
    if (name.compare(QLatin1StringView("script"), Qt::CaseInsensitive) == 0) return QStringLiteral("SRC");
    return {};
}

bool isAnchor(const QString& text, int lt, int nameEnd) {
    return nameEnd == lt + 2 && (text.at(lt + 1) == u'a' || text.at(lt + 1) == u'A') &&
           nameEnd < text.size() && markup::IsBlank(text.at(nameEnd));
}

// Bookmarks are kept as 64-bit hashes of their names: a folder's pages hold millions of them,
// and a chance match of two different names is far too rare to matter.
using Key = quint64;
Key keyOf(QStringView name) {
    return qHash(name, size_t(0x5bd1e995));
}

// What a link's fragment can match: the fragment with its references decoded and, as a browser
// also tries it, percent-decoded.
struct Fragment {
    std::array<Key, 2> keys{};
    explicit Fragment(const QString& bookmark) {
        const QString decoded = markup::DecodeAttributeValue(bookmark);
        keys = {keyOf(decoded), keyOf(QUrl::fromPercentEncoding(decoded.toUtf8()))};
    }
};

// The bookmarks a file offers: the NAME of each anchor and the id of any element, letter case
// kept, for a browser scrolls only to an exact match.
struct Bookmarks {
    bool readable = false;
    std::vector<Key> keys; // sorted
    bool has(const Fragment& f) const {
        return std::any_of(f.keys.begin(), f.keys.end(),
                           [this](Key k) { return std::binary_search(keys.begin(), keys.end(), k); });
    }
};

// One reading of a page: its bookmarks and where its anchors begin.
struct PageText {
    QString text;
    Bookmarks bookmarks;
    std::vector<int> anchors;
    std::vector<int> resources; // <link> and <script> tags
};

// Reads a file; without `anchors` only its bookmarks are gathered.
PageText readPage(const QString& path, bool anchors) {
    PageText page;
    PageTextFile f;
    if (!QFileInfo(path).isFile() || !f.LoadFile(path)) return page;
    page.bookmarks.readable = true;
    page.text = flattenLines(f.Text());
    const QString& text = page.text;
    forEachTag(text, [&](int lt, int nameEnd, markup::AttributeScanner& scan) {
        const bool anchor = isAnchor(text, lt, nameEnd);
        if (anchor && anchors) page.anchors.push_back(lt);
        if (anchors && !anchor && !resourceAttribute(text, lt, nameEnd).isEmpty())
            page.resources.push_back(lt);
        markup::Attribute a;
        while (scan.next(a)) {
            const QStringView attr = QStringView(text).mid(a.nameBegin, a.nameEnd - a.nameBegin);
            const bool id = attr.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
            const bool name = anchor && attr.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
            if (!(id || name) || !a.hasValue()) continue;
            QString v = text.mid(a.valueBegin, a.valueEnd - a.valueBegin);
            if (a.quote != u'\'') v.remove(u'"');
            page.bookmarks.keys.push_back(keyOf(markup::DecodeAttributeValue(v)));
        }
    });
    auto& keys = page.bookmarks.keys;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    keys.shrink_to_fit();
    return page;
}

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

QString quoted(const QString& s) {
    return u'"' + s + u'"';
}

// A link of a page, read from its anchor at `lt`.
struct Link {
    QString linkPath;
    QString bookmark;
    int lt = 0;
    // The message of its row: the text is read only for a row.
    QString missingFile(const QString& text) const {
        return quoted(linkText(text)) + QStringLiteral(" linked to: ") + linkPath;
    }
    QString missingBookmark(const QString& text) const {
        return quoted(linkText(text)) + QStringLiteral(" linked to Bookmark: #") + bookmark +
               QStringLiteral(" in file: ") + linkPath;
    }
    // The anchor's content up to its end tag as a browser reads it (an "</abbr>" in it is none);
    // empty without one.
    QString linkText(const QString& text) const {
        const markup::Element a = markup::FindElement(text, u"a", lt);
        return a.closed() ? VisibleText(text.mid(a.contentBegin, a.contentEnd - a.contentBegin)) : QString();
    }
};

// The link of the anchor at `lt`; false when it has no HREF value or names nothing to check.
bool linkAt(const QString& text, int lt, Link& link) {
    const QString href = TagValue(text, lt + 1, QStringLiteral("HREF"), QStringLiteral("0"), 0);
    if (href.isEmpty() || skipped(href)) return false;
    link.lt = lt;
    splitBookmark(href, link.linkPath, link.bookmark);
    return true;
}

// The scan of one run. Rows are made as links are read; a bookmark link into a page that is
// still to be read waits for that page, and when its bookmark is missing there, its row is
// worded at the end from a second reading of the page that holds it and put in its place.
class Scan {
  public:
    Scan(const QStringList& pages, const std::atomic_bool* cancel, const QString& projectFolder)
        : m_pages(pages), m_cancel(cancel), m_projectFolder(projectFolder) {
        for (int i = 0; i < pages.size(); ++i)
            if (isPage(pages[i])) m_ahead.insert(pages[i]);
    }

    static bool isPage(const QString& path) {
        // A save's temporary file is no page of the site, whatever its name holds.
        return !path.isEmpty() && filelist::matchesPattern(FileNameOf(path), filelist::kSitePagePattern) &&
               !SaveTemp::isTempName(FileNameOf(path));
    }
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    void page(int index) {
        const QString& path = m_pages[index];
        const QString name = FileNameOf(path);
        auto add = [&](const QString& message) { m_rows << BrokenLinkRow{name, message, name, path}; };
        m_ahead.remove(path);
        // A link in the folder that leads elsewhere is not the site's page: it is not read.
        resolvedpath::Resolved real;
        if (!resolvedpath::Inside(path, resolvedpath::ListedFolder(path, m_projectFolder),
                                  resolvedpath::Last::Follow, &real)) {
            add(QStringLiteral("HTML file was not checked: ") + resolvedpath::OutsideReason(real) + u'.');
            settle(path, Bookmarks{});
            return;
        }
        if (!QFileInfo::exists(path)) {
            add(kNotFound);
            settle(path, Bookmarks{});
            return;
        }
        PageText page = readPage(path, true);
        if (!page.bookmarks.readable) add(kNotRead);
        const QString& text = page.text;
        // A browser resolves the page's relative links against its <base>.
        m_base = LinkBaseDocument(text, path);
        m_files.insert(path, std::move(page.bookmarks));
        settle(path, m_files[path]);
        // Anchors, style sheets and scripts, in the order they stand in the page.
        auto resource = page.resources.begin();
        const auto resourcesBefore = [&](int at) {
            for (; resource != page.resources.end() && *resource < at; ++resource)
                this->resource(index, text, *resource);
        };
        for (const int lt : page.anchors) {
            resourcesBefore(lt);
            Link link;
            if (!linkAt(text, lt, link)) continue;
            QString resolved;
            if (!resolveUnderBase(link.linkPath, path, &resolved)) continue;
            const QString target = resolved.isEmpty() ? path : resolved;
            if (IsDrivePath(link.linkPath) || !exists(target)) {
                add(link.missingFile(text));
            } else if (!link.bookmark.isEmpty()) {
                const Fragment fragment(link.bookmark);
                if (m_ahead.contains(target)) {
                    m_waiting[target].push_back({m_rows.size(), index, lt, fragment});
                } else {
                    const Bookmarks& names = bookmarksOf(target);
                    // A target that cannot be read cannot be judged; it gives no false alarm.
                    if (names.readable && !names.has(fragment)) add(link.missingBookmark(text));
                }
            }
        }
        resourcesBefore(int(text.size()));
    }

    // A style sheet or script is a file too: only a missing one is a broken link.
    void resource(int index, const QString& text, int lt) {
        const QString& path = m_pages[index];
        const int nameEnd = markup::TagNameEnd(text, lt + 1);
        const QString value =
            TagValue(text, lt + 1, resourceAttribute(text, lt, nameEnd), QStringLiteral("0"), 0);
        if (value.isEmpty() || skipped(value)) return;
        QString file, bookmark;
        splitBookmark(value, file, bookmark);
        QString resolved;
        if (!file.isEmpty() && !resolveUnderBase(file, path, &resolved)) return;
        if (file.isEmpty() || (!IsDrivePath(file) && !resolved.isEmpty() && exists(resolved))) return;
        const QString name = FileNameOf(path);
        const QString tag = QStringView(text).mid(lt + 1, nameEnd - lt - 1).toString().toLower();
        m_rows << BrokenLinkRow{name, quoted(u'<' + tag + u'>') + QStringLiteral(" linked to: ") + file, name,
                                path};
    }

    // The bookmarks of a file, read when no page of this run was that file.
    const Bookmarks& bookmarksOf(const QString& path) {
        auto it = m_files.find(path);
        if (it == m_files.end()) it = m_files.insert(path, readPage(path, false).bookmarks);
        return it.value();
    }

    void add(const BrokenLinkRow& row) { m_rows << row; }

    // The file a link path of the page resolves to under the page's base (see ResolveLinkPath);
    // false for a path under a base that is no folder of this computer (a web address): no file.
    bool resolveUnderBase(const QString& linkPath, const QString& page, QString* resolved) const {
        if (m_base.isEmpty()) {
            QString p = markup::DecodeAttributeValue(linkPath).trimmed();
            p.replace(u'\\', u'/');
            if (!p.isEmpty() && !IsDrivePath(p) && !p.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
                return false;
        }
        // A bookmark alone stays one of the page itself.
        *resolved = ResolveLinkPath(linkPath, m_base.isEmpty() ? page : m_base);
        return true;
    }

    // Pages link the same files over and over; each is looked for once.
    bool exists(const QString& path) {
        auto it = m_exists.constFind(path);
        if (it == m_exists.constEnd()) it = m_exists.insert(path, QFileInfo::exists(path));
        return it.value();
    }

    // The rows in the order their links stand in the pages.
    QVector<BrokenLinkRow> finish() {
        std::sort(m_late.begin(), m_late.end(), [](const Late& a, const Late& b) {
            return std::tie(a.before, a.page, a.lt) < std::tie(b.before, b.page, b.lt);
        });
        // Word the late rows, one reading per page.
        std::vector<QString> messages(m_late.size());
        std::vector<size_t> byPage(m_late.size());
        for (size_t i = 0; i < byPage.size(); ++i)
            byPage[i] = i;
        std::stable_sort(byPage.begin(), byPage.end(),
                         [this](size_t a, size_t b) { return m_late[a].page < m_late[b].page; });
        for (size_t i = 0; i < byPage.size();) {
            const int page = m_late[byPage[i]].page;
            const PageText read = readPage(m_pages[page], false);
            for (; i < byPage.size() && m_late[byPage[i]].page == page; ++i) {
                Link link;
                messages[byPage[i]] = read.bookmarks.readable && linkAt(read.text, m_late[byPage[i]].lt, link)
                                          ? link.missingBookmark(read.text)
                                          : kNotRead;
            }
        }
        QVector<BrokenLinkRow> rows;
        rows.reserve(m_rows.size() + qsizetype(m_late.size()));
        size_t late = 0;
        for (qsizetype i = 0; i <= m_rows.size(); ++i) {
            for (; late < m_late.size() && m_late[late].before == i; ++late) {
                const QString& path = m_pages[m_late[late].page];
                const QString name = FileNameOf(path);
                rows << BrokenLinkRow{name, messages[late], name, path};
            }
            if (i < m_rows.size()) rows << std::move(m_rows[i]);
        }
        return rows;
    }

  private:
    struct Waiting {
        qsizetype before; // rows made before it
        int page;
        int lt;
        Fragment fragment;
    };
    struct Late {
        qsizetype before;
        int page;
        int lt;
    };

    // Judges the links that waited for `path`.
    void settle(const QString& path, const Bookmarks& names) {
        const auto it = m_waiting.find(path);
        if (it == m_waiting.end()) return;
        for (const Waiting& w : it.value())
            if (names.readable && !names.has(w.fragment)) m_late.push_back({w.before, w.page, w.lt});
        m_waiting.erase(it);
    }

    const QStringList& m_pages;
    const std::atomic_bool* m_cancel;
    const QString m_projectFolder;
    QString m_base;        // what the page being read resolves its links against (LinkBaseDocument)
    QSet<QString> m_ahead; // pages still to be read
    QHash<QString, Bookmarks> m_files;
    QHash<QString, bool> m_exists;
    QHash<QString, std::vector<Waiting>> m_waiting;
    std::vector<Late> m_late;
    QVector<BrokenLinkRow> m_rows;
};

} // namespace

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool IsDrivePath(const QString& linkPath) {
    const QString v = linkPath.trimmed();
    return v.size() >= 3 && isAsciiLetter(v.at(0)) && v.at(1) == u':' &&
           (v.at(2) == u'\\' || v.at(2) == u'/');
}

bool HasForeignScheme(const QString& href) {
    const QString v = href.trimmed();
    qsizetype i = 0;
    if (v.isEmpty() || v.at(0).unicode() > 127 || !v.at(0).isLetter() || IsDrivePath(v)) return false;
    while (++i < v.size()) {
        const QChar c = v.at(i);
        if (c == u':') break;
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) return false;
    }
    if (i >= v.size()) return false;
    return v.left(i).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

QString ResolveLinkPath(const QString& linkPath, const QString& page) {
    QString p = markup::DecodeAttributeValue(linkPath).trimmed();
    p.replace(u'\\', u'/');
    if (p.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString path, suffix;
        if (SplitFileAddress(p, &path, &suffix)) return path;
    }
    const qsizetype query = p.indexOf(u'?');
    if (query >= 0) p.truncate(query);
    if (p.isEmpty()) return {};
    const QString full = MakeFullPathRel(p, page);
    if (!p.contains(u'%') || QFileInfo::exists(full)) return full;
    const QString decoded = MakeFullPathRel(QUrl::fromPercentEncoding(p.toUtf8()), page);
    return QFileInfo::exists(decoded) ? decoded : full;
}

QString VisibleText(const QString& html) {
    QString shown;
    shown.reserve(html.size());
    bool blank = false;
    auto put = [&](QStringView s) {
        for (const QChar c : s) {
            if (markup::IsBlank(c)) {
                blank = !shown.isEmpty();
                continue;
            }
            if (blank) shown += u' ';
            blank = false;
            shown += c;
        }
    };
    qsizetype from = 0;
    for (qsizetype lt = html.indexOf(u'<'); lt >= 0; lt = html.indexOf(u'<', lt + 1)) {
        const QChar next = lt + 1 < html.size() ? html.at(lt + 1) : QChar();
        if (!(isAsciiLetter(next) || next == u'/' || next == u'!')) continue;
        put(QStringView(html).mid(from, lt - from));
        qsizetype end = -1;
        if (QStringView(html).mid(lt, 4) == QLatin1StringView("<!--")) {
            end = html.indexOf(QLatin1StringView("-->"), lt + 4);
            if (end >= 0) end += 2;
        } else {
            const int nameEnd = markup::TagNameEnd(html, int(lt) + (next == u'/' ? 2 : 1));
            const bool img =
                next != u'/' && QStringView(html)
                                        .mid(lt + 1, nameEnd - lt - 1)
                                        .compare(QLatin1StringView("img"), Qt::CaseInsensitive) == 0;
            markup::AttributeScanner scan(html, nameEnd);
            markup::Attribute a;
            while (scan.next(a)) {
                if (img && a.hasValue() &&
                    QStringView(html)
                            .mid(a.nameBegin, a.nameEnd - a.nameBegin)
                            .compare(QLatin1StringView("alt"), Qt::CaseInsensitive) == 0)
                    put(QStringView(html).mid(a.valueBegin, a.valueEnd - a.valueBegin));
            }
            end = scan.tagEnd();
        }
        if (end < 0) return markup::DecodeReferences(shown);
        from = end + 1;
        lt = end;
    }
    put(QStringView(html).mid(from));
    return markup::DecodeReferences(shown);
}

QVector<BrokenLinkRow> CheckLinks(const QStringList& pagePaths, const QVector<ContentsNode>& nodes,
                                  const Progress& progress, const std::atomic_bool* cancel,
                                  const QString& projectFolder) {
    Scan scan(pagePaths, cancel, projectFolder);
    for (int i = 0; i < pagePaths.size(); ++i) {
        if (scan.cancelled()) break;
        if (!Scan::isPage(pagePaths[i])) continue;
        if (progress && QFileInfo::exists(pagePaths[i])) progress(FileNameOf(pagePaths[i]));
        scan.page(i);
    }

    for (int i = 0; i < nodes.size() && !scan.cancelled(); ++i) {
        qsizetype lead = 0;
        while (lead < nodes[i].text.size() && nodes[i].text.at(lead) == u' ')
            ++lead;
        const QString text = markup::EscapeElementText(nodes[i].text.mid(lead));

        const QString& field = nodes[i].tag.location;
        if (field.isEmpty() || skipped(field)) continue;
        QString nodePath, bookmark;
        splitBookmark(field, nodePath, bookmark);
        const QString target = nodePath.isEmpty() ? QString() : ResolveLinkPath(nodePath, nodePath);
        auto add = [&](const QString& message) {
            scan.add({QStringLiteral("TOC"), QStringLiteral("TOC Item") + quoted(text) + message,
                      QStringLiteral("Table of Contents"), QStringLiteral("TOC:%1").arg(i + 1)});
        };
        // Node paths are full paths; anything else names no file.
        if (!target.startsWith(u'/') || !QFileInfo::exists(target)) {
            add(QStringLiteral(" linked to: ") + nodePath);
        } else if (!bookmark.isEmpty()) {
            const Bookmarks& names = scan.bookmarksOf(target);
            if (names.readable && !names.has(Fragment(bookmark)))
                add(QStringLiteral(" linked to Bookmark: #") + bookmark + QStringLiteral(" in file: ") +
                    nodePath);
        }
    }
    return scan.finish();
}

} // namespace linkcheck
