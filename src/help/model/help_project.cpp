/*
 * Keeps the project's models and plain fields together and tells whether they differ from what was
 * last read or written. Change is tracked in two ways: fields are compared with a saved copy,
 * while each model carries its own flag, and markUnchanged resets both. With no project open, the
 * topic table holds a folder's files instead. Lookups go through the topic table; some count rows
 * from 0, others from 1.
 */
#include "help/model/help_project.h"

#include "platform/file_name.h"
#include "settings/file_list.h"
#include "text/path_functions.h"

#include <QHash>

CurrentTopic& CurrentTopic::operator=(int row) {
    // Row 3 stores the path of m_topics[2]; 0 or a row past the end empties the path, so no topic
    // is current.
    m_path = row >= 1 && row <= m_topics.size() ? m_topics[row - 1].fullPath : QString();
    return *this;
}

CurrentTopic::operator int() const {
    // A page no longer in the table gives -1 + 1 = 0, the same as no topic.
    return m_path.isEmpty() ? 0 : m_topics.indexOfPath(m_path, Qt::CaseInsensitive) + 1;
}

HelpProject::HelpProject() = default;

void HelpProject::clearModels() {
    current_topic_index = 0;
    topics.clear();
    aliases.clear();
    index.clear();
    glossary.clear();
    index.setCollation(QLocale::c());
    glossary.setCollation(QLocale::c());
    contents.clear();
    outline.clear();
}

bool HelpProject::fieldsModified() const {
    return static_cast<const HelpProjectFields&>(*this) != m_savedFields;
}

bool HelpProject::isModified() const {
    return fieldsModified() || topics.isModified() || aliases.isModified() || index.isModified() ||
           glossary.isModified() || contents.isModified() || outline.isModified();
}

void HelpProject::setModelsModified(bool modified) {
    for (SelectableRows* rows : std::initializer_list<SelectableRows*>{&topics, &aliases, &index, &glossary})
        rows->setModified(modified);
    contents.setModified(modified);
    outline.setModified(modified);
}

void HelpProject::markUnchanged() {
    // Copies only the HelpProjectFields part of the project, the part fieldsModified compares.
    m_savedFields = *this;
    m_savedMapRows = mapRows();
    setModelsModified(false);
}

size_t HelpProject::mapRows() const {
    // Whatever the rows' order: a table sorted anew changes neither file.
    size_t sum = topics.size();
    // Adding the row hashes makes their order irrelevant; unsigned overflow just wraps.
    for (const TopicRow& row : topics)
        sum += qHashMulti(0, row.mapId, row.contextNumber, row.fullPath);
    return sum;
}

void HelpProject::listFolder(const QString& folder, const QStringList& names, bool allFiles,
                             const QString& asciiList) {
    if (!proj.isEmpty()) return;
    // Marks must be gathered before setRows replaces the rows that hold them; they are matched by
    // exact full path.
    QHash<QString, bool> marked;
    for (const TopicRow& r : topics)
        if (r.sideCopy) marked.insert(r.fullPath, true);
    QVector<TopicRow> rows;
    rows.reserve(names.size());
    for (const QString& name : names) {
        if (name.contains(filelist::kPreviewCopy)) continue;
        TopicRow row;
        row.title = filename::Shown(name); // a byte that is no UTF-8 shows as U+FFFD, the path keeps it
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
    return i < 0 ? nullptr : &topics[i];
}

// A missing topic gives -1 here, not the 0 of CurrentTopic.
int HelpProject::FindTopic(const QString& fname) const {
    const int i = indexOfPath(fname);
    return i < 0 ? -1 : i + 1;
}

// Searches the topics' map IDs, not the aliases model.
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
