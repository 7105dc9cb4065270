#pragma once
// The help project's state and its models, with no widget in sight: the topic table, the
// aliases, the index, the glossary, the contents tree and the printed-document outline. The main
// window's lists and trees only show these models; in the page-editor state the topics are the files
// of the file pane's folder. Readers and writers of the project files fill this model.
#include "help/model/alias_list.h"
#include "help/model/contents_tree.h"
#include "help/model/entry_list.h"
#include "help/model/file_read.h"
#include "help/model/topic_table.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The fields the project file and the map file hold beside the models: a change of one of them
// is a change of the project. Their initialisers are the values with no project open.
struct HelpProjectFields {
    QString project_title;
    QString project_def_topic;
    QString hhcfile;
    QString hhkfile;
    QString java_map_file;
    QString glossfile;
    QString other_h_files;
    QString whats_files;
    QString jh2_othersec;
    QStringList ListPresents; // presentation windows: name, "=", the presentation element
    bool is_jh2 = true;       // a new JavaHelp project targets 2.0
    bool jh2_has_gloss = false;
    bool jh2_has_fav = true;
    bool javahelp_do_fts = false;
    bool operator==(const HelpProjectFields&) const = default;
};

// The lines of the alias file or map header the project writes itself, as read: each line's text,
// the bytes it was read from (empty where it was read by the file's UTF-16 or UTF-32 mark, or
// not read), and the page of the topic it gave its map ID or number then (empty for a line that
// gave none). A save keeps every other line where it stands and changes only those of topics
// whose ID or number changed.
struct ProjectMapFile {
    QString path; // full path; empty when the project was not read
    QStringList lines;
    QList<QByteArray> bytes;
    QStringList topicPage;
};

// Map IDs and numbers given by files the program does not write: each alias as its folded map
// ID, a line break and its folded full page path; each number by folded map ID (the last given).
struct MapDefinitions {
    QSet<QString> aliases;
    QHash<QString, QString> numbers;
    QSet<QString> afterOwnHeader; // folded map IDs numbered by a file read after the own header
};

// A sitemap file as read (or last written): its lines, line end and encoding, and for each node of
// its tree in order the entry the writer would make of it then, its depth and the lines it was
// read from (-1 where they are not its own alone). A save keeps the lines of every node the user
// did not change.
struct KeptSitemap {
    struct Entry {
        QString made;
        int depth = 1;
        int first = -1, last = -1;
    };
    QString path;
    QStringList lines;
    QString eol;
    QString encoding; // the encoding written: the file's declared charset, UTF-8, or the code page
    bool endsWithEol = true;
    QVector<Entry> entries;
};

// The project's other fields; their initialisers are the values with no project open.
struct HelpProjectRecord : HelpProjectFields {
    QString proj;      // the project file, empty while no project is open
    QString proj_path; // its folder
    int help_mode = 0;
    QString Alias_Prefix;
    int next_integer = 0;
    // The project's own alias file and map header as read (ProjectMapFile), and what the other
    // files of [ALIAS] and [MAP] give (the project file's own lines there, the authors' alias
    // files and headers, however deeply included): those are never written, so a topic's map ID
    // or number they give needs no line of the project's own.
    ProjectMapFile own_alias;
    ProjectMapFile own_header;
    MapDefinitions map_given;
    // The map IDs verify_map_ids made, each as its folded ID, a line break and its folded page:
    // no one gave them, so no alias is written for them while the topic has no number.
    QSet<QString> made_map_ids;
    QString map_header_read; // the first header [MAP] includes, as read (java_map_file then)
    QString Pages_SubDir;
    QString Images_Subdir;
    QString cssfile; // the style sheet of the project's pages ("none" until one is known)
    QString web_title;
    QString web_first_topic;
    QString status_file;
    QString doc_outline;
    QString jtoc_topicimage;
    // Root values of the JavaHelp contents, index and glossary files, kept to be written back.
    QString jtoc_xmllang;
    QString jtoc_categoryclosedimage;
    QString jtoc_categoryopenimage;
    QString jindex_lang;
    QString jgloss_lang;
    QString jhelpset_lang; // the helpset's own xml:lang
    // The helpset and the map files as read or last written, by full path: a save keeps what
    // the author wrote in them and changes only what the user changed.
    QString jhelpset_text;
    HelpProjectFields jhelpset_fields; // the fields as jhelpset_text holds them
    QStringList java_other_maps;       // the maps the helpset names after java_map_file, full paths
    QMap<QString, QString> java_map_texts;
    // The encoding the JavaHelp files are written in (the program settings' "xmlencode").
    QString java_encode = QStringLiteral("ISO-8859-1");
    int lngMapCount = 0;
    bool new_topic_template = false; // the next new page is a template (the user's templates folder)
    int ProjSettingsTab = 0;         // the tab the project settings open on
    QString recent_proj;             // the file the next File > Open (or a recent entry) opens
    bool proj_success = false;       // the last open or create of a project succeeded
    bool showtopic_is_gloss = false; // the page being created is a glossary topic
    bool NewTopicIsBook = false;     // the page being created becomes a book of the contents
    QString last_file_path;          // the folder last used for the project's pages
    QString hhc_site_props;          // the contents file's site-properties block, as read
    KeptSitemap hhc_kept;            // the contents file as read
    QString hhk_site_props;          // the index file's site-properties block, as read
    KeptSitemap hhk_kept;            // the index file as read
    // The code page of the HTML Help project's language, in which its files without a charset
    // of their own are read; empty when the language has none known.
    QString hh_codepage;
    // JavaHelp files written in UTF-8 because java_encode could not hold their text; the user
    // is told of each once.
    QStringList java_utf8_files;
    // How the project's files were read at opening, by full path: those not read whole must not
    // be replaced without asking.
    QMap<QString, helpfiles::FileRead> files_read;
};

