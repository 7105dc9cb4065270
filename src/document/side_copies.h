#pragma once
// Side copies: while immediate saving is off, a page the project lists keeps its unsaved edits
// in "<page>.tmp.htm" beside it, and its project row is marked as having one; opening the page
// takes the side copy in its place. Names are handled as the file system gives them (see
// platform/file_name.h): a page whose name is not valid UTF-8 has its side copy found and
// removed too.
#include "platform/file_name.h"

#include <QString>

class HelpProject;
namespace settings {
class Settings;
}

class SideCopies {
  public:
    static inline const QString kSideCopy = QStringLiteral(".tmp.htm");
    // The page a path names: the path with its side copy's ending cut off.
    static QString withoutSideCopy(const QString& path);
    // The side copy's name for the page at pagePath.
    static QString sideCopyOf(const QString& pagePath) { return pagePath + kSideCopy; }
    // The file holding the page's latest text, read without a project: its side copy while edits
    // are kept there (savesImmediately false) and one exists, else the page.
    static QString latestFile(const QString& pagePath, bool savesImmediately) {
        const QString side = sideCopyOf(pagePath);
        return !savesImmediately && filename::IsFile(side) ? side : pagePath;
    }
    // Deletes the side copy of the page at pagePath if there is one (the user gave up its edits,
    // or the page was written anew by other means); true when none is left.
    static bool remove(const QString& pagePath);

    // The project whose pages may keep side copies, and the settings that say when edits are written.
    void attach(HelpProject& project, settings::Settings& settings);
    // Edits are written to the page itself (no settings attached: so too).
    bool savesImmediately() const;
    // The file to load for the page at path: its side copy while edits are kept there.
    QString fileToLoad(const QString& path) const;
    // Where the page's edits are written: its side copy, its row marked, while immediate saving
    // is off and the project lists the page; otherwise the page itself.
    QString editsFile(const QString& pagePath);
    // The project's row of the page is marked as having a side copy.
    void mark(const QString& pagePath);
    // Deletes the side copies of every page the project marks as having one.
    void removeMarked();

  private:
    HelpProject* m_project = nullptr;
    settings::Settings* m_settings = nullptr;
};
