// The image-map editor window, driven as a user would and through its handlers.
#include "imagemap/image_map_editor.h"

#include "text/tag_value.h"
#include "imagemap/map_markup.h"
#include "imagemap/picture_box.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

using imagemap::ColHotspotName, imagemap::ColHref, imagemap::ColKey, imagemap::ColShape, imagemap::ColTarget,
    imagemap::ColTitle, imagemap::ColX1, imagemap::ColX2, imagemap::ColY1, imagemap::ColY2;
using imagemap::HotspotRow;

namespace {

const QString kHelpStart = "Use the mouse to draw a region that will become a clickable hotspot.";
const QString kHelpChooseTopic =
    "Now choose the Topic that you want to link the hotspot to from the list on the "
    "right. You can also set the alternate text and a target window/frame if you wish.";
const QString kHelpDone = "Now you can draw another hotspot or click on any existing hotspot to edit its "
                          "settings. Click Ok when you are finished.";

// A pointer move without buttons, delivered whether or not the window is exposed.
void MoveTo(QWidget* w, QPoint pos) {
    QMouseEvent ev(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

class ImageMapEditor : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    ImageMapContext context;
    ImageMapShared shared;
    std::unique_ptr<frmImageEd> ed;
    int beeps = 0;

    void SetUp() override {
        QDir(site.path()).mkpath("sub");
        QFile::copy(testutil::fixture("imagemap/photo.gif"), site.path() + "/photo.gif");
        for (const char* page : {"index.htm", "about.htm", "sub/page.html"})
            testutil::writeFile(site.path() + "/" + page, "<html><body>x</body></html>");
        context.main_path = site.path() + "/index.htm";
        context.topics = {{"  Home", site.path() + "/index.htm"},
                          {"About us", site.path() + "/about.htm"},
                          {"Sub page", site.path() + "/sub/page.html"}};
        shared.m_strPictureFile = site.path() + "/photo.gif";
    }

    // Shows the editor as the picture dialog opens it.
    frmImageEd& open() {
        ed = std::make_unique<frmImageEd>(context, shared);
        ed->Beep = [this] { ++beeps; };
        ed->ChangeMapName(ImageMapStartName(shared.m_strImageSrc));
        ed->ChangePictureFile(shared.m_strPictureFile);
        ed->setAttribute(Qt::WA_DontShowOnScreen);
        ed->show();
        return *ed;
    }

    QString picture(const QSize& size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QString path = site.path() + QString("/pic%1x%2.png").arg(size.width()).arg(size.height());
        img.save(path);
        return path;
    }

    // Real mouse events on the picture.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(ed->picInsideImg, Qt::LeftButton, {}, from);
        MoveTo(ed->picInsideImg, (from + to) / 2);
        MoveTo(ed->picInsideImg, to);
        QTest::mouseRelease(ed->picInsideImg, Qt::LeftButton, {}, to);
    }
    void drag(float x1, float y1, float x2, float y2) {
        ed->picInsideImg_MouseDown(0, 0, x1, y1);
        ed->picInsideImg_MouseMove(0, 0, x2, y2);
        ed->picInsideImg_MouseUp(0, 0, x2, y2);
    }
    void clickTopic(const QString& text) {
        const auto items = ed->ListTopics->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(ed->ListTopics->viewport(), Qt::LeftButton, {},
                          ed->ListTopics->visualItemRect(items.first()).center());
    }
    QString box(int row) const {
        const HotspotRow& r = ed->lvwShapeList.Row(row);
        return QStringList({r[ColX1], r[ColY1], r[ColX2], r[ColY2]}).join(',');
    }
};

bool IsPen(const QImage& img, int x, int y) {
    return img.pixel(x, y) == qRgb(0, 0, 0);
}

// A pen pixel within one pixel of (x, y).
bool PenNear(const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (IsPen(img, x + dx, y + dy)) return true;
    return false;
}

} // namespace

