#include "document/bookmark_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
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
        if (!have && attr.compare(u"name", Qt::CaseInsensitive) == 0) {
            found = value.trimmed();
            have = true;
        }
        if (i == ns) ++i; // a stray character: never stand still
    }
    return found;
}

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
        if (QStringView(html).mid(i, 4) == u"<!--") {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            if (end < 0) break;
            i = end + 3;
            continue;
        }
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
    QString file = page;
    if (!saveImmed && QFileInfo(page + ".tmp.htm").isFile()) file = page + ".tmp.htm";
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return AnchorNames(decodePage(f.readAll()));
}

void ComboBookmark_DropDown(QComboBox& box, bool& bookmarksListed, const QString& projPath,
                            const QString& location, const QString& mainPath, bool saveImmed,
                            const std::function<std::optional<QString>()>& openPageHtml) {
    if (bookmarksListed) return;
    const QString kept = box.currentText();
    box.clear();
    const QString page = QDir::cleanPath(location.startsWith('/') ? location : projPath + "/" + location);
    const bool openPage = !mainPath.isEmpty() && page == QDir::cleanPath(mainPath);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QStringList> names;
    if (openPage) {
        if (openPageHtml)
            if (const std::optional<QString> html = openPageHtml()) names = AnchorNames(*html);
    } else {
        names = PageAnchorNames(page, saveImmed);
    }
    QApplication::restoreOverrideCursor();

    if (names) {
        box.addItems(*names);
        // A page that could not be read is tried again at the next drop-down.
        bookmarksListed = true;
    }
    box.setCurrentIndex(-1);
    box.setEditText(kept);
}
