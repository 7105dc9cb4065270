#pragma once
// Registering a page that was just placed in the project as a topic, and the rewrite the import
// options ask for: a new BODY start tag ("B") and no FONT tags ("F").
#include <QString>

class HelpProject;

namespace pageimport {

// The page text rewritten line by line: a tag left open at a line's end takes the following
// lines (with their breaks) until it closes; "B" in flags replaces the first BODY start tag of
// such a line with bodyTag, "F" removes every FONT start tag and the end tags "</FONT>" and
// "</font>" (other spellings stay). Every line keeps its own break; a last line without one
// gains one in the text's style (`eol`).
QString RewriteText(const QString& text, const QString& flags, const QString& bodyTag, const QString& eol);

// What registering a page did.
struct ImportResult {
    bool rowAdded = false;
    bool rewritten = false;
    QString error; // why the page could not be rewritten (it then stays as it was)
};

// Adds a topic row for the page `fname` (the title its scan finds; "Untitled: <name>" for an
// empty TITLE or a BODY first; no row when it has neither), located under proj_path, then
// rewrites the page when flags holds "B" or "F" (case counts). The page is read and written in
// its own encoding and line-ending style, through a temporary file beside it: on any failure it
// stays byte for byte as it was. A page that does not exist is left alone.
ImportResult ImportFileToProject(HelpProject& project, const QString& fname, const QString& flags,
                                 const QString& bodyTag);

} // namespace pageimport
