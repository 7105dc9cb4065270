#pragma once
#include "text/tag_scan.h"

#include <QString>

#include <functional>

// Attributes whose value is an address (href, src, background, action, usemap, ...).
bool IsLinkAttribute(QStringView name);

// Calls change(attribute, value) for each link attribute of the page's tags, outside comments,
// declarations, server code and the text of script and style elements; the value comes with its
// character references decoded. A non-null answer replaces the value, escaped for the quotes it
// stands in. Nothing else in the text changes.
QString ChangeLinkValues(
    const QString& html,
    const std::function<QString(const markup::Attribute& attribute, const QString& value)>& change);

// The page's relative addresses rewritten for the page moved from fromPage to toPage (full
// paths), so that each still reaches the same file; a link to the page itself names the page in
// its new place. Addresses with a scheme, full paths and "#" or "?" alone stay as written, and
// so does each part of a path that stays the same ("%20" stays "%20").
QString RebaseRelativeAddresses(const QString& html, const QString& fromPage, const QString& toPage);

// The document the page's relative addresses are resolved against, as a full path whose folder is
// the one they start from: the page itself, or what the href of its first <base> with one names
// ("../docs/" in "/site/sub/page.htm" gives "/site/docs/", whose folder is "/site/docs"). Empty
// when the base is no file of this computer ("http://..."): no relative address reaches one.
QString LinkBaseDocument(const QString& html, const QString& pagePath);
