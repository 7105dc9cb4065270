#pragma once
// The page's own spelling kept in what the engine writes anew: its character references, its tags
// as it writes them, its lines where they say the same. Pure text work, no view.
#include <QString>
#include <QStringView>

namespace designtext {

// The character reference at text[amp] (its "&") as the parser reads it in text, old names
// without ";" included: what it stands for is appended to out, and the index after it is
// answered. No reference there: "&" is appended and amp + 1 answered.
qsizetype ReadReference(const QString& text, qsizetype amp, QString& out);
// The same reading without building text: what the reference stands for as its code points (one,
// or two for a few names; "&" when there is no reference), the index after it, and one past the
// last index looked at to read it (text.size() + 1 when the text ended first): text alike up to
// there reads alike.
struct Reference {
    qsizetype end;
    char32_t ch[2];
    int count;
    qsizetype read;
};
Reference ReadReferenceAt(QStringView text, qsizetype amp);

// fresh, the page form of a stretch of the page written anew, with the page's own text kept
// where both say the same from the start and from the end (a character reference and its
// character count as the same): only what changed takes the new form.
QString KeepPageSpelling(QStringView page, const QString& fresh);

// fresh, a tag written anew (the engine's), as page, the same tag as the page writes it, spells it:
// the page's tag with only the attribute values that differ written anew (in the page's quoting),
// the attributes fresh lacks taken out and those it adds put after the page's own, in the tag's
// letter case and the quoting of its last value; line breaks, order and references of what stays
// are the page's. An end tag of the same name is the page's as it stands. Null when the two are
// not tags of the same name.
QString KeepTagSpelling(const QString& page, const QString& fresh);

} // namespace designtext
