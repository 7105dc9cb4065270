#pragma once
// Table Properties: shows and changes the attributes of the table that holds the caret (or is
// selected) in the design view, and how the design view outlines tables.
#include "dialogs/table_boxes.h"
#include "platform/dhtml_dom.h"

#include <QDialog>

class PageDocument;
class QPushButton;

class FormTableProp : public QDialog, public SizeBoxes, public ColourBoxes, public TableLayoutBoxes {
  public:
    explicit FormTableProp(PageDocument& doc, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 5034;

    // Whether Load found a table to work on.
    bool hasTable() const { return !m_table.isNull(); }

    QPushButton* OkCmd;
    QPushButton* CancelCmd;
    QPushButton* CommandHelp;

  private:
    void Form_Load();
    void OkCmd_Click();

    PageDocument& m_doc;
    DomElement m_table;
    QString m_seltext; // the table's markup as found
};
