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

// "#define", the map ID and its number (with whatever follows it): the lines the header writer
// makes, as they may have been read back.
bool IsDefineLine(const QString& line) {
    qsizetype i = 0;
    const auto blanks = [&] {
        const qsizetype from = i;
        while (i < line.size() && IsBlankOrTab(line[i]))
            ++i;
        return i > from;
    };
    blanks();
    if (!QStringView(line).mid(i).startsWith(u"#define")) return false;
    i += 7;
    if (!blanks() || i >= line.size() || line[i].isSpace()) return false;
    while (i < line.size() && !line[i].isSpace())
        ++i;
    return blanks() && i < line.size() && !line[i].isSpace();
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

// A line of [ALIAS], [MAP] or a file they include as the help compiler reads it: what follows a
// ";" is a comment, and the blanks around the rest do not count.
QString CompilerText(const QString& line) {
    const qsizetype semicolon = line.indexOf(u';');
    return (semicolon < 0 ? line : line.left(semicolon)).trimmed();
}

// The map ID and number of a "#define ID number" line; false when the line has no such pair.
// The keyword starts the line, in any case. The ID ends at the first blank or tab, so tabs
// between the fields and a comment after the number go together into the number.
bool ParseDefine(const QString& text, QString* mapId, QString* number) {
    const QString line = CompilerText(text);
    if (!line.startsWith(QLatin1String("#define"), Qt::CaseInsensitive)) return false;
    const qsizetype sep = SeparatorAfter(line, 0);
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

// A line of an alias file or header that says nothing: blank, or a comment of either style.
bool IsComment(const QString& line) {
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u';') || t.startsWith(QLatin1String("//")) ||
           t.startsWith(QLatin1String("/*")) || t.startsWith(u'*');
}

// The map ID and target of an alias line ("ID=page", blanks around either); false for a line
// that is none.
bool ParseAlias(const QString& text, QString* mapId, QString* target) {
    if (IsComment(text) || !IncludeName(text).isEmpty()) return false;
    const QString line = CompilerText(text);
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return false;
    *mapId = line.left(eq).trimmed();
    *target = line.mid(eq + 1).trimmed();
    return true;
}

QString AliasKey(const QString& mapId, const QString& fullPath) {
    return mapId.toCaseFolded() + u'\n' + fullPath.toCaseFolded();
}

// A line as it is written back: its bytes as read, where it has them.
CodePageLine Kept(const ProjectMapFile& file, qsizetype i) {
    return CodePageLine::Read(file.lines[i], file.bytes.value(i).isEmpty() && !file.lines[i].isEmpty()
                                                 ? std::nullopt
                                                 : std::optional<QByteArray>(file.bytes.value(i)));
}

// What a writer makes of the project's own file: its lines and, once written, the file as read.
struct OwnFileText {
    QVector<CodePageLine> lines;
    ProjectMapFile after;
    void keep(const ProjectMapFile& file, qsizetype i, const QString& topicPage) {
        lines << Kept(file, i);
        after.lines << file.lines[i];
        after.bytes << file.bytes.value(i);
        after.topicPage << topicPage;
    }
    void add(const CodePageLine& line, const QString& topicPage) {
        lines << line;
        after.lines << line.text + line.name;
        after.bytes << QByteArray();
        after.topicPage << topicPage;
    }
};

// The alias lines the project's own file must hold: one per topic whose map ID and page no
// other file gives, in topic order (a topic without an ID too, as "=page").
OwnFileText OwnAliasText(const HelpProject& project) {
    QVector<int> wanted;
    QSet<QString> wantedIds;
    QHash<QString, int> wantedByKey;
    for (int i = 0; i < project.topics.size(); ++i) {
        const TopicRow& row = project.topics[i];
        const QString key = AliasKey(row.mapId, row.fullPath);
        if ((!row.mapId.isEmpty() && project.map_given.aliases.contains(key)) || wantedByKey.contains(key))
            continue;
        // An ID the program made is written once a number needs it: the compiler numbers an
        // alias only.
        if (project.made_map_ids.contains(key) && row.contextNumber.isEmpty()) continue;
        wantedByKey.insert(key, i);
        wanted << i;
        if (!row.mapId.isEmpty()) wantedIds.insert(row.mapId.toCaseFolded());
    }
    QSet<int> placed;
    QHash<QString, int> byPath; // topics by folded page, the first of a page
    for (int i = project.topics.size() - 1; i >= 0; --i)
        byPath.insert(project.topics[i].fullPath.toCaseFolded(), i);
    const ProjectMapFile& own = project.own_alias;
    OwnFileText out;
    out.after.path = own.path;
    const auto line = [&](int topic) { return AliasLine(project.topics[topic], project.proj); };
    for (qsizetype i = 0; i < own.lines.size(); ++i) {
        QString mapId, target;
        const QString wasTopic = own.topicPage.value(i);
        if (!ParseAlias(own.lines[i], &mapId, &target)) {
            out.keep(own, i, {});
            continue;
        }
        const QString page = target.isEmpty() ? QString() : MakeFullPathRel(target, project.proj);
        const auto at = wantedByKey.constFind(AliasKey(mapId, page));
        if (at != wantedByKey.cend() && !placed.contains(*at)) {
            placed.insert(*at);
            out.keep(own, i, project.topics[*at].fullPath);
            continue;
        }
        // A line no topic gave its ID stays, unless a topic has taken its ID since; so does one
        // whose ID a header the program does not write numbers, as the compiler refuses a number
        // without an alias.
        if ((wasTopic.isEmpty() && !wantedIds.contains(mapId.toCaseFolded())) ||
            (!mapId.isEmpty() && project.map_given.numbers.contains(mapId.toCaseFolded()))) {
            out.keep(own, i, {});
            continue;
        }
        // A topic's line whose topic took another ID (its new line takes its place) or left.
        const int topic = byPath.value(wasTopic.toCaseFolded(), -1);
        if (topic >= 0 &&
            wantedByKey.value(AliasKey(project.topics[topic].mapId, project.topics[topic].fullPath), -1) ==
                topic &&
            !placed.contains(topic)) {
            placed.insert(topic);
            out.add(line(topic), project.topics[topic].fullPath);
        }
    }
    for (const int i : std::as_const(wanted))
        if (!placed.contains(i)) out.add(line(i), project.topics[i].fullPath);
    return out;
}

// The number lines the project's own header must hold: one per topic with an ID and a number
// that no other header gives it, in topic order.
OwnFileText OwnHeaderText(const HelpProject& project) {
    QVector<int> wanted;
    QHash<QString, int> wantedById;
    for (int i = 0; i < project.topics.size(); ++i) {
        const TopicRow& row = project.topics[i];
        if (row.mapId.isEmpty() || row.contextNumber.isEmpty()) continue;
        const QString id = row.mapId.toCaseFolded();
        const auto given = project.map_given.numbers.constFind(id);
        if ((given != project.map_given.numbers.cend() && given->trimmed() == row.contextNumber.trimmed()) ||
            wantedById.contains(id))
            continue;
        wantedById.insert(id, i);
        wanted << i;
    }
    QSet<int> placed;
    const ProjectMapFile& own = project.own_header;
    OwnFileText out;
    out.after.path = own.path;
    QHash<QString, int> byPath;
    for (int i = project.topics.size() - 1; i >= 0; --i)
        byPath.insert(project.topics[i].fullPath.toCaseFolded(), i);
    const auto define = [&](int topic) {
        return CodePageLine(DefineLine(project.topics[topic].mapId, project.topics[topic].contextNumber));
    };
    for (qsizetype i = 0; i < own.lines.size(); ++i) {
        QString mapId, number;
        const QString wasTopic = own.topicPage.value(i);
        if (!ParseDefine(own.lines[i], &mapId, &number)) {
            out.keep(own, i, {});
            continue;
        }
        int topic = wantedById.value(mapId.toCaseFolded(), -1);
        if (topic < 0 && !wasTopic.isEmpty()) {
            // The line of a topic whose ID changed takes its new number line; one whose topic
            // left goes.
            topic = byPath.value(wasTopic.toCaseFolded(), -1);
            if (topic >= 0 && wantedById.value(project.topics[topic].mapId.toCaseFolded(), -1) != topic)
                topic = -1;
            if (topic < 0) continue;
        }
        // A topic's ID has the one line, with its number; the application's own numbers stay.
        if (topic >= 0 && placed.contains(topic)) continue;
        if (topic < 0) {
            if (wasTopic.isEmpty()) out.keep(own, i, {});
            continue;
        }
        placed.insert(topic);
        const TopicRow& row = project.topics[topic];
        if (number == row.contextNumber && mapId == row.mapId)
            out.keep(own, i, row.fullPath);
        else
            out.add(define(topic), row.fullPath);
    }
    for (const int i : std::as_const(wanted))
        if (!placed.contains(i)) out.add(define(i), project.topics[i].fullPath);
    return out;
}

} // namespace

