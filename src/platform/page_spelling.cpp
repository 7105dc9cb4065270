#include "platform/page_spelling.h"
#include "text/markup_text.h"

#include "platform/design_text_internal.h"
#include "text/line_diff.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace designtext {
using namespace detail;
namespace {
struct Entity {
    const char* name;
    const char32_t* text;
};
const Entity kEntities[] = {
#include "platform/html_entities.inc"
};
// The characters a reference to 0x80..0x9F stands for (the old Windows code page).
const char16_t kC1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}
const Entity* findEntity(std::string_view name) {
    static const std::unordered_map<std::string_view, const Entity*> byName = [] {
        std::unordered_map<std::string_view, const Entity*> m;
        m.reserve(std::size(kEntities));
        for (const Entity& e : kEntities)
            m.emplace(e.name, &e);
        return m;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}
} // namespace

Reference ReadReferenceAt(QStringView s, qsizetype amp) {
    const qsizetype n = s.size();
    Reference r{amp + 1, {u'&', 0}, 1, amp + 2};
    qsizetype i = amp + 1;
    if (i < n && s[i] == u'#') {
        ++i;
        const bool hex = i < n && (s[i] == u'x' || s[i] == u'X');
        if (hex) ++i;
        const qsizetype digits = i;
        char32_t cp = 0;
        bool big = false;
        while (i < n) {
            const char16_t c = s[i].unicode();
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0) break;
            if (!big) {
                cp = cp * (hex ? 16 : 10) + char32_t(d);
                if (cp > 0x10FFFF) big = true;
            }
            ++i;
        }
        r.read = i + 1;
        if (i == digits) return r;
        if (i < n && s[i] == u';') ++i;
        if (big || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        else if (cp >= 0x80 && cp <= 0x9F)
            cp = kC1[cp - 0x80];
        r.end = i;
        r.ch[0] = cp;
        return r;
    }
    // The longest name the table knows, with or without its ";".
    qsizetype run = i;
    while (run < n && run - i < 40 && isAsciiAlnum(s[run]))
        ++run;
    r.read = run + 1;
    if (run == i) return r;
    const bool semi = run < n && s[run] == u';';
    char name[48];
    for (qsizetype k = i; k < run; ++k)
        name[k - i] = char(s[k].unicode());
    name[run - i] = ';';
    for (qsizetype len = run - i + (semi ? 1 : 0); len > 0; --len) {
        const Entity* e = findEntity(std::string_view(name, size_t(len)));
        if (!e) continue;
        r.end = i + len;
        r.count = 0;
        for (const char32_t* c = e->text; *c && r.count < 2; ++c)
            r.ch[r.count++] = *c;
        return r;
    }
    return r;
}

qsizetype ReadReference(const QString& s, qsizetype amp, QString& out) {
    const Reference r = ReadReferenceAt(s, amp);
    if (r.count == 1 && r.ch[0] < 0x10000)
        out += QChar(char16_t(r.ch[0]));
    else
        out += markup::CodePointsText(r.ch, r.count);
    return r.end;
}

namespace {

// A character that can be markup stands for itself only as itself: "&lt;" in the page is text, a
// "<" written anew opens a tag. Loose, between whole lines: the engine writes ">" and quotes as
// references only in text and in the values it quotes, where the page's bare ones mean the same.
void addBare(QString& what, QChar c, bool loose = false) {
    if (c == u'<' || c == u'&' || (!loose && (c == u'>' || c == u'"' || c == u'\''))) what += QChar(0xFFFF);
    what += c;
}
// One unit of text at i: a reference with what it stands for, else one character (both halves of
// a character beyond U+FFFF, as a reference to it stands for both).
qsizetype unitAt(const QString& t, qsizetype i, QString& what, bool loose = false) {
    what.clear();
    if (t[i] == u'&') {
        const qsizetype e = ReadReference(t, i, what);
        if (e > i + 1) return e;
        what.clear();
    }
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        what += t[i];
        what += t[i + 1];
        return i + 2;
    }
    addBare(what, t[i], loose);
    return i + 1;
}
// The unit that ends at e (one past it): a reference closed by ";" or one character.
qsizetype unitBefore(const QString& t, qsizetype e, QString& what, bool loose = false) {
    what.clear();
    if (t[e - 1] == u';') {
        for (qsizetype a = e - 2; a >= 0 && a >= e - 42; --a) {
            if (t[a] != u'&') continue;
            if (ReadReference(t, a, what) == e) return a;
            what.clear();
            break;
        }
    }
    if (t[e - 1].isLowSurrogate() && e >= 2 && t[e - 2].isHighSurrogate()) {
        what += t[e - 2];
        what += t[e - 1];
        return e - 2;
    }
    addBare(what, t[e - 1], loose);
    return e - 1;
}

} // namespace

