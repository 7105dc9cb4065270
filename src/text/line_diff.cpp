#include "text/line_diff.h"

namespace markup {

QList<TextLine> LinesOf(const QString& t) {
    QList<TextLine> out;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype nl = t.indexOf(u'\n', i);
        const qsizetype end = nl < 0 ? t.size() : nl + 1;
        out.append({i, end});
        i = end;
    }
    return out;
}

} // namespace markup
