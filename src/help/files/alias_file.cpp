#include "help/files/alias_file.h"

#include "help/files/code_page_text.h"
#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "platform/safe_write.h"
#include "text/path_functions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace htmlhelp {

namespace {

bool IsBlankOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

// The separator after a keyword: its first blank, else its first tab; -1 with neither.
qsizetype SeparatorAfter(const QString& line, qsizetype keyword) {
    const qsizetype blank = line.indexOf(u' ', keyword);
    return blank >= 0 ? blank : line.indexOf(u'\t', keyword);
}

QString FileOfProject(const QString& name, const HelpProject& project) {
    const QString folder = project.proj_path.isEmpty() ? QFileInfo(project.proj).path() : project.proj_path;
    return MakeFullPath(name, folder);
}

// The lines of a file read for the map: empty when it is missing; a message when it cannot be
// used. How it was read goes into the project's record.
QVector<PlainLine> ReadLines(HelpProject& project, const QString& path, const QString& kind,
                             QStringList* messages) {
    if (!helpfiles::HelpFileExists(path)) return {};
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    helpfiles::NoteRead(project.files_read, path, kind, r);
    if (!r.ok()) {
        if (messages) *messages << helpfiles::ReadFailureMessage(kind, path, r.reason);
        return {};
    }
    int unreadable = 0;
    const QVector<PlainLine> lines = DecodePlainLines(r.bytes, project.hh_codepage, &unreadable);
    if (unreadable > 0) {
        helpfiles::FileRead& state = project.files_read[path];
        state.state = helpfiles::ReadState::WithLosses;
        state.loss = UnreadableBytes(unreadable, project.hh_codepage);
    }
    return lines;
}

// Notes the bytes a line was read from under `key`, when it was read from them.
void NoteAsRead(QHash<QString, QByteArray>& asRead, const QString& key, const PlainLine& line) {
    if (!line.encoding.isEmpty()) asRead.insert(key, line.bytes);
}

// "#define", the map ID and its number (with whatever follows it): the lines the header writer
// makes, as they may have been read back.
bool IsDefineLine(const QString& line) {
    static const QRegularExpression define(QStringLiteral(R"(^[ \t]*#define[ \t]+\S+[ \t]+\S)"));
    return define.match(line).hasMatch();
}

// Whether the map header may be replaced: it is missing, or holds nothing but #define lines. An
// application's own header, included here so help and program share the numbers, holds more
// (guards, comments, other definitions), and a header that cannot be read may too: false, with
// the reason.
bool HeaderIsReplaceable(const QString& path, QString* why) {
    // Nothing there, or no file (a folder in its place): the write itself succeeds or says why not.
    if (filename::TypeOf(filename::OnDisk(path)) != filename::Type::File) return true;
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    if (!r.ok()) {
        *why = QStringLiteral("it could not be read (%1)").arg(r.reason);
        return false;
    }
    const QStringList lines = DecodeLines(r.bytes, false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty() || IsDefineLine(lines[i])) continue;
        const QString shown = lines[i].size() > 80 ? lines[i].left(80) + QStringLiteral("...") : lines[i];
        *why = QStringLiteral("its line %1 is not a #define of a map ID: %2").arg(i + 1).arg(shown);
        return false;
    }
    return true;
}

// The map ID and number of a "#define ID number" line; false when the line has no such pair.
// The ID ends at the first blank or tab, so tabs between the fields and a comment after the
// number go together into the number.
bool ParseDefine(const QString& line, QString* mapId, QString* number) {
    const qsizetype define = line.indexOf(QLatin1String("#define"));
    if (define < 0) return false;
    const qsizetype sep = SeparatorAfter(line, define);
    if (sep < 0) return false;
    qsizetype start = sep;
    while (start < line.size() && IsBlankOrTab(line[start]))
        ++start;
    if (start >= line.size()) return false;
    qsizetype end = start + 1;
    while (end < line.size() && !IsBlankOrTab(line[end]))
        ++end;
    if (end >= line.size()) return false;
    *mapId = line.mid(start, end - start).trimmed();
    qsizetype from = end;
    while (from < line.size() && IsBlankOrTab(line[from]))
        ++from;
    *number = line.mid(from).trimmed();
    return !mapId->isEmpty() && !number->isEmpty();
}

