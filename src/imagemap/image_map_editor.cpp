// The image-map editor window: picture view, drawing tools, rendering, hotspot table, properties
// panel and the hand-over of the finished map.
#include "imagemap/image_map_editor.h"

#include "imagemap/map_markup.h"
#include "imagemap/picture_box.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"
#include "text/path_functions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using imagemap::AddAreaRow;
using imagemap::AddHotspotRow;
using imagemap::ColAlt, imagemap::ColAttribute, imagemap::ColHotspotName, imagemap::ColHref,
    imagemap::ColTarget, imagemap::ColTitle, imagemap::ColX1, imagemap::ColX2, imagemap::ColY1,
    imagemap::ColY2;
using imagemap::FormatNumber;
using imagemap::FormatSingle;
using imagemap::HotspotRow;
using imagemap::MapArea;
using imagemap::ReadImageMap;
using imagemap::ShapeCircle, imagemap::ShapePoly, imagemap::ShapeRect;
using imagemap::ShapeCoords;
using imagemap::ShapeString;

namespace {

// These three hints follow the work: Form_Load shows the first, picInsideImg_MouseUp the second
// once a shape is drawn, and ListTopics_Click and DeleteHotspot the third.
const QString kHelpStart =
    QStringLiteral("Use the mouse to draw a region that will become a clickable hotspot.");
const QString kHelpChooseTopic = QStringLiteral(
    "Now choose the Topic that you want to link the hotspot to from the list on the right. You "
    "can also set the alternate text and a target window/frame if you wish.");
const QString kHelpDone =
    QStringLiteral("Now you can draw another hotspot or click on any existing hotspot to "
                   "edit its settings. Click Ok when you are finished.");

// The topic list: a page chosen with the keyboard (arrows, Home, End, letters, Enter, Space)
// links the hotspot as a click does.
class TopicList : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    // Raised for keyboard choices. buildWindow points it at ListTopics_Click, the slot that mouse
    // clicks reach through itemClicked.
    std::function<void()> chosen;

  protected:
    // The base class handles the key first, so comparing the current item before and after shows
    // whether the key moved it. A key that moves nothing, such as Down on the last page, chooses
    // nothing unless it is a confirming key.
    void keyPressEvent(QKeyEvent* e) override {
        QTreeWidgetItem* before = currentItem();
        QTreeWidget::keyPressEvent(e);
        // Enter and Space choose the current page again even though the current item stays the
        // same.
        const bool confirm =
            e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
        if (currentItem() && (currentItem() != before || confirm)) {
            // Moving the current item does not always select it (Ctrl with the arrows).
            if (!currentItem()->isSelected()) return;
            if (chosen) chosen();
        }
    }
};

// Outlines and handles: one pen for everything, never changed.
const QColor kPenColour(Qt::black);
// Edge length of a handle square, in picture pixels. HighlightSelShape uses it to keep the handles
// inside the hotspot's box, and DrawSelHandles to draw them.
const int kHandleSize = 5;
// Scroll range when the other bar is hidden: the picture stops this far from the frame's edge.
const int kNoBarMargin = 60;
// The frame never changes size, so SetupScreen shows a scroll bar just when the picture is larger
// than this in that direction.
const QSize kFrameSize(520, 380);

// The largest circle inside the square drawn from (x1, y1) towards (x2, y2).
struct Circle {
    // Centre and radius, with farCorner as the corner of the enclosing square diagonally opposite
    // the start point.
    double cx, cy, r;
    ShapePoint farCorner;
};

// The shorter side of the drag sets the diameter, and the signs keep the circle on the side the
// mouse went to. A drag from (10, 10) to (50, 30) has d = 20 and r = 10, so the centre is (20, 20)
// and the far corner (30, 30).
Circle CircleIn(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double d = std::abs(dx) < std::abs(dy) ? std::abs(dx) : std::abs(dy);
    const double r = d / 2;
    // Zero has a sign of its own: a drag without width or height gives r = 0 and leaves the centre
    // and the far corner on the start point.
    auto sign = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    const double ox = sign(dx) * r, oy = sign(dy) * r;
    return {x1 + ox, y1 + oy, r, {x1 + 2 * ox, y1 + 2 * oy}};
}

// Paints a 16 by 16 icon in code, so no image files are needed. A kind that no branch knows gives
// a fully transparent icon.
QIcon ToolIcon(const QString& kind, const QColor& ink) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The rectangle has only horizontal and vertical edges, which smoothing would blur; the other
    // icons have slanted or round ones.
    p.setRenderHint(QPainter::Antialiasing, kind != "rectangle");
    p.setPen(QPen(ink, 1.5));
    if (kind == "rectangle") {
        p.drawRect(2, 3, 11, 9);
    } else if (kind == "ellipse") {
        p.drawEllipse(QRectF(2, 2, 12, 12));
    } else if (kind == "deleteicon") {
        // Light ink means a dark tool bar, so the cross gets the lighter red there and the darker
        // one on a light bar.
        p.setPen(QPen(ink.lightness() > 128 ? QColor(255, 110, 110) : QColor(180, 0, 0), 2));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    } else if (kind == "pointer") {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(4, 14), QPointF(7, 11), QPointF(11, 14)}));
    } else if (kind == "drawshape") {
        p.drawLine(3, 13, 13, 3);
    } else if (kind == "removeicon") {
        p.drawLine(8, 2, 8, 14);
        p.drawLine(2, 8, 14, 8);
    }
    return QIcon(pm);
}

} // namespace

// Drops the first character of the source, so "#Menu" gives "Menu". Two characters or fewer give
// "USEFILE", the word that cmdOK_Click takes as an order to name the map after the picture file.
QString ImageMapStartName(const QString& m_strImageSrc) {
    return m_strImageSrc.size() > 2 ? m_strImageSrc.mid(1) : QStringLiteral("USEFILE");
}

// The names are set before the window is shown, because showEvent runs Form_Load, which fills the
// tool bar fields from the members. The result is true only after cmdOK_Click has stored the map
// in `shared`; cancelling writes nothing there.
bool EditImageMap(const ImageMapContext& context, ImageMapShared& shared, QWidget* owner) {
    frmImageEd editor(context, shared, owner);
    editor.ChangeMapName(ImageMapStartName(shared.m_strImageSrc));
    editor.ChangePictureFile(shared.m_strPictureFile);
    return UserPrompts::instance().ExecModal(editor) == QDialog::Accepted;
}

frmImageEd::frmImageEd(const ImageMapContext& context, ImageMapShared& shared, QWidget* owner)
    : QDialog(owner), m_context(context), m_shared(shared) {
    // Kept in a member so that CreateImageMap can hand the same function on to the markup code.
    Beep = [] { QApplication::beep(); };
    buildWindow();
}

frmImageEd::~frmImageEd() = default;

