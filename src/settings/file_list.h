#pragma once
// The file pane's logic without widgets: which names of a folder a file pattern lists, which
// picture a listed file gets, and the link a file dragged onto the page becomes.
#include <QString>
#include <QStringList>

namespace filelist {

// The pattern that lists every file of a folder.
inline const QString kAllFiles = QStringLiteral("*.*");
// The pattern that lists the pages of a folder, XHTML pages (".xhtml", ".xht") among them.
inline const QString kPagePattern = QStringLiteral("*.htm*;*.shtml;*.asp*;*.php*;*.xhtml;*.xht");
// The pages the tools over a whole folder read: those of the file list.
inline const QString kSitePagePattern = kPagePattern;
// The file dialogs' filter for pages: HTML and XHTML pages (.htm, .html, .xht, .xhtml).
inline const QString kPageDialogFilter = QStringLiteral("HTML Files (*.htm* *.xht*)");
// The preview copy of the open page; it never shows in the file list.
inline const QString kPreviewCopy = QStringLiteral("_trnwl_temp.htm");

// Pictures of the file list: a page, another text file, any other file, a word-processor
// document, a PDF document.
enum Picture { PicturePage = 3, PictureText = 5, PictureOther = 6, PictureDoc = 7, PicturePdf = 8 };

// Whether `name` matches one of the ";"-separated wildcard patterns, letter case ignored.
// "*.*" matches every name, names without a dot included.
bool matchesPattern(const QString& name, const QString& pattern);

// The names of the files (not folders) in `folder` that match `pattern`, hidden files
// included, in name order with letter case ignored; the temporary files of saves left out. Empty when the
// folder cannot be read.
QStringList listFolder(const QString& folder, const QString& pattern);

// The picture of a listed file. With the all-files pattern the name is compared, in lower
// case, with the comma-separated extensions of `asciiList` in their order (a test whether the
// name contains the extension anywhere): one of the first four is a page, a later one another
// text file, none another file; then ".doc" and ".pdf" in the name win. With a page pattern
// every file is a page.
int pictureFor(const QString& name, bool allFiles, const QString& asciiList);

// A link target as written into a page: percent-encoded where a URL path needs it (blanks,
// quotes, "%", "#", "?", ":", "&", characters outside ASCII), "/" kept.
QString encodeHref(const QString& target);

// What a drop of a file on the page inserts: " <a href="target">text</a> ", the target
// encoded and the text escaped.
QString dropLink(const QString& target, const QString& text);

// What a drop of a picture file on the page inserts: <img src="target" width=".." height="..">,
// the target encoded; a size that is not known (0 or less) is left out.
QString dropPicture(const QString& target, int width, int height);

// What the title scan of a page found.
struct PageTitle {
    enum Kind {
        Found,   // a TITLE element with text
        Empty,   // a TITLE element with nothing in it
        Body,    // the BODY start tag came before any TITLE element
        Nothing, // neither (also a file that cannot be read or holds binary data)
    };
    Kind kind = Nothing;
    QString text; // Found: the title, references decoded, blanks as they stand
};

// The recent list to store when another run of the program may have stored its own since this
// one read it (entries "path|title", the most recent first): the pages this run opened
// (`opened`, by path) in this run's order, then the entries stored now, then this run's others;
// each path once, at most `max` entries.
QStringList MergeRecentList(const QStringList& ours, const QStringList& opened, const QStringList& stored,
                            int max);

// The title of the page file at `path`, as every reader of titles finds it: the title element
// a browser reads (none in a comment or a script), its text up to the first "<" in it, each line
// break read as one blank. A body start tag before it means the page has none. Only the first
// 256 KiB of the file are read.
PageTitle readPageTitle(const QString& path);

} // namespace filelist
