#include "dialogs/number_text.h"

namespace numberbox {

bool IsNumberText(const QString& typed, int rules) {
    QString t = typed.trimmed();
    if (t.isEmpty()) return rules & MayBeEmpty;
    if ((rules & MayBePercent) && t.endsWith(u'%')) t.chop(1);
    // Nine digits keep every value inside a 32-bit number.
    if (t.isEmpty() || t.size() > 9) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace numberbox
