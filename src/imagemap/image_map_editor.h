#pragma once
// The image-map editor: the user draws rectangles and circles over a picture, links each to a page
// of the folder, and OK hands back the MAP block and the picture's USEMAP value.
#include "imagemap/hotspot_table.h"
#include "imagemap/point_classes.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class PictureBox;
class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolBar;
class QTreeWidget;

// One page the user can link a hotspot to.
struct ImageMapTopic {
    QString text;     // shown in the list
    QString fullPath; // full path of the page
};

// What the editor reads from the program around it.
struct ImageMapContext {
    QString main_path;             // the open page: topic paths are made relative to it
    QList<ImageMapTopic> topics;   // one per page of the folder
    QString APP_NAME;              // title of the editor's messages; empty for the program's name
    QWidget* mainWindow = nullptr; // the window the editor centres itself over
};

// The state the editor shares with the picture dialog. Only OK changes it.
struct ImageMapShared {
    QString m_strPictureFile;    // in: full path of the picture
    bool existing_map = false;   // in: the picture already had a map (block written without blank lines)
    QString m_strImageMap;       // in: the picture's MAP block, if any; out: the new block
    QString m_strImageSrc;       // in: the picture's USEMAP value; out: "#" and the map name
    int lngMapCount = 0;         // raised by one
    bool m_bImageMapSet = false; // out: true
};

// A handle's or a point's position in picture coordinates.
struct ShapePoint {
    double X = 0;
    double Y = 0;
};

class frmImageEd : public QDialog {
    Q_OBJECT
  public:
    frmImageEd(const ImageMapContext& context, ImageMapShared& shared, QWidget* owner = nullptr);
    ~frmImageEd() override;

    // Beep of the editor; tests replace it to count beeps.
    std::function<void()> Beep;

    // Picture area.
    QWidget* picOutsideImg = nullptr;
    PictureBox* picInsideImg = nullptr;
    QScrollBar* hscrPicture = nullptr;
    QScrollBar* vscrPicture = nullptr;
    // Toolbar and its boxes.
    QToolBar* tbrPicture = nullptr;
    QLineEdit* txtProjPath = nullptr;
    QLineEdit* txtFileName = nullptr;
    QStatusBar* sbarImageEd = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Properties panel.
    QGroupBox* fraHotspotData = nullptr;
    QLabel* HelpMsg = nullptr;
    QLineEdit* txtAlt = nullptr;
    QLineEdit* txtTarget = nullptr;
    QTreeWidget* ListTopics = nullptr;
    // Never shown.
    QComboBox* cboHref = nullptr;
    QLineEdit* txtHref = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtHotspot = nullptr;
    QLineEdit* txtShape = nullptr;
    QLineEdit* txtCoords = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QComboBox* cboPicFile = nullptr;

    // The hotspot table (never shown).
    imagemap::HotspotTable lvwShapeList;

    // Toolbar button by key ("pointer", "drawshape", "rectangle", "ellipse", "delete", "move").
    QAction* button(const QString& key) const;

    // Window state.
    int m_iShapeCount = 0;
    int m_iShapeSel = 0;
    int m_iCurShape = 1;
    bool m_bIgnoreEvents = false;
    bool m_bHrefFromTopic = false;
    int32_t m_lngPointSet = 0;
    QString m_strCurMapName;
    QString m_strCurPicFile;
    // Drawing and moving.
    int m_iClickState = 1;
    int32_t m_lngEditMode = 0;
    bool m_bDrawing = false;
    int m_iDownX = 0, m_iDownY = 0;
    float m_sglStartX = 0, m_sglStartY = 0, m_sglCurX = 0, m_sglCurY = 0, m_sglPrevX = 0, m_sglPrevY = 0;
    ShapePoint m_ptCircleEnd;
    std::shared_ptr<imagemap::QPoints> m_colPolyPoints;
    bool m_bMoveArmed = false;
    bool m_bMoving = false;
    double m_dblLastX = 0, m_dblLastY = 0;
    double m_dblOldX1 = 0, m_dblOldY1 = 0, m_dblOldX2 = 0, m_dblOldY2 = 0;
    double m_dblNewX1 = 0, m_dblNewY1 = 0, m_dblNewX2 = 0, m_dblNewY2 = 0;
    ShapePoint m_aHandles[8];

