#pragma once
// The dialog "Replace Topic with External HTML File": fills the open topic with another file's
// body, or with the whole file. Each import is tried in a hidden design view first, so a file
// the editor cannot take leaves the page as it was.
#include <QDialog>
#include <memory>

class DHTMLEdit;
class PageDocument;
class QLabel;
class QPushButton;
class QRadioButton;

struct ReplaceTopicContext {
    int* replace_topic_option = nullptr; // the last choice: 0 the body, 1 the entire file
    bool is_javahelp_edition = true;     // off: OBJECT elements go in masked
    int trialDeadlineMs = 10000;         // how long the trial load may take
};

class FormReplaceTopic : public QDialog {
    Q_OBJECT
  public:
    FormReplaceTopic(PageDocument& page, ReplaceTopicContext context, QWidget* parent = nullptr);
    ~FormReplaceTopic() override;

    int called_from = 0; // 0 replace the open topic, 1 base a new topic on a file

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QRadioButton* OptionBody = nullptr;
    QRadioButton* OptionEntire = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

  private:
    // Puts the text into the page after a trial load; false (after saying so) when the trial
    // load did not finish in time.
    bool importText(const QString& text);
    void error(const QString& text);

    PageDocument& m_page;
    ReplaceTopicContext m_ctx;
    std::unique_ptr<DHTMLEdit> m_trial;
};
