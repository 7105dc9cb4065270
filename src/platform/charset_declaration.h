#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// The charset a page declares, found where a browser looks for it: an XML declaration at the very
// start (for a page read as XML), a <meta charset> or <meta http-equiv="Content-Type"
// content="…; charset=…"> start tag among the page's first 1024 bytes, or further on while the
// parser is still in the head (for a page read as HTML), each where the page holds no other.
// Comments, the insides of other tags and of script, style, title and the like are no
// declaration; a <meta> naming a charset no browser knows is passed over as browsers do. A
// "charset=" anywhere else (a paragraph, a code sample, a script's charset attribute) declares
// nothing.
namespace charsetdecl {

struct Declaration {
    enum class Kind { None, Xml, MetaCharset, Pragma };
    Kind kind = Kind::None;
    qsizetype start = -1; // where the charset's name stands in the text
    qsizetype length = 0;
    QString label; // the name as written there
    // False for a <meta> naming a charset no browser knows, found only where no <meta> names one
    // that is known: readers pass over it, but it is what the author wrote.
    bool known = true;

    bool found() const { return start >= 0; }
};

// Whether a browser knows the label as a charset (after trimming and in any case): a label of the
// Encoding standard. A page declaring any other is read as one that declares none.
bool KnownLabel(const QString& label);
// The Encoding standard's name of the charset a label stands for ("windows-1252" for "latin1"),
// empty for a label it does not know.
QString EncodingOfLabel(const QString& label);

// The encoding declaration of an XML declaration at the very start of the text.
Declaration FindXml(QStringView text);
// Where an encoding declaration goes in an XML declaration at the very start that names none:
// right after the closing quote of its version, as XML orders them. -1 when there is no XML
// declaration, it names an encoding already, or its version is not written as XML asks.
qsizetype XmlEncodingPlace(QStringView text);
// The <meta> declaration alone; `headBytes` as below.
Declaration FindMeta(QStringView text, qsizetype headBytes);
// How many characters of a text make up the first 1024 bytes of the file written from it in
// `encoding` (UTF-8 counts each character's bytes; other charsets one a character).
qsizetype HeadChars(QStringView text, const QString& encoding);
// Where a new element of the head goes: right after the <head> start tag, else the <html> one,
// else after the doctype and the comments around it, as the parser finds them.
qsizetype HeadInsertPlace(QStringView text);

// Whether a browser reads the file at `path` as XML (".xhtml", ".xht", and a side copy of such a
// page): the XML declaration then names its charset. Any other page is read as HTML, whose parser
// passes over an XML declaration: a <meta> naming a known charset is what counts there.
bool ReadAsXml(QStringView path);
// Whether a page is XML to those who read it: a browser by its name (ReadAsXml), and for a page
// named otherwise (the chapters of an e-book named ".html", which the book lists as XHTML), a
// reading system: the page declares itself XML (an XML declaration at its start and the XHTML
// namespace on its root) and an XML parser reads it whole. Such a page is edited and written as
// XML; its charset is still found where a browser looks for it (ReadAsXml).
bool WrittenAsXml(QStringView path, const QString& text);

// In a text: `headBytes` is how many of its characters make up the first 1024 bytes of the file
// written from it (the whole text when it is shorter). The declaration the reader of the page
// (`asXml`: see ReadAsXml) goes by when a page holds both; the other where it holds one.
Declaration Find(QStringView text, qsizetype headBytes, bool asXml = false);
// In a text to be written in `encoding` (see HeadChars).
Declaration FindInText(QStringView text, const QString& encoding, bool asXml = false);
// In a file's bytes (after any byte-order mark).
Declaration FindInBytes(const QByteArray& bytes, bool asXml = false);

} // namespace charsetdecl
