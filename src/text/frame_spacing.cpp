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

// Where the k-th character of t that is no blank stands (t's size for k past the last).
qsizetype nonBlankAt(QStringView t, qsizetype k) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isSpace() && k-- == 0) return i;
    return t.size();
}

// The page's text before its head with fresh's in place of a value that changed there (the
// charset an XML declaration or a <meta> names): the page's blanks round it stay. Empty when the
// two differ otherwise.
QString WithChangedValue(QStringView page, QStringView fresh) {
    const QString a = withoutBlanks(page), b = withoutBlanks(fresh);
    qsizetype pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre])
        ++pre;
    qsizetype suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    // Only a value: the change starts after "=" or a quote, and holds no tag's edge.
    if (pre == 0 || !QStringView(u"=\"'").contains(a[pre - 1])) return {};
    const QStringView was = QStringView(a).mid(pre, a.size() - suf - pre),
                      now = QStringView(b).mid(pre, b.size() - suf - pre);
    for (const QStringView v : {was, now})
        if (v.contains(u'<') || v.contains(u'>') || v.contains(u'"') || v.contains(u'\'')) return {};
    const qsizetype from = nonBlankAt(page, pre), to = nonBlankAt(page, a.size() - suf);
    const qsizetype freshFrom = nonBlankAt(fresh, pre), freshTo = nonBlankAt(fresh, b.size() - suf);
    return page.left(from).toString() + fresh.mid(freshFrom, freshTo - freshFrom).toString() +
           page.mid(to).toString();
}

} // namespace

QString KeepFrameSpacing(const QString& page, const QString& fresh) {
    QString out = fresh;
    const qsizetype pageHead = headStart(page), freshHead = headStart(out);
    if (pageHead >= 0 && freshHead >= 0) {
        if (withoutBlanks(QStringView(page).left(pageHead)) ==
            withoutBlanks(QStringView(out).left(freshHead))) {
            out = page.left(pageHead) + out.mid(freshHead);
        } else {
            const QString kept =
                WithChangedValue(QStringView(page).left(pageHead), QStringView(out).left(freshHead));
            if (!kept.isEmpty()) out = kept + out.mid(freshHead);
        }
    }
    // Only where the body ends in the blanks the parser moved there (the page's own before </body>
    // and all those after it), after any an edit left at the body's end (the blanks between two
    // blocks joined there): those stay, the moved ones go back where the page has them.
    const qsizetype pageClose = bodyClose(page), freshClose = bodyClose(out);
    if (pageClose < 0 || freshClose < 0) return out;
    const qsizetype pageEnd = blanksBefore(page, pageClose), freshEnd = blanksBefore(out, freshClose);
    // Markup the page has after </body> (a frameset the body won over) the parser moved to the
    // body's end: it goes back after </body>, where the page has it.
    const qsizetype pageCloseEnd = page.indexOf(u'>', pageClose);
    if (pageCloseEnd >= 0) {
        QString after = page.mid(pageCloseEnd + 1);
        const qsizetype html = after.lastIndexOf(QLatin1String("</html"), -1, Qt::CaseInsensitive);
        if (html >= 0) after.truncate(html);
        after = after.trimmed();
        if (!after.isEmpty() && QStringView(out).left(freshEnd).endsWith(after) &&
            withoutBlanks(QStringView(out).mid(freshClose))
                    .compare(QLatin1String("</body></html>"), Qt::CaseInsensitive) == 0)
            return out.left(blanksBefore(out, freshEnd - after.size())) + page.mid(pageEnd);
    }
    const QString moved = page.mid(pageEnd, pageClose - pageEnd) + blanksAfter(page, pageClose);
    if (QStringView(out).mid(freshEnd, freshClose - freshEnd).endsWith(moved) &&
        withoutBlanks(QStringView(page).mid(pageClose)) == withoutBlanks(QStringView(out).mid(freshClose)))
        out = out.left(freshClose - moved.size()) + page.mid(pageEnd);
    return out;
}

} // namespace markup
