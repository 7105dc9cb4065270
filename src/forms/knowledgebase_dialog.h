#pragma once
// The Insert Web Knowledgebase dialog: a small "Ask a question" form at the design view's
// selection that posts to the hosted question-and-answer service under the user's account.
#include "forms/insert_form_dialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormSiftwren : public QDialog {
    Q_OBJECT
  public:
    FormSiftwren(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                 QWidget* owner = nullptr);

    QLineEdit* EditAccountID = nullptr;
    QCheckBox* CheckPop = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // The markup OK built last (empty before).
    QString builtMarkup() const { return m_markup; }

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Label11_Click();
    void Label12_Click();
    void Label13_Click();

  private:
    PageDocument& m_page;
    settings::Settings& m_settings;
    forms::OpenWebPage m_openWeb;
    QString m_markup;
};

void ShowFormSiftwrenDialog(PageDocument& page, settings::Settings& settings, forms::OpenWebPage openWeb,
                            QWidget* owner);
