// Tools > Spell Check Settings: the spelling options dialog over the window's dictionaries.
#include "app/commands/spell_settings_commands.h"

#include "app/main_form.h"
#include "app/web_window.h"
#include "document/spell_options_dialog.h"
#include "platform/speller.h"
#include "platform/user_prompts.h"

bool spellcksettings_Click(MainForm& form, Speller& speller, const QStringList& folders) {
    FormSpellOptions dlg(form.mainDictionary(), form.customDictionary(),
                         WebAddress(form.settings(), WebPage::Dictionaries), &form, folders);
    // Cancel returns before the form, the speller or the settings are touched here.
    if (UserPrompts::instance().ExecModal(dlg) != QDialog::Accepted) return false;
    // The form takes the new choice first, because the settings below are written from the form's
    // values, not from the dialog's.
    form.setDictionaries(dlg.mainDictionary(), dlg.customDictionary());
    // Both are closed even when the same files were chosen again.
    speller.closeMain();
    speller.closeCustom();
    form.settings().set(settings::main_dictionary, form.mainDictionary());
    form.settings().set(settings::custom_dictionary, form.customDictionary());
    return true;
}
