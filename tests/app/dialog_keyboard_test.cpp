// Every dialog can be worked from the keyboard alone: Tab reaches each of its controls in reading
// order, shows where it is, and comes back round to where it started.
#include "dialog_cases.h"
#include "support/focus_walk.h"

namespace {

using DialogKeyboardTest = DialogsOnAPage;

// Guards: controls Tab never reaches (boxes that take no focus), text boxes that keep Tab, steps
// against the order the dialog is laid out in, and widgets of our own that take focus without
// showing it.
TEST_F(DialogKeyboardTest, TabReachesEveryControlOfEveryDialogInReadingOrder) {
    for (const DialogCase& c : everyDialog()) {
        SCOPED_TRACE(c.name.toStdString());
        std::unique_ptr<QWidget> dialog = c.open(*this);
        const QStringList faults = testutil::focusFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
    }
}

} // namespace