// Guards: the hand-over to the picture dialog (map name from the file, block text, USEMAP value,
// map count) and Cancel leaving everything as it was.
TEST_F(ImageMapEditor, OkHandsTheMapBackAndCancelChangesNothing) {
    shared.lngMapCount = 4;
    prompts.modal([this](QDialog& d) {
        ed.reset(); // not ours: the dialog under test is the one EditImageMap made
        auto& editor = static_cast<frmImageEd&>(d);
        EXPECT_EQ(editor.txtFileName->text(), "photo.gif");
        EXPECT_FALSE(editor.txtFileName->isEnabled());
        EXPECT_EQ(editor.HelpMsg->text(), kHelpStart);
        EXPECT_TRUE(editor.ListTopics->selectedItems().isEmpty());
        QTest::mousePress(editor.picInsideImg, Qt::LeftButton, {}, QPoint(10, 10));
        MoveTo(editor.picInsideImg, QPoint(60, 40));
        QTest::mouseRelease(editor.picInsideImg, Qt::LeftButton, {}, QPoint(110, 70));
        const auto items = editor.ListTopics->findItems("About us", Qt::MatchExactly);
        QTest::mouseClick(editor.ListTopics->viewport(), Qt::LeftButton, {},
                          editor.ListTopics->visualItemRect(items.first()).center());
        QTest::mouseClick(editor.cmdOK, Qt::LeftButton);
        return editor.result();
    });
    ASSERT_TRUE(EditImageMap(context, shared, nullptr));
    EXPECT_EQ(shared.m_strImageSrc, "#photo.gif");
    EXPECT_EQ(shared.lngMapCount, 5);
    EXPECT_TRUE(shared.m_bImageMapSet);
    EXPECT_EQ(shared.m_strImageMap,
              "\r\n<MAP name=photo.gif>\r\n <AREA shape=\"RECT\" coords=\"10,10,110,70\" "
              "href=\"about.htm\">\r\n </MAP>\r\n\r\n");

    // Opened again on that map, as a picture that has one, and cancelled.
    shared.existing_map = true;
    shared.m_bImageMapSet = false;
    const ImageMapShared before = shared;
    frmImageEd& editor = open();
    EXPECT_EQ(editor.txtProjPath->text(), "photo.gif");
    ASSERT_EQ(editor.lvwShapeList.Count(), 1);
    EXPECT_EQ(box(1), " 10, 10, 110, 70");
    editor.cmdCancel->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(shared.m_strImageMap, before.m_strImageMap);
    EXPECT_EQ(shared.m_strImageSrc, before.m_strImageSrc);
    EXPECT_EQ(shared.lngMapCount, 5);
    EXPECT_FALSE(shared.m_bImageMapSet);

    // OK for the existing map: only the three middle lines.
    open().cmdOK->click();
    EXPECT_EQ(shared.m_strImageMap, "<MAP name=photo.gif>\r\n <AREA shape=\"RECT\" coords=\"10,10,110,70\" "
                                    "href=\"about.htm\">\r\n </MAP>");
    EXPECT_EQ(shared.lngMapCount, 6);
}

// Guards: a map name with a blank written unquoted or kept from the file name, and USEMAP names
// kept.
TEST_F(ImageMapEditor, MapNameComesFromUsemapOrTheFile) {
    shared.m_strImageSrc = "#nav";
    open();
    drag(10, 10, 50, 50);
    ed->cmdOK_Click();
    EXPECT_EQ(shared.m_strImageSrc, "#nav");
    EXPECT_TRUE(shared.m_strImageMap.startsWith("\r\n<MAP name=nav>\r\n"));

    QFile::copy(testutil::fixture("imagemap/photo.gif"), site.path() + "/my map.gif");
    shared.m_strPictureFile = site.path() + "/my map.gif";
    shared.m_strImageSrc = "#";
    open();
    drag(10, 10, 50, 50);
    ed->cmdOK_Click();
    // HTML allows no blank in a map name: the one made from the file name has none.
    EXPECT_EQ(shared.m_strImageSrc, "#my_map.gif");
    EXPECT_TRUE(shared.m_strImageMap.startsWith("\r\n<MAP name=my_map.gif>\r\n"));
}