namespace detail {

QList<Attr> readAttributes(const QString& t, int from, int& gt) {
    QList<Attr> out;
    const int n = int(t.size());
    int i = from;
    gt = -1;
    while (i < n) {
        while (i < n && (isBlank(t[i]) || t[i] == u'/'))
            ++i;
        if (i >= n) return out;
        if (t[i] == u'>') {
            gt = i;
            return out;
        }
        Attr a;
        a.nameFrom = i++;
        while (i < n && !isBlank(t[i]) && t[i] != u'/' && t[i] != u'>' && t[i] != u'=')
            ++i;
        a.nameTo = a.end = i;
        a.name = t.mid(a.nameFrom, a.nameTo - a.nameFrom).toLower();
        int k = i;
        while (k < n && isBlank(t[k]))
            ++k;
        if (k < n && t[k] == u'=') {
            ++k;
            while (k < n && isBlank(t[k]))
                ++k;
            if (k < n && (t[k] == u'"' || t[k] == u'\'')) {
                a.quote = t[k];
                const int close = int(t.indexOf(a.quote, k + 1));
                if (close < 0) return out;
                a.valueFrom = k + 1;
                a.valueTo = close;
                i = close + 1;
            } else {
                a.valueFrom = k;
                while (k < n && !isBlank(t[k]) && t[k] != u'>')
                    ++k;
                a.valueTo = k;
                i = k;
            }
            a.end = i;
        }
        out.append(a);
    }
    return out;
}
// An attribute's value as the parser reads it.
QString attrValue(const QString& t, const Attr& a) {
    QString v;
    for (int i = a.valueFrom; i >= 0 && i < a.valueTo;) {
        if (t[i] == u'&') {
            i = int(std::min<qsizetype>(ReadReference(t, i, v), a.valueTo));
        } else {
            v += t[i];
            ++i;
        }
    }
    return v;
}

} // namespace detail

