// The JavaHelp pop-up link as text: the OBJECT markup, its escape, reading it back and the
// window and text options.
#include "text/markup_text.h"
#include "help/inserts/java_popup_link.h"

#include <gtest/gtest.h>

namespace {

using namespace javapopup;

// The values of a first link with nothing carried over: no size, no name, no icon and no font
// settings.
PopupLinkRecord firstLink() {
    PopupLinkRecord r;
    r.java_activator = "javax.help.LinkLabel";
    r.java_style = "javax.help.Popup";
    r.java_text = "Click Here!";
    return r;
}

// Guards the viewer's exact form: the CR and LF CR line ends, the unconditional size line.
TEST(PopupLinkMarkup, FirstLinkOfTheRun) {
    // The line ends are uneven and part of the expected text. The style and size parameters have
    // none, the text line ends in LF CR, and the other lines in CR. Tidying them in the writer
    // would fail here.
    EXPECT_EQ(JavaPopupMarkup(firstLink(), "sub/b.htm#opt"),
              "<OBJECT classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">\r"
              " <param name=\"content\" value=\"sub/b.htm#opt\">\r"
              " <param name=\"viewerActivator\" value=\"javax.help.LinkLabel\">\r"
              " <param name=\"viewerStyle\" value=\"javax.help.Popup\">"
              " <param name=\"viewerSize\" value=\"\">"
              "<param name=\"text\" value=\"Click&nbsp;Here!\">\n\r"
              "</OBJECT>");
}

TEST(PopupLinkMarkup, EveryParameterInItsOrder) {
    // Every optional field is filled, so each conditional line must appear. In FirstLinkOfTheRun
    // the same lines are absent because their fields are empty.
    PopupLinkRecord r;
    r.java_activator = "javax.help.LinkButton";
    r.java_style = "javax.help.SecondaryWindow";
    r.java_name = "main";
    r.java_location = "10,20";
    r.java_size = "640,480";
    r.java_id = "x1";
    r.java_text = "Go";
    r.java_iconbyid = "ico";
    r.java_iconbyname = "img/i.gif";
    r.java_fontfamily = "Serif";
    r.java_fontsize = "large";
    r.java_fontweight = "bold";
    r.java_fontstyle = "italic";
    r.java_textcolor = "red";
    // The size is written twice: once always, right after the style, and once more after the name
    // and location because it isn't empty.
    EXPECT_EQ(JavaPopupMarkup(r, "a.htm"),
              "<OBJECT classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">\r"
              " <param name=\"content\" value=\"a.htm\">\r"
              " <param name=\"viewerActivator\" value=\"javax.help.LinkButton\">\r"
              " <param name=\"viewerStyle\" value=\"javax.help.SecondaryWindow\">"
              " <param name=\"viewerSize\" value=\"640,480\">"
              "<param name=\"viewerName\" value=\"main\">\r"
              "<param name=\"viewerLocation\" value=\"10,20\">\r"
              "<param name=\"viewerSize\" value=\"640,480\">\r"
              "<param name=\"id\" value=\"x1\">\r"
              "<param name=\"text\" value=\"Go\">\n\r"
              "<param name=\"iconById\" value=\"ico\">\n\r"
              "<param name=\"iconByName\" value=\"img/i.gif\">\n\r"
              "<param name=\"textFontFamily\" value=\"Serif\">\r"
              "<param name=\"textFontSize\" value=\"large\">\r"
              "<param name=\"textFontWeight\" value=\"bold\">\r"
              "<param name=\"textFontStyle\" value=\"italic\">\r"
              "<param name=\"textColor\" value=\"red\">\r"
              "</OBJECT>");
    // What was written reads back the same, and a second write gives the same text.
    PopupLinkRecord back = ReadJavaPopup(JavaPopupMarkup(r, "a.htm"));
    EXPECT_EQ(back.java_url, "a.htm");
    // The target is handed to the writer as an argument, and r never held one. Clearing it makes
    // the two records alike before the second write.
    back.java_url.clear();
    EXPECT_EQ(JavaPopupMarkup(back, "a.htm"), JavaPopupMarkup(r, "a.htm"));
}

// Guards: a quote or "<" in a value broke the OBJECT; "&" was written bare.
TEST(PopupLinkMarkup, ValuesAreEscapedAndReadBackAsTyped) {
    // With true, blanks become no-break spaces, as the link text needs. The ">" is left bare,
    // since it can't end a quoted value.
    EXPECT_EQ(markup::EscapeParamValue("Say \"hi\" & <go>", true),
              "Say&nbsp;&quot;hi&quot;&nbsp;&amp;&nbsp;&lt;go>");
    // With false, blanks stay as they are and only the special characters are escaped.
    EXPECT_EQ(markup::EscapeParamValue("a b&c", false), "a b&amp;c");
    PopupLinkRecord r = firstLink();
    r.java_text = "Say \"hi\" & <go>";
    r.java_name = "w\"1";
    const QString html = JavaPopupMarkup(r, "q.htm?a=1&b=2#x");
    // The target goes through the escape too: the "&" between the query parts is written as
    // "&amp;", and the reader turns it back below.
    EXPECT_TRUE(html.contains("value=\"q.htm?a=1&amp;b=2#x\"")) << html.toStdString();
    const PopupLinkRecord back = ReadJavaPopup(html);
    EXPECT_EQ(back.java_text, "Say \"hi\" & <go>");
    EXPECT_EQ(back.java_name, "w\"1");
    EXPECT_EQ(back.java_url, "q.htm?a=1&b=2#x");
    // As the design view gives it back: "<" and ">" left bare in the value.
    EXPECT_EQ(ReadJavaPopup("<OBJECT><PARAM name=\"text\" value=\"a&nbsp;<go> &amp; b\"></OBJECT>").java_text,
              "a <go> & b");
}

// Guards: a link read back gaining another link's values; a link without size.
TEST(PopupLinkReadBack, StartsFromAnEmptyRecord) {
    // This link has no viewerSize, viewerActivator or id, which shows what the reader does for a
    // missing parameter.
    const QString outer = "<OBJECT classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">"
                          "<param name=\"content\" value=\"../other/c.htm#x\">"
                          "<param name=\"viewerStyle\" value=\"javax.help.SecondaryWindow\">"
                          "<param name=\"viewerName\" value=\"main\">"
                          "<param name=\"text\" value=\"Read&nbsp;more\"></OBJECT>";
    const PopupLinkRecord r = ReadJavaPopup(outer);
    EXPECT_EQ(r.java_url, "../other/c.htm#x");
    EXPECT_EQ(r.java_style, "javax.help.SecondaryWindow");
    EXPECT_EQ(r.java_name, "main");
    EXPECT_EQ(r.java_text, "Read more");
    // A missing size is the exception: it becomes 400,300, while other missing values stay empty.
    EXPECT_EQ(r.java_size, "400,300");
    EXPECT_EQ(r.java_id, "");
    EXPECT_EQ(r.java_iconbyid, "");
    EXPECT_EQ(r.java_textcolor, "");
    // The reader doesn't supply an activator. Code that writes the link again has to set one
    // first.
    EXPECT_EQ(r.java_activator, "");
    // Parameter names in any case, the first size wins.
    const PopupLinkRecord up = ReadJavaPopup("<OBJECT><PARAM NAME=\"ViewerSize\" VALUE=\"1,2\">"
                                             "<PARAM NAME=\"viewerSize\" VALUE=\"3,4\"></OBJECT>");
    // The later "3,4" is ignored. Links written by JavaPopupMarkup carry the same size in both
    // lines, so the choice matters only for markup from elsewhere.
    EXPECT_EQ(up.java_size, "1,2");
    // A picture read as a link has none of its parameters.
    const PopupLinkRecord pic = ReadJavaPopup("<IMG src=\"a.gif\">");
    EXPECT_EQ(pic.java_url, "");
    EXPECT_EQ(pic.java_text, "");
    // The default size is set even when there is no parameter at all to read.
    EXPECT_EQ(pic.java_size, "400,300");
}

TEST(PopupOptions, LoadingFollowsTheRecord) {
    // The family must match its list entry exactly, so "serif" falls back to entry 0 and "Serif"
    // gives 1. The weight only has to contain "bold" in any case, so "semibold" counts. A size
    // without a comma, such as "640", is dropped as a whole for 400 and 300, whereas a missing
    // location leaves its boxes empty.
    struct Case {
        const char* family;
        const char* weight;
        const char* size;
        const char* location;
        int familyEntry;
        bool bold;
        const char* width;
        const char* height;
        const char* left;
        const char* top;
    } cases[] = {
        {"serif", "BOLD", "640, 480", "", 0, true, "640", "480", "", ""}, // exact list match only
        {"Serif", "semibold", "640", "10,20", 1, true, "400", "300", "10", "20"},
        {"", "plain", "", " 5, 6", 0, false, "400", "300", "5", "6"},
    };
    for (const Case& c : cases) {
        // Adds the row's family to the failure message, so that a failing row can be told from the
        // others.
        SCOPED_TRACE(c.family);
        PopupLinkRecord r;
        r.java_fontfamily = c.family;
        r.java_fontweight = c.weight;
        r.java_size = c.size;
        r.java_location = c.location;
        r.java_textcolor = "red";
        // The capital letter is deliberate input: style is matched without regard to case, unlike
        // the family.
        r.java_fontstyle = "Italic";
        r.java_name = "main";
        const PopupOptionFields f = LoadPopupOptions(r);
        EXPECT_EQ(f.family, c.familyEntry);
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_TRUE(f.italic);
        // The field holds a position in the colour list, so it is turned back into a name for the
        // comparison.
        EXPECT_EQ(FontColors()[f.color], "red");
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.left, c.left);
        EXPECT_EQ(f.top, c.top);
        EXPECT_EQ(f.name, "main");
    }
}

