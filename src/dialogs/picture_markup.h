#pragma once
// The picture dialog's text work: what a picture tag tells the dialog's boxes, the tag the boxes
// make, the link around a picture, and where a picture file lies relative to the page's folder.
#include <QString>
#include <QStringList>

namespace picture {

// The entries of the alignment list; the first means no ALIGN attribute.
const QStringList& AlignEntries();

// What the dialog's boxes show and write.
struct PictureFields {
    QString alt; // as read, not as written
    QString border = QStringLiteral("0");
    QString hspace = QStringLiteral("0");
    QString vspace = QStringLiteral("0");
    int align = 0; // index into AlignEntries()
    bool setWidth = false;
    QString width;
    bool widthPercent = false;
    bool setHeight = false;
    QString height;
    bool heightPercent = false;
};

// The boxes for a picture tag. A size attribute ticks its box (with Percent when it holds a
// "%"); border and spacing keep "0" when the tag has none.
PictureFields ReadPictureTag(const QString& tag);

// The SRC of a picture tag as a path: references decoded; empty when shorter than 3 characters.
QString PictureSource(const QString& tag);

// A width or height as written, or a null string when it is refused: empty, or the number it
// starts with (0 when none) below 0. With `percent` it is capped at 100 and gets one "%".
QString SizeValue(const QString& typed, bool percent);

// `tag` (the edited picture's markup, or "<IMG SRC=X>" for a new one) with its attributes set
// from the boxes, in the order SRC, ALT, BORDER, HSPACE, VSPACE, ALIGN, WIDTH, HEIGHT and, when
// `usemap` is not empty, USEMAP; attributes the dialog does not know stay as they were. Every
// value is escaped and quoted; the sizes must have passed SizeValue.
QString BuildPictureTag(const QString& tag, const QString& location, const PictureFields& f,
                        const QString& usemap = {});

// The picture markup inside a link to `target`.
QString WrapInLink(const QString& markup, const QString& target);

// A row of the link-target list: the page's title, 50 blanks, ">" and its full path.
QString TopicEntryText(const QString& title, const QString& fullPath);

// True when `path` is `folder` itself or lies below it (compared at a "/" boundary).
bool IsInsideFolder(const QString& path, const QString& folder);

} // namespace picture
