#include "platform/own_markup.h"

#include "platform/design_text_internal.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <future>
#include <system_error>

namespace designtext {
using namespace detail;
namespace {

// Walks the tags of t outside comments: tag is given where each starts (its "<"), where its name
// stands, [from, to), and whether it is an end tag, and answers where the walk goes on (past the
// tag, or past the text of an element read as text); -1 ends it.
template <typename Tag> // int(int lt, int from, int to, bool closing)
void walkTags(const QString& t, Tag&& tag) {
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        const int lt = int(t.indexOf(u'<', i));
        if (lt < 0 || lt + 1 >= n) break;
        if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
            const int c = int(t.indexOf(QLatin1String("-->"), lt + 4));
            if (c < 0) break;
            i = c + 3;
            continue;
        }
        const bool closing = t[lt + 1] == u'/';
        const int from = lt + (closing ? 2 : 1);
        if (from >= n || !t[from].isLetter()) {
            i = lt + 1;
            continue;
        }
        i = tag(lt, from, nameEnd(t, from), closing);
        if (i < 0) break;
    }
}

// Walks the start tags of html outside comments and the content of raw elements (script, style,
// ...); with intoNoscript, the content of noscript elements too, which the design view reads as
// markup. tag is given the tag's lower-case name and where the name ends, and answers where the
// tag's '>' is; at the end of html the walk ends.
template <typename Tag> // int(const QString& name, int nameEnd)
void walkStartTags(const QString& html, bool intoNoscript, Tag&& tag) {
    const int n = int(html.size());
    QString name;
    walkTags(html, [&](int lt, int from, int ne, bool closing) {
        if (closing) return lt + 1;
        // Lower-cased into one buffer: a page has a tag every few words.
        name.resize(ne - from);
        for (int k = 0; k < ne - from; ++k)
            name[k] = html[from + k].toLower();
        const int p = tag(std::as_const(name), ne);
        if (p >= n) return -1;
        if (isRawElement(name) && !(intoNoscript && name == QLatin1String("noscript")))
            return textEnd(html, name, p + 1);
        return p + 1;
    });
}
template <typename Tag> void forEachStartTag(const QString& html, Tag&& tag) {
    walkStartTags(html, false, std::forward<Tag>(tag));
}

// Walks the tags of t outside comments, declarations and the content of raw-text elements: name is
// given where each tag's name stands, [from, to), and whether the tag is a start tag.
template <typename Name> // void(int from, int to, bool start)
void forEachTagName(const QString& t, Name&& name) {
    walkTags(t, [&](int lt, int from, int ne, bool closing) {
        name(from, ne, !closing);
        const int i = tagEnd(t, lt);
        const QStringView tagName = QStringView(t).mid(from, ne - from);
        if (closing || !isTextElement(tagName)) return i;
        return markup::TextElementEnd(t, tagName, i); // none: nothing ends it, and the walk ends
    });
}

} // namespace

