#pragma once
// The window sizer "Move/Resize as Desired....": an empty, sizable window the user drags and
// resizes to show where a help window should open. It opens from the serving dialog's Left,
// Top, Width and Height boxes and "Done!" writes its place and size back into them, in pixels.
#include <QDialog>

class QLineEdit;
class QPushButton;

// The four boxes of the dialog the sizer serves.
struct SizerBoxes {
    QLineEdit* EditLeft = nullptr;
    QLineEdit* EditTop = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
};

class FormJavaWinSizer : public QDialog {
    Q_OBJECT
  public:
    FormJavaWinSizer(SizerBoxes boxes, QWidget* owner = nullptr);

    // Places the window from the boxes: an empty box leaves that value as the window is.
    void Form_Load();
    // Writes the window's client place and size into the boxes and closes.
    void Command1_Click();

    QPushButton* Command1 = nullptr;

    // The number a box holds, as the sizer reads it: the leading number (blanks skipped, an
    // optional sign and decimal point), 0 when the text starts with none, rounded half to even.
    static int BoxNumber(const QString& text);
    // A number as written back: a leading blank when it is not negative (" 82", "-5").
    static QString BoxText(int value);

  protected:
    // Escape presses "Done!"; the close box writes nothing.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SizerBoxes m_boxes;
};

// Shows the sizer modally over owner for those boxes.
void ShowFormJavaWinSizer(SizerBoxes boxes, QWidget* owner);