// Guards: OK accepting an empty map, or a map with an unlinked hotspot without asking.
TEST_F(ImageMapEditor, OkRefusesEmptyMapsAndAsksAboutMissingLinks) {
    open();
    ed->cmdOK->click();
    EXPECT_TRUE(prompts.sawMessage(
        "You haven't defined any hotspots for your graphic. Draw some hotpots or click Cancel to exit."));
    EXPECT_TRUE(ed->isVisible());

    context.APP_NAME = "Tarnwillow HTML Editor";
    open();
    drag(10, 10, 50, 50);
    drag(60, 60, 90, 90);
    prompts.answer(Msg::Cancel);
    prompts.shown.clear();
    ed->cmdOK->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "At least one of our hotspots does not have a target topic. Do you want to continue anyway?");
    EXPECT_EQ(prompts.shown[0].style, Msg::OKCancel);
    EXPECT_EQ(prompts.shown[0].title, "Tarnwillow HTML Editor");
    EXPECT_TRUE(ed->isVisible());
    EXPECT_FALSE(shared.m_bImageMapSet);
    prompts.answer(Msg::OK);
    ed->cmdOK->click();
    EXPECT_FALSE(ed->isVisible());
    EXPECT_TRUE(shared.m_bImageMapSet);
    EXPECT_TRUE(shared.m_strImageMap.contains("coords=\"60,60,90,90\" href=\"\">"));
}

// Guards: tiny clicks making hotspots, reversed drags stored reversed, circles stored as the drag
// box, the selection rule for overlaps and borders.
TEST_F(ImageMapEditor, GesturesMakeAndSelectHotspots) {
    open();
    drag(QPoint(10, 10), QPoint(14, 13));
    EXPECT_EQ(ed->lvwShapeList.Count(), 0);
    EXPECT_EQ(ed->m_iShapeSel, 0);
    EXPECT_EQ(beeps, 0);

    drag(QPoint(10, 10), QPoint(15, 10));
    ASSERT_EQ(ed->lvwShapeList.Count(), 1);
    EXPECT_EQ(box(1), " 10, 10, 15, 10");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ed->HelpMsg->text(), kHelpChooseTopic);

    drag(QPoint(100, 80), QPoint(40, 20));
    EXPECT_EQ(box(2), " 40, 20, 100, 80");
    EXPECT_EQ(ed->m_iShapeSel, 2);
    EXPECT_EQ(ed->lvwShapeList.Row(2)[ColKey], "K 2");
    EXPECT_EQ(ed->lvwShapeList.Row(2)[ColHotspotName], "Hotspot  2");
    EXPECT_EQ(ed->lvwShapeList.Row(2)[ColShape], " 1");

    ed->button("ellipse")->trigger();
    drag(QPoint(100, 80), QPoint(40, 50));
    EXPECT_EQ(box(3), " 70, 50, 100, 80");
    EXPECT_EQ(ed->lvwShapeList.Row(3)[ColShape], " 2");
    EXPECT_EQ(ed->GetShapeCoords(3), "85,65,15");
    EXPECT_EQ(ed->txtCoords->text(), "85,65,15");
    EXPECT_EQ(ed->txtShape->text(), "CIRCLE");

    // Rows 2 and 3 overlap at (80, 60): the later row wins, one beep for each.
    beeps = 0;
    QTest::mouseClick(ed->picInsideImg, Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_EQ(ed->m_iShapeSel, 3);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(ed->lvwShapeList.Count(), 3);
    EXPECT_TRUE(ed->txtAlt->isEnabled());

    // A press on row 2's left edge starts a new shape.
    ed->button("rectangle")->trigger();
    drag(QPoint(40, 50), QPoint(20, 70));
    EXPECT_EQ(ed->lvwShapeList.Count(), 4);
    EXPECT_EQ(box(4), " 20, 50, 40, 70");
}

