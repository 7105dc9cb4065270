#pragma once
#include <QString>

// Colour values are laid out 0x00BBGGRR (red in the low byte); HTML colour text is "#RRGGBB".

// "#RRGGBB" in upper case. Only the low 24 bits count, so system colours and negative values
// still give a well-formed colour.
QString FormatRGBString(int val);

// The colour value of "#RRGGBB" or "RRGGBB" (either letter case, blanks around ignored), the
// short form "#RGB", or an HTML colour name ("red"); 0 (black) for any other text.
int RevFormatRGBString(const QString& color);
