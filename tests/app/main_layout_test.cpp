#include "app/main_layout.h"

#include <gtest/gtest.h>

namespace {

MainLayout fullPass(float W = 15360, float scaleHeight = 10500) {
    MainLayout l;
    l.W = W;
    l.ScaleHeight = scaleHeight;
    l.Form_Resize();
    return l;
}

TEST(MainLayout, FullPassPlacesEveryArea) {
    MainLayout l = fullPass();
    using L = MainLayout;
    EXPECT_FLOAT_EQ(l[L::TabStrip1].Left, 5);
    EXPECT_FLOAT_EQ(l[L::TabStrip1].Width, 2800);
    EXPECT_FLOAT_EQ(l[L::TabStrip1].Height, 9345);
    EXPECT_FLOAT_EQ(l[L::imgSplitter].Left, 2801);
    EXPECT_FLOAT_EQ(l[L::TabStrip2].Left, 2841);
    EXPECT_FLOAT_EQ(l[L::TabStrip2].Width, 12419);
    EXPECT_FLOAT_EQ(l[L::TabStrip2].Height, 9345);
    for (auto view : {L::DHTMLEdit1, L::Source1, L::WebBrowser1, L::PictureProperties, L::PictureFTP}) {
        EXPECT_FLOAT_EQ(l[view].Left, 2891) << view;
        EXPECT_FLOAT_EQ(l[view].Top, 1250) << view;
        EXPECT_FLOAT_EQ(l[view].Width, 12319) << view;
        EXPECT_FLOAT_EQ(l[view].Height, 8945) << view;
    }
    for (auto pane : {L::Picture2, L::Picture3, L::Tree1}) {
        EXPECT_FLOAT_EQ(l[pane].Left, 55) << pane;
        EXPECT_FLOAT_EQ(l[pane].Top, 1260) << pane;
        EXPECT_FLOAT_EQ(l[pane].Width, 2700) << pane;
        EXPECT_FLOAT_EQ(l[pane].Height, 8935) << pane;
    }
    EXPECT_FLOAT_EQ(l[L::Drive1].Width, 2650);
    EXPECT_FLOAT_EQ(l[L::Dir1].Width, 2250);
    EXPECT_FLOAT_EQ(l[L::CreDir].Left, 2275);
    EXPECT_FLOAT_EQ(l[L::File1].Width, 2650);
    EXPECT_FLOAT_EQ(l[L::File1].Height, 4565);
    EXPECT_FLOAT_EQ(l[L::ListTopics].Height, 4765);
    EXPECT_FLOAT_EQ(l[L::ListLinks].Height, 4365);
    EXPECT_FLOAT_EQ(l[L::ListForm].Height, 6725);
    EXPECT_FLOAT_EQ(l[L::CommandShowAddress].Height, 9385);
    EXPECT_FLOAT_EQ(l[L::FormFTP].Left, 2991);
    EXPECT_FLOAT_EQ(l[L::FormFTP].Top, 2000);
    EXPECT_FLOAT_EQ(l[L::FormFTP].Width, 12119);
    EXPECT_FLOAT_EQ(l[L::FormFTP].Height, 8795);

    // The split pass hands the short table height on to the files pane.
    float x = 2800;
    l.SizeControls(x);
    EXPECT_FLOAT_EQ(l[L::Picture2].Height, 4765);
    EXPECT_FLOAT_EQ(l[L::File1].Height, 395);
    EXPECT_FLOAT_EQ(l[L::ListGloss].Left, l[L::ListKeywords].Left);
    EXPECT_FLOAT_EQ(l[L::ListGloss].Width, l[L::ListKeywords].Width);
}

TEST(MainLayout, MinimisedWindowMovesNothing) {
    MainLayout l = fullPass();
    l.minimised = true;
    l.W = 5000;
    l.Form_Resize();
    EXPECT_FLOAT_EQ(l[MainLayout::TabStrip2].Width, 12419);
}

struct SplitCase {
    const char* why;
    float W;
    bool hidden;
    float asked;
    float expected;
};

TEST(MainLayout, SplitClamps) {
    const SplitCase cases[] = {
        {"ordinary split kept", 15360, false, 5000, 5000},
        {"lower bound", 15360, false, 200, 1500},
        {"upper bound", 15360, false, 15000, 13860},
        {"narrow window: the upper bound wins", 2600, false, 2800, 1100},
        {"collapsed pane ignores the request", 15360, true, 2800, 135},
    };
    for (const SplitCase& c : cases) {
        MainLayout l = fullPass(c.W);
        l.side_pane_hidden = c.hidden;
        float x = c.asked;
        l.SizeControls(x);
        EXPECT_FLOAT_EQ(x, c.expected) << c.why;
        EXPECT_FLOAT_EQ(l[MainLayout::TabStrip1].Width, c.expected) << c.why;
    }
}

TEST(MainLayout, SplitterDragStopsAtEdgesAndSnaps) {
    MainLayout l = fullPass();
    l.splitterMouseDown();
    EXPECT_TRUE(l.picSplitterVisible);
    EXPECT_FLOAT_EQ(l[MainLayout::picSplitter].Width, 75);
    l.splitterMouseMove(-5000);
    EXPECT_FLOAT_EQ(l[MainLayout::picSplitter].Left, 500);
    l.splitterMouseUp();
    EXPECT_FLOAT_EQ(l[MainLayout::TabStrip1].Width, 1500);
    EXPECT_FALSE(l.picSplitterVisible);

    l.splitterMouseDown();
    l.splitterMouseMove(50000);
    EXPECT_FLOAT_EQ(l[MainLayout::picSplitter].Left, 15360 - 500);
    l.splitterMouseUp();
    EXPECT_FLOAT_EQ(l[MainLayout::TabStrip1].Width, 15360 - 1500);

    // Moves without a press do nothing; a press and release re-applies the split.
    MainLayout m = fullPass();
    m.splitterMouseMove(1000);
    EXPECT_FALSE(m.splitter_dragging);
    m.splitterMouseDown();
    m.splitterMouseUp();
    EXPECT_FLOAT_EQ(m[MainLayout::TabStrip1].Width, 2801);
}

TEST(MainLayout, ResizeKeepsCollapsedSplitAndFormListMinimum) {
    MainLayout l = fullPass();
    l.side_pane_hidden = true;
    float x = 2800;
    l.SizeControls(x);
    // The palette list keeps a usable width even in a collapsed pane.
    EXPECT_FLOAT_EQ(l[MainLayout::ListForm].Width, 2800);
    EXPECT_FLOAT_EQ(l[MainLayout::CommandHide].Left, -270);
    l.W = 12000;
    l.Form_Resize();
    EXPECT_FLOAT_EQ(l[MainLayout::TabStrip1].Width, 135);
}

TEST(MainLayout, ProgressBarCentredOverPreview) {
    MainLayout l;
    l.W = 2891 + 8000 + 150;
    l.ScaleHeight = 900 + 350 + 6000 + 50 + 255;
    l.Form_Resize();
    const TwRect& wb = l[MainLayout::WebBrowser1];
    EXPECT_FLOAT_EQ(l[MainLayout::ProgressReport].Left - wb.Left, (wb.Width - 4095) / 2);
    EXPECT_FLOAT_EQ(l[MainLayout::ProgressReport].Top - wb.Top, 2872.5f);
}

} // namespace
