#pragma once
// The hyperlink and bookmark dialogs' text work, without a window: how a link's address is
// split into what the dialog shows, how it is built again from what the user chose, which
// file row a link points to, the navigation class a link gets and the named-anchor markup.
#include <QString>
#include <QStringList>

namespace linkaddress {

// The file pattern of the hyperlink dialog's file list, and the one "Show All File Types" uses.
// XHTML pages (".xhtml", ".xht") are pages too.
inline const QString kLinkFilePattern = QStringLiteral("*.htm*;*.xhtml;*.xht;*.doc;*.pdf");

// An address split at its first "#": the part before it and the bookmark after it.
struct HrefParts {
    QString path;
    QString bookmark;
    bool hasHash = false;
};
HrefParts SplitHref(const QString& href);

// True for an address that names no file of this computer: one with a scheme other than
// "file:" ("http:", "mailto:", "javascript:"), a network address starting "//", or an empty
// path (a bookmark of the page itself). Such addresses are written as typed.
bool IsTypedAddress(const QString& path);

// The index of the row whose full path is the file `path` (an address part before "#", as
// written in the page `pagePath`) names, or -1. A percent-encoded name ("my%20page.htm") finds
// its file too. File names compare exactly.
int FindFileRow(const QStringList& rowPaths, const QString& path, const QString& pagePath);

// What the dialog shows for the link it was opened on.
struct LinkFields {
    bool local = false; // "Local Document:" chosen, else "External URL"
    int row = -1;       // the row selected, or -1
    QString address;    // the address box
    QString bookmark;   // the bookmark box
};
LinkFields FieldsForHref(const QString& href, const QStringList& rowPaths, const QString& pagePath);

// What the user chose when pressing OK.
struct LinkChoice {
    bool local = false;
    QString rowPath; // full path of the selected row; empty when none
    QString address; // the address box
    QString bookmark;
};

// The link the dialog was opened on: its address as read, and the row it found.
struct LinkOrigin {
    QString href;
    QString rowPath;
};

// The address OK writes. A listed file becomes its path relative to the page, percent-encoded,
// and the page's own file with a bookmark becomes "#" and the bookmark. A typed file path is made
// relative to the page; any other typed address is kept as typed. Whatever the user left as the
// dialog showed it is written as it was read. Empty when there is nothing to link to. A page with
// a <base> resolves its addresses against `base` (LinkBaseDocument; empty: the page): paths are
// then made relative to it, and a bookmark of the page itself names the page.
QString BuildHref(const LinkChoice& choice, const QString& pagePath, const LinkOrigin& origin = {},
                  const QString& base = {});

// The CLASS a link gets: the navigation class of a ticked box (Black wins), none when the old
// class was a navigation class, else the link's own class.
QString NavClassFor(bool white, bool black, const QString& oldClass);

// The markup of a named anchor: <a name="..."> with the name trimmed and escaped.
QString AnchorMarkup(const QString& name);
// Whether a typed bookmark name can be inserted.
bool IsValidAnchorName(const QString& name);

} // namespace linkaddress