TEST(PopupOptions, StoringTrimsAndNeedsBothBoxes) {
    // A size is stored only if both boxes have text: "500" with an empty height gives an empty
    // size. The text is trimmed but not checked, so "abc" passes through as "abc,60".
    struct Case {
        const char* width;
        const char* height;
        const char* size;
    } cases[] = {
        {"500", "", ""}, // never "500,"
        {" 82 ", "60", "82,60"},
        {"abc", "60", "abc,60"}, // no number test
        {"", "", ""},
    };
    for (const Case& c : cases) {
        PopupOptionFields f;
        f.width = c.width;
        f.height = c.height;
        // Entry 0 is the default family and is stored as an empty name, replacing the "serif" put
        // into the record below.
        f.family = 0;
        f.bold = true;
        f.color = int(FontColors().indexOf("red"));
        PopupLinkRecord r;
        r.java_fontfamily = "serif";
        StorePopupOptions(f, r);
        EXPECT_EQ(r.java_size, c.size) << c.width << "|" << c.height;
        // The left and top fields were never filled, so no location is written.
        EXPECT_EQ(r.java_location, "");
        EXPECT_EQ(r.java_fontfamily, "");
        EXPECT_EQ(r.java_fontweight, "bold");
        // An option that is off is stored as "plain", not as empty, so its line is written in the
        // markup.
        EXPECT_EQ(r.java_fontstyle, "plain");
        EXPECT_EQ(r.java_textcolor, "red");
    }
    // The option fields hold list positions, so adding or removing an entry can change which
    // family, size or colour a position means. The counts make such a change show up here.
    EXPECT_EQ(FontFamilies().size(), 7);
    EXPECT_EQ(FontSizes().size(), 10);
    EXPECT_EQ(FontColors().size(), 14);
}

} // namespace
