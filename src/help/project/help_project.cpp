#include "help/project/help_project.h"

#include "app/file_list.h"
#include "document/path_functions.h"

#include <QHash>

QString TopicRow::text(int column) const {
    switch (column) {
    case ColTitle:
        return title;
    case ColMapId:
        return mapId;
    case ColLocation:
        return location;
    case ColContext:
        return contextNumber;
    case ColIndexKeys:
        return indexKeys;
    case ColSideCopy:
        return sideCopy ? QStringLiteral("1") : QString();
    case ColFullPath:
        return fullPath;
    case ColGlossKeys:
        return glossaryKeys;
    default:
        return {};
    }
}

void HelpProject::listFolder(const QString& folder, const QStringList& names, bool allFiles,
                             const QString& asciiList) {
    QHash<QString, bool> marked;
    for (const TopicRow& r : topics)
        if (r.sideCopy) marked.insert(r.fullPath, true);
    topics.clear();
    topics.reserve(names.size());
    for (const QString& name : names) {
        if (name.contains(filelist::kPreviewCopy)) continue;
        TopicRow row;
        row.title = name;
        row.fullPath = JoinPath(folder, name);
        row.picture = filelist::pictureFor(name, allFiles, asciiList);
        row.sideCopy = marked.value(row.fullPath, false);
        topics.append(row);
    }
}

void HelpProject::listFolderFiles(const QString& folder, const QString& pattern, const QString& asciiList) {
    listFolder(folder, filelist::listFolder(folder, pattern), pattern == filelist::kAllFiles, asciiList);
}

int HelpProject::indexOfPath(const QString& path, Qt::CaseSensitivity cs) const {
    for (int i = 0; i < topics.size(); ++i)
        if (topics[i].fullPath.compare(path, cs) == 0) return i;
    return -1;
}

TopicRow* HelpProject::rowFor(const QString& path, Qt::CaseSensitivity cs) {
    const int i = indexOfPath(path, cs);
    return i < 0 ? nullptr : &topics[i];
}

int HelpProject::FindTopic(const QString& fname) const {
    const int i = indexOfPath(fname);
    return i < 0 ? -1 : i + 1;
}

int HelpProject::FindAlias(const QString& fname) const {
    for (int i = 0; i < topics.size(); ++i)
        if (topics[i].mapId.compare(fname, Qt::CaseInsensitive) == 0) return i + 1;
    return -1;
}

QStringList HelpProject::sideCopyPages() const {
    QStringList pages;
    for (const TopicRow& r : topics)
        if (r.sideCopy) pages << r.fullPath;
    return pages;
}