// The lines a writer makes of a topic: in the alias file "mapId=page", the page named as the disk
// holds it and relative to the project file's folder; in the map header "#define mapId number".
CodePageLine AliasLine(const TopicRow& row, const QString& proj) {
    const QString page = row.fullPath.startsWith(u'/') ? filename::OnDisk(row.fullPath) : row.fullPath;
    return CodePageLine(row.mapId + u'=', MakeRelPathRel(page, proj));
}
QString DefineLine(const QString& mapId, const QString& number) {
    return QStringLiteral("#define ") + mapId + u' ' + number;
}

// A topic's line: as it was read when the save does not change it, else made anew.
CodePageLine TopicLine(CodePageLine made, const QHash<QString, QByteArray>& asRead) {
    const auto read = asRead.constFind(made.text + made.name);
    if (read != asRead.cend()) made.asRead = *read;
    return made;
}

// The lines no topic made, with the bytes they were read from.
QVector<CodePageLine> KeptLines(const QStringList& lines, const QHash<QString, QByteArray>& asRead) {
    QVector<CodePageLine> out;
    for (const QString& line : lines) {
        const auto read = asRead.constFind(line);
        out << CodePageLine::Read(line,
                                  read == asRead.cend() ? std::nullopt : std::optional<QByteArray>(*read));
    }
    return out;
}

QSet<QString> HeldMapIds(const QVector<TopicRow>& rows) {
    QSet<QString> held;
    for (const TopicRow& row : rows)
        if (!row.mapId.isEmpty()) held.insert(row.mapId.toCaseFolded());
    return held;
}

} // namespace

QByteArray AliasFileText(const HelpProject& project) {
    QVector<CodePageLine> out;
    for (const TopicRow& row : project.topics)
        out << TopicLine(AliasLine(row, project.proj), project.alias_lines_as_read);
    // The file's other aliases stay; one whose ID a topic has taken since is the topic's.
    const QSet<QString> held = HeldMapIds(project.topics.rows());
    QStringList kept;
    for (const QString& line : project.alias_kept_lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !held.contains(line.left(eq).trimmed().toCaseFolded())) kept << line;
    }
    out += KeptLines(kept, project.alias_lines_as_read);
    return CodePageFile(out, ProjectCodePage(project));
}

QString AliasFileName(const HelpProject& project) {
    return project.alias_file.isEmpty() ? ProjectBasedName(project.proj, QStringLiteral(".ali"))
                                        : project.alias_file;
}

QByteArray MapHeaderText(const HelpProject& project) {
    QVector<CodePageLine> out;
    for (const TopicRow& row : project.topics)
        if (!row.mapId.isEmpty() && !row.contextNumber.isEmpty())
            out << TopicLine(CodePageLine(DefineLine(row.mapId, row.contextNumber)),
                             project.map_lines_as_read);
    // The application's own IDs stay defined; an ID a topic has taken since has the topic's number.
    const QSet<QString> held = HeldMapIds(project.topics.rows());
    QStringList kept;
    for (const QString& line : project.map_kept_lines) {
        QString mapId, number;
        if (!ParseDefine(line, &mapId, &number) || !held.contains(mapId.toCaseFolded())) kept << line;
    }
    out += KeptLines(kept, project.map_lines_as_read);
    return CodePageFile(out, ProjectCodePage(project));
}

QVector<QPair<QString, QString>> KeptLinesWrittenAnew(const HelpProject& project) {
    QVector<QPair<QString, QString>> out;
    for (const QString& line : project.alias_kept_lines)
        if (!project.alias_lines_as_read.contains(line)) out.append({QStringLiteral("alias file"), line});
    for (const QString& line : project.map_kept_lines)
        if (!project.map_lines_as_read.contains(line)) out.append({QStringLiteral("map header"), line});
    return out;
}

