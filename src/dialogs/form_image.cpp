// The picture dialog and graphic picker.
#include "dialogs/form_image.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/number_box.h"
#include "dialogs/page_maps.h"
#include "dialogs/picture_markup.h"
#include "dialogs/undo_step.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/files/project_settings_file.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "platform/safe_write.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"
#include "settings/settings.h"
#include "text/link_values.h"
#include "text/path_functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

using picture::PictureFields;

namespace {

struct FileType {
    const char* caption;
    const char* pattern;
};
const FileType kFileTypes[] = {
    {"All Files (*.*)", "*.*"},           {"GIF and JPEG (*.gif, *jpg, *.jpeg)", "*.gif;*.jpg;*.jpeg"},
    {"Windows Bitmaps (*.bmp)", "*.bmp"}, {"Windows MetaFiles (*.wmg)", "*.wmf"},
    {"PNG Files (*.png)", "*.png"},
};

// The preview box: pictures up to this size show at their own size, larger ones scaled into it.
constexpr int kPreviewLimit = 150;
const QSize kPreviewBox(149, 145);

const QString kNoPicture = QStringLiteral("Please select an image to insert or press Cancel.");

// A file's whole bytes written to a new place the safe way.
bool copyFile(const QString& source, const QString& target) {
    QFile in;
    if (!filename::Open(in, source, QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && bytes.size() == in.size() &&
           SafeWrite::writeFile(target, bytes);
}

// The file's name as the disk holds it (the item shows it).
constexpr int kNameRole = Qt::UserRole;
QString fileName(const QListWidgetItem* item) {
    return item->data(kNameRole).toString();
}

bool SameContent(const QString& a, const QString& b) {
    QFile fa, fb;
    if (!filename::Open(fa, a, QIODevice::ReadOnly) || !filename::Open(fb, b, QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    }
    return fb.atEnd();
}

// Up and Down in a text box step the arrows beside it, as a click on them does.
class ArrowKeys : public QObject {
  public:
    explicit ArrowKeys(QSpinBox* arrows) : QObject(arrows), m_arrows(arrows) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_arrows->stepBy(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QSpinBox* m_arrows;
};

// A text box with up-down arrows: the arrows step the number, the box keeps what is typed.
QLineEdit* SpinText(QWidget* parent, const QString& name, int max, QHBoxLayout* row) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(60);
    SelectAllOnFocus(edit);
    auto* arrows = new QSpinBox(parent);
    arrows->setObjectName(QStringLiteral("UpDown") + name.mid(4));
    arrows->setRange(0, max);
    arrows->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    arrows->setMaximumWidth(18);
    // The arrows are worked from the text box: Up and Down there step the number.
    arrows->setFocusPolicy(Qt::NoFocus);
    arrows->setFocusProxy(edit);
    edit->installEventFilter(new ArrowKeys(arrows));
    QObject::connect(arrows, &QSpinBox::valueChanged, edit,
                     [edit](int v) { edit->setText(QString::number(v)); });
    QObject::connect(edit, &QLineEdit::textEdited, arrows, [arrows](const QString& t) {
        const QSignalBlocker block(arrows);
        arrows->setValue(t.toInt());
    });
    row->addWidget(edit);
    row->addWidget(arrows);
    return edit;
}

} // namespace

QString& LastPictureFile() {
    static QString last;
    return last;
}

FormImage::FormImage(PictureDialogContext& context, QWidget* owner) : QDialog(owner), m_ctx(context) {
    buildWindow();
}

FormImage::~FormImage() = default;

void FormImage::buildWindow() {
    setObjectName(QStringLiteral("FormImage"));
    setWindowTitle(QStringLiteral("Insert Graphic"));
    setWindowIcon(QIcon());
    auto* outer = new QVBoxLayout(this);

    // File part: folder tree, file list with its type list, preview, buttons.
    auto* filePart = new QWidget(this);
    auto* top = new QHBoxLayout(filePart);
    top->setContentsMargins(0, 0, 0, 0);
    // Read by the names' bytes: QFileSystemModel leaves out folders whose names are not UTF-8.
    m_dirModel = new FolderTreeModel(this);
    m_dirModel->showHidden(true);
    Dir1 = MakeFolderTreeView(m_dirModel, filePart);
    Dir1->setMinimumSize(160, 180);
    top->addWidget(Dir1, 1);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& idx) {
                const QString path = m_dirModel->filePath(idx);
                if (!path.isEmpty() && path != m_folder) setFileFolder(path);
            });

    auto* filesCol = new QVBoxLayout;
    File1 = new QListWidget(filePart);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(QStringLiteral("Files"));
    File1->setMinimumSize(150, 150);
    filesCol->addWidget(File1, 1);
    auto* Label1 = new QLabel(QStringLiteral("List Files of Type"), filePart);
    Label1->setObjectName(QStringLiteral("Label1"));
    filesCol->addWidget(Label1);
    ComboType = new QComboBox(filePart);
    ComboType->setObjectName(QStringLiteral("ComboType"));
    for (const FileType& t : kFileTypes)
        ComboType->addItem(QString::fromLatin1(t.caption));
    filesCol->addWidget(ComboType);
    top->addLayout(filesCol, 1);
    connect(ComboType, &QComboBox::activated, this, [this] { ComboType_Click(); });
    connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) File1_Click();
    });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(); });

    Frame1 = new QGroupBox(QStringLiteral("Preview"), filePart);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* prev = new QVBoxLayout(Frame1);
    auto* box = new QWidget(Frame1);
    box->setFixedSize(kPreviewBox);
    Image1 = new QLabel(box);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kPreviewBox.width(), kPreviewBox.height());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2 = new QLabel(box);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, kPreviewBox.width(), kPreviewBox.height());
    Image2->setAlignment(Qt::AlignCenter);
    Image2->hide();
    prev->addWidget(box);
    CheckPreview = new QCheckBox(QStringLiteral("Preview Image"), Frame1);
    CheckPreview->setObjectName(QStringLiteral("CheckPreview"));
    prev->addWidget(CheckPreview);
    top->addWidget(Frame1);

    auto* buttons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Ok"), filePart);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), filePart);
    Command2->setObjectName(QStringLiteral("Command2"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), filePart);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(CommandHelp);
    buttons->addStretch(1);
    top->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
    outer->addWidget(filePart, 1);

    // Insert part: alternate text, layout, size, the insert variants.
    insertPart = new QWidget(this);
    insertPart->setObjectName(QStringLiteral("insertPart"));
    auto* grid = new QGridLayout(insertPart);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* Frame99 = new QGroupBox(QStringLiteral("Alternate Text"), insertPart);
    Frame99->setObjectName(QStringLiteral("Frame99"));
    auto* altLay = new QVBoxLayout(Frame99);
    EditAltText = new QPlainTextEdit(Frame99);
    EditAltText->setTabChangesFocus(true);
    EditAltText->setObjectName(QStringLiteral("EditAltText"));
    EditAltText->setFixedHeight(48);
    altLay->addWidget(EditAltText);
    grid->addWidget(Frame99, 0, 0, 1, 2);

    auto* Frame3 = new QGroupBox(QStringLiteral("Layout/Appearance"), insertPart);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* lay = new QGridLayout(Frame3);
    lay->addWidget(new QLabel(QStringLiteral("Alignment"), Frame3), 0, 0);
    ComboAlign = new QComboBox(Frame3);
    ComboAlign->setObjectName(QStringLiteral("ComboAlign"));
    ComboAlign->addItems(picture::AlignEntries());
    lay->addWidget(ComboAlign, 0, 1);
    struct Spin {
        const char* label;
        const char* name;
        int max;
        QLineEdit** edit;
    };
    const Spin spins[] = {{"Border", "EditBorder", 10, &EditBorder},
                          {"Horizontal Spacing", "EditHSpace", 100, &EditHSpace},
                          {"Vertical Spacing", "EditVSpace", 100, &EditVSpace}};
    int r = 1;
    for (const Spin& s : spins) {
        lay->addWidget(new QLabel(QString::fromLatin1(s.label), Frame3), r, 0);
        auto* row = new QHBoxLayout;
        *s.edit = SpinText(Frame3, QString::fromLatin1(s.name), s.max, row);
        row->addStretch(1);
        lay->addLayout(row, r++, 1);
    }
    grid->addWidget(Frame3, 1, 0);

    auto* Frame4 = new QGroupBox(QStringLiteral("Size"), insertPart);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* sizeLay = new QGridLayout(Frame4);
    auto sizeRow = [&](int row, const QString& caption, const QString& what, QCheckBox*& check,
                       QLineEdit*& edit, QRadioButton*& pix, QRadioButton*& pct) {
        check = new QCheckBox(caption, Frame4);
        check->setObjectName(QStringLiteral("CheckSet") + what);
        edit = new QLineEdit(Frame4);
        edit->setObjectName(QStringLiteral("Edit") + what);
        edit->setMaximumWidth(70);
        SelectAllOnFocus(edit);
        auto* holder = new QWidget(Frame4); // keeps each pair of options apart
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        pix = new QRadioButton(QStringLiteral("Pixels"), holder);
        pix->setObjectName(QStringLiteral("Option") + what + QStringLiteral("Pix"));
        pct = new QRadioButton(QStringLiteral("Percent"), holder);
        pct->setObjectName(QStringLiteral("Option") + what + QStringLiteral("Pct"));
        pix->setChecked(true);
        h->addWidget(pix);
        h->addWidget(pct);
        sizeLay->addWidget(check, row, 0);
        sizeLay->addWidget(edit, row, 1);
        sizeLay->addWidget(holder, row, 2);
    };
    sizeRow(0, QStringLiteral("Set Width"), QStringLiteral("Width"), CheckSetWidth, EditWidth, OptionWidthPix,
            OptionWidthPct);
    sizeRow(1, QStringLiteral("Set Height"), QStringLiteral("Height"), CheckSetHeight, EditHeight,
            OptionHeightPix, OptionHeightPct);
    grid->addWidget(Frame4, 1, 1);

    auto* fraOptions = new QGroupBox(QStringLiteral("Insert As..."), insertPart);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto* optLay = new QVBoxLayout(fraOptions);
    optImage = new QRadioButton(QStringLiteral("Regular Image"), fraOptions);
    optImage->setObjectName(QStringLiteral("optImage"));
    optImageJump = new QRadioButton(QStringLiteral("Image with a hyperlink"), fraOptions);
    optImageJump->setObjectName(QStringLiteral("optImageJump"));
    optImageMap = new QRadioButton(QStringLiteral("Image Map"), fraOptions);
    optImageMap->setObjectName(QStringLiteral("optImageMap"));
    optLay->addWidget(optImage);
    optLay->addWidget(optImageJump);
    optLay->addWidget(optImageMap);
    grid->addWidget(fraOptions, 2, 0, 2, 1);
    connect(optImage, &QRadioButton::clicked, this, [this] { optImage_Click(); });
    connect(optImageJump, &QRadioButton::clicked, this, [this] { optImageJump_Click(); });
    connect(optImageMap, &QRadioButton::clicked, this, [this] { optImageMap_Click(); });

    auto* Frame2 = new QGroupBox(QStringLiteral("Target URL"), insertPart);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* hrefLay = new QVBoxLayout(Frame2);
    cboImageHref = new QComboBox(Frame2);
    cboImageHref->setObjectName(QStringLiteral("cboImageHref"));
    cboImageHref->setMinimumContentsLength(30);
    cboImageHref->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    hrefLay->addWidget(cboImageHref);
    grid->addWidget(Frame2, 2, 1);
    connect(cboImageHref, &QComboBox::activated, this, [this] { cboImageHref_Click(); });

    auto* fraMapEdit = new QGroupBox(QStringLiteral("Image Map"), insertPart);
    fraMapEdit->setObjectName(QStringLiteral("fraMapEdit"));
    auto* mapLay = new QHBoxLayout(fraMapEdit);
    CheckUseMap = new QCheckBox(QStringLiteral("Use Image Map"), fraMapEdit);
    CheckUseMap->setObjectName(QStringLiteral("CheckUseMap"));
    CheckUseMap->hide(); // kept outside the visible part of its frame
    cmdMapEdit = new QPushButton(QStringLiteral("Edit Image Map..."), fraMapEdit);
    cmdMapEdit->setObjectName(QStringLiteral("cmdMapEdit"));
    cmdMapEdit->setEnabled(false);
    mapLay->addWidget(cmdMapEdit);
    mapLay->addStretch(1);
    grid->addWidget(fraMapEdit, 3, 1);
    connect(cmdMapEdit, &QPushButton::clicked, this, [this] { cmdMapEdit_Click(); });
    outer->addWidget(insertPart);
}

