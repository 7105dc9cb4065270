/*
 * Runs two modal dialogs on the form's project; only accepting DialogPresent leads to a further
 * step here, the refill of the contents pane's edit window.
 */
#include "app/commands/presentation_commands.h"

#include "app/main_form.h"
#include "help/navigation/contents_pane.h"
#include "help/output/dialog_jh_other_sec.h"
#include "help/output/dialog_present.h"
#include "platform/user_prompts.h"

void ShowDialogPresent(MainForm& form, ContentsPane* contents) {
    DialogPresent dialog(form.project(), &form);
    const bool ok = UserPrompts::instance().ExecModal(dialog) == QDialog::Accepted;
    // A null contents just skips the refill.
    if (ok && contents) contents->FillEditWindow();
}

void ShowDialogJHOtherSec(MainForm& form) {
    DialogJHOtherSec dialog(form.project(), &form);
    UserPrompts::instance().ExecModal(dialog);
}
