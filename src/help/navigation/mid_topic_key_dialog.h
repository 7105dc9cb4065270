#pragma once
// "Insert Mid-Topic Keyword": an index keyword that leads to a point inside the open topic. OK
// puts a named anchor at the start of the selection and files the keyword with that anchor.
#include <QDialog>
#include <functional>

class PageDocument;
class QLineEdit;
class QPushButton;

class FormMidTopicKey : public QDialog {
    Q_OBJECT
  public:
    // `fileKey` files the key ("main:sub##anchor") with the topic's keys once the anchor is in.
    FormMidTopicKey(PageDocument& page, std::function<void(const QString& key)> fileKey,
                    QWidget* parent = nullptr);

    void EditMainKey_Change();
    void OKButton_Click();
    void CancelButton_Click();
    void Command1_Click(); // Help

    QLineEdit* EditMainKey = nullptr;
    QLineEdit* EditSubKey = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command1 = nullptr;
    QString selected_text; // the selection's text when the dialog opened

    static constexpr int kHelpContext = 5030;

  private:
    void Form_Load();

    PageDocument& m_page;
    std::function<void(const QString&)> m_fileKey;
};