QByteArray AliasFileText(const HelpProject& project) {
    return CodePageFile(OwnAliasText(project).lines, ProjectCodePage(project));
}

QString AliasFileName(const HelpProject& project) {
    return ProjectBasedName(project.proj, QStringLiteral(".ali"));
}

QString MapHeaderName(const HelpProject& project) {
    // The header the user named in the project settings; else the project's own, whatever the
    // project file includes first (an author's header, never written).
    if (!project.java_map_file.isEmpty() && project.java_map_file != project.map_header_read)
        return project.java_map_file;
    return ProjectBasedName(project.proj, QStringLiteral(".h"));
}

QByteArray MapHeaderText(const HelpProject& project) {
    return CodePageFile(OwnHeaderText(project).lines, ProjectCodePage(project));
}

bool OwnHeaderMustBeLast(const HelpProject& project) {
    if (project.map_given.afterOwnHeader.isEmpty()) return false;
    const OwnFileText text = OwnHeaderText(project);
    for (qsizetype i = 0; i < text.after.lines.size(); ++i) {
        QString mapId, number;
        if (!text.after.topicPage.value(i).isEmpty() && ParseDefine(text.after.lines[i], &mapId, &number) &&
            project.map_given.afterOwnHeader.contains(mapId.toCaseFolded()))
            return true;
    }
    return false;
}

