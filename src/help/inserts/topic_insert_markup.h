#pragma once
// Markup of the topic inserts as text: expanding sections and their script reference, HTML Help
// text pop-ups with their script and control element, and the BODY of a page replaced from
// another file. No widget in sight.
#include <QString>
#include <functional>
#include <optional>

namespace topicinserts {

// ---- Expanding section ----

struct SectionOptions {
    QString clickText = QStringLiteral("Click Here");
    bool icons = true;
    bool expanded = false;
    QString width = QStringLiteral("100"); // percent, as typed
    QString bgColour;                      // "#RRGGBB", or empty for none
};

// The section numbered n: the clickable line, then the one-cell table it shows and hides.
QString ExpandingSectionMarkup(int n, const SectionOptions& options);

// The script element the sections call, as it goes before the head's end tag.
QString MasterScriptTag();
// Whether the page has a script element a browser reads (none in a comment) whose src ends in
// "master.js" (any case).
bool ReferencesMasterScript(const QString& html);

// The text with `insert` put before the end tag of the element `name` ("HEAD" or "BODY") as a
// browser reads it, in any letter case; unchanged when the page writes no such end tag.
QString InsertBeforeEndTags(const QString& text, const QString& name, const QString& insert);

// Folder paths left in front of "#nowhere", "rtex.gif" and "dwnex.gif" cut back to the quote
// before them: only where the quote and the marker stand in one tag (nothing of "<" or ">"
// between), so a path in the page's prose stays.
QString CutBackSectionPaths(const QString& html);

// ---- Text pop-up ----

struct PopupOptions {
    QString clickText = QStringLiteral("Click Here");
    QString text; // the pop-up's text
    QString font = QStringLiteral("MS Sans Serif");
    QString size = QStringLiteral("8");
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A script string's content: backslash and double quote escaped, each line break (CR LF, CR
// or LF) as "\n".
QString ScriptStringText(const QString& text);
// The link pasted at the selection.
QString TextPopupLink(int n, const PopupOptions& options);
// The script block holding the pop-up's font and text, one line each, for the head.
QString TextPopupScript(int n, const PopupOptions& options);
// The HTML Help control element the links call, in the masked form the editor keeps OBJECTs in.
QString PopupControlElement();
// Whether the page already holds the control element (its class id and "id=popup").
bool HasPopupControl(const QString& html);

// A number from 0 to 1000 for a new section or pop-up: drawn again while an element of the page
// already uses c<n>, poptxt<n> or popfont<n> (at most a thousand draws).
int DrawInsertNumber(const QString& html, const std::function<int()>& draw);

// ---- Body import ----

// Where a text's BODY lies: the "<" of its start tag, the ">" ending it and the "<" of its end
// tag, as a browser finds them (not in comments, scripts and the like, in any letter case);
// nothing when one is missing.
struct BodyTags {
    qsizetype start = -1;
    qsizetype startEnd = -1;
    qsizetype end = -1;
};
std::optional<BodyTags> FindBodyTags(const QString& text);
// The page with its body content replaced by `body`; its own BODY tags stay.
QString ReplaceBodyContent(const QString& page, const BodyTags& at, const QString& body);
// OBJECT elements in the masked form ("<!OBJECT", "<!/OBJECT") when the text has any.
QString MaskObjects(const QString& text);

} // namespace topicinserts
