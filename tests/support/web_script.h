#pragma once
#include <QString>
#include <QVariant>
#include <memory>

class DHTMLEdit;
class QWebEnginePage;

namespace testutil {
// Runs a script in the page's editor world (the page's own scripts are off there) and waits for
// its value, an invalid QVariant after the deadline. The answer may come after the wait gave
// up; it then lands in state the callback shares, never in the waiter's stack frame.
QVariant runScript(QWebEnginePage& page, const QString& script, int ms = 30000);

// A design view of its own, shown offscreen at a usual window size.
std::unique_ptr<DHTMLEdit> offscreenDesignView();

// Scripts that select in a page: from (start node, offset) to (end node, offset), nodes being
// script expressions; the element with that id as a whole.
QString selectRangeScript(const QString& startNode, int startOffset, const QString& endNode, int endOffset);
QString selectElementScript(const QString& id);
// The first text node inside the element with that id, as a script expression.
QString firstTextOf(const QString& id);
} // namespace testutil