// Guards: deletion asking, renumbering keys, or leaving a stale selection behind.
TEST_F(ImageMapEditor, DeletingHotspots) {
    open();
    drag(10, 10, 30, 30);
    drag(40, 40, 60, 60);
    drag(70, 70, 90, 90);
    QTest::mouseClick(ed->picInsideImg, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_EQ(ed->m_iShapeSel, 2);
    QTest::keyClick(ed->picInsideImg, Qt::Key_Period);
    EXPECT_EQ(ed->lvwShapeList.Count(), 3);
    QTest::keyClick(ed->picInsideImg, Qt::Key_Delete);
    ASSERT_EQ(ed->lvwShapeList.Count(), 2);
    EXPECT_EQ(ed->m_iShapeCount, 2);
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColKey], "K 1");
    EXPECT_EQ(ed->lvwShapeList.Row(2)[ColKey], "K 3");
    EXPECT_EQ(ed->m_iShapeSel, 0);
    EXPECT_EQ(ed->HelpMsg->text(), kHelpDone);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(ed->txtAlt->isEnabled());

    // The toolbar button does the same; with nothing selected it does nothing.
    ed->button("delete")->trigger();
    EXPECT_EQ(ed->lvwShapeList.Count(), 2);
    EXPECT_FALSE(ed->button("delete")->isChecked());
    QTest::mouseClick(ed->picInsideImg, Qt::LeftButton, {}, QPoint(20, 20));
    ed->button("delete")->trigger();
    ASSERT_EQ(ed->lvwShapeList.Count(), 1);
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColKey], "K 3");

    // A new row after deletions gets a fresh id though its key text may repeat.
    drag(100, 100, 130, 130);
    EXPECT_EQ(ed->lvwShapeList.Row(2)[ColKey], "K 2");
    EXPECT_NE(ed->lvwShapeList.Row(1).id, ed->lvwShapeList.Row(2).id);
}

// Guards: the status text's format and locale.
TEST_F(ImageMapEditor, StatusBarShowsPointerAndPictureSize) {
    open();
    MoveTo(ed->picInsideImg, QPoint(12, 34));
    EXPECT_EQ(ed->sbarImageEd->currentMessage(), "X Coord:  12  Y Coord:  34 [ Width =  300 Height =  200 ]");

    shared.m_strPictureFile.clear();
    open();
    ed->picInsideImg_MouseMove(0, 0, 5, 5);
    EXPECT_EQ(ed->sbarImageEd->currentMessage(), "No image to edit");
    // Without a picture nothing is made, but the window stays usable.
    drag(10, 10, 50, 50);
    EXPECT_EQ(ed->lvwShapeList.Count(), 0);
    EXPECT_TRUE(ed->hscrPicture->isHidden());
    EXPECT_TRUE(ed->vscrPicture->isHidden());

    testutil::writeFile(site.path() + "/broken.gif", "not a picture");
    shared.m_strPictureFile = site.path() + "/broken.gif";
    open();
    EXPECT_FALSE(ed->picInsideImg->hasPicture());
    EXPECT_EQ(ed->txtFileName->text(), "broken.gif");
    ed->picInsideImg_MouseMove(0, 0, 5, 5);
    EXPECT_EQ(ed->sbarImageEd->currentMessage(), "No image to edit");
}

