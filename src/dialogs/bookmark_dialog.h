#pragma once
// The Insert Bookmark dialog: puts a named anchor, the target of a link into the page, at the
// caret of the design view (over the selection, when text is selected).
#include <QDialog>

class PageDocument;
class QLineEdit;
class QPushButton;

class FormBookmark : public QDialog {
    Q_OBJECT
  public:
    explicit FormBookmark(PageDocument& page, QWidget* parent = nullptr);

    // Shows the dialog modally over the page.
    static void Show(PageDocument& page, QWidget* parent = nullptr);

    void EditBookmark_Change();
    void OkCmd_Click();
    void CancelCmd_Click();
    void CommandHelp_Click();

    QLineEdit* EditBookmark = nullptr;
    QPushButton* OkCmd = nullptr;
    QPushButton* CancelCmd = nullptr;
    QPushButton* CommandHelp = nullptr;

  private:
    PageDocument& m_page;
};
