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

// The "Bookmark" box of the contents-node panel, when its list drops down: unless the
// list already holds the anchors of the node's page (bookmarksListed), fills it with
// them and keeps the box's text. The page is location under the project folder; when it
// is the open page its anchors come from the design view (openPageHtml gives nothing
// while the view is busy, and the list is then filled at the next drop-down).
void ComboBookmark_DropDown(QComboBox& box, bool& bookmarksListed, const QString& projPath,
                            const QString& location, const QString& mainPath, bool saveImmed,
                            const std::function<std::optional<QString>()>& openPageHtml);
