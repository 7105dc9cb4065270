/*
 * Works out control rectangles by deriving one from another in the shared array r, so the order of
 * the statements is part of the rules. The constructor seeds values the passes build on;
 * Form_Resize keeps TabStrip1's width as the split and fits the rest to W and ScaleHeight. A
 * splitter drag moves only picSplitter until the button goes up, when its Left goes to
 * SizeControls, which limits it and stores it as TabStrip1's width. The next Form_Resize starts
 * from that width, so the split outlives a resize.
 */
#include "app/main_layout.h"

// Some Tops, such as 1260 for Tree1 and 5520 for ListTopics, are set only here. The tab strips
// start where Form_Resize puts them in the default window: height 10500 - 900 - 255 = 9345, main
// width 15360 - 2841 - 100 = 12419.
MainLayout::MainLayout() {
    r[TabStrip1] = {5, 900, 2800, 9345};
    r[TabStrip2] = {2841, 900, 12419, 9345};
    r[PictureBackground] = {-60, 840, 15460, 495};
    r[Tree1].Top = 1260;
    r[ListKeywords].Top = 1260;
    r[ListGloss].Top = 1260;
    r[ListTopics].Top = 5520;
    r[Picture2].Top = 1260;
    r[Picture3].Top = 1260;
    r[Drive1] = {0, 240, 2650, 315};
    r[Dir1] = {0, 720, 2250, 3465};
    r[CreDir] = {2275, 720, 375, 390};
    r[File1] = {0, 4320, 2650, 400};
    r[CommandHide] = {2395, 0, 255, 255};
    r[CommandHide2] = {2395, 0, 255, 255};
    r[ListForm2] = {0, 1160, 2650, 975};
    r[ListForm] = {0, 2160, 2650, 4000};
    r[ListLinks] = {0, 480, 2650, 4000};
    r[CommandShowAddress] = {0, 840, 240, 9000};
    r[imgSplitter] = {2801, 1250, 150, 8945};
    r[picSplitter] = {2801, 1250, 75, 8945};
    r[ProgressReport] = {0, 0, 4095, 255};
    r[PictureTOCEdit] = {0, 0, 0, 1500};
}

// A false flag keeps the target's own value: Tree1 takes its left edge and size from ListTopics
// but stays at its own Top.
void MainLayout::copy(Ctl to, Ctl from, bool left, bool top, bool width, bool height) {
    if (left) r[to].Left = r[from].Left;
    if (top) r[to].Top = r[from].Top;
    if (width) setW(to, r[from].Width);
    if (height) setH(to, r[from].Height);
}

// Run after Picture2 has its size. At width 2700, Dir1 gets 2700 - 375 - 75 = 2250 and CreDir
// starts at 2275. At width 35, with the side area hidden, the results are negative, so setW keeps
// the old widths.
void MainLayout::filesPaneRule() {
    setW(Drive1, r[Picture2].Width - 50);
    setW(Dir1, r[Picture2].Width - r[CreDir].Width - 75);
    r[CreDir].Left = r[Dir1].Left + r[Dir1].Width + 25;
    setW(File1, r[Picture2].Width - 50);
    setH(File1, r[Picture2].Height - r[File1].Top - 50);
}

// Source1's place is relative to the window, so the window's own position is added. Call it after
// Source1 is placed.
void MainLayout::placeFtpWindow() {
    r[FormFTP].Top = WindowTop + r[Source1].Top + 750;
    r[FormFTP].Left = WindowLeft + r[Source1].Left + 100;
    setW(FormFTP, r[Source1].Width - 200);
    setH(FormFTP, r[Source1].Height - 150);
}

void MainLayout::Form_Resize() {
    if (minimised) return;
    r[TabStrip1].Left = 5;
    r[imgSplitter].Left = r[TabStrip1].Width + 1;
    r[TabStrip2].Left = r[imgSplitter].Left + 40;
    setW(TabStrip2, W - r[TabStrip2].Left - 100);
    setH(TabStrip1, ScaleHeight - r[TabStrip1].Top - kStatusBarHeight);
    setH(TabStrip2, r[TabStrip1].Height);
    setW(PictureBackground, W + 100);
    r[DHTMLEdit1].Top = r[TabStrip2].Top + 350;
    r[DHTMLEdit1].Left = r[TabStrip2].Left + 50;
    setW(DHTMLEdit1, r[TabStrip2].Width - 100);
    setH(DHTMLEdit1, r[TabStrip2].Height - (r[DHTMLEdit1].Top - r[TabStrip2].Top) - 50);
    r[ListTopics].Left = r[TabStrip1].Left + 50;
    setW(ListTopics, r[TabStrip1].Width - 100);
    // A passing value: the full pane height, 9345 - 360 - 50 = 8935, which Tree1, Picture2 and
    // Picture3 copy before ListTopics gets its own height below.
    setH(ListTopics, r[TabStrip1].Height - (r[Tree1].Top - r[TabStrip1].Top) - 50);
    copy(Tree1, ListTopics, true, false, true, true);
    copy(Picture2, Tree1, true, true, true, true);
    copy(Picture3, Picture2, true, true, true, true);
    setW(ListForm, r[ListTopics].Width);
    setH(ListForm, r[Picture3].Height - r[ListForm].Top - 50);
    setW(ListForm2, r[ListForm].Width);
    filesPaneRule();
    // The final height, taken from File1 and so only known after filesPaneRule: 4565 + 200 = 4765.
    // Moved above the copy to Tree1, it would shorten the tree as well.
    setH(ListTopics, r[File1].Height + 200);
    copy(PictureLinks, TabStrip1, true, true, true, true);
    setH(ListLinks, r[ListTopics].Height - 400);
    setW(ListLinks, r[ListTopics].Width);
    copy(ListKeywords, ListTopics, true, false, true, true);
    copy(ListGloss, ListKeywords, true, true, true, true);
    copy(Source1, DHTMLEdit1, true, true, true, true);
    copy(PictureWhiteOut, Source1, true, true, true, true);
    copy(WebBrowser1, Source1, true, true, true, true);
    r[ProgressReport].Left = r[WebBrowser1].Left + (r[WebBrowser1].Width - r[ProgressReport].Width) / 2;
    r[ProgressReport].Top = r[WebBrowser1].Top + (r[WebBrowser1].Height - r[ProgressReport].Height) / 2;
    setH(CommandShowAddress, r[WebBrowser1].Height + 440);
    copy(PictureProperties, Source1, true, true, true, true);
    copy(PictureFTP, Source1, true, true, true, true);
    placeFtpWindow();
    r[picSplitter].Top = r[Source1].Top;
    setH(picSplitter, r[Source1].Height);
    r[imgSplitter].Top = r[Source1].Top;
    setH(imgSplitter, r[Source1].Height);
}

