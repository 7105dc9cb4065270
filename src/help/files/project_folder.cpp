/*
 * Decides whether a save may replace one of the project's files, and carries out the replacement.
 * A save first drops writes that would change nothing, then asks about a target outside the
 * project folder, then about content the project would lose, and only then commits the bytes. The
 * record in files_read ties saves together: it describes each file as last read or written, and a
 * successful write renews it. The functions at the end look for characters that would split a line
 * and make them visible in messages.
 */
#include "help/files/project_folder.h"

#include "help/files/help_file_read.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace helpfiles {

namespace {

QString Quoted(const QString& text) {
    return u'"' + ShowControls(text) + u'"';
}

} // namespace

QString ProjectFolder(const HelpProject& project) {
    if (!project.proj_path.isEmpty()) return project.proj_path;
    // For a project file named without a folder, path() gives ".", the current folder, so the
    // result is empty only when both members are.
    return project.proj.isEmpty() ? QString() : QFileInfo(project.proj).path();
}

QString RealLocation(const QString& path, const QString& folder) {
    const resolvedpath::Resolved real = resolvedpath::Resolve(path, resolvedpath::Last::Keep, folder);
    // When the path cannot be resolved, only its text is tidied: "." and ".." steps are removed
    // without looking at links.
    return real.path.isEmpty() ? QDir::cleanPath(path) : real.path;
}

bool InsideFolder(const QString& path, const QString& folder) {
    return !path.isEmpty() && resolvedpath::Inside(path, folder, resolvedpath::Last::Keep);
}

bool MayWrite(const HelpProject& project, const QString& path, const QString& kind) {
    const QString folder = ProjectFolder(project);
    // The save writes through a link: where it lands is what counts, and what the question names.
    resolvedpath::Resolved real;
    // The last part is followed here, while InsideFolder keeps it: a link inside the folder that
    // leads out of it counts as outside and needs the question.
    if (folder.isEmpty() || resolvedpath::Inside(path, folder, resolvedpath::Last::Follow, &real))
        return true;
    if (real.loop) return true; // the write refuses it itself, and says why
    HelpProject::SaveDialogue& dialogue = project.saveDialogue;
    // The project file is part of the key, so an answer given for one project does not count for
    // another that names the same path. The line break keeps the two parts from running together.
    const QString key = project.proj + u'\n' + path;
    if (const auto known = dialogue.given.constFind(key); known != dialogue.given.cend()) return *known;
    const auto& ask = dialogue.ask;
    // With no callback the result is No, and it is remembered like an answer the user gave.
    const bool yes =
        ask &&
        ask(QStringLiteral("This project names a %1 file outside its folder:\n\n%2\n\nThe project folder is "
                           "%3.\n\nReplace that file? No leaves it as it is.")
                .arg(kind, ShowControls(real.path), folder));
    dialogue.given.insert(key, yes);
    return yes;
}

namespace {

// Whether the file holds exactly `bytes`, read only when the sizes agree.
bool Holds(const QString& path, const QByteArray& bytes) {
    // Files of different sizes cannot be equal, which spares reading most changed files. A file
    // that cannot be read counts as different, so the save goes on to its questions.
    if (StampNow(path).size != bytes.size()) return false;
    const ReadResult now = ReadHelpFile(path);
    return now.ok() && now.bytes == bytes;
}

// Whether the file on disk is no longer the one `stamp` describes: not the very file untouched,
// and other bytes than were read. A file with no stamp to go by counts as changed.
bool ChangedSince(const QString& path, FileStamp stamp) {
    // Every state but Same counts as changed, so a comparison that settles nothing leads to a
    // question, not to a silent overwrite.
    return CompareWithDisk(filename::OnDisk(path), stamp) != DiskState::Same;
}

// What replacing the file would lose, or empty when nothing would.
QString WhatWouldBeLost(const HelpProject& project, const QString& path) {
    // Looked up by the path as the project spells it, not by the name on disk; ReplaceProjectFile
    // stores its record under the same spelling.
    const auto read = project.files_read.constFind(path);
    if (read == project.files_read.cend()) {
        // Only an opened project knows what it read; a new one names files it makes.
        if (!project.files_read.contains(project.proj)) return {};
        return QStringLiteral("It was not read when the project was opened, so everything it holds would be "
                              "lost.");
    }
    QString lost;
    if (read->state == ReadState::NotRead)
        lost = QStringLiteral("It could not be read when the project was opened (%1), so everything it holds "
                              "would be lost.")
                   .arg(read->loss);
    else if (read->state == ReadState::WithLosses)
        lost =
            QStringLiteral("Part of it could not be read when the project was opened (%1); that part would "
                           "be lost.")
                .arg(read->loss);
    // Checked whatever the read state was, so a file read in part and changed since gives both
    // sentences in one question.
    if (ChangedSince(path, read->stamp)) {
        if (!lost.isEmpty()) lost += u' ';
        lost += QStringLiteral("It was changed on disk after the project read it, and those changes would be "
                               "lost.");
    }
    return lost;
}

} // namespace

