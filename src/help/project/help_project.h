#pragma once
// The help project's state and its topic rows, with no widget in sight. The main window's
// topic list (ListTopics) only shows these rows; in the page-editor state they are the
// files of the file pane's folder. Readers and writers of the project files fill this model.
#include <QString>
#include <QStringList>
#include <QVector>

// One topic of the project (one file of the folder in the page-editor state).
struct TopicRow {
    // The list's columns, in the order the list shows them.
    enum Column {
        ColTitle = 0,
        ColMapId = 1,
        ColLocation = 2,
        ColContext = 3,
        ColUnused = 4,
        ColIndexKeys = 5,
        ColSideCopy = 6,
        ColFullPath = 7,
        ColGlossKeys = 8,
        ColumnCount = 9
    };
    QString title; // the file name in the page-editor state
    QString mapId;
    QString location;
    QString contextNumber;
    QString indexKeys;
    bool sideCopy = false; // the page has (or had) a side copy with unsaved edits
    QString fullPath;      // may end in "#anchor" for a topic inside a page
    QString glossaryKeys;
    int picture = 0; // the small picture the list shows
    // The text of a column as the list shows it.
    QString text(int column) const;
};

class HelpProject {
  public:
    // ---- The project record
    QString proj;      // the project file, empty while no project is open
    QString proj_path; // its folder
    int help_mode = 0;
    QString Alias_Prefix;
    int next_integer = 0;
    QString Pages_SubDir;
    QString Images_Subdir;
    QString cssfile; // the style sheet of the project's pages ("none" until one is known)
    QString hhcfile;
    QString hhkfile;
    QString java_map_file;
    QString project_title;
    QString project_def_topic;
    QString glossfile;
    QString web_title;
    QString web_first_topic;
    QString status_file;
    QString doc_outline;
    QString other_h_files;
    QString whats_files;
    QString jtoc_topicimage;
    QString jh2_othersec;
    bool is_jh2 = false;
    bool jh2_has_gloss = false;
    bool jh2_has_fav = false;
    bool javahelp_do_fts = false;
    bool doc_dirty = false;
    bool toc_dirty = false;
    bool index_dirty = false;
    bool gloss_dirty = false;
    int lngMapCount = 0;
    bool new_topic_template = false; // the next new page is a template (the user's templates folder)
    int ProjSettingsTab = 0;         // the tab the project settings open on
    QString recent_proj;             // the file the next File > Open (or a recent entry) opens
    bool proj_success = false;       // the last open or create of a project succeeded

    // ---- Topic rows
    QVector<TopicRow> topics;

    // Rows for the files of a folder (page-editor state): one per name, the preview copy left
    // out, full path = folder + "/" + name. Side-copy marks of paths listed before are kept.
    void listFolder(const QString& folder, const QStringList& names, bool allFiles, const QString& asciiList);
    // Reads a folder's file names that match a pattern list ("*.htm*;*.php*") and lists them.
    void listFolderFiles(const QString& folder, const QString& pattern, const QString& asciiList);

    // 0-based index of the first row whose full path is `path`, or -1.
    int indexOfPath(const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    TopicRow* rowFor(const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // 1-based row of the first row with that full path / map ID; -1 when there is none.
    int FindTopic(const QString& fname) const;
    int FindAlias(const QString& fname) const;
    // Full paths of the rows marked as having a side copy.
    QStringList sideCopyPages() const;
};
