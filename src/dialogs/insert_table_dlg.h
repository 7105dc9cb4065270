#pragma once
// Insert Table: asks for the shape and look of a new table and has the design view insert it at
// the caret.
#include "dialogs/table_boxes.h"

#include <QDialog>

class DHTMLEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class InsertTableDlg : public QDialog, public ColourBoxes, public TableLayoutBoxes {
  public:
    explicit InsertTableDlg(DHTMLEdit& design, QWidget* parent = nullptr);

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
    DHTMLEdit& m_design;
};
