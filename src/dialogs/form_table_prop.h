#pragma once
// Table Properties: shows and changes the attributes of the table that holds the caret (or is
// selected) in the design view, and how the design view outlines tables.
#include "platform/dhtml_dom.h"

#include <QDialog>

class PageDocument;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ColourSwatch;
class UpDownEdit;

class FormTableProp : public QDialog {
  public:
    explicit FormTableProp(PageDocument& doc, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 5034;

    // Whether Load found a table to work on.
    bool hasTable() const { return !m_table.isNull(); }

    QCheckBox* CheckSetWidth;
    QLineEdit* EditWidth;
    QRadioButton* OptionWidthPct;
    QRadioButton* OptionWidthPix;
    QCheckBox* CheckSetHeight;
    QLineEdit* EditHeight;
    QRadioButton* OptionHeightPct;
    QRadioButton* OptionHeightPix;
    QComboBox* ComboHoriz;
    UpDownEdit* EditBorder;
    UpDownEdit* EditPadding;
    UpDownEdit* EditSpacing;
    QCheckBox* CheckShowBorder;
    QCheckBox* CheckUseBkImage;
    QLineEdit* EditBkImage;
    QPushButton* Command1;
    QCheckBox* CheckSetBkColor;
    ColourSwatch* ShapeBkColor;
    QPushButton* Command2;
    QCheckBox* CheckSetBorderColor;
    ColourSwatch* ShapeBorderColor;
    QPushButton* Command3;
    QPushButton* OkCmd;
    QPushButton* CancelCmd;
    QPushButton* CommandHelp;

  private:
    void Form_Load();
    void OkCmd_Click();
    void Command1_Click();

    PageDocument& m_doc;
    DomElement m_table;
    QString m_seltext; // the table's markup as found
};