// Guards: circles drawn off centre, handles misplaced, outlines lost on repaint, a message box
// from every repaint for a bad row.
TEST_F(ImageMapEditor, RendersHotspotsAndHandles) {
    open();
    ed->button("ellipse")->trigger();
    drag(100, 80, 40, 50);
    ed->m_iShapeSel = 0;
    QImage img = ed->renderedPicture();
    EXPECT_FALSE(IsPen(img, 85, 65));
    for (QPoint p : {QPoint(85, 50), QPoint(85, 80), QPoint(70, 65), QPoint(100, 65)})
        EXPECT_TRUE(PenNear(img, p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_FALSE(PenNear(img, 72, 52)); // inside the square, outside the circle
    EXPECT_FALSE(PenNear(img, 85, 58)); // inside the circle

    ed->button("rectangle")->trigger();
    drag(10, 110, 110, 160);
    // The release selected it; its handles are drawn with it.
    ASSERT_EQ(ed->m_iShapeSel, 2);
    ed->lvwShapeList.Row(2)[ColY1] = " 10";
    ed->lvwShapeList.Row(2)[ColY2] = " 60";
    ed->HighlightSelShape(2);
    const double xs[] = {10, 57.5, 105}, ys[] = {10, 32.5, 55};
    const int order[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ed->m_aHandles[i].X, xs[order[i][0]]) << i;
        EXPECT_EQ(ed->m_aHandles[i].Y, ys[order[i][1]]) << i;
    }
    for (int pass = 0; pass < 2; ++pass) {
        // A real paint, twice: outlines and handles come back every time.
        img = ed->picInsideImg->grab().toImage();
        EXPECT_TRUE(IsPen(img, 12, 12));
        EXPECT_TRUE(IsPen(img, 60, 12));
        EXPECT_TRUE(IsPen(img, 107, 34));
        EXPECT_FALSE(IsPen(img, 60, 35));   // no centre handle
        EXPECT_TRUE(IsPen(img, 80, 10));    // top edge
        EXPECT_TRUE(PenNear(img, 100, 65)); // the circle
    }

    // A row with a bad code is skipped while painting; a direct call still complains.
    ed->lvwShapeList.Row(1)[ColShape] = " 9";
    ed->m_iShapeSel = 0;
    img = ed->picInsideImg->grab().toImage();
    EXPECT_FALSE(PenNear(img, 100, 65));
    EXPECT_TRUE(IsPen(img, 80, 10));
    EXPECT_TRUE(prompts.shown.empty());
    QPainter p(&img);
    ed->RenderShape(p, 5, false, 1, 1, 2, 2, false);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Error: Invalid shape selected.");
    EXPECT_EQ(prompts.shown[0].title, "Error Message");
}

// Guards: circles of zero size, filled circles, and the far corner the release relies on.
TEST_F(ImageMapEditor, RenderShapeCircleGeometry) {
    open();
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    ed->RenderShape(p, 2, false, 100, 80, 40, 50, false);
    EXPECT_EQ(ed->m_ptCircleEnd.X, 70);
    EXPECT_EQ(ed->m_ptCircleEnd.Y, 50);
    ed->RenderShape(p, 2, false, 10, 10, 10, 60, false);
    EXPECT_EQ(ed->m_ptCircleEnd.X, 10);
    EXPECT_EQ(ed->m_ptCircleEnd.Y, 10);
    ed->RenderShape(p, 2, false, 150, 150, 190, 190, true);
    EXPECT_EQ(ed->m_ptCircleEnd.X, 10);
    p.end();
    EXPECT_FALSE(PenNear(img, 170, 150));
}

// Guards: scroll bars shown one pixel too early or late, the picture scrolled past its edge, and
// mouse positions that depend on the scroll position.
TEST_F(ImageMapEditor, ScrollsThePictureByTheBars) {
    open();
    const QSize frame = ed->picOutsideImg->size();

    shared.m_strPictureFile = picture({100, frame.height()});
    open();
    EXPECT_TRUE(ed->vscrPicture->isHidden());
    shared.m_strPictureFile = picture({100, frame.height() + 1});
    open();
    EXPECT_FALSE(ed->vscrPicture->isHidden());
    EXPECT_TRUE(ed->hscrPicture->isHidden());
    EXPECT_EQ(ed->vscrPicture->geometry(),
              QRect(frame.width() - ed->vscrPicture->width(), 0, ed->vscrPicture->width(), frame.height()));

    // Only the vertical bar: at 1000 the picture stops 60 pixels above the frame's bottom.
    shared.m_strPictureFile = picture({100, 900});
    open();
    ed->vscrPicture->setValue(1000);
    EXPECT_EQ(ed->pictureTop() + 900, frame.height() - 60);
    EXPECT_EQ(ed->picInsideImg->geometry().bottom() + 1, frame.height() - 60);

    // Both bars: the bottom meets the horizontal bar's top edge, the right edge the vertical bar.
    shared.m_strPictureFile = picture({1200, 900});
    open();
    ASSERT_FALSE(ed->hscrPicture->isHidden());
    ASSERT_FALSE(ed->vscrPicture->isHidden());
    EXPECT_EQ(ed->hscrPicture->width(), frame.width() - ed->hscrPicture->height());
    EXPECT_EQ(ed->vscrPicture->height(), frame.height() - ed->vscrPicture->width());
    ed->vscrPicture->setValue(1000);
    ed->hscrPicture->setValue(1000);
    EXPECT_EQ(ed->picInsideImg->geometry().bottom() + 1, ed->hscrPicture->y());
    EXPECT_EQ(ed->picInsideImg->geometry().right() + 1, ed->vscrPicture->x());

    // A press on a picture pixel reads that pixel wherever the picture stands.
    for (int v : {0, 1000, 337}) {
        ed->vscrPicture->setValue(v);
        ed->hscrPicture->setValue(v / 2);
        const QPoint pixel = -ed->picInsideImg->pos() + QPoint(10, 20);
        const QPoint inFrame = ed->picInsideImg->pos() + pixel;
        QWidget* target = ed->picOutsideImg->childAt(inFrame);
        ASSERT_EQ(target, ed->picInsideImg) << v;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(ed->picOutsideImg, inFrame));
        EXPECT_EQ(ed->m_iDownX, pixel.x());
        EXPECT_EQ(ed->m_iDownY, pixel.y());
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(ed->picOutsideImg, inFrame));
    }
    EXPECT_EQ(ed->lvwShapeList.Count(), 0);
}

