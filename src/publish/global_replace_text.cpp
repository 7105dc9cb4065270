#include "publish/global_replace_text.h"

#include "document/displayed_text.h"

#include <QList>

namespace globalreplace {
namespace {

constexpr int kWholeWord = 2;
constexpr int kMatchCase = 4;

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The text as the design view's search compares it.
QString searchForm(const QString& s, bool matchCase) {
    QString t = s;
    t.replace(QChar(0xA0), u' ');
    return matchCase ? t : displayedtext::LowerCase(t);
}

// Text the design view would take in as these very characters and write back the same.
bool plainText(const QString& html) {
    for (const QChar c : html)
        if (c == u'<' || c == u'>' || c == u'&' || c == QChar(0xA0) || c == u'\r' || c == u'\n') return false;
    return true;
}

// Where the design view's Replace All finds its matches: each search goes on after the text just
// put in, so a match right after one has the replacement's last character before it.
QList<qsizetype> matchesOf(const QString& hay, const QString& pat, bool whole, const QString& html) {
    QList<qsizetype> out;
    const auto charAt = [&hay](qsizetype i) { return i >= 0 && i < hay.size() ? hay[i] : QChar(); };
    qsizetype end = -1;
    QChar before;
    for (qsizetype i = hay.indexOf(pat); i >= 0;) {
        const QChar prev = i == end ? before : charAt(i - 1);
        if (whole && (isWordChar(prev) || isWordChar(charAt(i + pat.size())))) {
            i = hay.indexOf(pat, i + 1);
            continue;
        }
        out.append(i);
        end = i + pat.size();
        before = html.isEmpty() ? prev : html.back();
        i = hay.indexOf(pat, end);
    }
    return out;
}

} // namespace

std::optional<TextReplaced> ReplaceInPageText(const QString& page, const QString& find, const QString& html,
                                              int flags) {
    if (find.isEmpty() || !plainText(html)) return std::nullopt;
    const bool matchCase = flags & kMatchCase;
    QList<qsizetype> at;
    const QString shown = displayedtext::DisplayedText(page, &at);
    const QString hay = searchForm(shown, matchCase), pat = searchForm(find, matchCase);
    // Positions must count alike in the compared and the shown text.
    if (hay.size() != shown.size() || pat.size() != find.size()) return std::nullopt;
    const QList<qsizetype> found = matchesOf(hay, pat, flags & kWholeWord, html);
    if (found.isEmpty()) return TextReplaced{page, 0};

    const qsizetype len = find.size();
    QString text, expected;
    qsizetype copied = 0, shownCopied = 0;
    for (const qsizetype i : found) {
        // Each character of the match is the page's own, one after the other.
        const qsizetype from = at[i];
        for (qsizetype k = 0; k < len; ++k)
            if (at[i + k] < 0 || at[i + k] != from + k) return std::nullopt;
        text += QStringView(page).mid(copied, from - copied);
        text += html;
        copied = from + len;
        expected += QStringView(shown).mid(shownCopied, i - shownCopied);
        expected += html;
        shownCopied = i + len;
    }
    text += QStringView(page).mid(copied);
    expected += QStringView(shown).mid(shownCopied);
    // The page reads as before with the replacements in place, or the design view has to do it.
    if (displayedtext::DisplayedText(text) != expected) return std::nullopt;
    return TextReplaced{text, int(found.size())};
}

} // namespace globalreplace
