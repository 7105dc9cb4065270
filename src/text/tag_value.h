#pragma once
#include <QString>

// Reads or rewrites one attribute of one tag held as text.
//
// sel    the text that holds the tag: a tag alone, a piece of a page or a whole page
// start  1-based position where the tag begins (normally its "<"); the tag is the first one that
//        begins at or after it and runs to its ">"
// token  the attribute name as callers write it ("WIDTH", "XML:LANG", " ALT"); found in any case
//        and only under its whole name; a leading blank is kept when the attribute is added
// rep    the new value (mode 1) or "1" to switch a valueless attribute on (mode 2)
// dorep  0 read, 1 set or remove a value, 2 switch a valueless attribute on or off
//
// Mode 0 gives the value without its quotes, "<ON>" for an attribute without a value, and an
// empty text when the attribute or the tag's ">" is missing.
// Modes 1 and 2 give the whole of `sel` with that one attribute changed; `sel` comes back
// unchanged when the tag has no ">". A value set in mode 1 is written in double quotes, a double
// quote inside it as "&quot;"; a value the caller already wrapped in double quotes is taken
// without them, so it is not quoted twice. An empty `rep` in mode 1 removes the attribute.
QString TagValue(const QString& sel, int start, const QString& token, const QString& rep, int dorep);

// `value` as a double-quoted attribute value (see TagValue mode 1).
QString QuoteAttributeValue(const QString& value);

// Whether the tag at `start` (as for TagValue) carries the attribute at all, with a value or
// without: "nowrap", "nowrap=\"\"" and "nowrap=\"nowrap\"" all count.
bool HasAttribute(const QString& sel, int start, const QString& token);