bool WriteMapFiles(HelpProject& project, QString* message) {
    // Both files hold the topics' map IDs and context numbers alone; the project file, written
    // when a field changed, names them, so then they are made if missing.
    const bool changed = project.topics.isModified();
    if (!changed && !project.fieldsModified()) return true;
    if (!CodePageHoldsTexts(project, message)) return false;
    if (project.java_map_file.isEmpty())
        project.java_map_file = ProjectBasedName(project.proj, QStringLiteral(".h"));
    const QString alias = AliasFileName(project);
    if (!helpfiles::SaveProjectFile(project, alias, QStringLiteral("Alias"), changed, AliasFileText(project),
                                    Backup::Keep, message))
        return false;
    const QString header = project.java_map_file;
    if (!changed && helpfiles::HelpFileExists(header)) return true;
    QString why;
    if (!HeaderIsReplaceable(header, &why)) {
        // Said once while the project is open: each save would leave the header alike.
        HelpProject::SaveDialogue& dialogue = project.saveDialogue;
        const QString told = project.proj + u'\n' + header + QStringLiteral("\n#define");
        if (dialogue.tell && !dialogue.given.contains(told)) {
            dialogue.given.insert(told, false);
            dialogue.tell(
                QStringLiteral("The map header\n\n%1\n\nwas left as it is: %2. Only a header that holds "
                               "nothing but the #define lines of the topics is replaced, so the topics' "
                               "context numbers were not written.")
                    .arg(header, why));
        }
        return true;
    }
    return helpfiles::SaveProjectFile(project, header, QStringLiteral("Map"), changed, MapHeaderText(project),
                                      Backup::Keep, message);
}

QString IncludeName(const QString& line) {
    const qsizetype at = line.indexOf(QLatin1String("#include"));
    if (at < 0) return {};
    const qsizetype sep = SeparatorAfter(line, at);
    if (sep < 0) return {};
    QString name = line.mid(sep + 1);
    // A name in quotes is taken as it stands there, "<" and all.
    if (const qsizetype q = name.indexOf(u'"'); q >= 0) {
        name = name.mid(q + 1);
        if (const qsizetype e = name.indexOf(u'"'); e >= 0) name.truncate(e);
    } else if (const qsizetype lt = name.indexOf(u'<'); lt >= 0) {
        name = name.mid(lt + 1);
        if (const qsizetype gt = name.indexOf(u'>'); gt >= 0) name.truncate(gt);
    }
    while (!name.isEmpty() && IsBlankOrTab(name.back()))
        name.chop(1);
    return name;
}

long long LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    bool any = i > digits;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fraction = ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        any = any || i > fraction;
    }
    if (!any) return 0;
    const double v = QStringView(text).sliced(start, i - start).toDouble();
    if (!std::isfinite(v) || std::fabs(v) > 9e18) return 0;
    return static_cast<long long>(std::nearbyint(v)); // the default rounding gives halves to even
}

