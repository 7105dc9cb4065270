#pragma once
// "Add Project Icon/Graphic": a picture of the project with the map ID it is called by, added
// to the project options' list of picture map IDs.
#include "dialogs/form_image.h"

#include <QDialog>

class AliasList;
class QLineEdit;
class QPushButton;

class FormAddGraphic : public QDialog {
    Q_OBJECT
  public:
    // `images` is the options dialog's list; `picker` where the graphic picker works.
    FormAddGraphic(AliasList& images, const QString& proj_path, const PickerPlace& picker,
                   QWidget* owner = nullptr);

    QLineEdit* EditPath = nullptr;
    QLineEdit* EditMapID = nullptr;
    QPushButton* Command1 = nullptr; // "Select >>"
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Takes a picture's full path as the picker gives it.
    void TakePicked(const QString& seltext);
    void Command1_Click();
    void OKButton_Click();

  private:
    AliasList& m_images;
    QString m_projPath;
    PickerPlace m_picker;
};
