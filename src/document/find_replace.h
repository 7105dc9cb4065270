#pragma once
// The find and replace dialog of the open page. Modeless; one instance lives as long as the
// main window, so the result of its last search survives closing and opening it again.
#include "document/find_state.h"

#include <QDialog>
#include <functional>

class PageDocument;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;

class FormReplace : public QDialog {
    Q_OBJECT
  public:
    FormReplace(PageDocument& page, FindState& find, QWidget* parent = nullptr);

    // Shows the dialog (loading it when it is closed) or brings it to the front.
    void showDialog();
    void Form_Load();
    void Form_Unload();
    void EditFind_Change();
    void OKButton_Click();
    void Command2_Click();
    void Command1_Click();
    void CancelButton_Click();

    QLineEdit* EditFind = nullptr;
    QLineEdit* EditReplace = nullptr;
    QLabel* LabelRep = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptionDown = nullptr;
    QRadioButton* Option1 = nullptr;
    QCheckBox* CheckWholeWords = nullptr;
    QCheckBox* CheckCase = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CancelButton = nullptr;
    bool match_found = false;
    int just_loaded = 0;

    // Replace All replaces the page's matches in passes of this many; 0 sizes each pass to take
    // about a tenth of a second. A run of more than one pass shows Progress, whose Cancel (or
    // Escape) stops it between two passes; the replacements made are one undo step.
    int pass_size = 0;
    QProgressDialog* Progress = nullptr;
    bool running() const { return m_running; }
    // Ctrl+S in the dialog saves the page through this, as the main window's key does.
    std::function<void()> savePage;

  protected:
    void done(int result) override;

  private:
    // False when the selection allows no search (a selected element).
    bool FindNext();
    bool refuseEmpty();
    void replaceSelection(bool down);
    // Replaces every match from the selection on; answers how many were replaced.
    int replaceAll(bool down, int flags);
    void showProgress(int total);
    int searchFlags() const;
    void setReplaceLayout(bool replace);

    PageDocument& m_page;
    FindState& m_find;
    bool m_running = false;
    bool m_cancel = false;
};
