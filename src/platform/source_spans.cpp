#include "platform/source_spans.h"

#include "platform/design_text_internal.h"
#include "platform/page_spelling.h"

#include <algorithm>

namespace designtext {
using namespace detail;

int TagEnd(const QString& page, int at) {
    return tagEnd(page, at);
}

int SourceElementEnd(const QString& page, int at, const QString& name, int next) {
    const int n = int(page.size());
    const int limit = next >= 0 && next <= n ? next : n;
    int i = tagEnd(page, at);
    if (isEmptyElement(name)) return i;
    if (isTextElement(name)) {
        const int close = textEnd(page, name, i);
        return close >= n ? n : tagEnd(page, close);
    }
    QStringList open; // elements opened inside, innermost last
    while (i < limit) {
        const int lt = int(page.indexOf(u'<', i));
        if (lt < 0 || lt >= limit) break;
        if (QStringView(page).mid(lt, 4) == QLatin1String("<!--")) {
            const int e = int(page.indexOf(QLatin1String("-->"), lt + 4));
            i = e < 0 ? n : e + 3;
            continue;
        }
        const bool closing = lt + 1 < n && page[lt + 1] == u'/';
        const int from = lt + 1 + (closing ? 1 : 0);
        if (from >= n || !page[from].isLetter()) {
            i = lt + 1;
            continue;
        }
        const QString tag = page.mid(from, nameEnd(page, from) - from).toLower();
        if (closing) {
            const int k = int(open.lastIndexOf(tag));
            if (k >= 0) {
                open.resize(k);
            } else if (tag == name) {
                return tagEnd(page, lt);
            } else if (!isEmptyElement(tag) && !(isSpecial(name) && isFormatting(tag))) {
                return lt; // an enclosing element ends here, and this one with it
            }
            i = tagEnd(page, lt);
            continue;
        }
        if (open.isEmpty() &&
            ((tag == name && endsAtOwnStartTag(name)) || (name == QLatin1String("p") && closesParagraph(tag))))
            return lt;
        i = tagEnd(page, lt);
        if (isTextElement(tag)) {
            const int close = textEnd(page, tag, i);
            i = close >= n ? n : tagEnd(page, close);
        } else if (!isEmptyElement(tag) && page[i - 2] != u'/') {
            open << tag;
        }
    }
    return limit;
}

int ContentEnd(const QString& page, int at, const QString& name, int next) {
    // The text of one read as text that nothing ends (a plaintext's) runs to the end of the page,
    // whatever end tags it shows.
    if (isTextElement(name) && textEnd(page, name, tagEnd(page, at)) >= page.size()) return int(page.size());
    // The body holds all up to its last end tag: the parser reads on into it after any other.
    if (name == QLatin1String("body")) {
        const int close = int(page.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive));
        if (close >= tagEnd(page, at)) return close;
    }
    const int end = SourceElementEnd(page, at, name, next);
    if (end < 1 || page[end - 1] != u'>') return end;
    // Its end tag, "</p>" or "</P\n>" as some generators write it.
    const int close = int(page.lastIndexOf(QLatin1String("</"), end - 1));
    if (close < tagEnd(page, at) ||
        QStringView(page).mid(close + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return end;
    for (int i = close + 2 + int(name.size()); i < end - 1; ++i)
        if (!isBlank(page[i])) return end;
    return close;
}

namespace {
// The names of the end tags text ends with, the last first.
QStringList trailingEnds(QStringView text, qsizetype* from = nullptr) {
    QStringList names;
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == u'>') {
        const qsizetype lt = text.lastIndexOf(QLatin1String("</"), e - 1);
        if (lt < 0) break;
        // ("</P\n>" as some generators write it)
        const QStringView name = text.mid(lt + 2, e - 1 - lt - 2).trimmed();
        if (name.isEmpty() ||
            !std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            break;
        names << name.toString().toLower();
        e = lt;
    }
    if (from) *from = e;
    return names;
}
} // namespace

namespace {
// The text the parser reads from page[from, to), with where each of its characters is spelt.
struct ReadText {
    QString text;
    QList<int> start, end; // of each character's spelling in page
    QList<bool> raw;       // read as it stands (a script's, a style's): no reference makes it
};
void addRead(ReadText& r, QStringView chars, int start, int end, bool raw) {
    for (const QChar c : chars) {
        r.text += c;
        r.start.append(start);
        r.end.append(end);
        r.raw.append(raw);
    }
}
// Text the parser reads as it stands up to the end tag of name (script, style; after plaintext to
// the end) or with references (title, textarea); a line break ends as one character.
void readUpTo(const QString& page, int& i, int to, QStringView name, ReadText& r) {
    const bool references = markup::TextElementReadsReferences(name);
    const int stop = std::min(textEnd(page, name, i), to);
    QString one;
    while (i < stop) {
        if (page[i] == u'\r') {
            const int e = i + 1 < stop && page[i + 1] == u'\n' ? i + 2 : i + 1;
            addRead(r, u"\n", i, e, !references);
            i = e;
        } else if (references && page[i] == u'&') {
            one.clear();
            const int e = int(std::min<qsizetype>(ReadReference(page, i, one), stop));
            addRead(r, one, i, e, false);
            i = e;
        } else {
            addRead(r, QStringView(page).mid(i, 1), i, i + 1, !references);
            ++i;
        }
    }
}
// False where the parser does not read page[from, to) as plain text and tags alone.
bool readContentText(const QString& page, int from, int to, ReadText& r) {
    int i = from;
    QString one;
    while (i < to) {
        const QChar c = page[i];
        if (c == u'<' && i + 1 < to) {
            if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
                const int e = int(page.indexOf(QLatin1String("-->"), i + 4));
                if (e < 0 || e + 3 > to) return false;
                i = e + 3;
                continue;
            }
            const QChar d = page[i + 1];
            if (d == u'!' || d == u'?') {
                const int e = int(page.indexOf(u'>', i));
                if (e < 0 || e >= to) return false;
                i = e + 1;
                continue;
            }
            const bool closing = d == u'/';
            const int nameFrom = i + (closing ? 2 : 1);
            if (nameFrom < to && page[nameFrom].isLetter()) {
                const QString name = page.mid(nameFrom, nameEnd(page, nameFrom) - nameFrom).toLower();
                i = tagEnd(page, i);
                if (i > to) return false;
                if (closing) continue;
                // What the view does not show as the page's text, or reads otherwise.
                if (name == QLatin1String("template") || name == QLatin1String("noscript")) return false;
                if (dropsLeadingNewline(name) && i < to && (page[i] == u'\n' || page[i] == u'\r'))
                    i += page[i] == u'\r' && i + 1 < to && page[i + 1] == u'\n' ? 2 : 1;
                if (isTextElement(name)) readUpTo(page, i, to, name, r);
                continue;
            }
        }
        if (c == u'&') {
            one.clear();
            const int e = int(std::min<qsizetype>(ReadReference(page, i, one), to));
            addRead(r, one, i, e, false);
            i = e;
        } else if (c == u'\r') {
            const int e = i + 1 < to && page[i + 1] == u'\n' ? i + 2 : i + 1;
            addRead(r, u"\n", i, e, false);
            i = e;
        } else {
            addRead(r, QStringView(page).mid(i, 1), i, i + 1, false);
            ++i;
        }
    }
    return true;
}
QString textSpelling(const QString& text, bool literalNbsp) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == QChar(0xA0) && !literalNbsp)
            out += QLatin1String("&nbsp;");
        else
            out += c;
    }
    return out;
}
} // namespace

