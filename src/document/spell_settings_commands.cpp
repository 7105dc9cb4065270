// Tools > Spell Check Settings: the spelling options dialog over the window's dictionaries.
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/spell_options_dialog.h"
#include "platform/speller.h"
#include "platform/user_prompts.h"

// Runs the spelling options dialog on the form's current dictionary paths; cancelling returns
// false and leaves the form, the speller and the settings as they were, while OK carries the
// chosen paths into each of them.
bool spellcksettings_Click(MainForm& form, Speller& speller, const QStringList& folders) {
    FormSpellOptions dlg(form.main_spell_dic, form.custom_spell_dic,
                         WebAddress(form.settings(), WebPage::Dictionaries), &form, folders);
    if (UserPrompts::instance().ExecModal(dlg) != QDialog::Accepted) return false;
    form.main_spell_dic = dlg.mainDictionary();
    form.custom_spell_dic = dlg.customDictionary();
    // Both dictionaries are closed even when their paths did not change.
    speller.closeMain();
    speller.closeCustom();
    form.settings().set(settings::main_dictionary, form.main_spell_dic);
    form.settings().set(settings::custom_dictionary, form.custom_spell_dic);
    return true;
}
