#pragma once
// The BODY start tag the import puts into imported pages: background and text colours, the
// three link colours and a background picture.
#include "dialogs/form_background.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class FormImportBackground : public QDialog {
    Q_OBJECT
  public:
    // OK stores the tag in body_tag; a JavaHelp project (help_mode 1) starts with the
    // background colour ticked.
    FormImportBackground(QString& body_tag, int help_mode, const PickerPlace& picker,
                         QWidget* owner = nullptr);

    // BGCOLOR, TEXT, LINK, ALINK, VLINK.
    FormBackground::ColourRow rows[5];
    QCheckBox* CheckUseBkImage = nullptr;
    QLineEdit* EditBkImage = nullptr;
    QPushButton* Command1 = nullptr; // "..."
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command7 = nullptr; // "Help"

    // The tag the boxes make.
    QString bodyTag() const;
    void OKButton_Click();
    void Command1_Click();
    void Choose_Click(FormBackground::ColourRow& r);

  private:
    QString& m_bodyTag;
    PickerPlace m_picker;
};
