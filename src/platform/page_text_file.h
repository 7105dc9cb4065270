#pragma once
#include "platform/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

// A page file read as text and written back in its own form.
//
// Reading detects the encoding: a byte-order mark first, then the charset the page declares where
// a browser finds it (charset_declaration.h), then UTF-8 when the bytes are valid UTF-8, else Windows-1252
// (which maps every byte, so nothing is ever lost). Writing uses the encoding and the line-ending style found
// when reading, so a text written back unchanged gives the same bytes. Characters the encoding cannot hold
// are written as numeric character references. A page declaring ISO-8859-1 or US-ASCII is read as
// Windows-1252 (as browsers read it) and written in the charset it declares, unless its bytes already go
// beyond that charset. A file that was never read is written in the charset its text declares, else UTF-8. A
// file whose text now declares another charset than it did when it was read is written in that one.
class PageTextFile {
  public:
    enum class LineEnding { None, LF, CRLF, CR, Mixed };
    enum class Error {
        None,
        FileNotFound,
        PathNotFound,
        AccessDenied,
        DiskFull,
        Unknown,
        NotText,
        FolderNotWritable,
        UnknownCharset
    };

    bool LoadFile(const QString& path);

    QString Text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    // The same as LoadFile then Text().
    bool read(const QString& path) { return LoadFile(path); }
    QString text() const { return m_text; }
    QString encodingName() const { return m_encoding; }
    // Writes in this encoding from now on (a file that was read keeps its own otherwise).
    void setEncodingName(const QString& name);
    // Takes the line-ending style (and byte-order mark) of an existing file for writing.
    void setLineEndingsLike(const QString& path);

    // "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "windows-1252", "ISO-8859-1",
    // "US-ASCII", or another charset name the text codecs know.
    QString encoding() const { return m_encoding; }
    bool hasBom() const { return m_bom; }
    // The encoding the page's write step writes Text() in: the file's own while the text declares the charset it
    // declared when read (by any of its names), else the charset it declares now (UTF-8 when it
    // declares none, unless a byte-order mark names the file's). Empty when the text declares a
    // charset the program cannot write (an unknown name, one that does not keep ASCII as it is).
    QString writingEncoding() const { return writingForm().first; }
    // That encoding and whether a byte-order mark goes before the text.
    std::pair<QString, bool> writingForm() const;
    // Writes bytes made of `text` in `encoding` (with a mark when `bom`) through a temporary file
    // beside the target, the old file whole when anything fails; from then on this object stands
    // for the file as written. The page's write step (text/page_write.h) is what calls it.
    bool SaveBytes(const QString& path, const QString& text, const QByteArray& bytes, const QString& encoding,
                   bool bom);
    // The charset the text declares now, as written there ("" when none).
    QString declaredNow() const;
    // `text` with its XML declaration and its <meta> naming one charset where both stand in it and
    // one was changed since the file was read: the changed one (the one the file's reader goes by
    // when both were) names it in the other too. A disagreement the file came with is left.
    QString withAgreeingDeclarations(const QString& text) const;
    // Whether the file is read as XML (charsetdecl::ReadAsXml of its path).
    bool readAsXml() const { return m_asXml; }
    // The charset as people know it ("KOI8-R", "windows-1251", "UTF-8").
    static QString displayName(const QString& encoding);
    LineEnding lineEnding() const { return m_lineEnding; }
    bool isLoaded() const { return m_loaded; }
    // The file as this object last read or wrote it: size, time and the digest of its bytes.
    const FileStamp& stamp() const { return m_stamp; }

    Error error() const { return m_error; }
    // The reason in a few words: "File not found", "Path not found", "Access denied",
    // "Disk is full", "Unknown error", or "it holds binary data" for a file that is no text
    // (NUL characters in every reading: a picture, a program, UTF-16 without its mark), or
    // "no new files in the folder" when no temporary file can be made beside the target
    // (the file is then never written in place), or, for a text declaring a charset the program
    // cannot write, "the character set \"x\" it declares is unknown".
    QString errorString() const { return m_errorString; }

    struct Decoded {
        QString text;
        QString encoding;
        bool bom = false;
        LineEnding lineEnding = LineEnding::None;
    };
    // `asXml`: the file is read as XML (charsetdecl::ReadAsXml), so its XML declaration goes
    // before a <meta>.
    static Decoded decode(const QByteArray& bytes, bool asXml = false);
    // The same without looking for the line-ending style (None): for a text only searched.
    static Decoded decodeText(const QByteArray& bytes, bool asXml = false);
    // Every byte as its Windows-1252 character (the unassigned ones as the C1 control of the
    // same number), so no byte is lost.
    static QString decodeWindows1252(const QByteArray& bytes);
    // The text in the encoding, with line breaks turned to the style (None and Mixed keep
    // the text's own), preceded by the byte-order mark when bom is set.
    static QByteArray encode(const QString& text, const QString& encoding, bool bom, LineEnding style);
    // The charset the page's bytes declare, as written there ("" when none).
    static QString declaredCharset(const QByteArray& bytes, bool asXml = false);
    // Where the declared charset's name stands in a text to be written in `encoding`: its start
    // and its length; start -1 when none.
    static std::pair<qsizetype, qsizetype>
    declaredCharsetSpan(QStringView text, const QString& encoding = QStringLiteral("UTF-8"));
    // Whether the encoding holds the character, so that it is written as itself.
    static std::function<bool(char32_t)> holds(const QString& encoding);
    static LineEnding detectLineEnding(const QString& text);

  private:
    void fail(Error e);
    // Takes the charset the text declares, and each of its two declarations, as the file's.
    void noteDeclarations();

    QString m_text;
    QString m_encoding = QStringLiteral("UTF-8");
    bool m_bom = false;
    LineEnding m_lineEnding = LineEnding::None;
    bool m_loaded = false;      // read from a file: write back in its form
    QString m_declared;         // the charset the file declared when read, lower case
    QString m_declaredXml;      // the XML declaration's and the <meta>'s when read, lower case
    QString m_declaredMeta;
    bool m_asXml = false;       // the file is read as XML
    bool m_encodingSet = false; // encoding given by the caller
    Error m_error = Error::None;
    QString m_errorString;
    FileStamp m_stamp;
};
