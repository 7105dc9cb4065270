#pragma once
// The picture dialog "Insert Graphic": the user picks a picture file, sets its alternate text,
// layout and size, and inserts it as a plain picture, a picture inside a link or a picture with
// an image map; re-opened on a selected picture it changes that picture. Cut down to its file
// part ("Select Graphic") it is the program's graphic picker, which hands a chosen file back to
// the dialog that asked. A picture from outside the page's folder is copied into it first.
#include "imagemap/image_map_editor.h"
#include "platform/dhtml_dom.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class PageDocument;
class QCheckBox;
class QComboBox;
class FolderTreeModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;

// Where the picker works.
struct PickerPlace {
    QString main_path;  // the open page; empty while it has no name
    QString pageFolder; // copies go here: the page's folder (the file pane's for an unnamed page)
    QString proj;       // the help project: the preview setting lives in its settings file
    QString APP_NAME;   // title of the dialog's questions
};

// Everything the dialog works with, in and out.
struct PictureDialogContext : PickerPlace {
    int image_mode = 0;            // 0 insert or change a picture; 1 pick a page-relative path; 2 a full path
    PageDocument* page = nullptr;  // insert mode: the open page
    QList<ImageMapTopic> topics;   // link targets and image-map pages, one per page of the folder
    QWidget* mainWindow = nullptr; // the image-map editor centres over it
    // Shared with the image-map editor: the picture's MAP block, its USEMAP value, the maps made.
    QString m_strImageMap;
    QString m_strImageSrc;
    int lngMapCount = 0;
    // Picker result: set by OK only.
    QString seltext;
    // Insert mode: has the page written after an insertion.
    std::function<void()> storePage;
};

class FormImage : public QDialog {
    Q_OBJECT
  public:
    FormImage(PictureDialogContext& context, QWidget* owner = nullptr);
    ~FormImage() override;

    // Public fields the image-map editor reads.
    bool existing_map = false;
    QString m_strPictureFile;
    QString m_strMapName;
    bool m_bImageMapSet = false;

    // File part.
    QTreeView* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QComboBox* ComboType = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QCheckBox* CheckPreview = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* CommandHelp = nullptr;
    // Insert part.
    QWidget* insertPart = nullptr;
    QPlainTextEdit* EditAltText = nullptr;
    QComboBox* ComboAlign = nullptr;
    QLineEdit* EditBorder = nullptr;
    QLineEdit* EditHSpace = nullptr;
    QLineEdit* EditVSpace = nullptr;
    QCheckBox* CheckSetWidth = nullptr;
    QLineEdit* EditWidth = nullptr;
    QRadioButton* OptionWidthPix = nullptr;
    QRadioButton* OptionWidthPct = nullptr;
    QCheckBox* CheckSetHeight = nullptr;
    QLineEdit* EditHeight = nullptr;
    QRadioButton* OptionHeightPix = nullptr;
    QRadioButton* OptionHeightPct = nullptr;
    QRadioButton* optImage = nullptr;
    QRadioButton* optImageJump = nullptr;
    QRadioButton* optImageMap = nullptr;
    QComboBox* cboImageHref = nullptr;
    QCheckBox* CheckUseMap = nullptr;
    QPushButton* cmdMapEdit = nullptr;

    // Loading and pre-filling; run before every showing.
    void Form_Load();
    // The folder the file list shows, and moving it (the folder tree follows).
    QString fileFolder() const { return m_folder; }
    void setFileFolder(const QString& folder);
    // Selects a listed file by name (exactly); false when it is not listed.
    bool selectFile(const QString& name);

    void ComboType_Click();
    void File1_Click();
    void Command1_Click();
    void Command2_Click();
    void CommandHelp_Click();
    void optImage_Click();
    void optImageJump_Click();
    void optImageMap_Click();
    void cboImageHref_Click();
    void cmdMapEdit_Click();

    int insertAs() const { return m_lngInsertAs; }
    QString imgTag() const { return m_strImgTag; }
    bool editingExisting() const { return m_bEditExisting; }

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildWindow();
    QString FindSelectedImage();
    // The link around the selected picture, or a null element when it stands in none.
    DomElement selectedPictureLink() const;
    void storePreviewSetting();
    // Copies the selected file into the page's folder when it lies outside it. `path` gets the
    // file the picture now uses; false when the dialog stays open (a refused question, a failed copy).
    bool CopyIntoPageFolder(QString& path);
    bool refuse(const QString& text, int style, const QString& title, QWidget* focus = nullptr);
    // What the picture's addresses resolve against: the page, or its <base> (read at load).
    QString baseDocument() const;
    void insertIntoPage(const QString& markup);
    // before: the page text before the picture went in, kept for undo where the page is put whole.
    void placeMapBlock(const QString& before);

    PictureDialogContext& m_ctx;
    FolderTreeModel* m_dirModel = nullptr;
    QString m_folder;
    QString m_strImgTag;
    bool m_bEditExisting = false;
    QString m_strExistingFile;
    QString m_base; // the page's <base> as LinkBaseDocument gives it; empty: none or not local
    int m_lngInsertAs = 1;
    bool m_bOkReady = true;
    int m_helpContext = 5027;
};

// Shows the picture dialog modally over `owner` in the context's mode; true when OK finished
// (a picture inserted or changed, or a file picked into context.seltext).
bool ShowFormImage(PictureDialogContext& context, QWidget* owner);

// The graphic picker: mode 1 hands back the chosen file relative to the open page with "/",
// mode 2 its full path. True, with `seltext` set, only when the user chose a file with OK;
// otherwise `seltext` is left as it was.
bool PickGraphic(const PickerPlace& place, int mode, QString& seltext, QWidget* owner);

// The last picture inserted with the dialog (a picker starts in its folder); empty at start.
QString& LastPictureFile();
