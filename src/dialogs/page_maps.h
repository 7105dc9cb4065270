#pragma once
// Image maps inside a page held as text: which map a picture uses, where the MAP element of a
// name stands, cutting it out, and placing a new or changed block. Shared by Edit > Cut, the
// picture dialog's map pick-up and its map placement.
#include <QString>

// The map of this page a tag uses: its USEMAP value "#name" (quoted or not, wherever it stands in
// the tag) without the "#" and references decoded. The first tag of `tag` that has a USEMAP
// counts; empty when none has one or it names a map in another page ("maps.htm#nav").
QString GetUseMapName(const QString& tag);

// Finds the MAP start tag whose NAME equals `mapName` (letter case ignored). On success
// `tagStart` is the 0-based position of its "<" and `tagEnd` one past its ">".
bool FindMapTag(const QString& html, const QString& mapName, int& tagStart, int& tagEnd);

// The whole MAP element of that name, "<MAP" through "</MAP>", as the page holds it; empty
// when the page has none or it has no end tag.
QString MapElementText(const QString& html, const QString& mapName);

// Cuts the MAP element of that name out of `html`; false (html unchanged) when there is none
// or it has no end tag.
bool RemoveMapElement(QString& html, const QString& mapName);

// True when some tag of `html` still has a USEMAP naming that map (letter case ignored).
bool MapInUse(const QString& html, const QString& mapName);

// Places the block after the first BODY start tag: a "BODY" followed by "{" or "}" before the
// next ">" (a style rule) is passed over. The text with the block inserted; empty when no ">"
// follows; `strSource` unchanged when only braces remain to be scanned.
QString InsertMapString(const QString& strSource, const QString& strMapToInsert);

// Puts the map block of `mapName` into the page text once: in place of the page's MAP element
// of that name, else before the last "</body>" (any letter case), else after the BODY start
// tag. The page text unchanged when none of these places exists.
QString PlaceMapBlock(const QString& html, const QString& mapName, const QString& block);