QVector<QPair<QString, QString>> KeptLinesWrittenAnew(const HelpProject& project) {
    QVector<QPair<QString, QString>> out;
    const auto add = [&out](const ProjectMapFile& file, const QString& kind) {
        for (qsizetype i = 0; i < file.lines.size(); ++i)
            if (file.topicPage.value(i).isEmpty() && file.bytes.value(i).isEmpty() &&
                !file.lines[i].isEmpty())
                out.append({kind, file.lines[i]});
    };
    add(project.own_alias, QStringLiteral("alias file"));
    add(project.own_header, QStringLiteral("map header"));
    return out;
}

bool WriteMapFiles(HelpProject& project, QString* message) {
    // Both files hold the topics' map IDs, context numbers and pages alone: written when one of
    // those changed (a new title changes neither file), and made only when a topic needs a line
    // in them. A project never read or written has them still to make.
    if (!project.topics.isModified()) return true;
    if (!project.own_alias.path.isEmpty() && project.mapRows() == project.savedMapRows()) return true;
    if (!CodePageHoldsTexts(project, message)) return false;
    const QString codePage = ProjectCodePage(project);
    const auto save = [&](ProjectMapFile& own, const QString& path, const QString& kind,
                          OwnFileText text) -> bool {
        text.after.path = path;
        if (text.lines.isEmpty() && !helpfiles::HelpFileExists(path)) return true;
        helpfiles::Replaced how{};
        if (!helpfiles::SaveProjectFile(project, path, kind, true, CodePageFile(text.lines, codePage),
                                        Backup::Keep, message, &how))
            return false;
        if (how != helpfiles::Replaced::Left) own = text.after;
        return true;
    };
    // Another file than was read (a project never read, a header newly named) holds no lines
    // the writer keeps.
    const QString alias = AliasFileName(project);
    if (project.own_alias.path != alias) project.own_alias = ProjectMapFile{alias, {}, {}, {}};
    if (!save(project.own_alias, alias, QStringLiteral("Alias"), OwnAliasText(project))) return false;
    const QString header = MapHeaderName(project);
    if (project.own_header.path != header) project.own_header = ProjectMapFile{header, {}, {}, {}};
    if (project.java_map_file.isEmpty()) project.java_map_file = header;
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
    return save(project.own_header, header, QStringLiteral("Map"), OwnHeaderText(project));
}