void ReadMapFiles(HelpProject& project, const HhpText& hhp, QStringList* messages) {
    project.next_integer = 0;
    project.map_kept_lines.clear();
    project.whats_files.clear();
    project.java_map_file.clear();
    project.other_h_files.clear();
    project.alias_file.clear();
    project.alias_kept_lines.clear();
    project.map_lines_as_read.clear();
    project.alias_lines_as_read.clear();
    const QString folder = project.proj_path.isEmpty() ? QFileInfo(project.proj).path() : project.proj_path;
    QString aliasName;
    bool inAlias = false, inMap = false, inPopups = false, firstHeader = true;
    for (int n = 0; n < hhp.lines().size(); ++n) {
        const QString& line = hhp.lines()[n];
        if (line.isEmpty()) continue;
        const QString section = HhpText::sectionOf(line);
        if (!section.isNull()) {
            inAlias = section.compare(QLatin1String("ALIAS"), Qt::CaseInsensitive) == 0;
            inMap = section.compare(QLatin1String("MAP"), Qt::CaseInsensitive) == 0;
            inPopups = section.compare(QLatin1String("TEXT POPUPS"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inAlias && line.contains(QLatin1String("#include"))) {
            aliasName = hhp.name(n, IncludeName(line), folder);
        } else if (inPopups) {
            if (!project.whats_files.isEmpty()) project.whats_files += u',';
            project.whats_files += hhp.name(n, line, folder);
        } else if (inMap && line.contains(QLatin1String("#include"))) {
            const QString name = hhp.name(n, IncludeName(line), folder);
            if (firstHeader) {
                project.java_map_file = name;
                firstHeader = false;
            } else {
                if (!project.other_h_files.isEmpty()) project.other_h_files += u',';
                project.other_h_files += name;
            }
        }
    }

    QVector<TopicRow> rows = project.topics.rows();
    bool changed = false;
    long long nextInteger = 0;
    if (!aliasName.isEmpty()) {
        QHash<QString, int> byPath;
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            byPath.insert(rows[i].fullPath.toCaseFolded(), i);
        const QString path = FileOfProject(aliasName, project);
        project.alias_file = path;
        for (const PlainLine& read : ReadLines(project, path, QStringLiteral("Alias"), messages)) {
            const QString& line = read.text;
            const qsizetype eq = line.indexOf(u'=');
            const QString mapId = eq < 0 ? QString() : line.left(eq).trimmed();
            const QString target =
                eq < 0 ? QString() : NameAsRead(line.mid(eq + 1).trimmed(), read.encoding, folder);
            const int i = mapId.isEmpty() || target.isEmpty()
                              ? -1
                              : byPath.value(MakeFullPathRel(target, project.proj).toCaseFolded(), -1);
            if (i < 0) {
                // Not a topic's: a comment, an alias of a picture or a bookmark. It stays.
                // A line naming no ID ("=page", as the topics without one are written) is none.
                if (!line.trimmed().isEmpty() && (eq < 0 || !mapId.isEmpty())) {
                    project.alias_kept_lines << line;
                    NoteAsRead(project.alias_lines_as_read, line, read);
                }
                continue;
            }
            rows[i].mapId = mapId;
            const CodePageLine made = AliasLine(rows[i], project.proj);
            NoteAsRead(project.alias_lines_as_read, made.text + made.name, read);
            changed = true;
        }
    }
    if (!project.java_map_file.isEmpty()) {
        project.java_map_file = FileOfProject(project.java_map_file, project);
        QHash<QString, int> byMapId;
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            if (!rows[i].mapId.isEmpty()) byMapId.insert(rows[i].mapId.toCaseFolded(), i);
        // A topic's ID takes the number of its last line, as a compiler would; the lines of IDs
        // no topic holds are the application's own and are kept as they stand.
        QHash<int, long long> topicNumbers;
        for (const PlainLine& read :
             ReadLines(project, project.java_map_file, QStringLiteral("Map"), messages)) {
            const QString& line = read.text;
            QString mapId, number;
            const bool parsed = ParseDefine(line, &mapId, &number);
            const int i = parsed ? byMapId.value(mapId.toCaseFolded(), -1) : -1;
            if (i < 0) {
                if (!line.trimmed().isEmpty()) {
                    project.map_kept_lines << line;
                    NoteAsRead(project.map_lines_as_read, line, read);
                }
                if (parsed) nextInteger = std::max(nextInteger, LeadingNumber(number));
                continue;
            }
            rows[i].contextNumber = number;
            NoteAsRead(project.map_lines_as_read, DefineLine(rows[i].mapId, number), read);
            topicNumbers.insert(i, LeadingNumber(number));
            changed = true;
        }
        for (const long long n : std::as_const(topicNumbers))
            nextInteger = std::max(nextInteger, n);
    }
    project.next_integer = int(std::clamp<long long>(nextInteger, INT_MIN, INT_MAX));
    if (changed) project.topics.setRows(std::move(rows));
}

} // namespace htmlhelp
