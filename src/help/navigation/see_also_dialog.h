#pragma once
// Add "See Also" Index Keyword: a new index keyword that sends the reader to the entry selected
// in the index pane. The dialog stays open for further keywords.
#include <QDialog>
#include <functional>

class HelpProject;
class QLineEdit;
class QPushButton;

class FormSeeAlso : public QDialog {
    Q_OBJECT
  public:
    // `filed` runs after a keyword went into the index (the open page counts as changed);
    // `title` is the title of the dialog's messages.
    FormSeeAlso(HelpProject& project, std::function<void()> filed, std::function<QString()> title,
                QWidget* parent = nullptr);

    void Command1_Click(); // Add to Index
    void CancelButton_Click();

    QLineEdit* EditMainKey = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CancelButton = nullptr;

  private:
    HelpProject& m_project;
    std::function<void()> m_filed;
    std::function<QString()> m_title;
};