bool PrefersLiteralNbsp(const QString& page) {
    const qsizetype literal = page.count(QChar(0xA0));
    // XML knows "&nbsp;" only from the XHTML DTD: an XHTML page that writes none gets characters.
    if (literal == 0) return IsXhtml(page) && !page.contains(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
    const qsizetype refs = page.count(QLatin1String("&nbsp;"), Qt::CaseInsensitive) +
                           page.count(QLatin1String("&#160;")) +
                           page.count(QLatin1String("&#xa0;"), Qt::CaseInsensitive);
    return literal > refs;
}

QString EscapeMarkupInValues(const QString& html) {
    const int n = int(html.size());
    QString out;
    int copied = 0;
    // A noscript element's content is markup in the design view, which runs no script, and text to
    // a browser that runs scripts: a "</noscript>" left in a value would end it there.
    walkStartTags(html, true, [&](const QString&, int ne) {
        int p = ne;
        char16_t quote = 0;
        for (; p < n; ++p) {
            const QChar c = html[p];
            if (quote) {
                if (c == quote) {
                    quote = 0;
                } else if (c == u'<' || c == u'>') {
                    if (out.capacity() == 0) out.reserve(html.size() + html.size() / 16);
                    out += QStringView(html).mid(copied, p - copied);
                    out += c == u'<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
                    copied = p + 1;
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c.unicode();
            } else if (c == u'>') {
                break;
            }
        }
        return p;
    });
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    return out;
}

bool IsXhtml(const QString& page) {
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*XHTML"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ns(
        QStringLiteral("<html[^>]*xmlns\\s*=\\s*[\"']http://www\\.w3\\.org/1999/xhtml"),
        QRegularExpression::CaseInsensitiveOption);
    return doctype.match(page).hasMatch() || ns.match(page).hasMatch();
}

QString ApplyXhtmlSyntax(const QString& html) {
    static const QSet<QString> flags = {"checked", "compact",  "declare", "defer",    "disabled",
                                        "ismap",   "multiple", "nohref",  "noresize", "noshade",
                                        "nowrap",  "readonly", "selected"};
    static const QRegularExpression flagAttr(QStringLiteral("\\G([a-z]+)=\"\""));
    const int n = int(html.size());
    QString out;
    out.reserve(html.size() + html.size() / 32);
    int copied = 0;
    forEachStartTag(html, [&](const QString& name, int ne) {
        int p = ne;
        bool inValue = false;
        while (p < n) {
            const QChar a = html[p];
            if (a == u'"') inValue = !inValue;
            if (!inValue && a == u'>') break;
            if (!inValue && isBlank(a) && p + 1 < n) {
                const auto m = flagAttr.match(html, p + 1);
                if (m.hasMatch() && flags.contains(m.captured(1))) {
                    out += QStringView(html).mid(copied, m.capturedStart(1) - copied);
                    out += m.captured(1) + QLatin1String("=\"") + m.captured(1) + u'"';
                    copied = int(m.capturedEnd());
                    p = copied;
                    continue;
                }
            }
            ++p;
        }
        if (p < n && isEmptyElement(name) && html[p - 1] != u'/') {
            out += QStringView(html).mid(copied, p - copied);
            out += QLatin1String(" /");
            copied = p;
        }
        return p;
    });
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    return out;
}

namespace {

// A stretch of a text: an svg or math element at the top of foreign content, or a script's start tag.
struct OwnPiece {
    int from, to;
    bool script;
};
// The formulas, drawings and script start tags of t, in order. An element without its end tag
// (the parser ends it elsewhere) is not one of them.
QList<OwnPiece> ownPieces(const QString& t, bool xml) {
    QList<OwnPiece> out;
    QString root; // the foreign element being passed over, by name
    int rootFrom = -1, depth = 0;
    walkTags(t, [&](int lt, int nameFrom, int ne, bool closing) {
        const int e = tagEnd(t, lt);
        const QStringView written = QStringView(t).mid(nameFrom, ne - nameFrom);
        const bool prefixed = xml && written.contains(u':');
        // Only svg, math, prefixed names and the elements read as text matter here: every other
        // name is passed without writing it out in lower case.
        const bool foreign = markup::KindOf(written).content == markup::Content::Foreign;
        if (!prefixed && !foreign && !isTextElement(written)) return e;
        const QString name = t.mid(nameFrom, ne - nameFrom).toLower();
        const bool selfClosed = !closing && e >= 2 && t[e - 2] == u'/';
        if (!root.isEmpty()) {
            if (name != root || selfClosed) return e;
            if (!closing) {
                ++depth;
            } else if (--depth == 0) {
                out.append({rootFrom, e, false});
                root.clear();
            }
            return e;
        }
        if (closing) return e;
        if (foreign || prefixed) {
            if (selfClosed) {
                out.append({lt, e, false});
            } else {
                root = name;
                rootFrom = lt;
                depth = 1;
            }
        } else if (isTextElement(name)) {
            if (name == QLatin1String("script")) out.append({lt, e, true});
            return textEnd(t, name, e);
        }
        return e;
    });
    return out;
}
// The tokens of t[from, to) as the parser reads them: a self-closed tag is a start and an end
// tag, a carriage return before a line feed nothing.
QStringList readTokens(const QString& t, int from, int to) {
    QStringList out;
    for (const Tok& k : tokenize(t, from, to)) {
        if (k.kind == 'x' && k.key == QLatin1String("\r") && k.to < to && t[k.to] == u'\n') continue;
        out.append(QLatin1Char(k.kind) + k.key);
        if (k.kind == 't' && k.to - k.from > 2 && t[k.to - 2] == u'/') {
            const int ne = nameEnd(t, k.from + 1);
            out.append(QLatin1String("ee") + t.mid(k.from + 1, ne - k.from - 1).toLower());
        }
    }
    return out;
}
bool sameTag(const QString& a, const OwnPiece& x, const QString& b, const OwnPiece& y) {
    return tagKey(a, x.from, 't') == tagKey(b, y.from, 't');
}

} // namespace

QString KeepOwnMarkup(const QString& page, const QString& written, bool xml) {
    if (page.isEmpty() || written.isEmpty()) return written;
    // The two texts are read side by side where they are long.
    std::future<QList<OwnPiece>> pagePieces;
    if (page.size() > (1 << 16)) {
        try {
            pagePieces = std::async(std::launch::async, [&page, xml] { return ownPieces(page, xml); });
        } catch (const std::system_error&) {
        }
    }
    const QList<OwnPiece> theirs = ownPieces(written, xml);
    if (theirs.isEmpty()) return written;
    const QList<OwnPiece> own = pagePieces.valid() ? pagePieces.get() : ownPieces(page, xml);
    QHash<int, QStringList> ownTokens; // read once each, when first compared
    QString out;
    int copied = 0;
    qsizetype next[2] = {0, 0}; // the page's next script tag and next formula or drawing
    for (const OwnPiece& w : theirs) {
        QStringList wt;
        for (qsizetype k = next[w.script]; k < own.size(); ++k) {
            const OwnPiece& o = own[k];
            if (o.script != w.script) continue;
            bool same;
            if (w.script) {
                same = sameTag(page, o, written, w);
            } else {
                if (wt.isEmpty()) wt = readTokens(written, w.from, w.to);
                auto it = ownTokens.find(int(k));
                if (it == ownTokens.end()) it = ownTokens.insert(int(k), readTokens(page, o.from, o.to));
                same = *it == wt;
            }
            if (!same) continue;
            if (out.capacity() == 0) out.reserve(written.size() + written.size() / 16);
            out += QStringView(written).mid(copied, w.from - copied);
            out += QStringView(page).mid(o.from, o.to - o.from);
            copied = w.to;
            next[w.script] = k + 1;
            break;
        }
    }
    if (copied == 0) return written;
    out += QStringView(written).mid(copied);
    return out;
}

QString KeepNameCase(const QString& page, const QString& written) {
    // The page's names with capitals, by their lower-case form; the first spelling stands.
    QHash<QString, QString> spelled;
    const auto note = [&spelled](const QString& t, int from, int to) {
        const QStringView name = QStringView(t).mid(from, to - from);
        if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); })) return;
        const QString lower = name.toString().toLower();
        if (!spelled.contains(lower)) spelled.insert(lower, name.toString());
    };
    forEachTagName(page, [&](int from, int to, bool start) {
        note(page, from, to);
        if (!start) return;
        int gt = -1;
        for (const Attr& a : readAttributes(page, to, gt))
            note(page, a.nameFrom, a.nameTo);
    });
    if (spelled.isEmpty()) return written;
    QString out = written;
    // Same length, so the names are put in place.
    const auto put = [&](int from, int to) {
        const auto it = spelled.constFind(QStringView(written).mid(from, to - from).toString().toLower());
        if (it != spelled.constEnd() && it->size() == to - from) out.replace(from, to - from, *it);
    };
    forEachTagName(written, [&](int from, int to, bool start) {
        put(from, to);
        if (!start) return;
        int gt = -1;
        for (const Attr& a : readAttributes(written, to, gt))
            put(a.nameFrom, a.nameTo);
    });
    return out;
}

} // namespace designtext