// The open page's topic row, 1-based (0 for none), as LoadFile finds it. It names the row by its
// page, so it stays on that row while the table is sorted and rows come and go.
class CurrentTopic {
  public:
    explicit CurrentTopic(const TopicTable& topics) : m_topics(topics) {}
    CurrentTopic(const CurrentTopic&) = delete;
    CurrentTopic& operator=(int row);
    operator int() const;

  private:
    const TopicTable& m_topics;
    QString m_path;
};

// A name for map IDs and anchors: each character outside A-Z, a-z and 0-9 (one per code point)
// becomes "_".
QString MapIdChars(const QString& text);

class HelpProject : public HelpProjectRecord {
  public:
    HelpProject();
    HelpProject(const HelpProject&) = delete;
    HelpProject& operator=(const HelpProject&) = delete;

    // ---- Models
    TopicTable topics;     // ListTopics
    AliasList aliases;     // ListAliases: map IDs that are not topics
    EntryList index;       // ListKeywords
    EntryList glossary;    // ListGloss
    ContentsTree contents; // Tree1
    ContentsTree outline;  // TreeDoc: the printed document's headings and pages in order

    CurrentTopic current_topic_index{topics};

    // ---- Changed state. Each model marks itself changed (model_changes.h); the flags below are
    // those models' states under the names of the files they are written to, and the writers
    // clear them. Reading a project or writing it whole clears everything.
    bool& toc_dirty = contents.modifiedFlag();
    bool& index_dirty = index.modifiedFlag();
    bool& gloss_dirty = glossary.modifiedFlag();
    bool& doc_dirty = outline.modifiedFlag();
    // The fields differ from those last read or written.
    bool fieldsModified() const;
    // The fields as last read or written.
    const HelpProjectFields& savedFields() const { return m_savedFields; }
    // Some model or field changed since the project was last read or written: the project's
    // part of project_dirty (the open page's part is the page's own).
    bool isModified() const;
    // The state of a project just read or just written whole: nothing changed.
    void markUnchanged();
    // What the alias file and map header are made of, the topics' map IDs, numbers and pages in
    // any order, in a number that changes with them; and that number when the project was last
    // read or written.
    size_t mapRows() const;
    size_t savedMapRows() const { return m_savedMapRows; }
    // The alias file and map header were left as they were: the next save writes them.
    void forgetSavedMapRows() { m_savedMapRows = 0; }

    // Writes the project's files (HTML Help or JavaHelp), stopping at the first that fails; false
    // with the reason in message. Nothing is written while a name of the project would split a
    // line of those files. A file outside the project folder is written only when the user agrees.
    bool Save(QString* message = nullptr);

    // Where the readers show their progress ("Reading Index...", or empty to clear it): the main
    // window's status bar. Nothing is shown while it is not set.
    std::function<void(const QString&)> showProgress;
    void ShowProgress(const QString& text) const {
        if (showProgress) showProgress(text);
    }

