#include "help/output/printed_document.h"

#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"
#include "platform/page_text_file.h"
#include "platform/safe_write.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <vector>

namespace printed {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The dummy target of the expanding sections' links; such an address is taken out afterwards.
const QString kNowhere = QStringLiteral("nowhere");

qsizetype FindCi(const QString& s, QLatin1StringView what, qsizetype from = 0) {
    return s.indexOf(what, from, Qt::CaseInsensitive);
}

// Whether the tag at `at` is named exactly `name` ("<A", "<AREA"): a blank, line break, ">" or
// "/" follows, so "<ABBR" or "<ADDRESS" is no "<A".
bool TagNamed(const QString& s, qsizetype at, QLatin1StringView name) {
    if (!QStringView(s).mid(at).startsWith(name, Qt::CaseInsensitive)) return false;
    const qsizetype after = at + name.size();
    if (after >= s.size()) return false;
    const QChar c = s[after];
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/';
}

void RemoveTags(QString& x, QLatin1StringView name) {
    for (qsizetype p = FindCi(x, name); p >= 0; p = FindCi(x, name, p)) {
        if (!TagNamed(x, p, name)) {
            ++p;
            continue;
        }
        const qsizetype gt = x.indexOf(u'>', p);
        if (gt < 0) break;
        x.remove(p, gt - p + 1);
    }
}

// The attribute of the tag at `at` read, or rewritten in place: only the tag is handed over,
// so a page with many tags is not copied whole for each.
QString ReadAttribute(const QString& x, qsizetype at, const QString& token) {
    const qsizetype gt = x.indexOf(u'>', at);
    return gt < 0 ? QString() : TagValue(x.mid(at, gt - at + 1), 1, token, QString(), 0);
}
void SetAttribute(QString& x, qsizetype at, const QString& token, const QString& value) {
    const qsizetype gt = x.indexOf(u'>', at);
    if (gt >= 0) x.replace(at, gt - at + 1, TagValue(x.mid(at, gt - at + 1), 1, token, value, 1));
}

// ---- Tags with their attributes

// One attribute of a tag: its name in lower case and where its value stands in the tag (the
// quotes included), with the value as a browser reads it.
struct Attribute {
    QString name;
    qsizetype start = 0, length = 0;
    QString value;
};

std::vector<Attribute> Attributes(const QString& tag) {
    static const QRegularExpression attribute(
        QStringLiteral("[\\s/]([^\\s\"'>/=]+)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s\"'>]+)"));
    std::vector<Attribute> found;
    for (auto it = attribute.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString raw = m.captured(2);
        if (raw.startsWith(u'"') || raw.startsWith(u'\'')) raw = raw.mid(1, raw.size() - 2);
        found.push_back({m.captured(1).toLower(), m.capturedStart(2), m.capturedLength(2),
                         markup::DecodeAttributeValue(raw)});
    }
    return found;
}

// The element name of the tag at `lt` in lower case, empty for a closing tag, a comment or text.
QString TagName(const QString& x, qsizetype lt) {
    qsizetype i = lt + 1;
    while (i < x.size() && (x[i].isLetterOrNumber() || x[i] == u'-' || x[i] == u':'))
        ++i;
    return i > lt + 1 && x[lt + 1].isLetter() ? x.mid(lt + 1, i - lt - 1).toLower() : QString();
}

// The ">" that ends the tag at `lt`, quoted values skipped; -1 when the text ends first.
qsizetype TagEnd(const QString& x, qsizetype lt) {
    QChar quote;
    for (qsizetype i = lt + 1; i < x.size(); ++i) {
        const QChar c = x[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            if (x[i - 1] == u'=' || x[i - 1].isSpace()) quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

// Calls `visit(lt, gt, name)` for every element tag of the text, comments left out.
template <class Visit> void ForEachTag(const QString& x, Visit visit) {
    for (qsizetype lt = x.indexOf(u'<'); lt >= 0;) {
        if (QStringView(x).mid(lt, 4) == u"<!--") {
            const qsizetype end = x.indexOf(QLatin1String("-->"), lt + 4);
            if (end < 0) return;
            lt = x.indexOf(u'<', end + 3);
            continue;
        }
        const QString name = TagName(x, lt);
        const qsizetype gt = name.isEmpty() ? lt : TagEnd(x, lt);
        if (gt < 0) return;
        if (!name.isEmpty()) visit(lt, gt, name);
        lt = x.indexOf(u'<', gt + 1);
    }
}

// The names a page gives places in it: those of its bookmarks ("<a name>") and its elements' ids.
QStringList PlaceNames(const QString& text) {
    QStringList names;
    ForEachTag(text, [&](qsizetype lt, qsizetype gt, const QString& element) {
        for (const Attribute& a : Attributes(text.mid(lt, gt - lt + 1)))
            if ((a.name == u"id" || (a.name == u"name" && element == u"a")) && !a.value.isEmpty())
                names << a.value;
    });
    return names;
}

// ---- The document's pages

// A topic page the document holds once: its text, the anchor in front of it, and the names its
// places have in the document (a name another page uses first gets the page's anchor in front).
struct Page {
    QString file;
    QString text;
    QString anchor;
    QHash<QString, QString> places;
};

struct Document {
    std::vector<Page> pages;
    QHash<QString, int> byFile; // cleaned full path -> pages index

    const Page* find(const QString& file) const {
        const auto it = byFile.constFind(QDir::cleanPath(file));
        return it == byFile.cend() ? nullptr : &pages[std::size_t(*it)];
    }
};

// The file a node's page names: its bookmark cut off, a "file:" address as its path.
QString NodeFile(const QString& page, const QString& proj) {
    const qsizetype hash = page.indexOf(u'#');
    return MakeFullPathRel(hash < 0 ? page : page.left(hash), proj);
}

bool InsideFolder(const QString& file, const QString& folder) {
    return resolvedpath::Inside(file, folder);
}

void CollectPages(const HelpProject& p, const ContentsTree::Node* node, const UnreadableTopic& unreadable,
                  QStringList* leftOut, Document& doc) {
    const QString& page = node->value.tag.location;
    const QString file = page.isEmpty() ? QString() : NodeFile(page, p.proj);
    if (!file.isEmpty() && QFileInfo(file).isFile() && !doc.byFile.contains(QDir::cleanPath(file))) {
        // Only the project's own pages: an outline can name any file on the disk.
        if (!InsideFolder(file, p.proj_path)) {
            if (leftOut && !leftOut->contains(QDir::cleanPath(file))) *leftOut << QDir::cleanPath(file);
        } else if (PageTextFile topic; !topic.read(file)) {
            if (unreadable) unreadable(file, topic.errorString());
        } else {
            doc.byFile.insert(QDir::cleanPath(file), int(doc.pages.size()));
            doc.pages.push_back({file, topic.text(), AnchorName(file, p.proj), {}});
        }
    }
    for (int i = 0; i < node->childCount(); ++i)
        CollectPages(p, node->child(i), unreadable, leftOut, doc);
}

// Every anchor of the document is unique, so every link inside it lands where it should: page
// anchors first, then each page's places under their own names where those are free.
void NamePlaces(Document& doc) {
    QSet<QString> taken;
    const auto claim = [&taken](const QString& wanted) {
        QString name = wanted;
        for (int n = 2; taken.contains(name); ++n)
            name = wanted + u'_' + QString::number(n);
        taken.insert(name);
        return name;
    };
    for (Page& page : doc.pages)
        page.anchor = claim(page.anchor);
    for (Page& page : doc.pages)
        for (const QString& place : PlaceNames(page.text))
            if (!page.places.contains(place))
                page.places.insert(place,
                                   taken.contains(place) ? claim(page.anchor + u'.' + place) : claim(place));
}

// Where a link of `page` leads in the document: "#" and the anchor of the page it names (or of
// the place in it); a page the document does not hold keeps its own address, made absolute. None
// for an address on the web or elsewhere, which stays as it is.
std::optional<QString> LinkTarget(const QString& href, const Page& page, const Document& doc) {
    if (href.isEmpty() || HasUrlScheme(href)) return std::nullopt;
    const qsizetype hash = href.indexOf(u'#');
    const QString path = hash < 0 ? href : href.left(hash);
    const QString place = hash < 0 ? QString() : href.mid(hash + 1);
    const Page* target = &page;
    QString file = page.file;
    if (!path.isEmpty()) {
        file = MakeFullPathRel(path, page.file);
        target = doc.find(file);
        if (!target && path.contains(u'%')) {
            const QString decoded = MakeFullPathRel(QUrl::fromPercentEncoding(path.toUtf8()), page.file);
            if ((target = doc.find(decoded))) file = decoded;
        }
    }
    if (!target) return file + (hash < 0 ? QString() : u'#' + place);
    if (!place.isEmpty()) {
        if (const auto it = target->places.constFind(place); it != target->places.cend()) return u'#' + *it;
        if (const auto it = target->places.constFind(QUrl::fromPercentEncoding(place.toUtf8()));
            it != target->places.cend())
            return u'#' + *it;
        if (path.isEmpty() && place == kNowhere) return std::nullopt;
    }
    return u'#' + target->anchor;
}

// The page's links pointed into the document and its places given their names there.
QString LinkIntoDocument(const QString& x, const Page& page, const Document& doc) {
    QString out;
    out.reserve(x.size() + x.size() / 16);
    qsizetype copied = 0;
    ForEachTag(x, [&](qsizetype lt, qsizetype gt, const QString& element) {
        QString tag = x.mid(lt, gt - lt + 1);
        const std::vector<Attribute> attributes = Attributes(tag);
        bool changed = false;
        // From the last attribute back, so the earlier ones stay where they were found.
        for (auto a = attributes.rbegin(); a != attributes.rend(); ++a) {
            std::optional<QString> value;
            if (a->name == u"href" && element == u"a")
                value = LinkTarget(a->value, page, doc);
            else if (a->name == u"id" || (a->name == u"name" && element == u"a"))
                if (const auto it = page.places.constFind(a->value);
                    it != page.places.cend() && *it != a->value)
                    value = *it;
            if (!value) continue;
            tag.replace(a->start, a->length, u'"' + markup::EscapeText(*value) + u'"');
            changed = true;
        }
        if (!changed) return;
        out += QStringView(x).mid(copied, lt - copied);
        out += tag;
        copied = gt + 1;
    });
    out += QStringView(x).mid(copied);
    return out;
}

// A topic's text made ready for the document at heading level `level`; `marker` follows its first
// heading.
QString TransformTopic(const Page& page, const Document& doc, int level, const QString& marker,
                       bool removeLinks) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = page.text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString x;
    for (const QString& line : lines)
        x += kCrLf + line;

    // Every page gets its anchor, also one without a body tag, so links to it land.
    const QString anchor = QStringLiteral("<a name=\"%1\">").arg(markup::EscapeText(page.anchor));
    // The body the browser builds: not a body tag in a comment or a script.
    const markup::Element body = markup::FindElement(x, u"body");
    x = anchor + kCrLf +
        (!body.found() ? x
         : body.closed() ? x.mid(body.contentBegin, body.contentEnd - body.contentBegin)
                         : x.mid(body.contentBegin));

    for (qsizetype p = FindCi(x, QLatin1StringView("<IMG")); p >= 0;
         p = FindCi(x, QLatin1StringView("<IMG"), p + 4)) {
        const QString src = ReadAttribute(x, p, QStringLiteral("SRC"));
        // Addresses and data stay as they are.
        if (src.isEmpty() || src == QLatin1String("<ON>") || HasUrlScheme(src)) continue;
        SetAttribute(x, p, QStringLiteral("SRC"), u'"' + MakeFullPathRel(src, page.file) + u'"');
    }

    if (removeLinks) {
        RemoveTags(x, QLatin1StringView("<A"));
        RemoveTags(x, QLatin1StringView("<AREA"));
        x.remove(QStringLiteral("</A>"));
        x.remove(QStringLiteral("</a>"));
    } else {
        x = LinkIntoDocument(x, page, doc);
    }

    x.replace(QStringLiteral("DISPLAY: none"), QStringLiteral("DISPLAY:"));
    x.remove(QStringLiteral("href=\"#nowhere\""));

    // The first heading a browser shows (not one in a comment or a script) takes the level.
    markup::Element h = markup::FindElement(x, u"h1");
    if (!h.found()) h = markup::FindElement(x, u"h2");
    if (!h.found()) h = markup::FindElement(x, u"h3");
    if (h.found()) {
        const QString n = QString::number(level);
        if (h.closed()) x.replace(h.contentEnd, h.end - h.contentEnd, QStringLiteral("</H") + n + u'>' + marker);
        x.replace(h.start, 3, QStringLiteral("<H") + n);
    }
    return x;
}

void WriteNode(const HelpProject& p, const Document& doc, const ContentsTree::Node* node, int level,
               bool removeLinks, QString& out) {
    const QString& page = node->value.tag.location;
    const QString n = QString::number(level);
    if (page.isEmpty()) {
        out += QStringLiteral("<H%1>%2</H%1>").arg(n, markup::EscapeElementText(node->value.text)) + kCrLf;
        out += QStringLiteral("<P>") + kCrLf;
    } else if (const Page* topic = doc.find(NodeFile(page, p.proj))) {
        // A page that is missing, unreadable or outside the project is left out.
        QString marker;
        for (const TopicRow& row : p.topics) {
            if (row.fullPath != page) continue;
            if (!row.indexKeys.isEmpty())
                marker = QStringLiteral("<font size=1 color=#FFFFFF>") +
                         markup::EscapeElementText(row.indexKeys) + QStringLiteral("</font>");
            break;
        }
        out += TransformTopic(*topic, doc, level, marker, removeLinks);
        out += QStringLiteral("<P>") + kCrLf;
    }
    for (int i = 0; i < node->childCount(); ++i)
        WriteNode(p, doc, node->child(i), level + 1, removeLinks, out);
}

} // namespace

QString AnchorName(const QString& page, const QString& proj) {
    QString name = MakeRelPathRel(page, proj);
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u'.') c = u'_';
    return name;
}

QString PrintedDocText(const HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable,
                       QStringList* leftOut) {
    Document doc;
    for (int i = 0; i < p.outline.topLevelCount(); ++i)
        CollectPages(p, p.outline.topLevel(i), unreadable, leftOut, doc);
    NamePlaces(doc);
    QString out = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>") + p.project_title +
                  QStringLiteral("</TITLE>\r\n</HEAD><BODY>\r\n");
    for (int i = 0; i < p.outline.topLevelCount(); ++i)
        WriteNode(p, doc, p.outline.topLevel(i), 1, removeLinks, out);
    out += QStringLiteral("</BODY></HTML>\r\n");
    return out;
}

Result WritePrintedDoc(HelpProject& p, bool removeLinks, const UnreadableTopic& unreadable) {
    if (p.doc_outline.isEmpty()) p.doc_outline = ProjectBasedName(p.proj, QStringLiteral(".out"));
    const qsizetype slash = p.doc_outline.lastIndexOf(u'/');
    const QString folder =
        (slash < 0 ? QStringLiteral(".") : p.doc_outline.left(slash)) + QStringLiteral("/prntdoc");
    Result r;
    r.path = folder + QStringLiteral("/printed.htm");
    const auto fail = [&r](const QString& reason) {
        r.message = QStringLiteral("Unable to write the printed document %1: %2.").arg(r.path, reason);
        return r;
    };
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("the folder cannot be created"));
    const QString text = PrintedDocText(p, removeLinks, unreadable, &r.leftOut);
    const QByteArray bytes =
        PageTextFile::encode(text, QStringLiteral("UTF-8"), true, PageTextFile::LineEnding::None);
    const SafeWrite::Result w = SafeWrite::writeFile(r.path, bytes);
    if (!w.ok) return fail(w.error);
    r.ok = true;
    return r;
}

} // namespace printed