// Builds each widget once, from the constructor; contents and state are reset later by Form_Load.
// Object names matter here, since button() and SetupToolbar find tool bar actions by them.
void frmImageEd::buildWindow() {
    setObjectName("frmImageEd");
    setWindowTitle("Image Map Editor");
    setWindowIcon(QIcon());

    tbrPicture = new QToolBar(this);
    tbrPicture->setObjectName("tbrPicture");
    tbrPicture->setIconSize(QSize(16, 16));
    // The groups have no parent, so the unique_ptr members are their sole owners. Mode and tool
    // are separate groups, which lets one button of each stay checked at the same time.
    m_modeGroup = std::make_unique<QActionGroup>(nullptr);
    m_toolGroup = std::make_unique<QActionGroup>(nullptr);
    m_editGroup = std::make_unique<QActionGroup>(nullptr);
    // At most one of "delete" and "move" is checked, and having neither checked is allowed; that
    // is their resting state.
    m_editGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    struct ButtonDef {
        const char* key;
        const char* image;
        const char* tip;
        QActionGroup* group;
    };
    const ButtonDef defs[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {"pointer", "pointer", "Edit Mode", m_modeGroup.get()},
        {"drawshape", "drawshape", "Draw Mode", m_modeGroup.get()},
        {nullptr, nullptr, nullptr, nullptr},
        {"rectangle", "rectangle", "Draw Rectangle", m_toolGroup.get()},
        {"ellipse", "ellipse", "Draw Ellipse", m_toolGroup.get()},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"delete", "deleteicon", "Delete Hotspot", m_editGroup.get()},
        {"move", "removeicon", "Move Hotspot", m_editGroup.get()},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const ButtonDef& d : defs) {
        // An entry without a key stands for a separator.
        if (!d.key) {
            tbrPicture->addSeparator();
            continue;
        }
        // Drawn in the tool bar's ink, so they show on the dark bar of a dark colour scheme.
        QAction* a = tbrPicture->addAction(
            ToolIcon(d.image, tbrPicture->palette().color(QPalette::ButtonText)), QString());
        // The key doubles as the object name by which button() looks the action up.
        a->setObjectName(d.key);
        a->setToolTip(d.tip);
        a->setCheckable(true);
        d.group->addAction(a);
        const QString key = d.key;
        // `triggered` comes from the user's clicks and not from setChecked, so code that checks a
        // button must also set the matching member itself, as SetupToolbar and InitPrepHotspot do.
        connect(a, &QAction::triggered, this, [this, key] { tbrPicture_ButtonClick(key); });
    }
    txtProjPath = new QLineEdit(tbrPicture);
    txtProjPath->setObjectName("txtProjPath");
    txtProjPath->setToolTip("Image Map Name");
    txtProjPath->setFixedWidth(150);
    // A widget in a tool bar is shown and hidden through its action, so the action gets a name by
    // which SetupToolbar can find it.
    tbrPicture->addWidget(txtProjPath)->setObjectName("txtProjPathHolder");
    tbrPicture->addSeparator();
    txtFileName = new QLineEdit(tbrPicture);
    txtFileName->setObjectName("txtFileName");
    txtFileName->setToolTip("Graphic Filename");
    txtFileName->setFixedWidth(150);
    tbrPicture->addWidget(txtFileName);

    picOutsideImg = new QWidget(this);
    picOutsideImg->setObjectName("picOutsideImg");
    picOutsideImg->setFixedSize(kFrameSize);
    picOutsideImg->setAutoFillBackground(true);
    QPalette framePal = picOutsideImg->palette();
    framePal.setColor(QPalette::Window, framePal.color(QPalette::Dark));
    picOutsideImg->setPalette(framePal);
    // The filter lets this dialog put the scroll bars back at the edges when the frame is resized.
    picOutsideImg->installEventFilter(this);
    // The picture box is a child of the frame, which clips it; scrolling means moving the box to
    // negative positions inside the frame.
    picInsideImg = new PictureBox(picOutsideImg);
    picInsideImg->setObjectName("picInsideImg");
    // The box only forwards its events, and all drawing and mouse logic lives in this class. The
    // handlers' button and shift arguments are always passed as 0.
    picInsideImg->onPaint = [this](QPainter& p) { picInsideImg_Paint(p); };
    picInsideImg->onMouseDown = [this](float x, float y) { picInsideImg_MouseDown(0, 0, x, y); };
    picInsideImg->onMouseMove = [this](float x, float y) { picInsideImg_MouseMove(0, 0, x, y); };
    picInsideImg->onMouseUp = [this](float x, float y) { picInsideImg_MouseUp(0, 0, x, y); };
    // Only the Delete key is translated, to the 46 that picInsideImg_KeyDown tests for; other keys
    // arrive as 0 and do nothing.
    picInsideImg->onKeyDown = [this](int key) { picInsideImg_KeyDown(key == Qt::Key_Delete ? 46 : 0, 0); };
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Both bars are created after the picture box, which puts them above it in the stacking order
    // of the frame's children.
    hscrPicture = new QScrollBar(Qt::Horizontal, picOutsideImg);
    hscrPicture->setObjectName("hscrPicture");
    hscrPicture->resize(250, extent);
    vscrPicture = new QScrollBar(Qt::Vertical, picOutsideImg);
    vscrPicture->setObjectName("vscrPicture");
    vscrPicture->resize(extent, 250);
    for (QScrollBar* bar : {hscrPicture, vscrPicture}) {
        // The value is a share of the scroll distance in thousandths, not a pixel count, so the
        // range stays the same for every picture size. VScrollImage and HScrollImage turn it into
        // pixels.
        bar->setRange(0, 1000);
        bar->setSingleStep(20);
        bar->setPageStep(100);
        bar->hide();
    }
    // valueChanged follows the thumb while it is dragged, not only on release.
    connect(vscrPicture, &QScrollBar::valueChanged, this, [this] { VScrollImage(); });
    connect(hscrPicture, &QScrollBar::valueChanged, this, [this] { HScrollImage(); });

    fraHotspotData = new QGroupBox("Hotspot Settings", this);
    fraHotspotData->setObjectName("fraHotspotData");
    auto* tip = new QLabel("TIP:", fraHotspotData);
    HelpMsg = new QLabel(fraHotspotData);
    HelpMsg->setObjectName("HelpMsg");
    HelpMsg->setWordWrap(true);
    HelpMsg->setMinimumHeight(HelpMsg->fontMetrics().lineSpacing() * 4);
    HelpMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* altLabel = new QLabel("Alternate Text", fraHotspotData);
    txtAlt = new QLineEdit(fraHotspotData);
    txtAlt->setObjectName("txtAlt");
    altLabel->setBuddy(txtAlt);
    auto* targetLabel = new QLabel("Target Window/Frame", fraHotspotData);
    txtTarget = new QLineEdit(fraHotspotData);
    txtTarget->setObjectName("txtTarget");
    targetLabel->setBuddy(txtTarget);
    auto* topics = new TopicList(fraHotspotData);
    topics->chosen = [this] { ListTopics_Click(); };
    ListTopics = topics;
    ListTopics->setObjectName("ListTopics");
    // No label stands by it: a screen reader names it by what it lists, the pages a hotspot links to.
    ListTopics->setAccessibleName("Pages");
    ListTopics->setColumnCount(2);
    ListTopics->setHeaderHidden(true);
    ListTopics->setRootIsDecorated(false);
    // The hidden column holds the page's full path. ListTopics_Click reads it to build the link,
    // and cboHref_Change compares against it to find the page of a link.
    ListTopics->setColumnHidden(1, true);
    ListTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* panel = new QVBoxLayout(fraHotspotData);
    panel->addWidget(tip);
    panel->addWidget(HelpMsg);
    panel->addWidget(altLabel);
    panel->addWidget(txtAlt);
    panel->addWidget(targetLabel);
    panel->addWidget(txtTarget);
    panel->addWidget(ListTopics, 1);
    fraHotspotData->setFixedWidth(280);

    // Fields that hold values and raise change events but are never shown.
    auto hiddenEdit = [this](const char* name) {
        auto* e = new QLineEdit(fraHotspotData);
        e->setObjectName(name);
        e->hide();
        return e;
    };
    // Although hidden, this box carries the link: ListTopics_Click sets its text, and the change
    // event stores it in the selected row through cboHref_Change.
    cboHref = new QComboBox(fraHotspotData);
    cboHref->setObjectName("cboHref");
    cboHref->setEditable(true);
    cboHref->hide();
    txtHref = hiddenEdit("txtHref");
    txtTitle = hiddenEdit("txtTitle");
    txtHotspot = hiddenEdit("txtHotspot");
    txtShape = hiddenEdit("txtShape");
    txtCoords = hiddenEdit("txtCoords");
    auto hiddenButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, fraHotspotData);
        b->setObjectName(name);
        b->hide();
        return b;
    };
    cmdFirst = hiddenButton("cmdFirst", "<< &First");
    cmdPrevious = hiddenButton("cmdPrevious", "< &Previous");
    cmdNext = hiddenButton("cmdNext", "&Next >");
    cmdLast = hiddenButton("cmdLast", "&Last >>");
    cboPicFile = new QComboBox(this);
    cboPicFile->setObjectName("cboPicFile");
    cboPicFile->setEditable(true);
    cboPicFile->hide();

    sbarImageEd = new QStatusBar(this);
    sbarImageEd->setObjectName("sbarImageEd");
    sbarImageEd->setSizeGripEnabled(false);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");

    auto* middle = new QHBoxLayout;
    middle->addWidget(picOutsideImg, 0, Qt::AlignTop);
    middle->addWidget(fraHotspotData);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sbarImageEd, 1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    // As the layout's menu bar, the tool bar sits at the very top, outside the margins of the
    // layout.
    layout->setMenuBar(tbrPicture);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    // The window always takes the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires when code fills a field, so UpdateHotspotDialog comes back through
    // writeBack. That is harmless only while the row shown is the selected one or nothing is
    // selected.
    auto rowWriter = [this](QLineEdit* box, int column) {
        connect(box, &QLineEdit::textChanged, this,
                [this, column](const QString& t) { writeBack(column, t); });
    };
    rowWriter(txtAlt, ColAlt);
    rowWriter(txtTarget, ColTarget);
    rowWriter(txtTitle, ColTitle);
    rowWriter(txtHotspot, ColHotspotName);
    rowWriter(txtHref, ColHref);
    connect(cboHref, &QComboBox::editTextChanged, this, [this](const QString& t) { cboHref_Change(t); });
    connect(cboHref, &QComboBox::activated, this, [this] { writeBack(ColHref, cboHref->currentText()); });
    // A change of the file name also becomes the current map name. SetupToolbar and cmdOK_Click
    // depend on this order of events.
    connect(txtFileName, &QLineEdit::textChanged, this, [this](const QString& t) { m_strCurMapName = t; });
    connect(txtFileName, &QLineEdit::editingFinished, this,
            [this] { m_strCurMapName = txtFileName->text(); });
    auto picFileChanged = [this] {
        txtFileName->setText(cboPicFile->currentText());
        m_strCurPicFile = AppPaths::programDir() + u'/' + cboPicFile->currentText();
    };
    connect(cboPicFile, &QComboBox::editTextChanged, this, picFileChanged);
    connect(cboPicFile, &QComboBox::activated, this, picFileChanged);
    connect(ListTopics, &QTreeWidget::itemClicked, this, [this] { ListTopics_Click(); });
    connect(cmdFirst, &QPushButton::clicked, this, [this] { cmdFirst_Click(); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { cmdPrevious_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { cmdLast_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Gives nullptr when no action has this name. The callers use the result unchecked, so a key must
// be one of those listed in buildWindow.
QAction* frmImageEd::button(const QString& key) const {
    for (QAction* a : tbrPicture->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// ---- set-up, OK and Cancel

void frmImageEd::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would clear the table and lose the hotspots drawn so far.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
    Form_Resize();
}

void frmImageEd::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Centres the dialog over the main window, or over the owner's window when no main window is
// given; with neither it stays where it is. For a main window at left 100 and 1000 wide, a dialog
// 800 wide goes to 100 + 200 / 2 = 200.
void frmImageEd::Form_Resize() {
    const QWidget* main =
        m_context.mainWindow ? m_context.mainWindow : (parentWidget() ? parentWidget()->window() : nullptr);
    if (!main) return;
    const QRect m = main->frameGeometry();
    const QRect me = frameGeometry();
    move(m.left() + (m.width() - me.width()) / 2, m.top() + (m.height() - me.height()) / 2);
}

// Resets the editor, then reads the existing map. The order matters: InitPrepHotspot empties the
// table, so the areas of the map can be added only after it.
void frmImageEd::Form_Load() {
    m_bIgnoreEvents = false;
    m_bHrefFromTopic = false;
    // State 1 makes the next mouse press look for a hotspot under the pointer before it starts a
    // new shape.
    m_iClickState = 1;

    ListTopics->clear();
    ListTopics->setSortingEnabled(false);
    const QIcon pageIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const ImageMapTopic& t : m_context.topics) {
        QString text = t.text;
        // Leading blanks of the topic text are cut off, so they neither show in the flat list nor
        // affect its sorting.
        int i = 0;
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        auto* item = new QTreeWidgetItem(ListTopics, {text.mid(i), t.fullPath});
        item->setIcon(0, pageIcon);
        // The page at main_path stands out in bold; links are made relative to this same path.
        if (t.fullPath == m_context.main_path) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
    }
    ListTopics->sortItems(0, Qt::AscendingOrder);
    // With no current item, the first key that moves to a page counts as a choice in TopicList.
    ClearTopicSelection();

    m_strCurPicFile = m_shared.m_strPictureFile;
    // Keeps the part after the last slash: "img/a.png" gives "a.png". Without a slash lastIndexOf
    // returns -1, so mid(0) keeps the whole text.
    m_strCurPicFile = m_strCurPicFile.mid(m_strCurPicFile.lastIndexOf(u'/') + 1);
    setStatus({});

    SetupScreen();
    SetupToolbar();
    // Comes after SetupToolbar, which turns the navigation buttons on; this call turns them off
    // again, as nothing is selected yet.
    InitPrepHotspot();

    m_bMoveArmed = false;
    m_bMoving = false;
    m_iShapeCount = 0;
    lvwShapeList.Clear();
    if (!m_shared.m_strImageMap.isEmpty()) {
        for (const MapArea& area : ReadImageMap(m_shared.m_strImageMap)) {
            // m_iShapeCount must always equal the number of rows in the table. Every place that
            // adds or removes a row changes both.
            ++m_iShapeCount;
            AddAreaRow(lvwShapeList, area, m_lngPointSet);
        }
    }
    HelpMsg->setText(kHelpStart);
    picInsideImg->update();
}

void frmImageEd::InitListView() {
    // The table's 13 columns are fixed (HotspotTable::Captions); nothing to build for a model.
}

// Nothing is written to m_shared until both checks have passed, so a refused OK leaves the
// caller's data as it was and the window open.
void frmImageEd::cmdOK_Click() {
    if (lvwShapeList.Count() == 0) {
        MsgBox(
            "You haven't defined any hotspots for your graphic. Draw some hotpots or click Cancel to exit.",
            Msg::OKOnly, m_context.APP_NAME);
        return;
    }
    if (!AllShapesHaveHref() &&
        MsgBox("At least one of our hotspots does not have a target topic. Do you want to continue anyway?",
               Msg::OKCancel, m_context.APP_NAME) == Msg::Cancel)
        return;
    // A name made from the picture's file name gets no blanks: HTML allows none in a map name.
    m_strCurMapName = txtProjPath->text().compare("USEFILE", Qt::CaseInsensitive) == 0
                          ? QString(txtFileName->text()).replace(u' ', u'_')
                          : txtProjPath->text();
    // Map and image source both take their name from m_strCurMapName, so it has to be final before
    // either is made; otherwise the picture would not refer to its map.
    m_shared.m_strImageMap = CreateImageMap();
    m_shared.m_strImageSrc = CreateImageSource();
    ++m_shared.lngMapCount;
    m_shared.m_bImageMapSet = true;
    accept();
}

void frmImageEd::cmdCancel_Click() {
    reject();
}

// ---- picture view

bool frmImageEd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picOutsideImg && event->type() == QEvent::Resize) {
        SetVScrollPos();
        SetHScrollPos();
    }
    // The event is passed on, so the frame still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void frmImageEd::SetVScrollPos() {
    const int w = vscrPicture->width();
    const int h = picOutsideImg->height();
    // The bar ends above the horizontal one when that is shown, which keeps the two from
    // overlapping in the corner. isHidden is asked rather than isVisible because the latter is
    // false for every child while the window itself is not yet on screen.
    vscrPicture->setGeometry(picOutsideImg->width() - w, 0, w, hscrPicture->isHidden() ? h : h - w);
}

void frmImageEd::SetHScrollPos() {
    const int h = hscrPicture->height();
    const int w = picOutsideImg->width();
    hscrPicture->setGeometry(0, picOutsideImg->height() - h, vscrPicture->isHidden() ? w : w - h, h);
}

// Moves the picture by the bar's share of the hidden height plus a margin. A picture 780 high in
// the 380 frame without a horizontal bar has a way of 780 - 380 + 60 = 460, so value 500 puts the
// top at -230 and value 1000 at -460.
void frmImageEd::VScrollImage() {
    const double m = hscrPicture->isHidden() ? kNoBarMargin : hscrPicture->height();
    m_dblTop = -((picInsideImg->height() - picOutsideImg->height() + m) / 1000.0 * vscrPicture->value());
    // move() sets both coordinates, so the stored left position goes along unchanged. Rounding
    // happens only here, and the members keep the exact values.
    picInsideImg->move(static_cast<int>(std::lround(m_dblLeft)), static_cast<int>(std::lround(m_dblTop)));
}

void frmImageEd::HScrollImage() {
    const double m = vscrPicture->isHidden() ? kNoBarMargin : vscrPicture->width();
    m_dblLeft = -((picInsideImg->width() - picOutsideImg->width() + m) / 1000.0 * hscrPicture->value());
    picInsideImg->move(static_cast<int>(std::lround(m_dblLeft)), static_cast<int>(std::lround(m_dblTop)));
}

// Scrolls back to the top left corner and decides afresh which bars are needed. It has to run
// again whenever the picture changes size.
void frmImageEd::SetupScreen() {
    if (!picInsideImg->hasPicture()) {
        hscrPicture->hide();
        vscrPicture->hide();
    } else {
        SetVScrollPos();
        SetHScrollPos();
    }
    hscrPicture->setRange(0, 1000);
    vscrPicture->setRange(0, 1000);
    hscrPicture->hide();
    vscrPicture->hide();
    hscrPicture->resize(250, hscrPicture->height());
    vscrPicture->resize(vscrPicture->width(), 250);
    hscrPicture->setValue(0);
    vscrPicture->setValue(0);
    // Set explicitly because setValue(0) raises no valueChanged when the bar already stands at 0.
    m_dblTop = 0;
    m_dblLeft = 0;
    picInsideImg->move(0, 0);
    if (picInsideImg->height() > picOutsideImg->height()) vscrPicture->show();
    if (picInsideImg->width() > picOutsideImg->width()) hscrPicture->show();
    // Placed only after both bars are shown or hidden, because the length of each depends on
    // whether the other is there.
    SetVScrollPos();
    SetHScrollPos();
}

void frmImageEd::InitPrepHotspot() {
    InitShapeVars();
    // A picture that cannot be read leaves the window as it is without one.
    QImage image;
    if (!m_shared.m_strPictureFile.isEmpty()) image.load(m_shared.m_strPictureFile);
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picInsideImg->setPicture(image);
    picInsideImg->setCursor(Qt::CrossCursor);
    // Runs after setPicture, since the choice of scroll bars needs the size of the box with the
    // new picture.
    SetupScreen();
    button("drawshape")->setChecked(true);
    // Mode 0 is drawing and mode 1 is editing. Checking the button above does not set it, as
    // setChecked raises no `triggered`.
    m_lngEditMode = 0;
    DisableNavButtons();
    m_iShapeSel = 0;
    DisableNavButtons();
    EnableHotspotDialog(false);
    m_iShapeCount = 0;
    m_lngPointSet = 0;
    InitListView();
}

// ---- drawing tools

void frmImageEd::SetupToolbar() {
    // The mode buttons are hidden because picInsideImg_MouseDown picks the mode itself, by whether
    // the press hits a hotspot.
    for (const char* key : {"pointer", "drawshape", "move"})
        button(key)->setVisible(false);
    button("move")->setEnabled(false);
    button("delete")->setEnabled(true);
    for (QAction* a : tbrPicture->actions())
        if (a->objectName() == "txtProjPathHolder") a->setVisible(false);
    // Must come before txtFileName is filled: that raises textChanged, whose handler overwrites
    // m_strCurMapName with the file name. The map name then lives on in txtProjPath, from which
    // cmdOK_Click reads it.
    txtProjPath->setText(m_strCurMapName);
    txtFileName->setText(m_strCurPicFile);
    txtFileName->setEnabled(false);
    EnableNavButtons();
    button("rectangle")->setChecked(true);
    // The tool numbers equal the shape codes (1 rectangle, 2 circle, 3 polygon), and addDrawnRow
    // passes the number on as the row's shape.
    m_iCurShape = 1;
}

void frmImageEd::tbrPicture_ButtonClick(const QString& key) {
    if (key == "pointer") {
        SetEditMode();
    } else if (key == "drawshape") {
        picInsideImg->setCursor(button("drawshape")->isChecked() ? Qt::CrossCursor : Qt::ArrowCursor);
        m_lngEditMode = 0;
        m_iShapeSel = 0;
        InitShapePoints();
        picInsideImg->update();
        DisableNavButtons();
        EnableHotspotDialog(false);
    } else if (key == "rectangle") {
        m_iCurShape = 1;
    } else if (key == "ellipse") {
        m_iCurShape = 2;
    } else if (key == "polygon") {
        m_iCurShape = 3;
    } else if (key == "delete") {
        DeleteHotspot();
    } else if (key == "move") {
        if (m_lngEditMode == 1) {
            QApplication::restoreOverrideCursor();
            picInsideImg->setCursor(button("move")->isChecked() ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
        // This only arms the move. It starts with the next press on the picture, and
        // picInsideImg_MouseUp disarms it again.
        m_bMoveArmed = true;
    }
}

void frmImageEd::SetEditMode() {
    picInsideImg->setCursor(button("pointer")->isChecked() ? Qt::ArrowCursor : Qt::CrossCursor);
    m_lngEditMode = 1;
    m_iShapeSel = 0;
    picInsideImg->update();
    DisableNavButtons();
    EnableHotspotDialog(false);
    // Shows the first row, or empty fields when there is none. With m_iShapeSel at 0 the change
    // events this raises write to no row.
    UpdateHotspotDialog(1);
}

void frmImageEd::InitShapeVars() {
    m_iShapeCount = 0;
    lvwShapeList.Clear();
    m_bDrawing = false;
    InitShapePoints();
}

void frmImageEd::InitShapePoints() {
    m_sglStartX = m_sglStartY = m_sglCurX = m_sglCurY = m_sglPrevX = m_sglPrevY = 0;
}

// Note the order of the parameters: both x values first, then both y values. Corners (50, 80) and
// (10, 20) come back as (10, 20) and (50, 80).
void frmImageEd::NormalizeRect(float& sglX1, float& sglX2, float& sglY1, float& sglY2) {
    if (sglX1 > sglX2) std::swap(sglX1, sglX2);
    if (sglY1 > sglY2) std::swap(sglY1, sglY2);
}

// A press runs in one or two passes. With m_iClickState at 1 it looks for a hotspot under the
// pointer and selects it; if there is none, it sets the state to 0 and calls itself once to start
// a new shape. The mode thus becomes 1 on a hit and 0 on a miss.
void frmImageEd::picInsideImg_MouseDown(int Button, int Shift, float X, float Y) {
    // The press position is kept so that picInsideImg_MouseUp can tell a click from a drag.
    m_iDownX = static_cast<int>(std::lround(X));
    m_iDownY = static_cast<int>(std::lround(Y));
    m_lngEditMode = m_iClickState;
    if (m_iClickState == 0) {
        m_bDrawing = true;
        m_sglStartX = m_sglCurX = X;
        m_sglStartY = m_sglCurY = Y;
        if (m_iCurShape == ShapePoly) {
            if (!m_colPolyPoints) m_colPolyPoints = std::make_shared<imagemap::QPoints>();
            m_colPolyPoints->Add(X, Y);
        }
        // Back to 1, so the next press tests for a hotspot again and the nested call cannot
        // repeat.
        m_iClickState = 1;
        return;
    }
    m_iShapeSel = 0;
    // The loop goes on after a hit, so where hotspots overlap the one made last wins, with a beep
    // for each hit.
    for (int i = 1; i <= m_iShapeCount; ++i) {
        const HotspotRow& row = lvwShapeList.Row(i);
        // The test uses the box, for circles too, and its border does not count: a box from 10 to
        // 50 is hit at 11 but not at 10. A row with empty coordinate cells reads as 0 throughout
        // and can never be hit.
        if (row.number(ColX1) < X && X < row.number(ColX2) && row.number(ColY1) < Y &&
            Y < row.number(ColY2)) {
            m_iShapeSel = i;
            Beep();
        }
    }
    picInsideImg->update();
    if (m_iShapeSel != 0) {
        EnableNavButtons();
        // Follows EnableNavButtons because it switches off the buttons that lead nowhere from the
        // new selection; it also fills the panel and computes the handles.
        NavigateButtons();
        EnableHotspotDialog(true);
    } else {
        DisableNavButtons();
        EnableHotspotDialog(false);
    }
    if (m_bMoveArmed) {
        m_bMoving = true;
        // The move works with the distance from the last mouse position, so it needs this starting
        // point.
        m_dblLastX = X;
        m_dblLastY = Y;
    }
    if (m_iShapeSel == 0) {
        m_iClickState = 0;
        picInsideImg_MouseDown(Button, Shift, X, Y);
    }
}

// Stores the moved box as cell text. m_iShapeSel must name an existing row, which both callers
// check first; Row throws otherwise.
void frmImageEd::writeMoveCorners() {
    HotspotRow& row = lvwShapeList.Row(m_iShapeSel);
    row[ColX1] = FormatNumber(m_dblNewX1);
    row[ColY1] = FormatNumber(m_dblNewY1);
    row[ColX2] = FormatNumber(m_dblNewX2);
    row[ColY2] = FormatNumber(m_dblNewY2);
}

void frmImageEd::picInsideImg_MouseMove(int, int, float X, float Y) {
    if (m_lngEditMode == 0 && m_bDrawing) {
        m_sglPrevX = m_sglCurX;
        m_sglPrevY = m_sglCurY;
        m_sglCurX = X;
        m_sglCurY = Y;
        if (m_iCurShape == ShapePoly) {
            if (!m_colPolyPoints) m_colPolyPoints = std::make_shared<imagemap::QPoints>();
            m_colPolyPoints->Add(X, Y);
        }
        // The paint handler draws the unfinished shape from the start and current points, so a
        // repaint is enough to make it follow the mouse.
        picInsideImg->update();
    } else if (m_lngEditMode == 1 && m_bMoving && m_iShapeSel >= 1 && m_iShapeSel <= m_iShapeCount) {
        const HotspotRow& row = lvwShapeList.Row(m_iShapeSel);
        m_dblOldX1 = row.number(ColX1);
        m_dblOldY1 = row.number(ColY1);
        m_dblOldX2 = row.number(ColX2);
        m_dblOldY2 = row.number(ColY2);
        // Each corner shifts by the distance since the last event. With the last position at (100,
        // 80) and the mouse now at (103, 78), an X1 of 20 becomes 23 and a Y1 of 10 becomes 8.
        m_dblNewX1 = X - m_dblLastX + m_dblOldX1;
        m_dblNewY1 = Y - m_dblLastY + m_dblOldY1;
        m_dblNewX2 = X - m_dblLastX + m_dblOldX2;
        m_dblNewY2 = Y - m_dblLastY + m_dblOldY2;
        writeMoveCorners();
        picInsideImg->update();
        // Without this the next event would add the distance already covered once more.
        m_dblLastX = X;
        m_dblLastY = Y;
    }
    if (!picInsideImg->hasPicture()) {
        setStatus("No image to edit");
    } else {
        // The formatted numbers bring a leading blank unless they are negative, which adds to the
        // spacing written here.
        setStatus("X Coord: " + FormatSingle(X) + "  Y Coord: " + FormatSingle(Y) +
                  " [ Width = " + FormatNumber(picInsideImg->width()) +
                  " Height = " + FormatNumber(picInsideImg->height()) + " ]");
    }
}

void frmImageEd::addDrawnRow() {
    ++m_iShapeCount;
    // A circle is stored as its enclosing square and not as the dragged box. A drag from (10, 10)
    // to (50, 30) is stored as 10, 10, 30, 30.
    if (m_iCurShape == ShapeCircle) {
        m_sglCurX = static_cast<float>(m_ptCircleEnd.X);
        m_sglCurY = static_cast<float>(m_ptCircleEnd.Y);
    }
    // Comes after the circle's corner is put in, because that corner lies to the left of or above
    // the start when the drag went that way. The hit test needs X1 < X2 and Y1 < Y2.
    NormalizeRect(m_sglStartX, m_sglCurX, m_sglStartY, m_sglCurY);
    AddHotspotRow(lvwShapeList, m_iCurShape, FormatSingle(m_sglStartX), FormatSingle(m_sglStartY),
                  FormatSingle(m_sglCurX), FormatSingle(m_sglCurY), m_lngPointSet);
    picInsideImg->update();
    UpdateHotspotDialog(m_iShapeCount);
}

void frmImageEd::picInsideImg_MouseUp(int, int, float X, float Y) {
    if (m_lngEditMode == 0) {
        // Less than 5 pixels in both directions is a click and makes no hotspot. From (100, 100) a
        // release at (104, 103) is dropped, while one at (105, 100) counts as a drag.
        if (std::abs(m_iDownX - X) < 5 && std::abs(m_iDownY - Y) < 5 && m_iShapeSel == 0) {
            m_bDrawing = false;
            picInsideImg->update();
            return;
        }
        // Makes cboHref_Change return at once while the panel is filled for the new row, so it
        // neither writes a link nor searches the topic list.
        m_bIgnoreEvents = true;
        if (m_iCurShape != ShapePoly || m_bDrawing) {
            if (m_iCurShape != ShapePoly) Beep();
            m_sglPrevX = m_sglCurX;
            m_sglPrevY = m_sglCurY;
            m_sglCurX = X;
            m_sglCurY = Y;
            if (m_iCurShape == ShapePoly) {
                if (!m_colPolyPoints) m_colPolyPoints = std::make_shared<imagemap::QPoints>();
                m_colPolyPoints->Add(X, Y);
            }
        }
        m_bDrawing = false;
        // Without a picture no row is added, and the selection below falls on the last existing
        // row, if there is one.
        if (picInsideImg->hasPicture()) {
            // Worked out again here because RenderShape overwrites m_ptCircleEnd with every circle
            // it paints, so after a repaint it may belong to another hotspot.
            if (m_iCurShape == ShapeCircle)
                m_ptCircleEnd = CircleIn(m_sglStartX, m_sglStartY, m_sglCurX, m_sglCurY).farCorner;
            addDrawnRow();
        }
        m_iShapeSel = m_iShapeCount;
        picInsideImg->update();
        if (m_iShapeSel != 0) {
            EnableNavButtons();
            NavigateButtons();
            EnableHotspotDialog(true);
        } else {
            DisableNavButtons();
            EnableHotspotDialog(false);
        }
        // A new hotspot has no link yet, so no page may look chosen.
        ClearTopicSelection();
        m_bIgnoreEvents = false;
        m_bDrawing = false;
        HelpMsg->setText(kHelpChooseTopic);
        return;
    }
    if (m_lngEditMode == 1) {
        // The release may come at a point for which no move event arrived, so the last stretch is
        // added here in the same way as in picInsideImg_MouseMove.
        if (m_bMoving && m_iShapeSel >= 1 && m_iShapeSel <= m_iShapeCount) {
            const HotspotRow& row = lvwShapeList.Row(m_iShapeSel);
            m_dblOldX1 = row.number(ColX1);
            m_dblOldY1 = row.number(ColY1);
            m_dblOldX2 = row.number(ColX2);
            m_dblOldY2 = row.number(ColY2);
            m_dblNewX1 = X - m_dblLastX + m_dblOldX1;
            m_dblNewY1 = Y - m_dblLastY + m_dblOldY1;
            m_dblNewX2 = X - m_dblLastX + m_dblOldX2;
            m_dblNewY2 = Y - m_dblLastY + m_dblOldY2;
            writeMoveCorners();
        }
        // A move lasts for one drag: the release unchecks the button, disarms the move and drops
        // the selection.
        if (m_bMoving) {
            m_dblLastX = X;
            m_dblLastY = Y;
            button("move")->setChecked(false);
            picInsideImg->setCursor(Qt::ArrowCursor);
            m_bMoveArmed = false;
            m_bMoving = false;
            m_iShapeSel = 0;
            picInsideImg->update();
        }
        if (m_iShapeSel > 0) {
            button("delete")->setEnabled(true);
            button("move")->setEnabled(true);
        }
    }
}

void frmImageEd::picInsideImg_KeyDown(int KeyCode, int) {
    if (KeyCode == 46) DeleteHotspot();
}

void frmImageEd::DeleteHotspot() {
    // The button is checkable but acts as a push button, so it is released whether or not anything
    // gets deleted.
    button("delete")->setChecked(false);
    if (m_iShapeSel == 0) return;
    // The rows behind the deleted one move up, so their positions drop by one while their ids
    // stay.
    lvwShapeList.Remove(m_iShapeSel);
    --m_iShapeCount;
    // Must be cleared before the panel is filled. Otherwise the change events would write the
    // first row's texts through writeBack into the row that has moved into the deleted position.
    m_iShapeSel = 0;
    UpdateHotspotDialog(1);
    picInsideImg->update();
    // Behaves as a click at (1, 1): back to drawing with nothing selected.
    picInsideImg_MouseDown(0, 0, 1, 1);
    // Press and release lie on the same point, so this counts as a click and adds no hotspot.
    picInsideImg_MouseUp(0, 0, 1, 1);
    HelpMsg->setText(kHelpDone);
}

// ---- rendering

void frmImageEd::RenderShape(QPainter& p, int iShape, bool bErase, float X1, float Y1, float X2, float Y2,
                             bool blnFilled) {
    if (iShape < ShapeRect || iShape > ShapePoly) {
        MsgBox("Error: Invalid shape selected.", Msg::OKOnly, "Error Message");
        return;
    }
    // Pen, brush and composition mode are restored at the end, so each shape leaves the painter as
    // it found it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPenColour, 1, Qt::SolidLine));
    p.setCompositionMode(bErase ? QPainter::RasterOp_SourceXorDestination
                                : QPainter::CompositionMode_SourceOver);
    // While drawing, the corners come in any order, so the box is put right here. CircleIn gets
    // them as they are because it needs the direction of the drag.
    const QRectF box = QRectF(QPointF(X1, Y1), QPointF(X2, Y2)).normalized();
    switch (iShape) {
    case ShapeRect:
        if (blnFilled)
            p.fillRect(box, kPenColour);
        else
            p.drawRect(box);
        break;
    case ShapeCircle:
        if (!blnFilled) {
            const Circle c = CircleIn(X1, Y1, X2, Y2);
            p.drawEllipse(QPointF(c.cx, c.cy), c.r, c.r);
            // Remembers the corner of the circle painted last, which is why picInsideImg_MouseUp
            // computes its own value before storing a circle.
            m_ptCircleEnd = c.farCorner;
        }
        break;
    case ShapePoly:
        p.drawRect(box);
        if (m_colPolyPoints && m_colPolyPoints->Count() > 1) {
            // Items count from 1, so n points give the n - 1 lines from point 1 to 2 up to n - 1
            // to n. No closing line is drawn.
            for (int i = 1; i < m_colPolyPoints->Count(); ++i) {
                const auto a = m_colPolyPoints->Item(i), b = m_colPolyPoints->Item(i + 1);
                p.drawLine(QPointF(a->X(), a->Y()), QPointF(b->X(), b->Y()));
            }
        }
        break;
    }
    p.restore();
}

void frmImageEd::DrawAllShapes(QPainter& p) {
    if (!picInsideImg->hasPicture()) return;
    const int n = lvwShapeList.Count();
    for (int i = 1; i <= n; ++i) {
        const HotspotRow& row = lvwShapeList.Row(i);
        const int code = row.shape();
        // A row with an unknown code is passed over: a message from a paint would repeat forever.
        if (code < ShapeRect || code > ShapePoly) continue;
        RenderShape(p, code, false, static_cast<float>(row.number(ColX1)),
                    static_cast<float>(row.number(ColY1)), static_cast<float>(row.number(ColX2)),
                    static_cast<float>(row.number(ColY2)), false);
    }
}

// Computes the top left corners of the eight handles, row by row from the top. For a box from (10,
// 20) to (50, 60) the columns start at 10, 27.5 and 45 and the rows at 20, 37.5 and 55. An index
// outside the table keeps the old handles and only repaints.
void frmImageEd::HighlightSelShape(int iIndex) {
    if (iIndex >= 1 && iIndex <= lvwShapeList.Count()) {
        const HotspotRow& row = lvwShapeList.Row(iIndex);
        const double x1 = row.number(ColX1), y1 = row.number(ColY1), x2 = row.number(ColX2),
                     y2 = row.number(ColY2);
        const double mx = x1 + (x2 - x1) / 2 - kHandleSize / 2.0, my = y1 + (y2 - y1) / 2 - kHandleSize / 2.0;
        const double rx = x2 - kHandleSize, by = y2 - kHandleSize;
        const ShapePoint h[8] = {{x1, y1}, {mx, y1}, {rx, y1}, {x1, my},
                                 {rx, my}, {x1, by}, {mx, by}, {rx, by}};
        std::copy(std::begin(h), std::end(h), m_aHandles);
    }
    picInsideImg->update();
}

// Draws m_aHandles as they stand, so HighlightSelShape must have run for this row; NavigateButtons
// does that with each selection.
void frmImageEd::DrawSelHandles(QPainter& p, bool blnErase, int iIndex, int iShape) {
    if (!picInsideImg->hasPicture()) return;
    for (const ShapePoint& h : m_aHandles)
        RenderShape(p, ShapeRect, blnErase, static_cast<float>(h.X), static_cast<float>(h.Y),
                    static_cast<float>(h.X + kHandleSize), static_cast<float>(h.Y + kHandleSize), true);
    // A circle does not show its box by itself, so the box is added as an outline that the handles
    // sit on.
    if (iShape == ShapeCircle) {
        const HotspotRow& row = lvwShapeList.Row(iIndex);
        RenderShape(p, ShapeRect, blnErase, static_cast<float>(row.number(ColX1)),
                    static_cast<float>(row.number(ColY1)), static_cast<float>(row.number(ColX2)),
                    static_cast<float>(row.number(ColY2)), false);
    }
}

// Paints from back to front: white ground, picture, the shape in progress, the stored hotspots and
// last the handles. White shows through where the picture is transparent.
void frmImageEd::picInsideImg_Paint(QPainter& p) {
    const bool picture = picInsideImg->hasPicture();
    if (picture) {
        p.fillRect(QRect(QPoint(0, 0), picInsideImg->picture().size()), Qt::white);
        p.drawImage(0, 0, picInsideImg->picture());
    }
    if (m_lngEditMode == 0) {
        if (picture && m_bDrawing)
            RenderShape(p, m_iCurShape, false, m_sglStartX, m_sglStartY, m_sglCurX, m_sglCurY, false);
    } else if (m_lngEditMode == 1) {
        if (picture && m_bMoving)
            RenderShape(p, m_iCurShape, false, static_cast<float>(m_dblNewX1), static_cast<float>(m_dblNewY1),
                        static_cast<float>(m_dblNewX2), static_cast<float>(m_dblNewY2), false);
    } else {
        return;
    }
    DrawAllShapes(p);
    // The selected hotspot keeps its handles for as long as it stays selected.
    if (picture && m_iShapeSel >= 1 && m_iShapeSel <= lvwShapeList.Count()) {
        const int code = lvwShapeList.Row(m_iShapeSel).shape();
        // Polygons get no handles when selected.
        if (code == ShapeRect || code == ShapeCircle) DrawSelHandles(p, false, m_iShapeSel, code);
    }
}

// Runs the same paint code as the window but into an image of the box's full size, so scrolling
// and the frame do not cut it off.
QImage frmImageEd::renderedPicture() {
    QImage out(picInsideImg->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // A box without width or height gives a null image, on which a painter cannot start.
    if (out.isNull()) return out;
    QPainter p(&out);
    picInsideImg_Paint(p);
    return out;
}

// ---- markup

QString frmImageEd::CreateImageSource() const {
    // The namespace is needed: without it the name would find this method instead of the free
    // function.
    return imagemap::CreateImageSource(m_strCurMapName);
}

QString frmImageEd::CreateImageMap() {
    return imagemap::CreateImageMap(m_strCurMapName, lvwShapeList, m_shared.existing_map, Beep);
}

QString frmImageEd::GetShapeString(int iIndex) {
    const QString s = ShapeString(lvwShapeList.Row(iIndex).shape());
    // An empty text means that the row's shape code is unknown.
    if (s.isEmpty()) Beep();
    return s;
}

QString frmImageEd::GetShapeCoords(int iIndex) {
    const HotspotRow& row = lvwShapeList.Row(iIndex);
    if (ShapeString(row.shape()).isEmpty()) Beep();
    return ShapeCoords(row);
}

QString frmImageEd::GetShapeHref(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColHref];
}
QString frmImageEd::GetShapeAlt(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColAlt];
}
QString frmImageEd::GetShapeTitle(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColTitle];
}
QString frmImageEd::GetShapeTarget(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColTarget];
}
QString frmImageEd::GetShapeAttribute(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColAttribute];
}

