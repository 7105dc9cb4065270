#include "dialogs/page_maps.h"

#include "text/markup_text.h"
#include "text/tag_scan.h"

namespace {

bool IsLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Calls f(tagStart, tagName, attrsFrom) for every start tag from `from` on, comments passed
// over, until f returns false.
template <class F> void ForEachStartTag(const QString& s, int from, F f) {
    const int n = int(s.size());
    int i = int(s.indexOf(u'<', from));
    while (i >= 0 && i + 1 < n) {
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const int close = int(s.indexOf(QLatin1String("-->"), i + 4));
            if (close < 0) return;
            i = int(s.indexOf(u'<', close + 3));
            continue;
        }
        if (IsLetter(s[i + 1])) {
            const int nameEnd = markup::TagNameEnd(s, i + 1);
            if (!f(i, QStringView(s).mid(i + 1, nameEnd - i - 1), nameEnd)) return;
        }
        i = int(s.indexOf(u'<', i + 1));
    }
}

// The value of attribute `name` of the tag whose attributes start at `attrsFrom`, decoded;
// `found` tells whether the tag has it with a value. `tagEnd` gets one past the tag's ">".
QString AttributeOf(const QString& s, int attrsFrom, QLatin1StringView name, bool* found, int* tagEnd) {
    markup::AttributeScanner scan(s, attrsFrom);
    markup::Attribute a;
    QString value;
    *found = false;
    while (scan.next(a)) {
        if (*found || !a.hasValue()) continue;
        if (QStringView(s).mid(a.nameBegin, a.nameEnd - a.nameBegin).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        *found = true;
        value = markup::DecodeReferences(s.mid(a.valueBegin, a.valueEnd - a.valueBegin)).trimmed();
    }
    if (tagEnd) *tagEnd = scan.tagEnd() < 0 ? int(s.size()) : scan.tagEnd() + 1;
    return value;
}

// The map name of a local reference "#name" (or a bare name, as old pages write it); empty for a
// map in another page ("maps.htm#nav"), which is no map of this page.
QString WithoutHash(const QString& v) {
    if (v.startsWith(u'#')) return v.mid(1).trimmed();
    return v.contains(u'#') ? QString() : v;
}

// The MAP element of that name: [start, end) with end one past "</map>"; false without one.
bool MapElementSpan(const QString& html, const QString& mapName, int& start, int& end) {
    int tagEnd = 0;
    if (!FindMapTag(html, mapName, start, tagEnd)) return false;
    const int close = int(html.indexOf(QLatin1String("</map"), tagEnd, Qt::CaseInsensitive));
    if (close < 0) return false;
    const int gt = int(html.indexOf(u'>', close));
    end = gt < 0 ? int(html.size()) : gt + 1;
    return true;
}

} // namespace

QString GetUseMapName(const QString& tag) {
    QString name;
    ForEachStartTag(tag, 0, [&](int, QStringView, int attrsFrom) {
        bool found = false;
        const QString v = AttributeOf(tag, attrsFrom, QLatin1StringView("usemap"), &found, nullptr);
        if (found) name = WithoutHash(v);
        return !found;
    });
    return name;
}

bool FindMapTag(const QString& html, const QString& mapName, int& tagStart, int& tagEnd) {
    const QString wanted = mapName.trimmed();
    if (wanted.isEmpty() || html.isEmpty()) return false;
    bool hit = false;
    ForEachStartTag(html, 0, [&](int start, QStringView name, int attrsFrom) {
        if (name.compare(QLatin1String("map"), Qt::CaseInsensitive) != 0) return true;
        bool found = false;
        int end = 0;
        const QString v = AttributeOf(html, attrsFrom, QLatin1StringView("name"), &found, &end);
        if (found && v.compare(wanted, Qt::CaseInsensitive) == 0) {
            tagStart = start;
            tagEnd = end;
            hit = true;
        }
        return !hit;
    });
    return hit;
}

QString MapElementText(const QString& html, const QString& mapName) {
    int start = 0, end = 0;
    return MapElementSpan(html, mapName, start, end) ? html.mid(start, end - start) : QString();
}

bool RemoveMapElement(QString& html, const QString& mapName) {
    int start = 0, end = 0;
    if (!MapElementSpan(html, mapName, start, end)) return false;
    html.remove(start, end - start);
    return true;
}

bool MapInUse(const QString& html, const QString& mapName) {
    const QString wanted = mapName.trimmed();
    if (wanted.isEmpty()) return false;
    bool used = false;
    ForEachStartTag(html, 0, [&](int, QStringView, int attrsFrom) {
        bool found = false;
        const QString v = AttributeOf(html, attrsFrom, QLatin1StringView("usemap"), &found, nullptr);
        used = found && WithoutHash(v).compare(wanted, Qt::CaseInsensitive) == 0;
        return !used;
    });
    return used;
}

QString InsertMapString(const QString& strSource, const QString& strMapToInsert) {
    const int n = int(strSource.size());
    // After a brace with no "BODY" left the scan starts again at the front; a brace met again
    // there would send it round for ever.
    bool fromFront = false;
    auto afterBody = [&](int from) {
        const int b = int(strSource.indexOf(QLatin1String("BODY"), from, Qt::CaseInsensitive));
        fromFront = b < 0;
        return b < 0 ? 0 : b + 1;
    };
    int i = afterBody(0);
    while (i < n) {
        const QChar c = strSource[i];
        if (c == u'{' || c == u'}') {
            if (fromFront) return strSource;
            i = afterBody(i);
            continue;
        }
        if (c == u'>') return strSource.left(i + 1) + strMapToInsert + strSource.mid(i + 1);
        ++i;
    }
    return QString();
}

QString PlaceMapBlock(const QString& html, const QString& mapName, const QString& block) {
    if (block.isEmpty()) return html;
    int start = 0, end = 0;
    if (MapElementSpan(html, mapName, start, end)) return html.left(start) + block + html.mid(end);
    const int body = int(html.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive));
    if (body >= 0) return html.left(body) + block + html.mid(body);
    const QString placed = InsertMapString(html, block);
    return placed.isEmpty() ? html : placed;
}
