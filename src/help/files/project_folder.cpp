#include "help/files/project_folder.h"

#include "help/project/help_project.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace helpfiles {

namespace {

// An absolute path with its existing part resolved by the file system (links followed, ".."
// taken where it leads) and the missing rest, which holds no link, appended.
QString RealPath(const QString& path) {
    QString head = path;
    QStringList tail;
    for (;;) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty()) return tail.isEmpty() ? real : QDir::cleanPath(real + u'/' + tail.join(u'/'));
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash < 0) return {};
        tail.prepend(head.mid(slash + 1));
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

bool IsUnder(const QString& real, const QString& folder) {
    return real == folder || real.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

QString Quoted(const QString& text) {
    return u'"' + ShowControls(text) + u'"';
}

} // namespace

QString ProjectFolder(const HelpProject& project) {
    if (!project.proj_path.isEmpty()) return project.proj_path;
    return project.proj.isEmpty() ? QString() : QFileInfo(project.proj).path();
}

namespace {
// The path made absolute (from `folder`), split into its folder and its last part.
std::pair<QString, QString> Split(const QString& path, const QString& folder) {
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(folder).absoluteFilePath(path);
    const qsizetype slash = absolute.lastIndexOf(u'/');
    return {slash == 0 ? QStringLiteral("/") : absolute.left(slash), absolute.mid(slash + 1)};
}
} // namespace

QString RealLocation(const QString& path, const QString& folder) {
    const auto [parent, name] = Split(path, folder);
    const QString real = RealPath(parent);
    if (real.isEmpty() || name.isEmpty() || name == u"." || name == u"..") return QDir::cleanPath(path);
    return real.endsWith(u'/') ? real + name : real + u'/' + name;
}

bool InsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    const auto [parent, name] = Split(path, folder);
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    const QString root = RealPath(QDir(folder).absolutePath());
    const QString real = RealPath(parent);
    return !root.isEmpty() && !real.isEmpty() && IsUnder(real, root);
}

bool MayWrite(const HelpProject& project, const QString& path, const QString& kind) {
    const QString folder = ProjectFolder(project);
    if (folder.isEmpty() || InsideFolder(path, folder)) return true;
    HelpProject::SaveDialogue& dialogue = project.saveDialogue;
    const QString key = project.proj + u'\n' + path;
    if (const auto known = dialogue.given.constFind(key); known != dialogue.given.cend()) return *known;
    const auto& ask = dialogue.ask;
    const bool yes =
        ask &&
        ask(QStringLiteral("This project names a %1 file outside its folder:\n\n%2\n\nThe project folder is "
                           "%3.\n\nReplace that file? No leaves it as it is.")
                .arg(kind, RealLocation(path, folder), folder));
    dialogue.given.insert(key, yes);
    return yes;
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
        if (u == 0 || (u >= 0x0A && u <= 0x0D) || (u >= 0x1C && u <= 0x1E) || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            return true;
    }
    return false;
}

QString ShowControls(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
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
        if (BreaksLine(row.title)) return says(QStringLiteral("A topic title"), row.title);
    }
    for (const AliasRow& alias : project.aliases) {
        if (HasControlCharacter(alias.mapId)) return says(QStringLiteral("A map ID"), alias.mapId);
        if (HasControlCharacter(alias.target))
            return says(QStringLiteral("The target of the map ID ") + Quoted(alias.mapId), alias.target);
    }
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
