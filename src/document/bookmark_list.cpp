/*
 * Collects the names of the named anchors in a page and offers them in a combo box. The text comes
 * from a callback for the open page and from a file chosen by SideCopies for another page, and one
 * tag scan turns either into a list. An empty optional travels up through these steps as "nothing
 * could be read", which differs from an empty list: it leaves the box's listed flag unset, so the
 * next drop-down tries again.
 */
#include "document/bookmark_list.h"

#include "document/side_copies.h"

#include "platform/app_paths.h"
#include "platform/file_name.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {
// The characters HTML counts as white space. QChar::isSpace would also accept others, such as the
// no-break space, which belong to a name or value.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Reads the attributes of the tag whose name ends at i; returns the value of "name"
// (empty when absent) and leaves i after the tag's ">".
QString nameAttribute(const QString& s, qsizetype& i) {
    const qsizetype n = s.size();
    QString found;
    bool have = false;
    while (i < n) {
        while (i < n && (isBlank(s[i]) || s[i] == u'/'))
            ++i;
        if (i >= n) break;
        if (s[i] == u'>') {
            ++i;
            break;
        }
        const qsizetype ns = i;
        while (i < n && !isBlank(s[i]) && s[i] != u'=' && s[i] != u'>' && s[i] != u'/')
            ++i;
        const QStringView attr = QStringView(s).mid(ns, i - ns);
        // j looks ahead over blanks so that `name = "x"` is read as one attribute. Without a "="
        // there, i stays at the end of the name and the blanks are skipped by the next pass.
        qsizetype j = i;
        while (j < n && isBlank(s[j]))
            ++j;
        QString value;
        if (j < n && s[j] == u'=') {
            ++j;
            while (j < n && isBlank(s[j]))
                ++j;
            if (j < n && (s[j] == u'"' || s[j] == u'\'')) {
                const QChar q = s[j];
                const qsizetype end = s.indexOf(q, j + 1);
                // A quote that is not closed takes the rest of the text as its value and ends the
                // scan. Inside a closed quote a ">" does not end the tag.
                const qsizetype stop = end < 0 ? n : end;
                value = s.mid(j + 1, stop - j - 1);
                j = end < 0 ? n : end + 1;
            } else {
                const qsizetype vs = j;
                while (j < n && !isBlank(s[j]) && s[j] != u'>')
                    ++j;
                value = s.mid(vs, j - vs);
            }
            i = j;
        }
        // The first name attribute counts even when it is empty, so `<a name="" name="x">` yields
        // an empty name and is left out of the list.
        if (!have && attr.compare(u"name", Qt::CaseInsensitive) == 0) {
            found = value.trimmed();
            have = true;
        }
        if (i == ns) ++i; // a stray character: never stand still
    }
    return found;
}

// Tries UTF-8 first and, on a byte sequence that is not valid there, decodes the whole data again
// as windows-1252, or as Latin-1 where Qt lacks that codec. The error can be asked for after the
// conversion to QString has run, not before.
QString decodePage(const QByteArray& data) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? cp1252(data) : QString::fromLatin1(data);
}
} // namespace

QStringList AnchorNames(const QString& html) {
    QStringList names;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        i = html.indexOf(u'<', i);
        if (i < 0) break;
        // Anchors inside a comment are not listed, and a comment that is not closed hides the rest
        // of the page.
        if (QStringView(html).mid(i, 4) == u"<!--") {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            if (end < 0) break;
            i = end + 3;
            continue;
        }
        // The blank after the letter keeps tags such as "<abbr" out. nameAttribute then starts on
        // that blank and moves i past the tag.
        if (i + 2 < n && (html[i + 1] == u'a' || html[i + 1] == u'A') && isBlank(html[i + 2])) {
            i += 2;
            const QString name = nameAttribute(html, i);
            if (!name.isEmpty()) names << name;
            continue;
        }
        ++i;
    }
    return names;
}

std::optional<QStringList> PageAnchorNames(const QString& page, bool saveImmed) {
    const QString file = SideCopies::latestFile(page, saveImmed);
    QFile f;
    if (!filename::IsFile(file) || !filename::Open(f, file, QIODevice::ReadOnly)) return std::nullopt;
    return AnchorNames(decodePage(f.readAll()));
}

std::optional<QStringList> BookmarksOf(const BookmarkSource& source) {
    if (source.page.isEmpty() || source.page == source.openPage) {
        const std::optional<QString> html = source.openPageHtml ? source.openPageHtml() : std::nullopt;
        if (!html) return std::nullopt;
        return AnchorNames(*html);
    }
    // XHTML pages (".xhtml", ".xht") are pages too.
    const QString lower = source.page.toLower();
    if (source.pagesOnly && !lower.contains(QLatin1String(".htm")) && !lower.contains(QLatin1String(".xht")))
        return std::nullopt;
    const QString file = SideCopies::latestFile(source.page, source.saveImmed);
    if (!filename::IsFile(file)) return std::nullopt;
    // PageAnchorNames does not hand out its file error, so with a log form set the file is opened
    // once more to get the error text. The empty list then counts as read, which keeps the box
    // from trying again.
    std::optional<QStringList> names = PageAnchorNames(source.page, source.saveImmed);
    if (!names && !source.logForm.isEmpty()) {
        QFile f;
        filename::Open(f, file, QIODevice::ReadOnly);
        AppPaths::writeErrorLog(source.logForm, source.logProc, int(f.error()),
                                f.errorString() + " (" + file + ")");
        names = QStringList();
    }
    return names;
}

void FillBookmarkBox(QComboBox& box, bool& listed, const BookmarkSource& source, bool keepTextUnread) {
    if (listed) return;
    // Clearing an editable box also clears its text, so the typed text is taken first.
    const QString kept = box.currentText();
    box.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QStringList> names = BookmarksOf(source);
    QApplication::restoreOverrideCursor();
    if (names) {
        box.addItems(*names);
        listed = true;
    }
    // Adding items to an empty box selects the first one and shows its text; the index is reset
    // before the kept text goes back in.
    box.setCurrentIndex(-1);
    box.setEditText(names || keepTextUnread ? kept : QString());
}

void ComboBookmark_DropDown(QComboBox& box, bool& bookmarksListed, const QString& projPath,
                            const QString& location, const QString& mainPath, bool saveImmed,
                            const std::function<std::optional<QString>()>& openPageHtml) {
    BookmarkSource source;
    // Both paths are cleaned because BookmarksOf compares them as plain strings: "/p" with
    // "a/../b.htm" becomes "/p/b.htm" and matches the open page of that path.
    source.page = QDir::cleanPath(location.startsWith('/') ? location : projPath + "/" + location);
    source.openPage = mainPath.isEmpty() ? QString() : QDir::cleanPath(mainPath);
    source.saveImmed = saveImmed;
    source.openPageHtml = openPageHtml;
    FillBookmarkBox(box, bookmarksListed, source);
}
