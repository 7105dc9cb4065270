#include "text/frame_spacing.h"

namespace markup {

namespace {

QString withoutBlanks(QStringView t) {
    QString out;
    out.reserve(t.size());
    for (const QChar c : t)
        if (!c.isSpace()) out += c;
    return out;
}

// Where the head's start tag begins, or -1.
qsizetype headStart(const QString& t) {
    for (qsizetype at = t.indexOf(QLatin1String("<head"), 0, Qt::CaseInsensitive); at >= 0;
         at = t.indexOf(QLatin1String("<head"), at + 1, Qt::CaseInsensitive)) {
        const qsizetype next = at + 5;
        if (next < t.size() && (t[next] == '>' || t[next].isSpace())) return at;
    }
    return -1;
}

// Where the last </body> tag begins, or -1.
qsizetype bodyClose(const QString& t) {
    return t.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
}

// Where the blanks that end at `at` begin.
qsizetype blanksBefore(const QString& t, qsizetype at) {
    while (at > 0 && t[at - 1].isSpace())
        --at;
    return at;
}

// The blanks of t after `from` outside tags and comments: those the parser moves into the body.
QString blanksAfter(const QString& t, qsizetype from) {
    QString out;
    for (qsizetype i = from; i < t.size();) {
        if (QStringView(t).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype e = t.indexOf(QLatin1String("-->"), i + 4);
            i = e < 0 ? t.size() : e + 3;
        } else if (t[i] == u'<') {
            const qsizetype e = t.indexOf(u'>', i);
            i = e < 0 ? t.size() : e + 1;
        } else {
            if (t[i].isSpace()) out += t[i];
            ++i;
        }
    }
    return out;
}

} // namespace

QString KeepFrameSpacing(const QString& page, const QString& fresh) {
    QString out = fresh;
    const qsizetype pageHead = headStart(page), freshHead = headStart(out);
    if (pageHead >= 0 && freshHead >= 0 &&
        withoutBlanks(QStringView(page).left(pageHead)) == withoutBlanks(QStringView(out).left(freshHead)))
        out = page.left(pageHead) + out.mid(freshHead);
    // Only where the body ends in the blanks the parser moved there (the page's own before </body>
    // and all those after it), after any an edit left at the body's end (the blanks between two
    // blocks joined there): those stay, the moved ones go back where the page has them.
    const qsizetype pageClose = bodyClose(page), freshClose = bodyClose(out);
    if (pageClose < 0 || freshClose < 0) return out;
    const qsizetype pageEnd = blanksBefore(page, pageClose), freshEnd = blanksBefore(out, freshClose);
    const QString moved = page.mid(pageEnd, pageClose - pageEnd) + blanksAfter(page, pageClose);
    if (QStringView(out).mid(freshEnd, freshClose - freshEnd).endsWith(moved) &&
        withoutBlanks(QStringView(page).mid(pageClose)) == withoutBlanks(QStringView(out).mid(freshClose)))
        out = out.left(freshClose - moved.size()) + page.mid(pageEnd);
    return out;
}

} // namespace markup
