#pragma once
// The five files of a JavaHelp project: helpset (.hs), map (.jhm), contents, index and glossary.
// Each is written line by line from the project model in a fixed layout and read back line by
// line with plain text searches, so files made by hand or by other tools read the same way.
//
// Writers return false and say why in `message` when nothing was saved; the file, its ".bak"
// and the dirty flag then stay as they were. Readers add what they could not read to `messages`
// ("Unable to read Index file ...: ..."); a file that does not exist is no fault.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class HelpProject;

// The marker a helpset reader puts into `hhcfile` / `hhkfile` for a view without data: no file.
inline const QString kNoDataMarker = QStringLiteral("*nodata*");

// ---- Conventions shared by the five files

// `proj` without the extension of its file name, followed by `suffix` ("TOC.xml", ".jhm").
QString JavaHelpDefaultName(const QString& proj, const QString& suffix);

// Whether the text converters know the encoding name (files can be written in it).
bool IsKnownXmlEncoding(const QString& encoding);
// The text as bytes in the encoding; nothing when the encoding is not known or cannot hold every
// character of the text (the writers then write UTF-8: a numeric reference in its place is not
// read everywhere by the JavaHelp classes).
std::optional<QByteArray> EncodeXmlText(const QString& text, const QString& encoding);
// The bytes of a file as text, by the encoding its declaration names. A declared ISO-8859-1 (or
// none of the Latin-1 family), or a UTF-8 that is not valid UTF-8, reads as Windows-1252, so no
// byte is lost.
QString DecodeXmlBytes(const QByteArray& bytes);

// The text between the ">" that closes the first "<tag" at or after the 1-based `start` and the
// next "<", searched without regard to case; empty when any of the three is missing.
QString GetVal(int start, const QString& text, const QString& tag);

// ---- The files. Writers write whenever called, except the contents, index and glossary
// writers, which write only while their dirty flag is set; each sets its default file name when
// its path is empty.

bool WriteJavaMap(HelpProject& p, QString* message);
void ReadJavaMap(HelpProject& p, QStringList* messages);
bool WriteJavaTOC(HelpProject& p, QString* message);
void ReadJavaTOC(HelpProject& p, QStringList* messages);
// Replaces the printed-document outline with the entries of the TOC file: each node's page is the
// topic or alias its target names (exactly), its map ID the target, its properties the image.
// A missing or unreadable file leaves the outline empty.
void ImportJavaTOCToDoc(HelpProject& p);
bool WriteJavaIndex(HelpProject& p, QString* message);
void ReadJavaIndex(HelpProject& p, QStringList* messages);
bool WriteGlossary(HelpProject& p, QString* message);
void ReadGlossary(HelpProject& p, QStringList* messages);
// Writes `proj`: version 2.0 with `is_jh2` set, else 1.0.
bool WriteHelpSet(HelpProject& p, QString* message);
// How much of a helpset a reader takes: all of it, or only what a JavaHelp 1.0 helpset holds
// (title, home ID, map, and the contents, index and search views that have data; the version,
// the other views' flags, the no-data marker, the presentations and the other sections stay as
// they were).
enum class HelpSetForm { Current, Version1 };
// Reads `proj` into the project record, the presentation list and the other sections; false
// (with its message) when the file cannot be read, and nothing is changed then.
bool ReadHelpSet(HelpProject& p, QStringList* messages, HelpSetForm form = HelpSetForm::Current);

// ---- The whole project

// Map, contents, index, glossary, then helpset, stopping at the first that fails (its message
// in `message`). An encoding the converters do not know saves nothing. A file whose text the
// chosen encoding cannot hold whole is written in UTF-8 and declares it; `notice` names such
// files the first time each is written so.
bool SaveJavaHelp(HelpProject& p, QString* message, QString* notice = nullptr);

// What opening a project shows first: the selected contents node (already selected and
// scrolled to in the model), or, without contents, the first topic's page on side tab 2.
struct JavaHelpFirstPage {
    bool openSelectedNode = false;
    QString page;    // the page to open when there is no contents node to open
    int sideTab = 0; // the side tab to select (2), or 0 to leave it
};

// Opens a JavaHelp project from `proj`: the helpset, then the map, contents, index and glossary
// it names; picks the first page and clears the contents and index dirty flags. False when the
// helpset cannot be read (its message in `messages`; nothing else happens). Read in the 1.0 form,
// a project without contents opens no page.
bool ReadJavaHelpProject(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first = nullptr,
                         HelpSetForm form = HelpSetForm::Current);
// The same for a helpset of the older form only.
inline bool ReadHelpSetOld(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first = nullptr) {
    return ReadJavaHelpProject(p, messages, first, HelpSetForm::Version1);
}