namespace {
// Text the parser moves out of a table (a template's loops between its rows) stands before the
// table in the document, so the element's text reads in another order than the page spells it.
// Each edit then goes where the text round it (before it, after it or both, as little as makes it
// one of a kind) stands exactly once in what the page reads; false when one has no such place.
// A wrong place cannot slip through: the text kept is read again and must be the document.
bool placeByContext(const QString& oldText, const QString& read, QList<TextEdit>& edits) {
    const int n = int(oldText.size());
    for (TextEdit& e : edits) {
        if (e.from < 0 || e.to < e.from || e.to > n) return false;
        bool found = false;
        for (int k = 4; k <= 64 && !found; k *= 2) {
            const int before = std::min(k, e.from), after = std::min(k, n - e.to);
            for (const auto& [l, r] : {std::pair{before, after}, std::pair{before, 0}, std::pair{0, after}}) {
                if (l + r + (e.to - e.from) == 0) continue;
                const QStringView context = QStringView(oldText).mid(e.from - l, l + (e.to - e.from) + r);
                const qsizetype at = read.indexOf(context);
                if (at < 0 || read.indexOf(context, at + 1) >= 0) continue;
                const int shift = int(at) + l - e.from;
                e.from += shift;
                e.to += shift;
                // An insertion goes beside the text it was found by.
                if (l == 0 || r == 0) e.after = l > 0;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    std::sort(edits.begin(), edits.end(),
              [](const TextEdit& a, const TextEdit& b) { return a.from < b.from; });
    return true;
}
} // namespace

QString PatchContentText(const QString& page, int from, int to, const QString& oldText,
                         const QList<TextEdit>& edits, bool literalNbsp, bool* ok, bool* readsAsEdited,
                         QStringView element) {
    *ok = false;
    if (readsAsEdited) *readsAsEdited = false;
    if (from < 0 || to > page.size() || from > to) return {};
    ReadText r;
    // The text of an element the parser reads as it stands (the markup an <xmp> shows, all after
    // <plaintext>) takes typed text as it stands too; in any other content raw text is no text
    // typed into.
    const bool rawOwn = isRawElement(element);
    if (rawOwn) {
        int i = from;
        readUpTo(page, i, to, element, r);
        if (i != to) return {};
    } else if (!readContentText(page, from, to, r)) {
        return {};
    }
    QList<TextEdit> placed = edits;
    // Edits placed by the text round them are only as sure as the whole page read again.
    bool inPlace = r.text == oldText;
    if (!inPlace && !placeByContext(oldText, r.text, placed)) return {};
    const int n = int(r.text.size());
    QString out;
    QString edited; // oldText with the edits made
    int copied = from, textCopied = 0;
    for (const TextEdit& e : placed) {
        if (e.from < 0 || e.to < e.from || e.to > n) return {};
        int a = 0, b = 0;
        if (e.from < e.to) {
            a = r.start[e.from];
            b = r.end[e.to - 1];
            for (int k = e.from; k < e.to; ++k)
                if (r.raw[k] && !rawOwn) return {};
        } else if (e.after && e.from > 0) {
            if (r.raw[e.from - 1] && !rawOwn) return {};
            a = b = r.end[e.from - 1];
        } else if (e.from < n) {
            if (r.raw[e.from] && !rawOwn) return {};
            a = b = r.start[e.from];
        } else {
            a = b = to;
        }
        if (a < copied) return {}; // edits out of order or overlapping
        // A "<" the page left as text, met by new text, may start a tag or a comment; the parser
        // drops a NUL. Both are left to the whole page's reading.
        if (inPlace && ((a > from && page[a - 1] == u'<') || e.text.contains(QChar(0)) || e.from < textCopied))
            inPlace = false;
        if (inPlace) {
            edited += QStringView(oldText).mid(textCopied, e.from - textCopied);
            edited += e.text;
            textCopied = e.to;
        }
        out += QStringView(page).mid(copied, a - copied);
        out += rawOwn ? e.text : textSpelling(e.text, literalNbsp);
        copied = b;
    }
    out += QStringView(page).mid(copied, to - copied);
    // Raw text typed that ends the element, or that the parser reads otherwise (a NUL), is no
    // text of it.
    if (rawOwn && (markup::TextElementEnd(out, element, 0) >= 0 || out.contains(QChar(0)))) return {};
    *ok = true;
    // Raw text read again is left to the whole page's reading.
    if (readsAsEdited && inPlace && !rawOwn) {
        edited += QStringView(oldText).mid(textCopied);
        // The content between its tags, read again on its own: the page's text on either side of
        // it is a tag's ">" and "<" (or an end), which no text joins.
        // Inside a table, a select or foreign content the parser may put text elsewhere, as blanks
        // or not: what such content holds is left to the whole page's reading.
        static const QLatin1String moving[] = {QLatin1String("<table"), QLatin1String("<select"),
                                               QLatin1String("<svg"), QLatin1String("<math"),
                                               QLatin1String("<frameset")};
        bool moves = false;
        for (const QLatin1String& m : moving)
            moves = moves || out.contains(m, Qt::CaseInsensitive);
        ReadText again;
        *readsAsEdited =
            !moves && readContentText(out, 0, int(out.size()), again) && again.text == edited;
    }
    return out;
}

QString WithoutEndsAfterPlaintext(const QString& fresh) {
    const markup::Element plain = markup::FindElement(fresh, u"plaintext");
    if (!plain.found() || plain.contentBegin < 0) return fresh;
    // Back over the blanks and end tags the text ends with, as the engine spells them (in lower
    // case), to the engine's "</plaintext>" among them: the first one met (the text itself may end
    // with one).
    qsizetype e = fresh.size(), cut = -1;
    while (e > plain.contentBegin && cut < 0) {
        if (isBlank(fresh[e - 1])) {
            --e;
            continue;
        }
        if (fresh[e - 1] != u'>') break;
        const qsizetype lt = fresh.lastIndexOf(QLatin1String("</"), e - 1);
        if (lt < plain.contentBegin) break;
        const QStringView name = QStringView(fresh).mid(lt + 2, e - 1 - lt - 2);
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar c) {
                return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
            }))
            break;
        e = lt;
        if (name == QLatin1String("plaintext")) cut = lt;
    }
    return cut < 0 ? fresh : fresh.left(cut);
}

