#pragma once
// Small commands around the open page: the external-editor switch and the Page Properties
// panel's buttons, the style sheet editor, template copies and the source view's colours.
#include <QString>

class MainForm;
class QsciScintilla;

// The HREF of the page's first style sheet link (a LINK tag whose REL is "stylesheet", letter
// case ignored), as written in the page; empty when there is none.
QString LinkedStyleSheet(const QString& html);

// The local file a style sheet HREF of the page at `pagePath` names: query and fragment cut,
// %XX decoded, made full against the page's folder. Empty (and `why` set to the message to
// show) for an address on another computer, or a relative HREF of a page without a file.
QString StyleSheetFile(const QString& href, const QString& pagePath, QString* why);

// Colours the source view: tags and attribute names red, attribute values green, text black.
void ApplySourceColours(QsciScintilla* editor);

// Makes the external-editor box and the two buttons of the Page Properties panel.
void CreatePageSideTools(MainForm& form);
