#pragma once
// The JavaHelp pop-up and secondary-window link as text: the link's record, the OBJECT markup
// built from it, reading an OBJECT back into a record, and the window and text options as the
// options dialog shows them. No widget in sight.
#include <QString>
#include <QStringList>

namespace javapopup {

// One link's parameters. Values are held as they read (the text with blanks, no references);
// the markup builder escapes them. An empty value is not written.
struct PopupLinkRecord {
    QString java_url;        // content: the target as stored in the link read back last
    QString java_activator;  // viewerActivator: "javax.help.LinkLabel" or "javax.help.LinkButton"
    QString java_style;      // viewerStyle: "javax.help.Popup" or "javax.help.SecondaryWindow"
    QString java_name;       // viewerName: the secondary window's name
    QString java_text;       // text: what the help user clicks
    QString java_fontfamily; // textFontFamily
    QString java_fontsize;   // textFontSize
    QString java_fontweight; // textFontWeight: "bold" or "plain"
    QString java_fontstyle;  // textFontStyle: "italic" or "plain"
    QString java_textcolor;  // textColor
    QString java_location;   // viewerLocation: "left,top" in pixels
    QString java_size;       // viewerSize: "width,height" in pixels
    QString java_iconbyname; // iconByName: the link's picture, relative to the page
    QString java_iconbyid;   // iconById
    QString java_id;         // id
};

// The size an existing link gets when it names none.
inline constexpr char16_t kDefaultSize[] = u"400,300";

// The OBJECT element of a link to `content` (the target relative to the page, "#" and a
// bookmark), with the viewer's own line ends (CR, and LF CR after the text and icon lines).
QString JavaPopupMarkup(const PopupLinkRecord& link, const QString& content);

// The record of an OBJECT element's outer HTML: an empty record with the default size, then
// each parameter found in it. The names are looked for in the lower-cased text (those without
// quotes anywhere, also inside a value); each value is read from the same tag and decoded.
PopupLinkRecord ReadJavaPopup(const QString& outerHtml);

// ---- The options dialog ----

// Its three lists, entry 0 ("Default") standing for no value.
const QStringList& FontFamilies();
const QStringList& FontSizes();
const QStringList& FontColors();

// What the options dialog shows.
struct PopupOptionFields {
    int family = 0; // entries of the lists
    int size = 0;
    int color = 0;
    bool bold = false;
    bool italic = false;
    QString left, top;
    QString width = QStringLiteral("400");
    QString height = QStringLiteral("300");
    QString name;
};

// The fields for a record: list values matched exactly (else "Default"), weight and style by
// lower-cased containment, size and position split at their first ",".
PopupOptionFields LoadPopupOptions(const PopupLinkRecord& link);
// Writes the fields back: "Default" empties a value; size and position need both boxes
// filled and are trimmed, never tested for numbers.
void StorePopupOptions(const PopupOptionFields& fields, PopupLinkRecord& link);

} // namespace javapopup