QString IncludeName(const QString& text) {
    // The keyword starts the line, in any case; a line commented out includes nothing.
    const QString line = CompilerText(text);
    if (!line.startsWith(QLatin1String("#include"), Qt::CaseInsensitive)) return {};
    const qsizetype sep = SeparatorAfter(line, 0);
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

QString CommentedIncludeName(const QString& line) {
    QString t = line.trimmed();
    while (t.startsWith(u';') || t.startsWith(QLatin1String("//")))
        t = t.mid(t.startsWith(u';') ? 1 : 2).trimmed();
    return t == line.trimmed() ? QString() : IncludeName(t);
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

long long ContextNumberValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        const auto hex = [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        };
        while (end < t.size() && hex(t[end]))
            ++end;
        bool ok = false;
        const long long v = t.mid(2, end - 2).toLongLong(&ok, 16);
        return ok ? v : 0;
    }
    return LeadingNumber(t);
}

namespace {

// Reads the [ALIAS] and [MAP] sections and every file they include, at any depth, in the order
// the compiler reads them.
class MapReader {
  public:
    MapReader(HelpProject& project, QStringList* messages) : m_p(project), m_messages(messages) {
        m_folder = helpfiles::ProjectFolder(project);
        m_p.own_alias = ProjectMapFile{AliasFileName(project), {}, {}, {}};
        m_p.own_header = ProjectMapFile{ProjectBasedName(project.proj, QStringLiteral(".h")), {}, {}, {}};
        const QVector<TopicRow>& rows = project.topics.rows();
        for (int i = 0; i < rows.size(); ++i)
            m_byPath[rows[i].fullPath.toCaseFolded()].append(i);
        m_rows = rows;
    }

    // A line of [ALIAS] (alias true) or [MAP] in the project file.
    void projectLine(const PlainLine& read, const QString& name, bool alias) {
        if (!name.isEmpty()) {
            readFile(MakeFullPath(name, m_folder), alias, 1);
            return;
        }
        definition(read, alias, nullptr, -1);
    }

    // Gives the topics the IDs and numbers read; sets next_integer.
    void finish() {
        bool changed = false;
        for (TopicRow& row : m_rows) {
            const auto number = m_numbers.constFind(row.mapId.toCaseFolded());
            if (row.mapId.isEmpty() || number == m_numbers.cend() || row.contextNumber == *number) continue;
            row.contextNumber = *number;
            changed = true;
        }
        changed = changed || m_idsChanged;
        // The own header's lines of topics' IDs are the topics'.
        ProjectMapFile& header = m_p.own_header;
        QHash<QString, QString> held; // pages by folded map ID, the first topic's
        for (int i = int(m_rows.size()) - 1; i >= 0; --i)
            if (!m_rows[i].mapId.isEmpty()) held.insert(m_rows[i].mapId.toCaseFolded(), m_rows[i].fullPath);
        for (qsizetype i = 0; i < header.lines.size(); ++i) {
            QString mapId, number;
            if (ParseDefine(header.lines[i], &mapId, &number))
                header.topicPage[i] = held.value(mapId.toCaseFolded());
        }
        m_p.next_integer = int(std::clamp<long long>(m_next, INT_MIN, INT_MAX));
        if (changed) m_p.topics.setRows(std::move(m_rows));
    }

  private:
    // The include name of a line read from a file, as the disk holds it, relative to the file's
    // folder (or the project's, where the file is not beside it).
    QString included(const PlainLine& read, const QString& from) {
        const QString name = IncludeName(read.text);
        if (name.isEmpty()) return {};
        const QString here = QFileInfo(from).path();
        const QString beside = MakeFullPath(NameAsRead(name, read.encoding, here), here);
        if (helpfiles::HelpFileExists(beside)) return beside;
        return MakeFullPath(NameAsRead(name, read.encoding, m_folder), m_folder);
    }

    void readFile(const QString& path, bool alias, int depth) {
        // A file included twice, or in a circle, is read once.
        if (depth > 32 || m_seen.contains(path)) return;
        m_seen.insert(path);
        ProjectMapFile* own = path == m_p.own_alias.path    ? &m_p.own_alias
                              : path == m_p.own_header.path ? &m_p.own_header
                                                            : nullptr;
        const QVector<PlainLine> lines =
            ReadLines(m_p, path, alias ? QStringLiteral("Alias") : QStringLiteral("Map"), m_messages);
        if (own) {
            own->lines.clear();
            own->bytes.clear();
            own->topicPage.clear();
        }
        bool inComment = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const PlainLine& read = lines[n];
            if (own) {
                own->lines << read.text;
                own->bytes << (read.encoding.isEmpty() ? QByteArray() : read.bytes);
                own->topicPage << QString();
            }
            const QString t = read.text.trimmed();
            // Block comments of a header, over lines.
            if (inComment) {
                inComment = !t.contains(QLatin1String("*/"));
                continue;
            }
            if (t.startsWith(QLatin1String("/*"))) {
                inComment = !t.contains(QLatin1String("*/"));
                continue;
            }
            if (!IncludeName(read.text).isEmpty()) {
                const QString next = included(read, path);
                if (!next.isEmpty()) readFile(next, alias, depth + 1);
                continue;
            }
            definition(read, alias, own, n);
        }
        if (own == &m_p.own_header) m_ownHeaderRead = true;
    }

