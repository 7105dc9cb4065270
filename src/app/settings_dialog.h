#pragma once
// The options dialog: the page editor's preferences, read from the settings file and written
// back at OK.
#include <QDialog>
#include <functional>

namespace settings {
class Settings;
}
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class FormSettings : public QDialog {
    Q_OBJECT
  public:
    // extensionStored runs at OK with the default extension as stored.
    FormSettings(settings::Settings& settings, std::function<void(const QString&)> extensionStored = {},
                 QWidget* parent = nullptr);

    // The typed extension as stored: shorter than 2 characters gives ".htm", a leading "." is added.
    static QString normalisedExtension(const QString& typed);

    // The spell-checking language box. The spell-checking code installs these: the first fills
    // the box and selects the language in use when the dialog loads, the second stores the
    // choice at OK. Without them the box stays out of sight.
    static std::function<void(QComboBox&)>& loadSpellLanguages();
    static std::function<void(const QComboBox&)>& saveSpellLanguage();

    QCheckBox* CheckAutoOpen = nullptr;
    QCheckBox* CheckAutoSave = nullptr;
    QLineEdit* EditExt = nullptr;
    QCheckBox* CheckAutoLinkStyles = nullptr;
    QGroupBox* FrameSpelling = nullptr;
    QComboBox* ComboSpellLanguage = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Click();

  private:
    void Form_Load();
    settings::Settings& m_settings;
    std::function<void(const QString&)> m_extensionStored;
};