void FormImage::setFileFolder(const QString& folder) {
    m_folder = QDir::cleanPath(folder);
    {
        const QSignalBlocker block(File1);
        File1->clear();
        const QStringList names = filelist::listFolder(
            m_folder, QString::fromLatin1(
                          kFileTypes[ComboType->currentIndex() < 0 ? 1 : ComboType->currentIndex()].pattern));
        // Each name shown with U+FFFD for a byte that is not UTF-8; the item keeps the name itself.
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(filename::Shown(name), File1);
            item->setData(kNameRole, name);
        }
        File1->setCurrentRow(-1);
    }
    const QModelIndex idx = m_dirModel->index(m_folder);
    if (idx.isValid() && Dir1->currentIndex() != idx) {
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(idx);
        Dir1->scrollTo(idx);
    }
}

bool FormImage::selectFile(const QString& name) {
    for (int i = 0; i < File1->count(); ++i) {
        if (fileName(File1->item(i)) != name) continue;
        const QSignalBlocker block(File1);
        File1->setCurrentRow(i);
        File1_Click();
        return true;
    }
    return false;
}

void FormImage::ComboType_Click() {
    setFileFolder(m_folder);
}

QString FormImage::FindSelectedImage() {
    if (!m_ctx.page) return {};
    m_ctx.page->waitWhileBusy();
    DomSelection sel = m_ctx.page->dom().selection();
    if (sel.type() != QLatin1String("Control")) return {};
    // Only a picture itself is edited; a table or link that holds one is not.
    const DomElement e = sel.createControlRange().commonParentElement();
    if (e.tagName() != QLatin1String("IMG")) return {};
    m_bEditExisting = true;
    return e.outerHTML();
}

