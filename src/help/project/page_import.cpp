/*
 * Adds a page file to the project's topics and, when the flags ask for it, rewrites the page's
 * tags on disk. ImportFileToProject appends the topic row before it opens the file for rewriting,
 * so a failed load or save leaves the row in place and reports rowAdded together with an error.
 * For the rewrite it loads the text, settles which break a last line without one should get, and
 * passes the result of RewriteText to pagewrite::Save. RewriteText works on the pairs of text and
 * break that SplitLines yields, which is how mixed line endings survive.
 */
#include "help/project/page_import.h"

#include "settings/file_list.h"
#include "text/path_functions.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "platform/page_text_file.h"
#include "text/page_write.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

namespace pageimport {

namespace {
struct Line {
    QString text;
    QString eol; // its break as it stands ("" for a last line without one)
};

// Cuts at CR LF, at a lone CR and at a lone LF: "a\r\n\rb" gives "a" with CR LF, an empty line
// with CR, and "b" with no break. A text that ends in a break gets no extra empty line, and an
// empty text gives no lines.
QVector<Line> SplitLines(const QString& text) {
    QVector<Line> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r') continue;
        const qsizetype len = (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, len)});
        // The loop's own increment passes the first character of the break, so a CR LF needs one
        // more step or its LF would count as a second break.
        i += len - 1;
        start = i + 1;
    }
    if (start < n) lines.append({text.mid(start), QString()});
    return lines;
}

// Whether the last "<" of s has no ">" after it.
bool OpenTagAtEnd(const QString& s) {
    // A bare "<" in running text counts as well: "a < b" is taken as open and draws in the
    // following lines.
    const qsizetype p = s.lastIndexOf(u'<');
    return p >= 0 && s.indexOf(u'>', p) < 0;
}
} // namespace

QString RewriteText(const QString& text, const QString& flags, const QString& bodyTag, const QString& eol) {
    const bool body = flags.contains(u'B');
    const bool font = flags.contains(u'F');
    const QVector<Line> lines = SplitLines(text);
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < lines.size();) {
        QString s = lines[i].text;
        QString lineEnd = lines[i].eol;
        ++i;
        while (OpenTagAtEnd(s) && i < lines.size()) {
            s += lineEnd + lines[i].text;
            lineEnd = lines[i].eol;
            ++i;
        }
        if (body) {
            const qsizetype b = s.indexOf(QLatin1String("<BODY"), 0, Qt::CaseInsensitive);
            const qsizetype c = b < 0 ? -1 : s.indexOf(u'>', b + 1);
            if (c >= 0) s = s.left(b) + bodyTag + s.mid(c + 1);
        }
        if (font) {
            qsizetype f = s.indexOf(QLatin1String("<FONT"), 0, Qt::CaseInsensitive);
            while (f >= 0) {
                const qsizetype c = s.indexOf(u'>', f + 1);
                if (c >= 0) {
                    s.remove(f, c - f + 1);
                    // The text behind the removed tag now begins at f, so searching from f also
                    // finds a FONT tag that followed directly.
                    f = s.indexOf(QLatin1String("<FONT"), f, Qt::CaseInsensitive);
                } else {
                    // A start without a ">" stays in the text; moving one character on keeps the
                    // loop from finding it again.
                    f = s.indexOf(QLatin1String("<FONT"), f + 1, Qt::CaseInsensitive);
                }
            }
            s.remove(QStringLiteral("</FONT>"));
            s.remove(QStringLiteral("</font>"));
        }
        out += s;
        out += lineEnd.isEmpty() ? eol : lineEnd;
    }
    return out;
}

ImportResult ImportFileToProject(HelpProject& project, const QString& fname, const QString& flags,
                                 const QString& bodyTag) {
    ImportResult result;
    if (!filename::IsFile(fname)) return result;
    const filelist::PageTitle title = filelist::readPageTitle(fname);
    if (title.kind != filelist::PageTitle::Nothing) {
        TopicRow row;
        row.title = title.kind == filelist::PageTitle::Found
                        ? title.text
                        : QStringLiteral("Untitled: ") + QFileInfo(fname).fileName();
        row.picture = 3;
        row.fullPath = fname;
        row.location = ProjectLocation(fname, project.proj_path);
        project.topics.append(row);
        result.rowAdded = true;
    }
    if (!flags.contains(u'B') && !flags.contains(u'F')) return result;

    PageTextFile file;
    if (!file.LoadFile(fname)) {
        result.error = file.errorString();
        return result;
    }
    QString eol;
    switch (file.lineEnding()) {
    case PageTextFile::LineEnding::CRLF:
        eol = QStringLiteral("\r\n");
        break;
    case PageTextFile::LineEnding::CR:
        eol = QStringLiteral("\r");
        break;
    case PageTextFile::LineEnding::Mixed: {
        // The break the page starts with.
        const QString text = file.Text();
        const qsizetype i = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        // At least one break exists in a mixed text, so i is a valid position: "a\r\nb\n" gives CR
        // LF and "a\nb\r\n" gives LF.
        eol = text.mid(i, text.mid(i, 2) == QLatin1String("\r\n") ? 2 : 1);
        break;
    }
    default:
        eol = QStringLiteral("\n");
    }
    if (const QString why = pagewrite::Save(file, fname, RewriteText(file.Text(), flags, bodyTag, eol));
        !why.isEmpty()) {
        result.error = why;
        return result;
    }
    result.rewritten = true;
    return result;
}

} // namespace pageimport
