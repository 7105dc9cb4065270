#pragma once
#include <QDialog>
#include <QStringList>

class MainForm;
class Speller;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Spelling Check Settings": the main dictionary by language (installed dictionaries
// only) and the custom word list.
class FormSpellOptions : public QDialog {
    Q_OBJECT
  public:
    FormSpellOptions(const QString& mainDictionary, const QString& customDictionary,
                     const QString& dictionariesAddress, QWidget* parent = nullptr,
                     const QStringList& folders = {});

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();
    void Command1_Click(); // "Browse..."

    // After OK: the chosen files.
    QString mainDictionary() const { return m_main; }
    QString customDictionary() const { return m_custom; }

    QComboBox* ComboMain = nullptr;
    QLineEdit* EditCustom = nullptr;
    QLabel* LabelNote = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command1 = nullptr;

  private:
    QStringList m_folders;
    QString m_main;
    QString m_custom;
};

// Tools > Spell Check Settings: shows the dialog over form. On OK the chosen files go to
// main_spell_dic and custom_spell_dic and to [Locations] "main dictionary" and "custom
// dictionary", and the speller's dictionaries are closed so the next check opens them.
// Returns true on OK.
bool spellcksettings_Click(MainForm& form, Speller& speller, const QStringList& folders = {});
