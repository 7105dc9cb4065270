#pragma once
// The dialog "Insert Expanding/Contracting Section": puts a clickable line and the table it shows
// and hides into the open topic, copies the script and arrow pictures the section needs beside
// the page and the project, and remembers its choices in the project settings.
#include "settings/settings.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class PageDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct ExSectionContext {
    QString proj_path; // the project folder; empty with no project open
    settings::Settings projSettings{QString(), settings::Store::Project};
    QStringList templateDirs;        // where the script and pictures are copied from, first found wins
    std::function<int()> drawNumber; // 0 to 1000; random when unset
};

class FormExSection : public QDialog {
    Q_OBJECT
  public:
    FormExSection(PageDocument& page, ExSectionContext context, QWidget* parent = nullptr);

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();
    void Command2_Click();
    void Command7_Click();

    int backColour() const { return m_colour; } // 0x00BBGGRR
    void setBackColour(int colour);

    QLineEdit* EditClickText = nullptr;
    QCheckBox* CheckIcons = nullptr;
    QCheckBox* CheckExpanded = nullptr;
    QLineEdit* EditWidth = nullptr;
    QCheckBox* CheckSetBkColor = nullptr;
    QLabel* ShapeBkColor = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command7 = nullptr;

  private:
    void copyFiles();

    PageDocument& m_page;
    ExSectionContext m_ctx;
    int m_colour = 0xFFFFFF;
};

// A whole number from 0 to 1000.
int RandomInsertNumber();