    // What a save asks of the user and tells them (the main window's message boxes). Unset, a
    // file outside the project folder is left as it is and nothing is told.
    struct SaveDialogue {
        std::function<bool(const QString& question)> ask; // true: Yes
        std::function<void(const QString& text)> tell;
        // What was answered or told while the project is open, by project file and subject: a
        // later save neither asks nor tells it again.
        QHash<QString, bool> given;
        // The files the running save left as they were because the user said No: their parts
        // of the project stay changed.
        QStringList left;
        // The running save has found (or been told) that the code page holds every text: the
        // writers it runs do not look again.
        bool textsHeld = false;
    };
    mutable SaveDialogue saveDialogue;

    // Rows for the files of a folder (page-editor state): one per name, the preview copy left
    // out, full path = folder + "/" + name. Side-copy marks of paths listed before are kept.
    // A help project's topics are its own: while one is open nothing is listed.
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

    // ---- Opening and closing (project_open.cpp)
    // What reads a kind of project's files once the project settings are read.
    using Reader = std::function<void(HelpProject&)>;
    // Opens a project file (".hs" in its name: JavaHelp, else HTML Help): sets the project's
    // file names and folders from it and from its project settings file, empties the models
    // and runs the reader. An empty title then becomes "Untitled".
    void Open(const QString& projectFile, const Reader& readFiles = {});
    // Why the project settings file could not be read, when Open could not read it (the
    // defaults were used); for the user to hear.
    QStringList open_messages;
    // Back to no project: the start values and empty models, nothing changed. The XML
    // encoding stays: it is the program's setting.
    void Close();

    // ---- Index and glossary filing (topic_keys.cpp). Keys come as topic key strings (each key
    // closed by ";", levels joined by "    :", an optional "##" and anchor name at the end) or,
    // to remove, one key as filed or in panel form (levels joined by ":"; a key with that text
    // is taken first). The caller marks the open page changed after filing.
    // Files the page under each key, adding the rows (and a two-level key's parent row) it
    // needs; in a JavaHelp project an anchor also gets a map ID of the open page's topic.
    void AddToIndex(const QString& title, const QString& fname, const QString& KKeys);
    // Takes the page's references (the key's anchor, if any) out of the key's row and drops
    // rows left with no reference and no sub-entry.
    void DeleteKeyFromIndex(const QString& key, const QString& path);
    // Gives the page's references the page's new title.
    void RenameTopicInIndex(const QString& new_title, const QString& old_title, const QString& path);
    // The glossary's twin of AddToIndex.
    void AddToGloss(const QString& title, const QString& fname, const QString& KKeys);
    // Takes the page's references out of the term's entry: those to the term's anchor, or for a
    // term without anchor those to the page and to any anchor of it. Drops the entry when none
    // is left and it heads no sub-entry, and its parent row when that is left empty and alone.
    void DeleteKeyFromGloss(const QString& key, const QString& path);

    // ---- Map IDs (map_ids.cpp)
    // Gives every topic without a map ID one made from its file name (Alias_Prefix in front,
    // characters other than A-Z, a-z and 0-9 as "_"), unique among the topics without regard to
    // letter case: a clash with row k appends k. Map IDs already given stay.
    void verify_map_ids();
    // The map ID verify_map_ids would give a new topic of that page.
    QString NewMapId(const QString& fullPath) const;

    // ---- Adding and removing topics (project_topics.cpp)
    // Adds a topic: its row, its keys in the index (the glossary for a glossary topic) and, when
    // the contents are shown and it is no glossary topic, a contents node after the selected
    // one (in its place when created from it); a book with a "New Topic" page for a new book.
    int AddTopic(const QString& title, const QString& fname, const QString& KKeys, const QString& alias_val,
                 const QString& int_val, bool create_from_toc_selected, bool contentsShown = true);
    // Takes the topic of a row (0-based) out of the project: its index references, its contents
    // nodes and its row; the row after it (or the new last row) becomes the selected one, whose
    // position is returned (-1 when no row is left).
    int RemoveTopic(int row);

  private:
    void setModelsModified(bool modified);
    // Empties the topic rows, aliases, index, glossary, contents and outline; no topic is open.
    void clearModels();

    HelpProjectFields m_savedFields;
    size_t m_savedMapRows = 0;
};