QString WithoutImpliedEnds(QStringView page, const QString& fresh) {
    // Nothing ends a plaintext: the end tags written after its text would be more of it.
    if (const QString cut = WithoutEndsAfterPlaintext(fresh); cut.size() != fresh.size()) return cut;
    // Markup put where the page had none: the page left nothing to the parser there.
    if (std::all_of(page.begin(), page.end(), [](QChar c) { return c.isSpace(); })) return fresh;
    qsizetype cut = 0;
    const QStringList written = trailingEnds(fresh, &cut);
    QStringList own = trailingEnds(page);
    if (written.size() <= own.size()) return fresh;
    // The page's own end tags are the innermost ones the engine writes.
    for (qsizetype k = 0; k < own.size(); ++k)
        if (own[k] != written[written.size() - own.size() + k]) return fresh;
    qsizetype keep = cut;
    for (qsizetype k = written.size() - own.size(); k < written.size(); ++k)
        keep += written[k].size() + 3;
    return fresh.left(keep);
}

QString WithoutMovedBodyEndSpace(const QString& page, int from, int to, const QString& fresh) {
    auto space = [](QChar c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f'; };
    const qsizetype close =
        to >= 7 ? page.lastIndexOf(QLatin1String("</body"), to - 1, Qt::CaseInsensitive) : -1;
    if (close < from || tagEnd(page, int(close)) != to) return fresh;
    // What follows the body: tags, comments and white space only, or the parser moved text too.
    QString after;
    for (qsizetype i = to; i < page.size();) {
        if (QStringView(page).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype e = page.indexOf(QLatin1String("-->"), i + 4);
            i = e < 0 ? page.size() : e + 3;
        } else if (page[i] == u'<') {
            i = tagEnd(page, int(i));
        } else if (space(page[i])) {
            after += page[i++];
        } else {
            return fresh;
        }
    }
    const qsizetype freshClose = fresh.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (after.isEmpty() || freshClose < 0) return fresh;
    qsizetype f = freshClose;
    while (f > 0 && space(fresh[f - 1]))
        --f;
    // The blanks the parser moved end the body's: they go, the rest stays.
    if (!QStringView(fresh).mid(f, freshClose - f).endsWith(after)) return fresh;
    return fresh.left(freshClose - after.size()) + fresh.mid(freshClose);
}

} // namespace designtext