    // Set-up, run each time the window is shown.
    void Form_Load();

    // Picture view.
    void SetVScrollPos();
    void SetHScrollPos();
    void VScrollImage();
    void HScrollImage();
    void SetupScreen();
    void InitPrepHotspot();
    // Top of the picture inside the frame as computed (the widget sits at the nearest pixel).
    double pictureTop() const { return m_dblTop; }
    double pictureLeft() const { return m_dblLeft; }

    // Drawing tools.
    void SetupToolbar();
    void tbrPicture_ButtonClick(const QString& key);
    void InitShapeVars();
    void InitShapePoints();
    static void NormalizeRect(float& sglX1, float& sglX2, float& sglY1, float& sglY2);
    void picInsideImg_MouseDown(int Button, int Shift, float X, float Y);
    void picInsideImg_MouseMove(int Button, int Shift, float X, float Y);
    void picInsideImg_MouseUp(int Button, int Shift, float X, float Y);
    void picInsideImg_KeyDown(int KeyCode, int Shift);

    // Rendering, onto the painter of the picture's paint event or any other.
    void RenderShape(QPainter& p, int iShape, bool bErase, float X1, float Y1, float X2, float Y2,
                     bool blnFilled);
    void DrawAllShapes(QPainter& p);
    void HighlightSelShape(int iIndex);
    void DrawSelHandles(QPainter& p, bool blnErase, int iIndex, int iShape);
    void picInsideImg_Paint(QPainter& p);
    // The picture as it shows now, outlines and handles included.
    QImage renderedPicture();

    // Markup.
    QString CreateImageSource() const;
    QString CreateImageMap();
    QString GetShapeString(int iIndex);
    QString GetShapeCoords(int iIndex);
    QString GetShapeHref(int iIndex) const;
    QString GetShapeAlt(int iIndex) const;
    QString GetShapeTitle(int iIndex) const;
    QString GetShapeTarget(int iIndex) const;
    QString GetShapeAttribute(int iIndex) const;

    // Window and table.
    void InitListView();
    void ChangeMapName(const QString& strMapName) { m_strCurMapName = strMapName; }
    void ChangePictureFile(const QString& strPictureFile) { m_strCurPicFile = strPictureFile; }
    QString GetMapName() const { return m_strCurMapName; }
    QString GetPictureFile() const { return m_strCurPicFile; }
    void cmdOK_Click();
    void cmdCancel_Click();

    // Properties panel and navigation.
    void UpdateHotspotDialog(int iIndex);
    void EnableHotspotDialog(bool blnEnable);
    void NavigateButtons();
    void EnableNavButtons();
    void DisableNavButtons();
    QString CreateHotspotName() const;
    QString GetShapeHotspot(int iIndex) const;
    QString GetShapeText(int iShapeSel) const;
    void ListTopics_Click();
    void cboHref_Change(const QString& text);
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildWindow();
    void Form_Resize();
    void SetEditMode();
    void DeleteHotspot();
    bool AllShapesHaveHref() const;
    void ClearTopicSelection();
    void setStatus(const QString& text);
    void writeBack(int column, const QString& text);
    void writeMoveCorners();
    void addDrawnRow();

    ImageMapContext m_context;
    ImageMapShared& m_shared;
    std::unique_ptr<QActionGroup> m_modeGroup, m_toolGroup, m_editGroup;
    double m_dblTop = 0;
    double m_dblLeft = 0;
};

// The map name the editor starts with for a picture's USEMAP value: the name without its "#",
// or "USEFILE" (name the map after the picture file) when the value is shorter than 3 characters.
QString ImageMapStartName(const QString& m_strImageSrc);

// Opens the editor modally over `owner` for the picture in `shared`; true when the user left it
// with OK, which has then updated `shared`.
bool EditImageMap(const ImageMapContext& context, ImageMapShared& shared, QWidget* owner);
