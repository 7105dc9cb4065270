#pragma once
// The new-folder dialog: creates a folder in the folder list of the window that shows it and
// moves that list into the new folder.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class FormNewFolder : public QDialog {
    Q_OBJECT
  public:
    // `folder` is where the list stands; `enter` moves the list to a folder and returns false
    // when the folder cannot be entered.
    FormNewFolder(QWidget* owner, const QString& folder, std::function<bool(const QString&)> enter);

    QLineEdit* Text1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Click();

  private:
    QString m_folder;
    std::function<bool(const QString&)> m_enter;
};
