#pragma once
// The help project's state and its models, with no widget in sight: the topic table, the
// aliases, the index, the glossary and the contents tree. The main window's lists and tree only
// show these models; in the page-editor state the topics are the files of the file pane's
// folder. Readers and writers of the project files fill this model.
#include "help/navigation/contents_tree.h"
#include "help/navigation/entry_list.h"
#include "help/project/alias_list.h"
#include "help/project/topic_table.h"

#include <QString>
#include <QStringList>

class HelpProject {
  public:
    HelpProject();
    HelpProject(const HelpProject&) = delete;
    HelpProject& operator=(const HelpProject&) = delete;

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
    // Root values of the JavaHelp contents, index and glossary files, kept to be written back.
    QString jtoc_xmllang;
    QString jtoc_categoryclosedimage;
    QString jtoc_categoryopenimage;
    QString jindex_lang;
    QString jgloss_lang;
    // The encoding the JavaHelp files are written in (the program settings' "xmlencode").
    QString java_encode = QStringLiteral("ISO-8859-1");
    QString jh2_othersec;
    bool is_jh2 = true; // a new JavaHelp project targets 2.0
    bool jh2_has_gloss = false;
    bool jh2_has_fav = true;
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
    QStringList ListPresents;        // presentation windows: name, "=", the presentation element
    int current_topic_index = 0;     // 1-based row of the open page in topics, 0 for none
    bool showtopic_is_gloss = false; // the page being created is a glossary topic
    bool NewTopicIsBook = false;     // the page being created becomes a book of the contents
    QString last_file_path;          // the folder last used for the project's pages

    // ---- Models
    TopicTable topics;     // ListTopics
    AliasList aliases;     // ListAliases: map IDs that are not topics
    EntryList index;       // ListKeywords
    EntryList glossary;    // ListGloss
    ContentsTree contents; // Tree1

    // Rows for the files of a folder (page-editor state): one per name, the preview copy left
    // out, full path = folder + "/" + name. Side-copy marks of paths listed before are kept.
    void listFolder(const QString& folder, const QStringList& names, bool allFiles, const QString& asciiList);
    // Reads a folder's file names that match a pattern list ("*.htm*;*.php*") and lists them.
    void listFolderFiles(const QString& folder, const QString& pattern, const QString& asciiList);

    // 0-based index of the first row whose full path is `path`, or -1.
    int indexOfPath(const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    const TopicRow* rowFor(const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // 1-based row of the first row with that full path / map ID; -1 when there is none.
    int FindTopic(const QString& fname) const;
    int FindAlias(const QString& fname) const;
    // Full paths of the rows marked as having a side copy.
    QStringList sideCopyPages() const;
};
