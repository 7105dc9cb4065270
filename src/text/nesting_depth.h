#pragma once
// How deeply a page's elements nest, read from its text before the design view gets it: a page
// nested tens of thousands of levels deep takes minutes to fail in the view, so it is refused at
// once with its reason.
#include <QString>

namespace markup {

// Pages nested deeper than this are not opened for editing.
constexpr int kMaxNestingDepth = 3000;

// The deepest nesting of elements in `html`, counted up to `limit` + 1 (counting stops there).
// Empty elements, self-closed tags and elements whose end tag may be left out (p, li, td...) add no
// level, so pages that leave those open are not counted deep; comments, scripts, styles, text
// areas and titles are passed over.
int NestingDepth(const QString& html, int limit = kMaxNestingDepth);

} // namespace markup
