#pragma once
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace testutil {
// Runs a script in the page's editor world (the page's own scripts are off there) and waits for
// its value, an invalid QVariant after the deadline. The answer may come after the wait gave
// up; it then lands in state the callback shares, never in the waiter's stack frame.
QVariant runScript(QWebEnginePage& page, const QString& script, int ms = 30000);
} // namespace testutil
