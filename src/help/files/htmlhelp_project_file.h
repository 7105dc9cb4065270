#pragma once
// The HTML Help project file (.hhp): an ini-style file the help compiler reads. Its own reader
// and writer, not the settings files': a header is a trimmed line that starts with "[" and ends
// with "]", values come back whole, and the writer rewrites the whole file in one safe save,
// keeping every section and option it does not own.
#include "help/files/help_file_read.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class HelpProject;

namespace htmlhelp {

// The project file's lines, as read.
class HhpText {
  public:
    static HhpText fromLines(QStringList lines);
    const QStringList& lines() const { return m_lines; }
    // The value of the first line "key=value" of the section (names in any case), trimmed.
    QString value(const QString& section, const QString& key, const QString& def) const;
    // The lines of a section holding "=", trimmed, in file order.
    QStringList entries(const QString& section) const;
    // Sets key=value in the section: the first line of the key is replaced, a new key goes at the
    // end of its section, a new section at the end of the text.
    void setValue(const QString& section, const QString& key, const QString& value);

    // The section name of a header line, or a null string for any other line.
    static QString sectionOf(const QString& line);

    // The code page of its "Language=" (CodePageOfLanguage), and how many characters of the file
    // it could not read, as ReadHhp found them.
    QString codePage() const { return m_codePage; }
    int unreadable() const { return m_unreadable; }
    // The 0-based line of the first "key=value" of the section, -1 when there is none.
    int lineOf(const QString& section, const QString& key) const;
    // A file name read from a line (text of line `line`) as the name the disk holds the file by
    // (NameAsRead); relative to `folder`. Lines that were not read from a file give it unchanged.
    QString name(int line, const QString& text, const QString& folder) const;
    // The bytes a line was read from; nothing for a line not read from a file.
    std::optional<QByteArray> bytes(int line) const;

  private:
    friend bool ReadHhp(const QString&, HhpText*, QString*, helpfiles::ReadResult*);
    QStringList m_lines;
    QString m_codePage;
    QStringList m_encodings; // each line's, as read (DecodePlainLines)
    QByteArrayList m_bytes;
    int m_unreadable = 0;
};

// Reads a project file: its lines, or false with "Unable to read Project file <path>: <reason>.".
// A file without a mark is read as UTF-8 when it is, else in the code page of its "Language=".
// `read` gets the reason and the file's stamp, without the bytes.
bool ReadHhp(const QString& path, HhpText* text, QString* message, helpfiles::ReadResult* read = nullptr);

// The value of a key of the project file (def when the file, section or key is missing).
QString Gethhp(const QString& proj, const QString& section, const QString& key, const QString& def);
// Writes one value into the project file (safe save, with backup).
bool Sethhp(const QString& proj, const QString& section, const QString& key, const QString& value);
// The window definitions of [WINDOWS] ("name=definition"), into the project's ListPresents.
void GethhpWins(HelpProject& project, const HhpText& hhp);

// Fills the topic table from [FILES]: a ";Title=" line after a page gives its title, else the
// page's own title; pages that are missing or untitled give no row. Sets project_def_topic to
// the first page with a ";Title=" line when it is empty.
void ReadProjectFiles(HelpProject& project, const HhpText& hhp);

// The code page the project file is written in: that of its "Language=", or, for a file without
// one, of the language the writer states (English, Windows-1252). Empty for a language with no
// ANSI code page of its own: its files are written in UTF-8.
QString WrittenCodePage(const HhpText& old);

// What the writer does with a line of the project file it rewrites.
enum class LineFate {
    Header,     // a section's header, as read
    Kept,       // as read, byte for byte
    KeptAsText, // its text, in the code page
    Owned,      // replaced by the project's own option of that key
    Dropped,    // left out
    Listed,     // a line of [FILES] or [TEXT POPUPS]: those sections are written from the project
};
// The fate of each line of `source`: the old file, or the skeleton of a new one (`isNew`).
QVector<LineFate> DecideProjectLines(const HelpProject& project, const HhpText& source, bool isNew);

// The new project file: `old` rewritten (a skeleton when the file is new) with the six options
// the project owns at the end of [OPTIONS] (the compiled file's and the error log's names as the
// author wrote them), and [FILES], [ALIAS], [MAP] and [TEXT POPUPS] made
// from the project at the end. Its texts are in WrittenCodePage, each file name as the bytes that
// name the file on disk. Sets java_map_file when it is empty.
QByteArray ProjectFileText(HelpProject& project, const HhpText& old, bool isNew);

// WrittenCodePage of the project file on disk, or of a new one.
QString ProjectCodePage(const HelpProject& project);

// Whether the code page of the project's language holds every text the project file, the alias
// file and the map header are to hold (with nothing to write, it does). When it does not, the
// user is asked, naming each field and the characters it cannot hold, whether to write them as
// the nearest characters it holds; false (nothing may be written) with the reason in `message`
// when the answer is No or nobody can be asked. A Yes holds while the project is open.
// `read`: the project file as the running save read it, when it did.
bool CodePageHoldsTexts(HelpProject& project, QString* message, const HhpText* read = nullptr);
// Pages a compiled help file cannot hold side by side: pairs of paths that differ only in letter
// case, in the order of `paths` (the first of each name with each later one).
QVector<QPair<QString, QString>> CaseClashes(const QStringList& paths);
// The message naming such pairs (paths relative to the project folder), empty when there are
// none. `what` says what becomes of them ("Compile cannot run", "They were not imported").
QString CaseClashMessage(const QVector<QPair<QString, QString>>& clashes, const QString& proj,
                         const QString& what);

// Writes proj (with a backup of the old file). On failure: false and
// "Unable to write Project file. Is the file read-only?" with the reason.
// `read`: the project file as the running save read it, when it did.
bool WriteProjectFile(HelpProject& project, QString* message, const HhpText* read = nullptr);

} // namespace htmlhelp
