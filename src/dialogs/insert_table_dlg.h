#pragma once
// Insert Table: asks for the shape and look of a new table and has the design view insert it at
// the caret.
#include <QDialog>

class DHTMLEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ColourSwatch;
class UpDownEdit;

class InsertTableDlg : public QDialog {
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
    QComboBox* ComboHoriz;
    UpDownEdit* EditBorder;
    UpDownEdit* EditPadding;
    UpDownEdit* EditSpacing;
    QCheckBox* CheckSetBkColor;
    ColourSwatch* ShapeBkColor;
    QPushButton* Command2;
    QCheckBox* CheckSetBorderColor;
    ColourSwatch* ShapeBorderColor;
    QPushButton* Command3;
    QCheckBox* CheckShowBorder;
    QPushButton* OkCmd;
    QPushButton* CancelCmd;
    QPushButton* CommandHelp;

  private:
    void OkCmd_Click();
    DHTMLEdit& m_design;
};
