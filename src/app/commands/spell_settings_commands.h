#pragma once
#include <QStringList>

class MainForm;
class Speller;

// Tools > Spell Check Settings: shows the dialog over form. On OK the chosen files go to
// main_spell_dic and custom_spell_dic and to [Locations] "main dictionary" and "custom
// dictionary", and the speller's dictionaries are closed so the next check opens them.
// Returns true on OK.
bool spellcksettings_Click(MainForm& form, Speller& speller, const QStringList& folders = {});
