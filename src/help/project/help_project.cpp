/*
 * Fills a help project's topic list from a folder's files and answers lookups in it by path or map
 * ID. A refill replaces all rows but carries over the side-copy marks of paths listed before. The
 * Find methods count from 1, while indexOfPath counts from 0.
 */
#include "help/project/help_project.h"

#include "app/file_list.h"
#include "document/path_functions.h"

#include <QHash>

HelpProject::HelpProject() = default;

void HelpProject::listFolder(const QString& folder, const QStringList& names, bool allFiles,
                             const QString& asciiList) {
    // Collected before setRows drops the old rows. The match is on the exact full path, so a
    // renamed file loses its mark.
    QHash<QString, bool> marked;
    for (const TopicRow& r : topics)
        if (r.sideCopy) marked.insert(r.fullPath, true);
    QVector<TopicRow> rows;
    rows.reserve(names.size());
    for (const QString& name : names) {
        if (name.contains(filelist::kPreviewCopy)) continue;
        TopicRow row;
        row.title = name;
        row.fullPath = JoinPath(folder, name);
        row.picture = filelist::pictureFor(name, allFiles, asciiList);
        row.sideCopy = marked.value(row.fullPath, false);
        rows.append(row);
    }
    topics.setRows(std::move(rows));
}

void HelpProject::listFolderFiles(const QString& folder, const QString& pattern, const QString& asciiList) {
    listFolder(folder, filelist::listFolder(folder, pattern), pattern == filelist::kAllFiles, asciiList);
}

int HelpProject::indexOfPath(const QString& path, Qt::CaseSensitivity cs) const {
    return topics.indexOfPath(path, cs);
}

const TopicRow* HelpProject::rowFor(const QString& path, Qt::CaseSensitivity cs) const {
    const int i = indexOfPath(path, cs);
    // Points into the topic list, so use it before the rows change.
    return i < 0 ? nullptr : &topics[i];
}

int HelpProject::FindTopic(const QString& fname) const {
    const int i = indexOfPath(fname);
    // Row 0 is returned as 1; -1 means not found.
    return i < 0 ? -1 : i + 1;
}

int HelpProject::FindAlias(const QString& fname) const {
    const int i = topics.indexOfMapId(fname);
    return i < 0 ? -1 : i + 1;
}

QStringList HelpProject::sideCopyPages() const {
    QStringList pages;
    for (const TopicRow& r : topics)
        if (r.sideCopy) pages << r.fullPath;
    return pages;
}
