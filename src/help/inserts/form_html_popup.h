#pragma once
// The dialog "Insert Pop-up": an HTML Help text pop-up in the open topic. The link goes in at
// the selection, the pop-up's text and font in a script block in the head, and the help
// viewer's pop-up control, once per page, before the body's end.
#include <QDialog>
#include <functional>

class PageDocument;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormHTMLPopup : public QDialog {
    Q_OBJECT
  public:
    FormHTMLPopup(PageDocument& page, std::function<int()> drawNumber = {}, QWidget* parent = nullptr);

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

    QLineEdit* EditClick = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLineEdit* EditFont = nullptr;
    QLineEdit* EditSize = nullptr;
    QCheckBox* CheckBold = nullptr;
    QCheckBox* CheckItalic = nullptr;
    QCheckBox* CheckUnderline = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CommandHelp = nullptr;

  private:
    PageDocument& m_page;
    std::function<int()> m_draw;
};
