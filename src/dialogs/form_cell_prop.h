#pragma once
// Cell, Row and Column Properties: shows the attributes of the cell that holds the caret and
// writes the chosen ones into that cell, every cell of its row, or the cell at the same place in
// every row of its table.
#include "dialogs/table_boxes.h"

#include <QDialog>

class PageDocument;
class QComboBox;
class QPushButton;
class UpDownEdit;

class FormCellProp : public QDialog, public SizeBoxes, public ColourBoxes {
  public:
    // mode: 0 the current cell, 1 its row, 2 its column.
    FormCellProp(PageDocument& doc, int mode, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 5033;
    static constexpr const char* kTitle = "Ostrameade HTML Edition";

    // Whether Load found a cell around the caret.
    bool hasCell() const { return m_cell; }

    QRadioButton* OptionCell;
    QRadioButton* OptionRow;
    QRadioButton* OptionColumn;
    QComboBox* ComboHoriz;
    QComboBox* ComboVert;
    QCheckBox* CheckNoWrap;
    UpDownEdit* EditRowSpan;
    UpDownEdit* EditColSpan;
    QPushButton* OkCmd;
    QPushButton* CancelCmd;
    QPushButton* CommandHelp;

    void done(int r) override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Form_Load(int mode);
    void OkCmd_Click();
    void OptionCell_Click();
    void OptionRow_Click();
    void OptionColumn_Click();

    PageDocument& m_doc;
    bool m_cell = false;
};
