#pragma once
// The Insert Form dialog: a new FORM with a placeholder paragraph and its buttons at the design
// view's selection, wired to the hosted form-processing service or left for a script of the
// user's own.
#include <QDialog>
#include <functional>

class PageDocument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace settings {
class Settings;
struct Key;
} // namespace settings

namespace forms {
// Shows an online page in the web window (modally, over the dialog).
using OpenWebPage = std::function<void(const QString& address)>;
// Puts markup in place of the design view's selection: pasted over a text selection or the caret,
// in place of a selected element; nothing for any other selection. True when it went in.
bool InsertAtDesignSelection(PageDocument& page, const QString& html);
// The address a service setting holds, or the key's default when it holds none.
QString ServiceAddress(const settings::Settings& s, const settings::Key& k);
// A label showing `caption` as a link; following it runs onClick.
QLabel* LinkLabel(const QString& caption, QWidget* parent, std::function<void()> onClick);
} // namespace forms

class FormInsForm : public QDialog {
    Q_OBJECT
  public:
    FormInsForm(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                QWidget* owner = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* EditFormName = nullptr;
    QComboBox* ComboTarget = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* CheckUseQD = nullptr;
    QLineEdit* EditAccountID = nullptr;
    QComboBox* ComboFormNum = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* CommandHelp = nullptr;

    // The markup OK built last (empty before).
    QString builtMarkup() const { return m_markup; }

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void CommandHelp_Click();
    void Label8_Click();
    void Label9_Click();
    void Label10_Click();

  private:
    void refuse(const QString& message, QWidget* focus);

    PageDocument& m_page;
    settings::Settings& m_settings;
    forms::OpenWebPage m_openWeb;
    QString m_markup;
};

// The service's own settings file, beside the program's.
inline constexpr const char* kServiceIni = "quandrelle.ini";

// Shows the dialog modally over `owner` for the page's selection.
void ShowFormInsFormDialog(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                           QWidget* owner);