// ---- properties panel and navigation

void frmImageEd::UpdateHotspotDialog(int iIndex) {
    // An index outside 1..m_iShapeCount, such as 0 for no selection, empties the panel.
    if (iIndex < 1 || iIndex > m_iShapeCount) {
        txtHotspot->setText({});
        cboHref->setEditText({});
        txtShape->setText({});
        txtCoords->setText({});
        txtAlt->setText({});
        txtTitle->setText({});
        txtTarget->setText({});
        return;
    }
    txtHotspot->setText(GetShapeHotspot(iIndex));
    // A changed text also runs cboHref_Change, which marks the linked page in the topic list.
    cboHref->setEditText(GetShapeHref(iIndex));
    txtShape->setText(GetShapeString(iIndex));
    txtCoords->setText(GetShapeCoords(iIndex));
    txtAlt->setText(GetShapeAlt(iIndex));
    txtTitle->setText(GetShapeTitle(iIndex));
    txtTarget->setText(GetShapeTarget(iIndex));
}

void frmImageEd::writeBack(int column, const QString& text) {
    // With nothing selected the text goes nowhere. Code relies on this to fill or clear the panel
    // without touching a row.
    if (m_iShapeSel >= 1 && m_iShapeSel <= lvwShapeList.Count()) lvwShapeList.Row(m_iShapeSel)[column] = text;
}

