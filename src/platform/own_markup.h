#pragma once
// The page's own markup where the engine would write it otherwise: its formulas, drawings and
// script tags as it wrote them, the letter case of its names when read as XML, XHTML syntax, and
// markup in attribute values escaped. Pure text work, no view.
#include <QString>

namespace designtext {

// written, markup of the page written anew (the engine's), with the page's own text for each
// formula and drawing (an <svg> or <math> element) and each script's start tag that the page holds
// alike, matched in order: self-closed children, line breaks inside tags and attributes without a
// value stay as the page wrote them. In a page read as XML (xml) an element under a namespace
// prefix ("<svg:svg>", "<m:math>") is one too: the HTML parser reads it as an unknown element and
// loses the letter case of its names.
QString KeepOwnMarkup(const QString& page, const QString& written, bool xml = false);

// written, markup of a page read as XML written anew (the engine's), with each element and
// attribute name that page spells with capitals spelled as the page spells it: an XML reader tells
// "viewBox" from "viewbox", the HTML parser the engine read the page with lowers them.
QString KeepNameCase(const QString& page, const QString& written);

// True when the page writes its no-break spaces as characters rather than as "&nbsp;", and for an
// XHTML page that writes no "&nbsp;" (XML readers without its DTD know no such reference).
bool PrefersLiteralNbsp(const QString& page);

// Markup the engine wrote with "<" and ">" in attribute values as references, as the program
// writes every value (the engine leaves them as they are, which no XML reader takes). Comments,
// scripts and styles stay as they are.
QString EscapeMarkupInValues(const QString& html);

// A page with an XHTML doctype or the XHTML namespace.
bool IsXhtml(const QString& page);
// XHTML syntax over markup the engine wrote: empty elements closed with " />" and attributes
// without a value given their own name as value. Comments, scripts and styles stay as they are.
QString ApplyXhtmlSyntax(const QString& html);

} // namespace designtext
