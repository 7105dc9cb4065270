#pragma once
// The Image Map Attributes dialog: shows the name a new map will get and the picture it is drawn
// on, lets the user change the name, and on OK opens the image-map editor with both.
#include <QDialog>
#include <QString>

class frmImageEd;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmMapName : public QDialog {
    Q_OBJECT
  public:
    // `m_strMapName` is a proposed name (empty: "MyImageMap" and the next map number);
    // `m_strPictureFile` the picture's full path; `lngMapCount` the maps made so far.
    frmMapName(frmImageEd& editor, const QString& m_strMapName, const QString& m_strPictureFile,
               int lngMapCount, QWidget* mainWindow = nullptr);

    QGroupBox* fraImageMap = nullptr;
    QLabel* lblMapName = nullptr;
    QLineEdit* txtMapName = nullptr;
    QLabel* lblPictureFile = nullptr;
    QLineEdit* txtPictureFile = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QString mapName() const { return m_mapName; }
    QString pictureFile() const { return m_pictureFile; }

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void centreOverMain(QWidget& window);

    frmImageEd& m_editor;
    QString m_proposedName;
    QString m_proposedPicture;
    int m_lngMapCount = 0;
    QWidget* m_mainWindow = nullptr;
    QString m_mapName;
    QString m_pictureFile;
};