// Runs for typed text, for UpdateHotspotDialog and for a choice in the topic list. The first two
// also look up the page in the list; after a choice it is already marked there.
void frmImageEd::cboHref_Change(const QString& text) {
    if (m_bIgnoreEvents) return;
    writeBack(ColHref, text);
    if (m_bHrefFromTopic) {
        m_bHrefFromTopic = false;
        return;
    }
    ClearTopicSelection();
    // The link is turned into a full path, as the hidden column holds full paths. An empty result
    // leaves no page marked.
    const QString full = MakeFullPathRel(text, m_context.main_path);
    if (full.isEmpty()) return;
    for (int i = 0; i < ListTopics->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListTopics->topLevelItem(i);
        if (item->text(1) == full) {
            // Selecting by code raises no itemClicked, so this does not lead back into
            // ListTopics_Click.
            ListTopics->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void frmImageEd::ListTopics_Click() {
    const QList<QTreeWidgetItem*> selected = ListTopics->selectedItems();
    if (selected.isEmpty()) return;
    const QString rel = MakeRelPathRel(selected.first()->text(1), m_context.main_path);
    if (cboHref->currentText() == rel) {
        // No change event comes for the same text; store it directly.
        writeBack(ColHref, rel);
    } else {
        m_bHrefFromTopic = true;
        cboHref->setEditText(rel);
        // cboHref_Change returns before it resets the flag while m_bIgnoreEvents is set, so it is
        // reset here too; a leftover flag would make the next typed link skip its search.
        m_bHrefFromTopic = false;
    }
    HelpMsg->setText(kHelpDone);
}

void frmImageEd::ClearTopicSelection() {
    ListTopics->clearSelection();
    // clearSelection leaves the current item in place. It has to go as well, or TopicList would
    // see no change when the same page is reached again by key.
    ListTopics->setCurrentItem(nullptr);
}

void frmImageEd::EnableHotspotDialog(bool blnEnable) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtHotspot, cboHref, txtAlt, txtTitle, txtTarget})
        w->setEnabled(blnEnable);
    // Shape and coordinates are derived from the row and only shown, so these two fields stay
    // disabled even with a hotspot selected.
    txtShape->setEnabled(false);
    txtCoords->setEnabled(false);
}

