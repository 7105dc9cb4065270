#pragma once
// Insert Table: asks for the shape and look of a new table and has the page insert it at the
// caret.
#include "dialogs/table_boxes.h"

#include <QDialog>

class PageDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class InsertTableDlg : public QDialog, public ColourBoxes, public TableLayoutBoxes {
  public:
    explicit InsertTableDlg(PageDocument& doc, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 5032;

    QLineEdit* Rows;
    QLineEdit* Cols;
    QLineEdit* TableCaption;
    QCheckBox* CheckSetWidth;
    QLineEdit* EditWidth;
    QRadioButton* OptionWidthPct;
    QRadioButton* OptionWidthPix;
    QPushButton* OkCmd;
    QPushButton* CancelCmd;
    QPushButton* CommandHelp;

  private:
    void OkCmd_Click();
    PageDocument& m_doc;
};
