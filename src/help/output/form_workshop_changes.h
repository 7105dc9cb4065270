#pragma once
// The window that stays beside the main window while the help project file is edited in
// another program, and reloads the project when the user asks.
#include <QDialog>
#include <functional>

class QPushButton;

class FormWorkshopChanges : public QDialog {
    Q_OBJECT
  public:
    FormWorkshopChanges(std::function<void()> reload, QWidget* owner = nullptr);
    QPushButton* Command1 = nullptr;     // "Reload Project "
    QPushButton* CancelButton = nullptr; // "Close"
    void Command1_Click();

  private:
    std::function<void()> m_reload;
};