void frmImageEd::EnableNavButtons() {
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(true);
}

void frmImageEd::DisableNavButtons() {
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(false);
}

void frmImageEd::NavigateButtons() {
    const int s = m_iShapeSel;
    // The first position is tested before the last, so a single hotspot leaves Next and Last
    // enabled; their handlers check the bounds and stay on it.
    if (s == 1) {
        cmdFirst->setEnabled(false);
        cmdPrevious->setEnabled(false);
        cmdNext->setEnabled(true);
        cmdLast->setEnabled(true);
    } else if (s != m_iShapeCount) {
        EnableNavButtons();
    } else {
        cmdFirst->setEnabled(true);
        cmdPrevious->setEnabled(true);
        cmdNext->setEnabled(false);
        cmdLast->setEnabled(false);
    }
    picInsideImg->update();
    // The panel and the handles follow the selection from here, so the four navigation handlers
    // only need to change m_iShapeSel.
    UpdateHotspotDialog(s);
    HighlightSelShape(s);
}

void frmImageEd::cmdFirst_Click() {
    if (m_iShapeCount > 0) m_iShapeSel = 1;
    NavigateButtons();
}

void frmImageEd::cmdPrevious_Click() {
    if (m_iShapeSel > 1) --m_iShapeSel;
    NavigateButtons();
}

