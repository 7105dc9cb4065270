#pragma once
// The dialog "Replace Topic with External HTML File": fills the open topic with another file's
// body, or with the whole file. A file the editor cannot take in time leaves the page as it was.
#include <QDialog>

class PageDocument;
class QLabel;
class QPushButton;
class QRadioButton;

struct ReplaceTopicContext {
    int* replace_topic_option = nullptr; // the last choice: 0 the body, 1 the entire file
    bool is_javahelp_edition = true;     // off: OBJECT elements go in masked
    int loadDeadlineMs = 10000;          // how long the import's load may take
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
    // Puts the text into the page; false (after saying so, with before put back) when its load
    // did not finish in time.
    bool importText(const QString& text, const QString& before);
    void error(const QString& text);

    PageDocument& m_page;
    ReplaceTopicContext m_ctx;
};