namespace {
bool upperName(QStringView name) {
    bool letters = false;
    for (const QChar c : name) {
        if (c.isLower()) return false;
        letters = letters || c.isLetter();
    }
    return letters;
}
// The fresh value's text (the engine's, from within double quotes) written in quote: a bare value
// only where it reads back the same, and a link to a file in double quotes (the save makes those
// relative).
QString valueIn(QChar quote, const QString& raw, const QString& value, bool beforeSlash) {
    if (quote.isNull()) {
        bool bare = !raw.isEmpty() && !value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) &&
                    !(beforeSlash && raw.endsWith(u'/'));
        for (const QChar c : raw)
            if (isBlank(c) || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`')
                bare = false;
        if (bare) return raw;
        quote = u'"';
    }
    if (quote == u'\'') return u'\'' + QString(raw).replace(u'\'', QLatin1String("&#39;")) + u'\'';
    return u'"' + raw + u'"';
}
} // namespace

QString KeepTagSpelling(const QString& page, const QString& fresh) {
    if (page.size() < 3 || fresh.size() < 3 || page[0] != u'<' || fresh[0] != u'<') return {};
    const bool closing = page[1] == u'/';
    if (closing != (fresh[1] == u'/')) return {};
    const int pn = closing ? 2 : 1;
    const int pe = nameEnd(page, pn), fe = nameEnd(fresh, pn);
    if (pe == pn || QStringView(page)
                            .mid(pn, pe - pn)
                            .compare(QStringView(fresh).mid(pn, fe - pn), Qt::CaseInsensitive) != 0)
        return {};
    // An end tag as the page writes it, line breaks in it too.
    if (closing) return page;
    int pgt = -1, fgt = -1;
    const QList<Attr> pa = readAttributes(page, pe, pgt), fa = readAttributes(fresh, fe, fgt);
    if (pgt < 0 || fgt < 0) return {};
    QHash<QString, int> freshAt;
    for (int k = 0; k < fa.size(); ++k)
        if (!freshAt.contains(fa[k].name)) freshAt.insert(fa[k].name, k);
    const auto raw = [&](const Attr& a) {
        return fresh.mid(a.valueFrom, std::max(0, a.valueTo - a.valueFrom));
    };
    // A new attribute takes the tag's own letter case and the quoting of its last value.
    const bool upper = upperName(QStringView(page).mid(pn, pe - pn));
    QChar style = u'"';
    bool valued = false;
    for (const Attr& a : pa)
        if (a.valueFrom >= 0) {
            style = a.quote;
            valued = true;
        }
    QSet<QString> seen;
    QString out;
    int copied = 0, insertAt = pe;
    for (int k = 0; k < pa.size(); ++k) {
        const Attr& a = pa[k];
        insertAt = std::max(insertAt, a.end);
        if (seen.contains(a.name)) continue; // a second one the parser drops: as written
        seen.insert(a.name);
        const int f = freshAt.value(a.name, -1);
        if (f < 0) {
            // Gone, with the blanks before it.
            int from = a.nameFrom;
            const int floor = k > 0 ? pa[k - 1].end : pe;
            while (from > floor && isBlank(page[from - 1]))
                --from;
            out += QStringView(page).mid(copied, from - copied);
            copied = a.end;
            continue;
        }
        const QString value = attrValue(fresh, fa[f]);
        if (attrValue(page, a) == value) continue;
        const bool beforeSlash = a.end < page.size() && page[a.end] == u'/';
        if (a.valueFrom < 0) {
            out += QStringView(page).mid(copied, a.nameTo - copied);
            out += u'=' + valueIn(valued ? style : QChar(u'"'), raw(fa[f]), value, beforeSlash);
            copied = a.nameTo;
        } else {
            const int from = a.quote.isNull() ? a.valueFrom : a.valueFrom - 1;
            out += QStringView(page).mid(copied, from - copied);
            out += valueIn(a.quote, raw(fa[f]), value, beforeSlash);
            copied = a.end;
        }
    }
    QString added;
    for (const Attr& a : fa) {
        if (seen.contains(a.name)) continue;
        seen.insert(a.name);
        const QString name = upper ? a.name.toUpper() : a.name;
        const QString value = attrValue(fresh, a);
        added += u' ' + name;
        if (!(value.isEmpty() && valued && style.isNull()))
            added += u'=' + valueIn(valued ? style : QChar(u'"'), raw(a), value, page[insertAt] == u'/');
    }
    if (!added.isEmpty() && !isBlank(page[insertAt]) && page[insertAt] != u'>' && page[insertAt] != u'/')
        added += u' ';
    out += QStringView(page).mid(copied, insertAt - copied);
    out += added;
    out += QStringView(page).mid(insertAt);
    return out;
}

namespace {

// The tags, comments and raw text (a script's, a style's) of t[from, to), each by where it starts
// and ends: compared whole, never character by character.
struct Tokens {
    QHash<int, int> endOf, startOf;
    QHash<int, char> kind; // 't' start tag, 'e' end tag, 'c' comment or the like, 'r' raw text
};
Tokens tokensOf(const QString& t, int from, int to) {
    Tokens k;
    const auto add = [&k](int a, int b, char c) {
        k.endOf.insert(a, b);
        k.startOf.insert(b, a);
        k.kind.insert(a, c);
    };
    // Open svg and math elements: in them no element holds raw text (an SVG title's references
    // are read as such).
    int foreign = 0;
    for (int i = from; i < to;) {
        const int lt = int(t.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= to) break;
        const QChar d = t[lt + 1];
        int e = -1;
        if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
            const int c = int(t.indexOf(QLatin1String("-->"), lt + 4));
            e = c < 0 ? -1 : c + 3;
            if (e > 0 && e <= to) add(lt, e, 'c');
        } else if (d == u'!' || d == u'?') {
            const int c = int(t.indexOf(u'>', lt));
            e = c < 0 ? -1 : c + 1;
            if (e > 0 && e <= to) add(lt, e, 'c');
        } else if (d.isLetter() || (d == u'/' && lt + 2 < to && t[lt + 2].isLetter())) {
            e = tagEnd(t, lt);
            if (e > to) break;
            add(lt, e, d == u'/' ? 'e' : 't');
            const int nameFrom = lt + (d == u'/' ? 2 : 1);
            const QString name = t.mid(nameFrom, nameEnd(t, nameFrom) - nameFrom).toLower();
            if (name == QLatin1String("svg") || name == QLatin1String("math")) {
                if (d == u'/')
                    foreign = std::max(foreign - 1, 0);
                else if (t[e - 2] != u'/')
                    ++foreign;
            }
            if (d != u'/' && foreign == 0 && isTextElement(name)) {
                const int close = textEnd(t, name, e);
                if (close > to) break;
                if (close > e) add(e, close, 'r');
                e = close;
            }
        } else {
            e = lt + 1;
        }
        if (e < 0) break;
        i = e;
    }
    return k;
}
// Two tokens alike: the page's spelling of it, or null.
QString keptToken(char kind, const QString& p, int i, int pe, const QString& f, int j, int fe) {
    const QString a = p.mid(i, pe - i), b = f.mid(j, fe - j);
    if (kind == 't' || kind == 'e') return KeepTagSpelling(a, b);
    return a == b ? a : QString();
}

} // namespace

namespace detail {

QString tagKey(const QString& t, int from, char kind) {
    const int n = from + (kind == 'e' ? 2 : 1);
    const int ne = nameEnd(t, n);
    QString key = QLatin1Char(kind) + t.mid(n, ne - n).toLower();
    if (kind != 't') return key;
    int gt = -1;
    QMap<QString, QString> values;
    for (const Attr& a : readAttributes(t, ne, gt))
        if (!values.contains(a.name)) values.insert(a.name, attrValue(t, a));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        key += QChar(1) + it.key() + QChar(2) + it.value();
    return key;
}
QList<Tok> tokenize(const QString& t, int from, int to) {
    const Tokens k = tokensOf(t, from, to);
    QList<Tok> out;
    QString what;
    for (int i = from; i < to;) {
        const int e = k.endOf.value(i, -1);
        if (e >= 0) {
            const char kind = k.kind.value(i);
            out.append({i, e, kind, kind == 't' || kind == 'e' ? tagKey(t, i, kind) : t.mid(i, e - i)});
            i = e;
            continue;
        }
        const int ni = std::min(int(unitAt(t, i, what, true)), to);
        out.append({i, ni, 'x', what});
        i = ni;
    }
    return out;
}

} // namespace detail

namespace {

// How many tokens may differ before a stretch is kept by its ends alone.
constexpr int kMaxTokenEdits = 600;

// [i, ei) of p written anew as [j, ej) of fresh, token by token: what both say the same in the
// page's spelling, a tag fresh writes where the page has one of the same name spelt as the page
// spells it with the values that changed. False when they differ in too much to tell.
bool keepTokens(const QString& p, int i, int ei, const QString& fresh, int j, int ej, QString& out) {
    const QList<Tok> a = tokenize(p, i, ei), b = tokenize(fresh, j, ej);
    bool ok = false;
    markup::ItemPairs same = markup::ItemsThatStay(
        int(a.size()), int(b.size()),
        [&](int x, int y) { return a[x].kind == b[y].kind && a[x].key == b[y].key; }, kMaxTokenEdits, ok);
    if (!ok) return false;
    same.emplace_back(int(a.size()), int(b.size()));
    const auto text = [](const QString& t, const Tok& k) {
        return QStringView(t).mid(k.from, k.to - k.from);
    };
    int x = 0, y = 0;
    for (const auto& [sx, sy] : std::as_const(same)) {
        // Between two tokens alike: fresh's, a tag of the page's own of the same name in its spelling.
        int page = x;
        for (int q = y; q < sy; ++q) {
            QString spelled;
            if (b[q].kind == 't' || b[q].kind == 'e')
                for (int r = page; r < sx && spelled.isNull(); ++r)
                    if (a[r].kind == b[q].kind) {
                        spelled = KeepTagSpelling(text(p, a[r]).toString(), text(fresh, b[q]).toString());
                        if (!spelled.isNull()) page = r + 1;
                    }
            if (spelled.isNull())
                out += text(fresh, b[q]);
            else
                out += spelled;
        }
        if (sx == a.size()) break;
        out += text(p, a[sx]);
        x = sx + 1;
        y = sy + 1;
    }
    return true;
}

// [i, ei) of p written anew as [j, ej) of fresh: the page's text where both say the same, token by
// token, else from the start and from the end, its tags spelt as it spells them where they are
// the same tags.
void keepEnds(const QString& p, qsizetype i, qsizetype ei, const QString& fresh, qsizetype j, qsizetype ej,
              QString& out) {
    if (keepTokens(p, int(i), int(ei), fresh, int(j), int(ej), out)) return;
    const Tokens pt = tokensOf(p, int(i), int(ei)), ft = tokensOf(fresh, int(j), int(ej));
    QString head, tail, a, b;
    while (i < ei && j < ej) {
        const int pe = pt.endOf.value(int(i), -1), fe = ft.endOf.value(int(j), -1);
        if (pe >= 0 || fe >= 0) {
            if (pe < 0 || fe < 0 || pt.kind.value(int(i)) != ft.kind.value(int(j))) break;
            const QString kept = keptToken(pt.kind.value(int(i)), p, int(i), pe, fresh, int(j), fe);
            if (kept.isNull()) break;
            head += kept;
            i = pe;
            j = fe;
            continue;
        }
        // Text: quotes and ">" read the same as their references there.
        const qsizetype ni = unitAt(p, i, a, true), nj = unitAt(fresh, j, b, true);
        if (a != b || ni > ei || nj > ej) break;
        head += QStringView(p).mid(i, ni - i);
        i = ni;
        j = nj;
    }
    qsizetype pe = ei;
    while (pe > i && ej > j) {
        const int ps = pt.startOf.value(int(pe), -1), fs = ft.startOf.value(int(ej), -1);
        if (ps >= 0 || fs >= 0) {
            if (ps < i || fs < j || pt.kind.value(ps) != ft.kind.value(fs)) break;
            const QString kept = keptToken(pt.kind.value(ps), p, ps, int(pe), fresh, fs, int(ej));
            if (kept.isNull()) break;
            tail.prepend(kept);
            pe = ps;
            ej = fs;
            continue;
        }
        const qsizetype ni = unitBefore(p, pe, a, true), nj = unitBefore(fresh, ej, b, true);
        if (a != b || ni < i || nj < j) break;
        tail.prepend(QStringView(p).mid(ni, pe - ni));
        pe = ni;
        ej = nj;
    }
    out += head;
    out += QStringView(fresh).mid(j, ej - j);
    out += tail;
}

// Whether two lines say the same, unit by unit.
bool sameLine(const QString& p, const markup::TextLine& a, const QString& f, const markup::TextLine& b) {
    const QStringView x = QStringView(p).mid(a.from, a.to - a.from),
                      y = QStringView(f).mid(b.from, b.to - b.from);
    if (x == y) return true;
    if (!x.contains(u'&') && !y.contains(u'&')) return false;
    QString u, v;
    qsizetype i = a.from, j = b.from;
    while (i < a.to && j < b.to) {
        i = unitAt(p, i, u, true);
        j = unitAt(f, j, v, true);
        if (u != v) return false;
    }
    return i == a.to && j == b.to;
}


} // namespace

QString KeepPageSpelling(QStringView page, const QString& fresh) {
    const QString p = page.toString();
    const QList<markup::TextLine> a = markup::LinesOf(p), b = markup::LinesOf(fresh);
    // Lines alike at both ends need no search.
    qsizetype pre = 0, suf = 0;
    auto alike = [&](qsizetype i, qsizetype j) { return sameLine(p, a[i], fresh, b[j]); };
    while (pre < a.size() && pre < b.size() && alike(pre, pre))
        ++pre;
    if (pre == a.size() && pre == b.size()) return p;
    while (suf < a.size() - pre && suf < b.size() - pre && alike(a.size() - 1 - suf, b.size() - 1 - suf))
        ++suf;
    // The lines between that stay; past a limit the stretch between is written anew as one.
    constexpr int kMaxEdits = 1000;
    bool ok = false;
    markup::ItemPairs same = markup::ItemsThatStay(
        int(a.size() - pre - suf), int(b.size() - pre - suf),
        [&](int i, int j) { return alike(pre + i, pre + j); }, kMaxEdits, ok);
    for (auto& s : same) {
        s.first += int(pre);
        s.second += int(pre);
    }
    const int endA = int(a.size() - suf), endB = int(b.size() - suf);
    same.emplace_back(endA, endB);
    auto startOf = [](const QList<markup::TextLine>& l, int i, qsizetype size) {
        return i < l.size() ? l[i].from : size;
    };
    QString out;
    out.reserve(fresh.size() + 64);
    out += QStringView(p).left(startOf(a, int(pre), p.size()));
    int x = int(pre), y = int(pre);
    for (const auto& [sx, sy] : std::as_const(same)) {
        // The lines between written anew, the page's spelling kept at their ends.
        const qsizetype pi = startOf(a, x, p.size()), pe = startOf(a, sx, p.size());
        const qsizetype fi = startOf(b, y, fresh.size()), fe = startOf(b, sy, fresh.size());
        if (pi < pe || fi < fe) keepEnds(p, pi, pe, fresh, fi, fe, out);
        if (sx == endA) break;
        out += QStringView(p).mid(a[sx].from, a[sx].to - a[sx].from);
        x = sx + 1;
        y = sy + 1;
    }
    out += QStringView(p).mid(startOf(a, endA, p.size()));
    return out;
}

} // namespace designtext
