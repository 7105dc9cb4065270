#pragma once
// A page written anew keeps the blanks round its frame: the parser drops those between <html>
// and <head> and moves those after </body> into the body, so the engine's form of an untouched
// page differs from the page there alone.
#include <QString>

namespace markup {

// fresh, the page in another form (the engine's, written anew), with the page's own text before
// its <head> tag and from its </body> tag on put back where the two say the same but for blanks.
// Where they differ in anything else (a tag's case, an attribute, a missing tag) fresh stays.
QString KeepFrameSpacing(const QString& page, const QString& fresh);

} // namespace markup
