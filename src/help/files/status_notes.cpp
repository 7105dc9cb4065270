#include "help/files/status_notes.h"

#include "text/path_functions.h"
#include "help/files/help_file_read.h"
#include "platform/profile_file.h"

#include <QRegularExpression>

namespace statusnotes {

namespace {
const QString kSection = QStringLiteral("status");
const QRegularExpression& LineBreak() {
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    return re;
}
} // namespace

const QStringList& StatusItems() {
    static const QStringList items = {QStringLiteral("Not Specified"), QStringLiteral("Outline"),
                                      QStringLiteral("In Process"),    QStringLiteral("Preliminary Review"),
                                      QStringLiteral("Revising"),      QStringLiteral("Final Review"),
                                      QStringLiteral("Completed")};
    return items;
}

QString StatusNotesFile(const QString& proj) {
    return ProjectBasedName(proj, QStringLiteral(".stn"));
}

QString PageKey(const QString& pagePath) {
    return pagePath.mid(pagePath.lastIndexOf(u'/') + 1);
}

Note Read(const QString& file, const QString& pagePath) {
    return ParseNote(ProfileFile::GetString(kSection, PageKey(pagePath), QString(), file));
}

QHash<QString, QString> ReadAll(const QString& file, QString* reason) {
    QHash<QString, QString> values;
    ProfileText text;
    QString why;
    if (!ProfileFile::Read(file, &text, &why)) {
        if (reason) *reason = helpfiles::ReadFailureMessage(QStringLiteral("status notes"), file, why);
        return values;
    }
    for (const QString& line : text.section(kSection)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!values.contains(key)) values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

Note ParseNote(const QString& value) {
    Note n;
    n.stored = !value.isEmpty();
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0) return n;
    if (comma > 0) {
        bool whole = false;
        n.storedStatus = value.left(comma).trimmed().toInt(&whole);
        if (!whole) n.storedStatus = -1;
        n.status = n.storedStatus;
        n.notes = value.mid(comma + 1);
    } else if (value.size() > 2) {
        n.notes = value.mid(1);
    }
    if (n.status < 0 || n.status >= StatusItems().size()) n.status = 0;
    n.notes.replace(QLatin1String("||"), QLatin1String("\n"));
    // The other line breaks a line can hold are stored as "||" too: read as the "\n" they become.
    n.notes.replace(LineBreak(), QStringLiteral("\n"));
    return n;
}

bool Write(const QString& file, const QString& pagePath, int status, const QString& notes) {
    const QString key = PageKey(pagePath);
    if (notes.isEmpty() && status < 1) {
        if (ProfileFile::GetString(kSection, key, QString(), file).isEmpty()) return true;
        return ProfileFile::WriteString(kSection, key, QString(), file);
    }
    QString stored = notes;
    stored.replace(LineBreak(), QStringLiteral("||"));
    return ProfileFile::WriteString(
        kSection, key,
        (status >= 0 ? QStringLiteral(" ") : QString()) + QString::number(status) + u',' + stored, file);
}

QString Tooltip(const Note& note) {
    if (!note.stored) return QStringLiteral("Add Topic Note");
    QString t = note.notes;
    t.replace(LineBreak(), QStringLiteral(" "));
    return t.size() > 200 ? t.left(200) + QStringLiteral("...") : t;
}

} // namespace statusnotes
