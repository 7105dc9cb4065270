#include "dialogs/number_box.h"

#include "platform/user_prompts.h"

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

bool CheckBoxes(std::initializer_list<Check> checks, int style, const QString& title) {
    for (const Check& c : checks) {
        if (!c.active || IsNumberText(c.text, c.rules)) continue;
        MsgBox(c.message, style, title);
        c.box->setFocus();
        return false;
    }
    return true;
}

} // namespace numberbox