// Guards: hrefs with "\" or ".htm" glued on, the topic not found for an href, wrong navigation
// enabling, the help messages.
TEST_F(ImageMapEditor, PanelLinksHotspotsToTopics) {
    open();
    // Sorted, blanks taken off, the open page in bold, nothing selected.
    ASSERT_EQ(ed->ListTopics->topLevelItemCount(), 3);
    EXPECT_EQ(ed->ListTopics->topLevelItem(0)->text(0), "About us");
    EXPECT_EQ(ed->ListTopics->topLevelItem(1)->text(0), "Home");
    EXPECT_TRUE(ed->ListTopics->topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(ed->ListTopics->topLevelItem(0)->font(0).bold());

    drag(10, 10, 50, 50);
    clickTopic("Sub page");
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "sub/page.html");
    EXPECT_EQ(ed->HelpMsg->text(), kHelpDone);
    ed->txtAlt->setText("Page");
    ed->txtTarget->setText("_top");
    ed->txtTitle->setText("T");
    drag(60, 60, 90, 90);
    EXPECT_TRUE(ed->ListTopics->selectedItems().isEmpty());
    EXPECT_EQ(ed->txtAlt->text(), "");
    clickTopic("About us");

    // Showing hotspot 1 again keeps its href and selects its topic.
    QTest::mouseClick(ed->picInsideImg, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(ed->m_iShapeSel, 1);
    EXPECT_EQ(ed->cboHref->currentText(), "sub/page.html");
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "sub/page.html");
    EXPECT_EQ(ed->txtAlt->text(), "Page");
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColTarget], "_top");
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColTitle], "T");
    ASSERT_EQ(ed->ListTopics->selectedItems().size(), 1);
    EXPECT_EQ(ed->ListTopics->selectedItems().first()->text(0), "Sub page");

    // An href naming no listed page leaves the list without a selection.
    ed->cboHref->setEditText("http://example.org/");
    EXPECT_TRUE(ed->ListTopics->selectedItems().isEmpty());
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "http://example.org/");
    // An old map's "\" path still finds its page.
    ed->cboHref->setEditText("sub\\page.html");
    ASSERT_EQ(ed->ListTopics->selectedItems().size(), 1);

    const QString block = ed->CreateImageMap();
    EXPECT_TRUE(block.contains("href=\"sub\\page.html\" alt=\"Page\" title=\"T\" target=\"_top\""));
    EXPECT_TRUE(block.contains("href=\"about.htm\">"));
}

