#pragma once
// The Insert/Edit Form Field dialog: inserts one form field, or a group of checkboxes or radio
// buttons, at the design view's selection, or edits the field selected there.
#include "dialogs/form_image.h"
#include "forms/field_markup.h"

#include <QDialog>

class PageDocument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormField : public QDialog {
    Q_OBJECT
  public:
    // `field_type` is the kind offered when the selection is not a field.
    // `picker`: where the graphic picker copies pictures to (the page's folder when left empty).
    FormField(PageDocument& page, int field_type, QWidget* owner = nullptr, const PickerPlace& picker = {});

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboType = nullptr;
    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LabelImport = nullptr;
    QLabel* LabelWidth = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLabel* LabelHeight = nullptr;
    QLineEdit* EditHeight = nullptr;
    QLabel* LabelValue = nullptr;
    QLineEdit* EditValue = nullptr;
    QLabel* LabelVal2 = nullptr;
    QPlainTextEdit* EditArea = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* LabelMax = nullptr;
    QLineEdit* EditMax = nullptr;
    QPushButton* CommandSelImage = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CommandHelp = nullptr;

    bool fieldExists() const { return field_exists; }
    // What the boxes hold now.
    forms::FieldValues values() const;

    void Form_Load();
    void ComboType_Click();
    void CommandSelImage_Click();
    void CommandHelp_Click();
    void CancelButton_Click();
    void OKButton_Click();

  private:
    QString GetSelectedField();
    void setValues(const forms::FieldValues& v);
    // Puts field_html in place of the design view's selection.
    bool insertIntoPage();

    PageDocument& m_page;
    PickerPlace m_picker;
    int m_fieldType = 0;
    bool field_exists = false;
    QString field_html;
};

// Shows the dialog modally over `owner` for the page's selection.
void ShowFormFieldDialog(PageDocument& page, int field_type, QWidget* owner, const PickerPlace& picker);
