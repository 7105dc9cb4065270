/*
 * Chooses which of two files stands for a page, the page itself or a side copy beside it, and
 * clears the copies away. Until attach is called, savesImmediately answers true, so loads and
 * edits both go to the page, and marking or removing marked copies does nothing. editsFile sets
 * the row mark that fileToLoad and removeMarked later go by.
 */
#include "document/side_copies.h"

#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "settings/settings.h"

QString SideCopies::withoutSideCopy(const QString& path) {
    const int i = path.indexOf(kSideCopy);
    return i >= 0 ? path.left(i) : path;
}

bool SideCopies::remove(const QString& pagePath) {
    const QString copy = pagePath + kSideCopy;
    if (filename::Exists(copy)) filename::Remove(copy);
    return !filename::Exists(copy);
}

void SideCopies::attach(HelpProject& project, settings::Settings& settings) {
    m_project = &project;
    m_settings = &settings;
}

bool SideCopies::savesImmediately() const {
    return !m_settings || m_settings->flag(settings::saveimmed);
}

QString SideCopies::fileToLoad(const QString& path) const {
    // The page, or its side copy while edits are kept there.
    QString chosen = withoutSideCopy(path);
    if (!savesImmediately()) {
        const TopicRow* topic = m_project ? m_project->rowFor(chosen, Qt::CaseInsensitive) : nullptr;
        if (topic && topic->sideCopy) chosen += kSideCopy;
        // The mark and the disk can disagree, so a missing file sends the choice to the other
        // name: an unmarked a.htm that is gone gives a.htm.tmp.htm. If neither exists, the plain
        // page path comes back.
        if (!filename::IsFile(chosen))
            chosen = chosen.contains(kSideCopy) ? withoutSideCopy(chosen) : chosen + kSideCopy;
        if (!filename::IsFile(chosen)) chosen = withoutSideCopy(chosen);
    }
    return chosen;
}

QString SideCopies::editsFile(const QString& pagePath) {
    if (savesImmediately() || !m_project || !m_project->rowFor(pagePath, Qt::CaseInsensitive))
        return pagePath;
    mark(pagePath);
    return pagePath + kSideCopy;
}

void SideCopies::mark(const QString& pagePath) {
    if (!m_project) return;
    const int i = m_project->indexOfPath(pagePath, Qt::CaseInsensitive);
    if (i >= 0) m_project->topics.setField(i, TopicRow::ColSideCopy, "1");
}

void SideCopies::removeMarked() {
    if (!m_project) return;
    for (const QString& page : m_project->sideCopyPages())
        remove(page);
}