// Guards: a page chosen in the topic list with the keyboard linking nothing; a NOHREF area
// counted as a missing link.
TEST_F(ImageMapEditor, KeyboardChoiceInTheTopicListLinksTheHotspot) {
    open();
    drag(10, 10, 50, 50);
    ed->ListTopics->setFocus();
    QTest::keyClick(ed->ListTopics, Qt::Key_Home);
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "about.htm");
    EXPECT_EQ(ed->HelpMsg->text(), kHelpDone);
    QTest::keyClick(ed->ListTopics, Qt::Key_Down);
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "index.htm");
    QTest::keyClick(ed->ListTopics, Qt::Key_End);
    EXPECT_EQ(ed->lvwShapeList.Row(1)[ColHref], "sub/page.html");

    shared.m_strImageMap = "<map name=m><area shape=rect coords=\"0,0,5,5\" nohref></map>";
    shared.existing_map = true;
    open();
    ed->cmdOK->click();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    EXPECT_TRUE(shared.m_strImageMap.contains("coords=\"0,0,5,5\" nohref>"))
        << shared.m_strImageMap.toStdString();
}

// Guards: the navigation buttons' enabling table.
TEST_F(ImageMapEditor, NavigationStepsThroughHotspots) {
    open();
    drag(10, 10, 30, 30);
    auto enabled = [this] {
        return QString("%1%2%3%4")
            .arg(ed->cmdFirst->isEnabled())
            .arg(ed->cmdPrevious->isEnabled())
            .arg(ed->cmdNext->isEnabled())
            .arg(ed->cmdLast->isEnabled());
    };
    ASSERT_EQ(ed->m_iShapeSel, 1);
    EXPECT_EQ(enabled(), "0011"); // the only row
    ed->cmdNext_Click();
    EXPECT_EQ(ed->m_iShapeSel, 1);
    drag(40, 40, 60, 60);
    drag(70, 70, 90, 90);
    EXPECT_EQ(enabled(), "1100");
    ed->cmdPrevious_Click();
    EXPECT_EQ(ed->m_iShapeSel, 2);
    EXPECT_EQ(enabled(), "1111");
    EXPECT_EQ(ed->txtHotspot->text(), "Hotspot  2");
    ed->cmdNext_Click();
    EXPECT_EQ(enabled(), "1100");
    ed->cmdNext_Click();
    EXPECT_EQ(ed->m_iShapeSel, 3);
    ed->cmdFirst_Click();
    EXPECT_EQ(ed->m_iShapeSel, 1);
    EXPECT_EQ(enabled(), "0011");
    ed->cmdLast_Click();
    EXPECT_EQ(ed->m_iShapeSel, 3);
    EXPECT_EQ(ed->CreateHotspotName(), "Hotspot  3");
}

// Guards: the polygon paths, which no button reaches: vertices traced, the box stored.
TEST_F(ImageMapEditor, PolygonPathsTraceVertices) {
    open();
    ed->m_iCurShape = 3;
    ed->picInsideImg_MouseDown(0, 0, 10, 10);
    ed->picInsideImg_MouseMove(0, 0, 50, 10);
    ed->picInsideImg_MouseMove(0, 0, 50, 50);
    ed->picInsideImg_MouseUp(0, 0, 10, 50);
    ASSERT_TRUE(ed->m_colPolyPoints);
    ASSERT_EQ(ed->m_colPolyPoints->Count(), 4);
    EXPECT_EQ(ed->m_colPolyPoints->Item(4)->KeyID(), "Q4");
    EXPECT_EQ(beeps, 0);
    ASSERT_EQ(ed->lvwShapeList.Count(), 1);
    EXPECT_EQ(box(1), " 10, 10, 10, 50");
    EXPECT_EQ(ed->GetShapeString(1), "POLY");
    ed->m_iShapeSel = 0;
    const QImage img = ed->renderedPicture();
    EXPECT_TRUE(IsPen(img, 30, 10)); // box and first edge
    EXPECT_TRUE(PenNear(img, 50, 30));
}

