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
        int colour = 0;  // 0x00BBGGRR
        QString written; // the value as the page had it at Load; kept while the colour stays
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

    // False, with the user told, when the page could not be read: the dialog is not to be shown,
    // since its OK would clear the colours it did not find.
    bool Form_Load();
    void OKButton_Click();
    void Command1_Click();
    void Choose_Click(ColourRow& r);
    void setColour(ColourRow& r, int colour);

  private:
    // The page text; empty, with ok false, while the design view stays busy or does not answer.
    QString pageText(bool* ok);
    // text with the body tag that starts at body (1-based) holding the dialog's choices.
    QString bodyValues(QString text, int body) const;

    PageDocument& m_page;
    PickerPlace m_picker;
    QString m_imageRead; // the picture path as Load showed it
};

// The controls both background dialogs show, laid out in `dialog`: the five colour rows with
// their start colours (BGCOLOR and the picture in the frame "Background", the others in "Link
// Colors"), the picture box with its "..." button, and OK, Cancel and Help. The caller connects them.
void BuildBackgroundControls(QDialog* dialog, FormBackground::ColourRow (&rows)[5],
                             QCheckBox*& CheckUseBkImage, QLineEdit*& EditBkImage, QPushButton*& Command1,
                             QPushButton*& OKButton, QPushButton*& CancelButton, QPushButton*& Command7);
// Puts a colour (0x00BBGGRR) into a row and its swatch.
void SetSwatchColour(FormBackground::ColourRow& r, int colour);

// Shows the dialog modally over `owner`; true when OK changed the page.
bool ShowFormBackground(PageDocument& page, const PickerPlace& picker, QWidget* owner);