DomElement FormImage::selectedPictureLink() const {
    if (!m_ctx.page) return {};
    m_ctx.page->waitWhileBusy();
    DomSelection sel = m_ctx.page->dom().selection();
    if (sel.type() != QLatin1String("Control")) return {};
    const DomElement img = sel.createControlRange().commonParentElement();
    if (img.tagName() != QLatin1String("IMG")) return {};
    DomElement parent = img.parentElement();
    return parent.tagName() == QLatin1String("A") ? parent : DomElement();
}

void FormImage::Form_Load() {
    m_bImageMapSet = false;
    m_bOkReady = true;
    existing_map = false;
    m_lngInsertAs = 1;
    optImage->setChecked(true);
    CheckUseMap->setChecked(false);
    cmdMapEdit->setEnabled(false);
    m_strMapName.clear();
    m_strPictureFile.clear();
    m_strExistingFile.clear();
    // A page with a <base> resolves its pictures against it.
    m_base.clear();
    if (m_ctx.page && !m_ctx.main_path.isEmpty()) {
        const QString base = LinkBaseDocument(m_ctx.page->currentText(), m_ctx.main_path);
        if (base != m_ctx.main_path) m_base = base;
    }

    CheckPreview->setChecked(ProjectSettings(m_ctx.proj).text(settings::preview) == QLatin1String("1"));

    cboImageHref->clear();
    for (const ImageMapTopic& t : m_ctx.topics)
        cboImageHref->addItem(picture::TopicEntryText(t.text, t.fullPath), t.fullPath);
    cboImageHref->setCurrentIndex(-1);

    setWindowIcon(QIcon());
    m_bEditExisting = false;
    ComboType->setCurrentIndex(1);

    if (m_ctx.image_mode == 0) {
        // A new picture never inherits an earlier one's map.
        m_ctx.m_strImageSrc.clear();
        m_ctx.m_strImageMap.clear();
        m_strImgTag = FindSelectedImage();
        insertPart->show();
        setWindowTitle(QStringLiteral("Insert Graphic"));
    } else {
        m_strImgTag.clear();
        insertPart->hide();
        setWindowTitle(QStringLiteral("Select Graphic"));
    }
    adjustSize();
    m_helpContext = m_ctx.image_mode >= 1 ? 5028 : 5027;

    // Where the file lists start: the edited picture's folder, for the picker the last inserted
    // picture's, else the page's folder.
    QString full;
    if (m_ctx.image_mode == 0) {
        const QString src = picture::PictureSource(m_strImgTag);
        if (!src.isEmpty()) full = MakeFullPathRel(src, baseDocument());
        // The program writes blanks and the like percent-encoded.
        // A byte escaped from a name that is not UTF-8 stays that byte.
        if (src.contains(u'%') && !filename::Exists(full)) {
            const QString decoded = MakeFullPathRel(
                filename::FromBytes(QByteArray::fromPercentEncoding(src.toUtf8())), baseDocument());
            if (filename::Exists(decoded)) full = decoded;
        }
        m_strExistingFile = full;
    } else {
        full = LastPictureFile();
    }
    const QFileInfo where(full);
    const QString startFolder =
        full.startsWith(u'/') && filename::TypeOf(where.path()) == filename::Type::Folder ? where.path()
                                                                                          : m_ctx.pageFolder;
    setFileFolder(startFolder.isEmpty() ? QDir::homePath() : startFolder);
    if (full.startsWith(u'/')) selectFile(where.fileName());

    if (m_strImgTag.isEmpty()) return;
    // The image-map editor draws on the edited picture even when the type list hides its file.
    if (m_strPictureFile.isEmpty() && filename::IsFile(m_strExistingFile))
        m_strPictureFile = m_strExistingFile;

    const PictureFields f = picture::ReadPictureTag(m_strImgTag);
    EditAltText->setPlainText(f.alt);

    const QString mapName = GetUseMapName(m_strImgTag);
    if (!mapName.isEmpty()) {
        m_ctx.m_strImageSrc = u'#' + mapName;
        existing_map = true;
        optImageMap->setChecked(true);
        optImageMap_Click();
        m_bImageMapSet = true;
        if (m_ctx.page) m_ctx.m_strImageMap = MapElementText(m_ctx.page->currentText(), mapName);
    }

    if (f.setWidth) {
        CheckSetWidth->setChecked(true);
        (f.widthPercent ? OptionWidthPct : OptionWidthPix)->setChecked(true);
        EditWidth->setText(f.width);
    }
    if (f.setHeight) {
        CheckSetHeight->setChecked(true);
        (f.heightPercent ? OptionHeightPct : OptionHeightPix)->setChecked(true);
        EditHeight->setText(f.height);
    }
    ComboAlign->setCurrentIndex(f.align);
    EditBorder->setText(f.border);
    EditHSpace->setText(f.hspace);
    EditVSpace->setText(f.vspace);
}