Replaced ReplaceProjectFile(HelpProject& project, const QString& path, const QString& kind, bool changed,
                            const QByteArray& bytes, Backup backup, SafeWrite::Result* failure) {
    // The file under the name the disk holds it by: a project written on another system names it
    // in Windows-1252 text, and writing the name as UTF-8 would make a second file.
    const QString disk = filename::OnDisk(path);
    // A missing file is written even when `changed` is false, and it skips the question about
    // losses, since there is nothing to lose.
    const bool exists = filename::TypeOf(disk) != filename::Type::Missing;
    // Settled before any question, so the user is never asked about a file that would stay as it
    // is.
    if (exists && (!changed || Holds(disk, bytes))) return Replaced::Unchanged;
    if (!MayWrite(project, disk, kind)) return Replaced::Left;
    if (exists) {
        if (const QString lost = WhatWouldBeLost(project, path); !lost.isEmpty()) {
            const auto& ask = project.saveDialogue.ask;
            if (!ask ||
                !ask(QStringLiteral("The %1 file\n\n%2\n\nwould be replaced with the project's %1.\n\n%3\n\n"
                                    "Replace it? No leaves the file as it is; the changes stay in the "
                                    "project, not saved.")
                         .arg(kind, path, lost))) {
                project.saveDialogue.left << path;
                return Replaced::Left;
            }
        }
    }
    const SafeWrite::Result r = CommitTempFile(disk, bytes, backup);
    if (!r) {
        if (failure) *failure = r;
        return Replaced::Failed;
    }
    // Without this renewal the next save would take the project's own write for a change made by
    // someone else and ask about it.
    FileRead& read = project.files_read[path];
    read.state = ReadState::Whole;
    read.kind = kind;
    read.loss.clear();
    read.stamp = StampNow(disk);
    // The digest comes from the bytes just written, so the file need not be read back.
    read.stamp.digest = Digest(bytes);
    return Replaced::Written;
}

bool SaveProjectFile(HelpProject& project, const QString& path, const QString& kind, bool changed,
                     const QByteArray& bytes, Backup backup, QString* message, Replaced* how) {
    SafeWrite::Result r;
    const Replaced done = ReplaceProjectFile(project, path, kind, changed, bytes, backup, &r);
    if (how) *how = done;
    // True also covers a file left alone because the user said No; a caller that must tell this
    // from a real write has to look at `how`.
    if (done != Replaced::Failed) return true;
    if (message)
        *message = QStringLiteral("Unable to write %1 file. Is the file read-only?\n\n%2: %3")
                       .arg(kind, path, r.error);
    return false;
}

bool HasControlCharacter(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029) return true;
    }
    return false;
}

bool BreaksLine(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Besides NUL these are LF, VT, FF and CR (0x0A to 0x0D), the file, group and record
        // separators (0x1C to 0x1E), NEL and the two Unicode separators. Tab (0x09) and 0x1F pass.
        if (u == 0 || (u >= 0x0A && u <= 0x0D) || (u >= 0x1C && u <= 0x1E) || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            return true;
    }
    return false;
}

QString ShowControls(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    // A byte kept from a file name that is not UTF-8 shows as U+FFFD, as the file pane shows it.
    for (const QChar c : filename::Shown(text.toString())) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            shown += QLatin1String("\\n");
        else if (u == u'\r')
            shown += QLatin1String("\\r");
        else if (u == u'\t')
            shown += QLatin1String("\\t");
        else if (HasControlCharacter(QStringView(&c, 1)))
            shown += (u > 0xFF ? QLatin1String("\\u") : QLatin1String("\\x")) +
                     QString::number(u, 16).toUpper().rightJustified(u > 0xFF ? 4 : 2, u'0');
        else
            shown += c;
    }
    return shown;
}

// Stops at the first bad value, topics before aliases before the project's own names, so a project
// with several is reported one at a time. Each value goes through Quoted, which keeps the bad
// character from breaking the message as well.
QString UnwritableName(const HelpProject& project) {
    const auto says = [](const QString& what, const QString& value) {
        return QStringLiteral("%1, %2, holds a line break or another control character, which would split a "
                              "line of the project's files.")
            .arg(what, Quoted(value));
    };
    for (const TopicRow& row : project.topics) {
        const QString of = QStringLiteral(" of the topic ") + Quoted(row.title);
        if (HasControlCharacter(row.fullPath))
            return says(QStringLiteral("The file name") + of, row.fullPath);
        if (HasControlCharacter(row.mapId)) return says(QStringLiteral("The map ID") + of, row.mapId);
        if (HasControlCharacter(row.contextNumber))
            return says(QStringLiteral("The context number") + of, row.contextNumber);
        // Titles face the milder test: a tab in a title is accepted, while in a map ID or file
        // name it is refused.
        if (BreaksLine(row.title)) return says(QStringLiteral("A topic title"), row.title);
    }
    for (const AliasRow& alias : project.aliases) {
        if (HasControlCharacter(alias.mapId)) return says(QStringLiteral("A map ID"), alias.mapId);
        if (HasControlCharacter(alias.target))
            return says(QStringLiteral("The target of the map ID ") + Quoted(alias.mapId), alias.target);
    }
    // The table holds pointers to the project's strings, so nothing is copied, and its order
    // decides which bad name is reported first.
    const std::pair<const char*, const QString*> files[] = {
        {"contents file", &project.hhcfile},         {"index file", &project.hhkfile},
        {"glossary file", &project.glossfile},       {"map file", &project.java_map_file},
        {"outline file", &project.doc_outline},      {"further map headers", &project.other_h_files},
        {"text pop-up files", &project.whats_files},
    };
    for (const auto& [what, value] : files)
        if (HasControlCharacter(*value)) return says(QStringLiteral("The project's ") + what, *value);
    if (BreaksLine(project.project_title))
        return says(QStringLiteral("The project title"), project.project_title);
    if (BreaksLine(project.project_def_topic))
        return says(QStringLiteral("The project's default topic"), project.project_def_topic);
    return {};
}

} // namespace helpfiles
