#pragma once
// A page written anew keeps the character references it was written with.
#include <QString>

namespace markup {

// fresh, the page in another form (the engine's, written anew), with each character of the page's
// text that fresh spells otherwise written as the page wrote it again, where it reads the same so
// and the two texts say the same round it: a character reference ("&#X2019;", "&copy;", "&#60;")
// stays a reference, and a character the page wrote bare that the engine writes as a reference
// (">", "&" before what makes no reference, double quotes in a single-quoted value) stays bare.
// The texts are compared line by line, then word by word and character by character where lines
// changed; words the engine moved elsewhere are found where they are unique. Text and attribute
// values only; comments, scripts, styles and server code stay as fresh has them.
QString KeepReferenceSpelling(const QString& page, const QString& fresh);

} // namespace markup