void frmImageEd::cmdNext_Click() {
    // Stops at the last hotspot. With nothing selected it goes from 0 to the first one.
    if (m_iShapeSel < m_iShapeCount) ++m_iShapeSel;
    NavigateButtons();
}

void frmImageEd::cmdLast_Click() {
    if (m_iShapeCount > 0) m_iShapeSel = m_iShapeCount;
    NavigateButtons();
}

QString frmImageEd::CreateHotspotName() const {
    // FormatNumber puts a blank before the number, so a count of 3 gives two blanks between
    // "Hotspot" and "3".
    return QStringLiteral("Hotspot ") + FormatNumber(m_iShapeCount);
}

QString frmImageEd::GetShapeHotspot(int iIndex) const {
    return lvwShapeList.Row(iIndex)[ColHotspotName];
}

QString frmImageEd::GetShapeText(int iShapeSel) const {
    switch (iShapeSel) {
    case ShapeRect:
        return QStringLiteral("Rectangle");
    case ShapeCircle:
        return QStringLiteral("Circle");
    case ShapePoly:
        return QStringLiteral("Polygon");
    default:
        return {};
    }
}

// An area marked noHref has no link on purpose and counts as complete. An empty table gives true,
// which is why cmdOK_Click tests the row count first.
bool frmImageEd::AllShapesHaveHref() const {
    for (int i = 1; i <= lvwShapeList.Count(); ++i)
        if (lvwShapeList.Row(i)[ColHref].isEmpty() && !lvwShapeList.Row(i).noHref) return false;
    return true;
}

void frmImageEd::setStatus(const QString& text) {
    if (text.isEmpty())
        sbarImageEd->clearMessage();
    else
        sbarImageEd->showMessage(text);
}
