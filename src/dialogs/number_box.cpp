#include "dialogs/number_box.h"

#include "platform/user_prompts.h"

namespace numberbox {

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
