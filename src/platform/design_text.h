#pragma once
// The design view's text work, pure text and no view, one unit for each concern:
// design_marks.h   the page's text marked on its way into the design view and restored out of it;
// source_spans.h   where an element's own text runs in the page, and that text patched or trimmed;
// page_spelling.h  the page's references, tags and lines kept in text written anew;
// own_markup.h     the page's own formulas, drawings, names and XHTML syntax kept or applied.
#include "platform/design_marks.h"
#include "platform/own_markup.h"
#include "platform/page_spelling.h"
#include "platform/source_spans.h"
