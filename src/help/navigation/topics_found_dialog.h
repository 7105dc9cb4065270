#pragma once
// "Topics Found": the topics an index or glossary entry refers to; Display opens the chosen one
// in the editor, or, for a see-also reference, selects the entry it points to.
#include <QDialog>
#include <functional>

class EntryList;
class HelpProject;
class QLabel;
class QPushButton;
class QTreeWidget;

class FormTopicsFound : public QDialog {
    Q_OBJECT
  public:
    // Lists the references of the selected entry of the glossary (project.showtopic_is_gloss)
    // or of the index; `open` opens a page in the editor.
    FormTopicsFound(HelpProject& project, std::function<void(const QString& path)> open,
                    QWidget* parent = nullptr);

    void RefreshListTopics();
    void cmdNoPath_Click();
    void Command1_Click(); // Display
    void Command2_Click(); // Cancel

    QTreeWidget* ListTopics = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdNoPath = nullptr;
    QLabel* Label1 = nullptr;
    bool hide_path = false;

  private:
    EntryList& entries() const;

    HelpProject& m_project;
    std::function<void(const QString&)> m_open;
};