// Guards: a map that the browser reads with the wrong shape or coordinates, or a USEMAP that names
// no map.
TEST_F(ImageMapEditor, TheEngineReadsTheWrittenMap) {
    open();
    drag(QPoint(10, 10), QPoint(110, 70));
    clickTopic("About us");
    ed->cmdOK->click();
    ASSERT_TRUE(shared.m_bImageMapSet);

    // Placed as the picture dialog places it: USEMAP on the picture, the block before </body>.
    QString img = TagValue("<IMG SRC=X>", 1, "SRC", "\"photo.gif\"", 1);
    img = TagValue(img, 1, "USEMAP", shared.m_strImageSrc, 1);
    const QString page = "<html><head><title>m</title></head><body style=\"margin:0\">" + img +
                         shared.m_strImageMap + "</body></html>";
    testutil::writeFile(site.path() + "/index.htm", page.toUtf8());

    QWebEngineView view;
    view.resize(400, 300);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.load(QUrl::fromLocalFile(site.path() + "/index.htm"));
    ASSERT_TRUE(testutil::waitFor([&] { return loaded; }, 30000));
    QString answer;
    view.page()->runJavaScript(
        "(function(){var i=document.images[0];var a=document.querySelector('area');"
        "var r=i.getBoundingClientRect();"
        "function hit(x,y){var e=document.elementFromPoint(r.left+x,r.top+y);return e?e.tagName:'';}"
        "return JSON.stringify({map:document.querySelector('map').name,usemap:i.useMap,shape:a.shape,"
        "href:a.getAttribute('href'),w:i.naturalWidth,in1:hit(11,11),in2:hit(109,69),out1:hit(9,40),"
        "out2:hit(60,71)});})()",
        [&](const QVariant& v) { answer = v.toString(); });
    ASSERT_TRUE(testutil::waitFor([&] { return !answer.isEmpty(); }, 20000));
    const QJsonObject o = QJsonDocument::fromJson(answer.toUtf8()).object();
    EXPECT_EQ(o["map"].toString(), "photo.gif");
    EXPECT_EQ(o["usemap"].toString(), "#photo.gif");
    EXPECT_EQ(o["shape"].toString().toLower(), "rect");
    EXPECT_EQ(o["href"].toString(), "about.htm");
    EXPECT_EQ(o["w"].toInt(), 300);
    EXPECT_EQ(o["in1"].toString(), "AREA");
    EXPECT_EQ(o["in2"].toString(), "AREA");
    EXPECT_EQ(o["out1"].toString(), "IMG");
    EXPECT_EQ(o["out2"].toString(), "IMG");
}

// Guards: the hidden move path shifting by the wrong amount or leaving the hotspot selected.
TEST_F(ImageMapEditor, MoveShiftsTheSelectedHotspot) {
    open();
    drag(10, 10, 50, 40);
    ed->button("move")->setEnabled(true);
    ed->button("move")->trigger();
    ASSERT_TRUE(ed->m_bMoveArmed);
    QTest::mousePress(ed->picInsideImg, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(ed->m_bMoving);
    MoveTo(ed->picInsideImg, QPoint(30, 25));
    EXPECT_EQ(box(1), " 20, 15, 60, 45");
    QTest::mouseRelease(ed->picInsideImg, Qt::LeftButton, {}, QPoint(35, 30));
    EXPECT_EQ(box(1), " 25, 20, 65, 50");
    EXPECT_FALSE(ed->m_bMoving);
    EXPECT_FALSE(ed->m_bMoveArmed);
    EXPECT_EQ(ed->m_iShapeSel, 0);
    EXPECT_EQ(ed->lvwShapeList.Count(), 1);
}

// Guards: the editor opening away from the main window.
TEST_F(ImageMapEditor, CentresOverTheMainWindow) {
    QWidget main;
    main.setGeometry(100, 200, 1400, 1000);
    context.mainWindow = &main;
    open();
    const QPoint offset = ed->frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}
