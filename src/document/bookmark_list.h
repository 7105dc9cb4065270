#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;

// Names of the named anchors (<a name="...">) of HTML text, in page order; a name that
// occurs twice is listed twice, and anchors with an empty name are left out.
QStringList AnchorNames(const QString& html);

// The anchors of a page file, read from its side copy "<page>.tmp.htm" instead when
// edits are kept there (saveImmed false) and it exists. Nothing when the file does not
// exist or cannot be read.
std::optional<QStringList> PageAnchorNames(const QString& page, bool saveImmed);

// Where a bookmark box takes its names from.
struct BookmarkSource {
    QString page;           // the page to read; empty: the open page
    QString openPage;       // the open page's path: that page is read from the design view
    bool saveImmed = true;  // off: a page's unsaved edits wait in its side copy "<page>.tmp.htm"
    bool pagesOnly = false; // a file whose name lacks ".htm" and ".xht" has no bookmarks to offer
    // Set: a file that cannot be read is logged under this form and procedure and offers none.
    // Unset: such a file is tried again at the next fill.
    QString logForm, logProc;
    // The open page's text, unsaved edits included; nothing while the design view is busy.
    std::function<std::optional<QString>()> openPageHtml;
};

// The names a bookmark box offers for `source`; nothing when there is nothing to read now (no
// such file, not a page, the design view busy), so that the next fill tries again.
std::optional<QStringList> BookmarksOf(const BookmarkSource& source);

// Fills a bookmark box when its list drops down: unless `listed` says it already holds them, the
// names of `source` go in and `listed` is set. The typed text stays; with keepTextUnread false it
// is emptied when there was nothing to read.
void FillBookmarkBox(QComboBox& box, bool& listed, const BookmarkSource& source, bool keepTextUnread = true);

// The "Bookmark" box of the contents-node panel, when its list drops down: the page is location
// under the project folder; when it is the open page its anchors come from the design view.
void ComboBookmark_DropDown(QComboBox& box, bool& bookmarksListed, const QString& projPath,
                            const QString& location, const QString& mainPath, bool saveImmed,
                            const std::function<std::optional<QString>()>& openPageHtml);
