#pragma once
// "Set Page Background Properties": the colours of the page's background, text and links and
// its background picture, read from and written into the page's BODY tag.
#include "dialogs/form_image.h"

#include <QDialog>

class PageDocument;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

class FormBackground : public QDialog {
    Q_OBJECT
  public:
    // `picker` is where the "..." button's graphic picker works.
    FormBackground(PageDocument& page, const PickerPlace& picker, QWidget* owner = nullptr);

    // One colour attribute: its box, its swatch and its "Choose..." button.
    struct ColourRow {
        const char* attribute;
        QCheckBox* check = nullptr;
        QFrame* swatch = nullptr;
        QPushButton* choose = nullptr;
        int colour = 0; // 0x00BBGGRR
    };
    // BGCOLOR, TEXT, LINK, ALINK, VLINK.
    ColourRow rows[5];
    ColourRow* row(const char* attribute);
    QCheckBox* CheckUseBkImage = nullptr;
    QLineEdit* EditBkImage = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command7 = nullptr;

    void Form_Load();
    void OKButton_Click();
    void Command1_Click();
    void Choose_Click(ColourRow& r);
    void setColour(ColourRow& r, int colour);

  private:
    // The page text, or empty while the design view stays busy.
    QString pageText();

    PageDocument& m_page;
    PickerPlace m_picker;
};

// Shows the dialog modally over `owner`; true when OK changed the page.
bool ShowFormBackground(PageDocument& page, const PickerPlace& picker, QWidget* owner);