void FormImage::File1_Click() {
    QListWidgetItem* item = File1->currentItem();
    if (!item) return;
    m_strPictureFile = JoinPath(m_folder, fileName(item));
    if (!CheckPreview->isChecked()) return;
    QFile file;
    QImage img;
    if (filename::Open(file, m_strPictureFile, QIODevice::ReadOnly)) img = QImageReader(&file).read();
    if (img.isNull()) {
        // Not a picture Qt can read (a metafile among them): no preview, the boxes stay.
        Image1->clear();
        Image2->clear();
        Image2->hide();
        Image1->show();
        return;
    }
    EditWidth->setText(QString::number(img.width()));
    EditHeight->setText(QString::number(img.height()));
    if (img.width() > kPreviewLimit || img.height() > kPreviewLimit) {
        Image1->hide();
        Image1->clear();
        Image2->setPixmap(
            QPixmap::fromImage(img.scaled(kPreviewBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Image2->show();
    } else {
        Image2->hide();
        Image2->clear();
        Image1->setPixmap(QPixmap::fromImage(img));
        Image1->show();
    }
    CheckSetWidth->setChecked(true);
    CheckSetHeight->setChecked(true);
    OptionWidthPix->setChecked(true);
    OptionHeightPix->setChecked(true);
}

void FormImage::storePreviewSetting() {
    ProjectSettings(m_ctx.proj).setFlag(settings::preview, CheckPreview->isChecked());
}

QString FormImage::baseDocument() const {
    if (!m_base.isEmpty()) return m_base;
    // An unnamed page's pictures are written relative to the folder they are copied into.
    if (!m_ctx.main_path.isEmpty()) return m_ctx.main_path;
    return m_ctx.pageFolder.isEmpty() ? QString()
                                      : JoinPath(m_ctx.pageFolder, QStringLiteral("untitled.htm"));
}

bool FormImage::refuse(const QString& text, int style, const QString& title, QWidget* focus) {
    MsgBox(text, style, title);
    m_bOkReady = true;
    if (focus) focus->setFocus();
    return false;
}

bool FormImage::CopyIntoPageFolder(QString& path) {
    const QString name = fileName(File1->currentItem());
    const QString source = JoinPath(m_folder, name);
    path = source;
    if (m_ctx.pageFolder.isEmpty() || picture::IsInsideFolder(m_folder, m_ctx.pageFolder)) return true;

    const QString target = JoinPath(m_ctx.pageFolder, name);
    const QString unable = QStringLiteral("Unable to copy ") + filename::Shown(source) +
                           QStringLiteral(" into the page's folder.");
    bool useTarget = false;
    if (filename::Exists(target)) {
        const bool isFile = filename::IsFile(target);
        if (isFile && SameContent(source, target)) {
            useTarget = true;
        } else if (!isFile) {
            refuse(unable, Msg::OKOnly | Msg::Exclamation, m_ctx.APP_NAME);
            return false;
        } else {
            const int answer =
                MsgBox(QStringLiteral("The page's folder already holds a different file named ") +
                           filename::Shown(name) +
                           QStringLiteral(". Replace it with the picture you chose?\n\nNo keeps the file "
                                          "already in the folder and uses it for this picture."),
                       Msg::YesNoCancel | Msg::Question | Msg::DefaultButton3, m_ctx.APP_NAME);
            if (answer == Msg::Cancel) {
                m_bOkReady = true;
                return false;
            }
            if (answer == Msg::Yes && !copyFile(source, target)) {
                refuse(unable, Msg::OKOnly | Msg::Exclamation, m_ctx.APP_NAME);
                return false;
            }
            useTarget = true;
        }
    } else if (copyFile(source, target)) {
        useTarget = true;
    } else {
        refuse(unable, Msg::OKOnly | Msg::Exclamation, m_ctx.APP_NAME);
        return false;
    }
    if (useTarget) {
        path = target;
        setFileFolder(m_ctx.pageFolder);
        const QSignalBlocker block(File1);
        for (int i = 0; i < File1->count(); ++i)
            if (fileName(File1->item(i)) == name) File1->setCurrentRow(i);
    }
    return true;
}

void FormImage::Command1_Click() {
    if (!m_bOkReady) return;
    m_bOkReady = false;
    storePreviewSetting();
    bool hasFile = File1->currentItem() != nullptr && File1->currentItem()->isSelected();
    const int mode = m_ctx.image_mode;
    // The edited picture's own file, selected when the dialog opened, is no choice of the user's:
    // it stays where it is and its SRC as written.
    if (mode == 0 && hasFile && m_bEditExisting && !m_strExistingFile.isEmpty() &&
        QDir::cleanPath(JoinPath(m_folder, fileName(File1->currentItem()))) ==
            QDir::cleanPath(m_strExistingFile))
        hasFile = false;
    const bool keepsOwnFile = mode == 0 && !hasFile && m_bEditExisting;

    // Every refusal comes before anything is copied or written.
    PictureFields f;
    if (mode == 0) {
        f.alt = EditAltText->toPlainText();
        f.border = EditBorder->text();
        f.hspace = EditHSpace->text();
        f.vspace = EditVSpace->text();
        f.align = std::max(0, ComboAlign->currentIndex());
        f.setWidth = CheckSetWidth->isChecked();
        f.width = EditWidth->text();
        f.widthPercent = !OptionWidthPix->isChecked();
        f.setHeight = CheckSetHeight->isChecked();
        f.height = EditHeight->text();
        f.heightPercent = !OptionHeightPix->isChecked();
        using namespace numberbox;
        if (!CheckBoxes(
                {{EditBorder, MayBeEmpty, QStringLiteral("You must specify a valid border for the image.")},
                 {EditHSpace, MayBeEmpty,
                  QStringLiteral("You must specify a valid horizontal spacing for the image.")},
                 {EditVSpace, MayBeEmpty,
                  QStringLiteral("You must specify a valid vertical spacing for the image.")},
                 {EditWidth, MayBePercent, QStringLiteral("You must specify a valid width for the image."),
                  f.setWidth},
                 {EditHeight, MayBePercent, QStringLiteral("You must specify a valid height for the image."),
                  f.setHeight}},
                Msg::OKOnly)) {
            m_bOkReady = true;
            return;
        }
        if (m_lngInsertAs == 2 && cboImageHref->currentIndex() < 0) {
            refuse(QStringLiteral("Please select a topic to jump to"), Msg::OKOnly | Msg::Exclamation,
                   QString());
            return;
        }
        if (m_lngInsertAs == 8 && !m_bImageMapSet) {
            refuse(QStringLiteral(
                       "Please set the image map attributes, or if you don't want to use an image map, "
                       "choose Regular Image at the bottom left of the dialog box."),
                   Msg::OKOnly, m_ctx.APP_NAME);
            return;
        }
        if (!hasFile && (!m_bEditExisting || m_strExistingFile.isEmpty())) {
            refuse(kNoPicture, Msg::OKOnly | Msg::Exclamation, QString());
            return;
        }
    } else if (!hasFile) {
        refuse(kNoPicture, Msg::OKOnly | Msg::Exclamation, QString());
        return;
    }

    QString p = m_strExistingFile;
    if (hasFile && !CopyIntoPageFolder(p)) return;

    if (mode == 2) {
        m_ctx.seltext = p;
        accept();
        return;
    }
    // A new location is written as a link address: blanks and the like percent-encoded.
    const QString location = keepsOwnFile ? picture::PictureSource(m_strImgTag)
                             : mode == 0  ? filelist::encodeHref(MakeRelPathRel(p, baseDocument()))
                                          : MakeRelPathRel(p, baseDocument());
    if (mode >= 1) {
        m_ctx.seltext = location;
        accept();
        return;
    }

    QString markup =
        picture::BuildPictureTag(m_bEditExisting ? m_strImgTag : QStringLiteral("<IMG SRC=X>"), location, f,
                                 m_lngInsertAs == 8 ? m_ctx.m_strImageSrc : QString());
    DomElement link;
    QString linkHref;
    if (m_lngInsertAs == 2) {
        const QString target = cboImageHref->currentData().toString();
        if (!target.isEmpty()) {
            linkHref = MakeRelPathRel(target, baseDocument());
            // A picture already inside a link gets that link's address: links never nest.
            link = m_bEditExisting ? selectedPictureLink() : DomElement();
            if (!link) markup = picture::WrapInLink(markup, linkHref);
        }
    }
    m_strImgTag = markup;
    // The picture and its map go in as one undo step; where the map needs the page put whole,
    // the text before the picture is the step kept.
    const QString before = m_lngInsertAs == 8 && m_ctx.page && !m_ctx.m_strImageMap.isEmpty()
                               ? m_ctx.page->currentText()
                               : QString();
    if (m_ctx.page) {
        DialogUndoStep step(*m_ctx.page);
        if (link) step.make([&] { link.setAttribute(QStringLiteral("href"), linkHref); });
        step.make([&] { insertIntoPage(markup); });
    }
    if (m_lngInsertAs == 8) placeMapBlock(before);
    LastPictureFile() = p;
    accept();
    if (m_ctx.storePage) m_ctx.storePage();
}

void FormImage::insertIntoPage(const QString& markup) {
    if (!m_ctx.page) return;
    m_ctx.page->waitWhileBusy();
    DomDocument dom = m_ctx.page->dom();
    DomSelection sel = dom.selection();
    if (sel.type() == QLatin1String("Control")) {
        DomElement e = sel.createControlRange().commonParentElement();
        // The edited picture is replaced; any other selected element stays, the picture goes after it.
        if (e.tagName() == QLatin1String("IMG"))
            e.setOuterHTML(markup);
        else
            e.insertAdjacentHTML(QStringLiteral("AfterEnd"), markup);
    } else {
        TextRange r = sel.createRange();
        if (r.isNull() || !r.pasteHTML(markup))
            dom.body().insertAdjacentHTML(QStringLiteral("BeforeEnd"), markup);
    }
}

void FormImage::placeMapBlock(const QString& before) {
    if (!m_ctx.page || m_ctx.m_strImageMap.isEmpty()) return;
    m_ctx.page->roundTrip().changeText(
        [this](const QString& text) {
            return PlaceMapBlock(text, m_ctx.m_strImageSrc.mid(1), m_ctx.m_strImageMap);
        },
        true, before);
}

void FormImage::Command2_Click() {
    reject();
}

void FormImage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void FormImage::reject() {
    storePreviewSetting();
    QDialog::reject();
    if (m_ctx.image_mode < 1 && m_ctx.page) m_ctx.page->focusView();
}

void FormImage::CommandHelp_Click() {
    HTMLHelpContext(m_helpContext);
}

void FormImage::optImage_Click() {
    m_lngInsertAs = 1;
}

void FormImage::optImageJump_Click() {
    m_lngInsertAs = 2;
}

void FormImage::optImageMap_Click() {
    m_lngInsertAs = 8;
    CheckUseMap->setChecked(true);
    cmdMapEdit->setEnabled(true);
}

void FormImage::cboImageHref_Click() {
    optImageJump->setChecked(true);
    optImageJump_Click();
}

void FormImage::cmdMapEdit_Click() {
    optImageMap->setChecked(true);
    optImageMap_Click();
    const ImageMapContext context{m_ctx.main_path, m_ctx.topics, m_ctx.APP_NAME, m_ctx.mainWindow};
    ImageMapShared map{m_strPictureFile,    existing_map,      m_ctx.m_strImageMap,
                       m_ctx.m_strImageSrc, m_ctx.lngMapCount, m_bImageMapSet};
    if (EditImageMap(context, map, this)) {
        m_ctx.m_strImageMap = map.m_strImageMap;
        m_ctx.m_strImageSrc = map.m_strImageSrc;
        m_ctx.lngMapCount = map.lngMapCount;
        m_bImageMapSet = map.m_bImageMapSet;
    }
}

bool ShowFormImage(PictureDialogContext& context, QWidget* owner) {
    FormImage dialog(context, owner);
    dialog.Form_Load();
    return UserPrompts::instance().ExecModal(dialog) == QDialog::Accepted;
}

bool PickGraphic(const PickerPlace& place, int mode, QString& seltext, QWidget* owner) {
    PictureDialogContext context;
    static_cast<PickerPlace&>(context) = place;
    context.image_mode = mode < 2 ? 1 : 2;
    if (!ShowFormImage(context, owner)) return false;
    seltext = context.seltext;
    return true;
}
