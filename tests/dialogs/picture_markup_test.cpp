// The picture dialog's markup: tags read into the boxes, tags built from them, links, folders.
#include "dialogs/picture_markup.h"

#include "support/test_util.h"

using namespace picture;

namespace {

// Guards: border and spacing reset to 0 on re-editing; a "%" kept in the width box; an
// alternate text shown with its references or line-break references.
TEST(PictureMarkup, ReadPictureTagFillsTheBoxes) {
    const PictureFields f =
        ReadPictureTag("<img src=\"a.png\" border=\"2\" hspace=4 style=\"float:left\" "
                       "width=\"50%\" height=120 align=ABSMIDDLE alt=\"A &amp; B&#13;&#10;  "
                       "second\">");
    EXPECT_EQ(f.border, "2");
    EXPECT_EQ(f.hspace, "4");
    EXPECT_EQ(f.vspace, "0");
    EXPECT_TRUE(f.setWidth);
    EXPECT_TRUE(f.widthPercent);
    EXPECT_EQ(f.width, "50");
    EXPECT_TRUE(f.setHeight);
    EXPECT_FALSE(f.heightPercent);
    EXPECT_EQ(f.height, "120");
    EXPECT_EQ(AlignEntries()[f.align], "absmiddle");
    EXPECT_EQ(f.alt, "A & B second");

    const PictureFields none = ReadPictureTag("<img src=a.png align=nowhere>");
    EXPECT_FALSE(none.setWidth);
    EXPECT_EQ(none.align, 0);
    EXPECT_EQ(PictureSource("<img src=\"my&amp;pic.png\">"), "my&pic.png");
    EXPECT_EQ(PictureSource("<img src=\"x\">"), "");
}

// Guards: "50%%", widths above 100% kept, a negative or empty width let through.
TEST(PictureMarkup, SizeValueChecksAndCaps) {
    const struct {
        const char* typed;
        bool percent;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"120", false, "120"}, {"50", true, "50%"},    {"50%", true, "50%"}, {"150", true, "100%"},
        {"abc", false, "abc"}, {"-1", false, nullptr}, {"", false, nullptr}, {" -5px", true, nullptr},
    };
    for (const auto& c : cases) {
        const QString v = SizeValue(c.typed, c.percent);
        if (c.expected)
            EXPECT_EQ(v, c.expected) << c.typed;
        else
            EXPECT_TRUE(v.isNull()) << c.typed;
    }
}

// Guards: attribute order of a new picture; attributes the dialog does not know lost on
// re-editing; a typed value breaking out of its attribute.
TEST(PictureMarkup, BuildPictureTagSetsTheAttributesInOrder) {
    PictureFields f;
    f.alt = "Logo";
    EXPECT_EQ(BuildPictureTag("<IMG SRC=X>", "logo.png", f),
              "<IMG SRC=\"logo.png\"  ALT=\"Logo\" BORDER=\"0\" HSPACE=\"0\" VSPACE=\"0\">");

    PictureFields g = ReadPictureTag("<img src=\"a.png\" border=\"2\" hspace=\"4\" style=\"float:left\">");
    g.alt = "say \"hi\" <b>\r\nnow";
    g.align = int(AlignEntries().indexOf("left"));
    g.setWidth = true;
    g.width = "50%";
    g.widthPercent = true;
    EXPECT_EQ(
        BuildPictureTag("<img src=\"a.png\" border=\"2\" hspace=\"4\" style=\"float:left\">", "img/b c.png",
                        g, "#nav"),
        "<img src=\"img/b c.png\" border=\"2\" hspace=\"4\" style=\"float:left\"  ALT=\"say &quot;hi&quot; "
        "&lt;b&gt; now\" VSPACE=\"0\" ALIGN=\"LEFT\" WIDTH=\"50%\" USEMAP=\"#nav\">");
    EXPECT_EQ(WrapInLink("<IMG>", "sub/a&b.htm"), "<A href=\"sub/a&amp;b.htm\"><IMG></A>");
}

TEST(PictureMarkup, TopicEntriesAndFolders) {
    EXPECT_EQ(TopicEntryText("Home", "/s/index.htm"), "Home" + QString(50, ' ') + ">/s/index.htm");
    EXPECT_TRUE(IsInsideFolder("/site/img", "/site/img"));
    EXPECT_TRUE(IsInsideFolder("/site/img/sub/", "/site/img"));
    EXPECT_FALSE(IsInsideFolder("/site/img-old", "/site/img"));
    EXPECT_FALSE(IsInsideFolder("/other/site/img", "/site/img"));
    EXPECT_FALSE(IsInsideFolder("/site", ""));
}

} // namespace
