#pragma once
// Which style sheet a page links and which local file that is. Pure text work.
#include <QString>

// The HREF of the page's style sheet link (see markup::LinkedStyleSheetHref), its references
// decoded: the file name as the user means it. Empty when there is none.
QString LinkedStyleSheet(const QString& html);

// The local file a style sheet HREF of the page at `pagePath` names: query and fragment cut,
// %XX decoded, made full against the page's folder. Empty (and `why` set to the message to
// show) for an address on another computer, or a relative HREF of a page without a file.
QString StyleSheetFile(const QString& href, const QString& pagePath, QString* why);
