#pragma once
// A page written anew keeps the character references it was written with.
#include <QString>

namespace markup {

// fresh, the page in another form (the engine's, written anew), with each character that the
// page wrote as a character reference closed by ";" ("&#X2019;", "&copy;") written as the page
// wrote it again, where the two texts say the same round it (its line, or the ends of the
// stretch that changed). Text and attribute values only; comments, scripts, styles and server
// code stay as fresh has them.
QString KeepReferenceSpelling(const QString& page, const QString& fresh);

} // namespace markup