// X is the wanted splitter position and is changed in place to the one used. While the side area
// is hidden the caller's value is ignored.
void MainLayout::SizeControls(float& X) {
    if (side_pane_hidden) {
        X = 135;
    } else {
        // The upper limit is applied last and wins in a narrow window: with W = 2800, an X of 1000
        // becomes 1500, then 1300.
        if (X < 1500) X = 1500;
        if (X > W - 1500) X = W - 1500;
    }
    setW(TabStrip1, X);
    r[imgSplitter].Left = X;
    r[TabStrip2].Left = X + 40;
    // The 140 is the gap of 40 after the splitter plus the right margin of 100 that Form_Resize
    // also leaves.
    setW(TabStrip2, W - (r[TabStrip1].Width + 140));
    r[DHTMLEdit1].Left = r[TabStrip2].Left + 50;
    setW(DHTMLEdit1, r[TabStrip2].Width - 100);
    r[CommandHide].Left = X - r[CommandHide].Width - 150;
    r[CommandHide2].Left = r[CommandHide].Left;
    copy(Source1, DHTMLEdit1, true, true, true, false);
    copy(PictureWhiteOut, Source1, true, true, true, true);
    copy(WebBrowser1, Source1, true, true, true, false);
    r[ProgressReport].Left = r[WebBrowser1].Left + (r[WebBrowser1].Width - r[ProgressReport].Width) / 2;
    r[ProgressReport].Top = r[WebBrowser1].Top + (r[WebBrowser1].Height - r[ProgressReport].Height) / 2;
    copy(PictureProperties, Source1, true, true, false, false);
    copy(PictureFTP, Source1, true, true, true, true);
    r[ListTopics].Left = r[TabStrip1].Left + 50;
    setW(ListTopics, r[TabStrip1].Width - 100);
    placeFtpWindow();
    copy(Tree1, ListTopics, true, false, true, true);
    copy(PictureLinks, TabStrip1, true, true, true, true);
    setH(ListLinks, r[ListTopics].Height - 400);
    setW(ListLinks, r[ListTopics].Width);
    copy(ListKeywords, ListTopics, true, false, true, false);
    copy(Picture2, Tree1, true, true, true, true);
    copy(Picture3, Picture2, true, true, true, false);
    setW(ListForm, r[Picture3].Width > 2800 ? r[Picture3].Width : 2800);
    setW(ListForm2, r[ListForm].Width);
    filesPaneRule();
    copy(ListGloss, ListKeywords, true, false, true, false);
    r[PictureTOCEdit].Left = r[Source1].Left;
    setW(PictureTOCEdit, r[Source1].Width);
}

void MainLayout::splitterMouseDown() {
    r[picSplitter].Left = r[imgSplitter].Left;
    r[picSplitter].Top = r[imgSplitter].Top;
    // Whole-number halving: 150 gives 75.
    r[picSplitter].Width = static_cast<float>(static_cast<int>(r[imgSplitter].Width) / 2);
    r[picSplitter].Height = r[imgSplitter].Height;
    picSplitterVisible = true;
    splitter_dragging = true;
}

// X is added to imgSplitter, which stays put during the drag, so the moves do not add up. The bar
// may go to 500 from either edge, but SizeControls stops at 1500: a bar dropped at 800 lands at
// 1500.
void MainLayout::splitterMouseMove(float X) {
    if (!splitter_dragging) return;
    const float p = r[imgSplitter].Left + X;
    if (p < 500)
        r[picSplitter].Left = 500;
    else if (p > W - 500)
        r[picSplitter].Left = W - 500;
    else
        r[picSplitter].Left = p;
}

// Relies on splitterMouseDown having placed picSplitter. The local is needed because SizeControls
// writes the limited position back.
void MainLayout::splitterMouseUp() {
    float x = r[picSplitter].Left;
    SizeControls(x);
    picSplitterVisible = false;
    splitter_dragging = false;
}
