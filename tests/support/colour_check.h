#pragma once
// Whether text stays readable under a colour scheme, judged on what the window really paints.
#include <QPalette>

class QColor;
class QWidget;

namespace testutil {
// A dark scheme as desktops set it: dark window and paper, light text.
QPalette darkPalette();
// The contrast ratio (1 to 21, as the accessibility guidelines measure it) of two colours.
double contrast(const QColor& a, const QColor& b);
// The contrast of what is drawn in the widget's place against its background, as its window
// paints it: the most frequent colour there is the background, the farthest from it the ink.
double inkContrast(QWidget& w);
} // namespace testutil
