#pragma once
// Geometry of the main window in twips, kept apart from the widgets so the rules can be
// checked directly: the full pass on every resize, the split pass that shares the width
// between the side area and the main area, and the splitter drag.
#include <array>

struct TwRect {
    float Left = 0, Top = 0, Width = 0, Height = 0;
};

class MainLayout {
  public:
    enum Ctl {
        TabStrip1,
        TabStrip2,
        imgSplitter,
        picSplitter,
        PictureBackground,
        DHTMLEdit1,
        Source1,
        WebBrowser1,
        PictureProperties,
        PictureFTP,
        PictureWhiteOut,
        ProgressReport,
        ListTopics,
        Tree1,
        ListKeywords,
        ListGloss,
        Picture2,
        Picture3,
        PictureLinks,
        ListLinks,
        ListForm,
        ListForm2,
        Drive1,
        Dir1,
        CreDir,
        File1,
        CommandHide,
        CommandHide2,
        CommandShowAddress,
        PictureTOCEdit,
        FormFTP,
        Count
    };

    MainLayout();

    std::array<TwRect, Count> r;
    // Window state the passes read.
    float W = 15360;           // outer width of the window
    float ScaleHeight = 10500; // height of the client area
    float WindowLeft = 0, WindowTop = 0;
    bool minimised = false;
    bool side_pane_hidden = false;
    bool splitter_dragging = false;
    bool picSplitterVisible = false;

    const TwRect& operator[](Ctl c) const { return r[c]; }

    void Form_Resize();
    void SizeControls(float& X);
    void splitterMouseDown();
    void splitterMouseMove(float X); // X relative to the splitter
    void splitterMouseUp();

    static constexpr float kStatusBarHeight = 255;
    static constexpr float kToolbarsHeight = 720; // two bands of 360 above the tab strips

  private:
    // Sizes a control refuses (negative) leave the property as it was.
    void setW(Ctl c, float v) {
        if (v >= 0) r[c].Width = v;
    }
    void setH(Ctl c, float v) {
        if (v >= 0) r[c].Height = v;
    }
    void copy(Ctl to, Ctl from, bool left, bool top, bool width, bool height);
    void filesPaneRule();
    void placeFtpWindow();
};
