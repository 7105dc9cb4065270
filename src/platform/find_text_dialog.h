#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editors' own find dialog (modeless): the design view's find command and the
// source view's find both show it. The finder searches from the current selection and
// selects the hit; the dialog reports a search that found nothing.
class FindTextDialog : public QDialog {
    Q_OBJECT
  public:
    using Finder = std::function<bool(const QString& text, bool down, bool wholeWord, bool matchCase)>;
    FindTextDialog(Finder finder, QWidget* parent);

    QLineEdit* findEdit() const { return m_find; }
    QCheckBox* wholeWordBox() const { return m_whole; }
    QCheckBox* matchCaseBox() const { return m_case; }
    QRadioButton* upButton() const { return m_up; }
    QPushButton* findNextButton() const { return m_next; }

    // Runs one search with the dialog's settings; false when nothing was found.
    bool findNext();

  private:
    Finder m_finder;
    QLineEdit* m_find;
    QCheckBox* m_whole;
    QCheckBox* m_case;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_next;
};