    // An alias or number line; `own` is the project's own file it was read from (none for the
    // project file and the authors' files), `line` its place there.
    void definition(const PlainLine& read, bool inAlias, ProjectMapFile* own, qsizetype line) {
        QString mapId, value;
        if (!inAlias) {
            if (!ParseDefine(read.text, &mapId, &value)) return;
            m_next = std::max(m_next, ContextNumberValue(value));
            m_numbers.insert(mapId.toCaseFolded(), value);
            if (own != &m_p.own_header) {
                m_p.map_given.numbers.insert(mapId.toCaseFolded(), value);
                // The compiler takes the last number of an ID: this one undoes the own header's.
                if (m_ownHeaderRead) m_p.map_given.afterOwnHeader.insert(mapId.toCaseFolded());
            }
            return;
        }
        if (!ParseAlias(read.text, &mapId, &value) || mapId.isEmpty() || value.isEmpty()) return;
        const QString page = MakeFullPathRel(NameAsRead(value, read.encoding, m_folder), m_p.proj);
        if (own != &m_p.own_alias) m_p.map_given.aliases.insert(AliasKey(mapId, page));
        const auto rows = m_byPath.constFind(page.toCaseFolded());
        if (rows == m_byPath.cend()) return; // a picture's, a bookmark's: it stays where it is
        // A page listed twice is two topics: its aliases go to them in turn, the last of them
        // taking the rest (a page's last alias is its ID).
        int& met = m_aliasesMet[page.toCaseFolded()];
        const int i = rows->at(std::min<qsizetype>(met++, rows->size() - 1));
        if (own == &m_p.own_alias) own->topicPage[line] = m_rows[i].fullPath;
        if (m_rows[i].mapId != mapId) {
            m_rows[i].mapId = mapId;
            m_idsChanged = true;
        }
    }

    HelpProject& m_p;
    QStringList* m_messages;
    QString m_folder;
    QHash<QString, QVector<int>> m_byPath; // the rows of each page, in order
    QHash<QString, int> m_aliasesMet;      // by page
    QVector<TopicRow> m_rows;
    QHash<QString, QString> m_numbers;
    QSet<QString> m_seen;
    long long m_next = 0;
    bool m_idsChanged = false;
    bool m_ownHeaderRead = false;
};

} // namespace

void ReadMapFiles(HelpProject& project, const HhpText& hhp, QStringList* messages) {
    project.next_integer = 0;
    project.whats_files.clear();
    project.java_map_file.clear();
    project.other_h_files.clear();
    project.map_given = MapDefinitions();
    project.map_header_read.clear();
    const QString folder = helpfiles::ProjectFolder(project);
    MapReader reader(project, messages);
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
        if (inPopups) {
            if (!project.whats_files.isEmpty()) project.whats_files += u',';
            project.whats_files += hhp.name(n, line, folder);
            continue;
        }
        if (!inAlias && !inMap) continue;
        PlainLine read;
        read.text = line;
        const std::optional<QByteArray> bytes = hhp.bytes(n);
        const QString include = IncludeName(line);
        const QString name = include.isEmpty() ? QString() : hhp.name(n, include, folder);
        if (inMap && !name.isEmpty()) {
            if (firstHeader) {
                project.java_map_file = MakeFullPath(name, folder);
                firstHeader = false;
            } else {
                if (!project.other_h_files.isEmpty()) project.other_h_files += u',';
                project.other_h_files += name;
            }
        }
        reader.projectLine(read, name, inAlias);
    }
    project.map_header_read = project.java_map_file;
    reader.finish();
}

} // namespace htmlhelp
