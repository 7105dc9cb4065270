// Tools > Options: the options dialog over the window's settings.
#include "app/main_form.h"
#include "app/file_pane.h"
#include "app/settings_dialog.h"
#include "platform/speller.h"
#include "platform/user_prompts.h"

#include <QComboBox>
#include <QFileInfo>

void MainForm::mnuomsettings_Click() {
    // The spelling language box lists the installed system dictionaries; a new choice becomes
    // the main dictionary, opened at the next check. Installed for this dialog only.
    auto& load = FormSettings::loadSpellLanguages();
    auto& save = FormSettings::saveSpellLanguage();
    load = [this](QComboBox& box) {
        const QStringList names = SpellLanguages::names();
        for (int i : SpellLanguages::installed())
            box.addItem(names[i], i);
        const int at = box.findData(SpellLanguages::languageOfDictionary(main_spell_dic));
        box.setCurrentIndex(at >= 0 ? at : (box.count() > 0 ? 0 : -1));
    };
    save = [this](const QComboBox& box) {
        if (box.currentIndex() < 0) return;
        const int language = box.currentData().toInt();
        // A dictionary of that language already in use stays.
        if (SpellLanguages::languageOfDictionary(main_spell_dic) == language &&
            QFileInfo(main_spell_dic).isFile())
            return;
        main_spell_dic = SpellLanguages::installedDictionary(language);
        Speller::instance().closeMain();
        settings().set(settings::main_dictionary, main_spell_dic);
    };
    // The file pane shows files of a new extension until its list is next refreshed.
    FormSettings options(
        settings(), [this](const QString& ext) { filePane->setFile1Pattern(filePane->File1_Pattern() + ";*" + ext); }, this);
    UserPrompts::instance().ExecModal(options);
    load = nullptr;
    save = nullptr;
}
