#pragma once
#include <QDialog>
#include <QStringList>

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
