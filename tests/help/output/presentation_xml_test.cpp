// The presentation element: the lines it is written as, reading it back, and what OK refuses.
#include "help/files/javahelp_files.h"
#include "help/output/presentation_xml.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion between the fields of a presentation window and its stored XML, with no
// dialog involved. BuildPresentationXml turns fields into text, ReadPresentationXml turns text
// back into fields, and PresentationNameError and NormalizePresentationFields decide what is
// refused, returning an empty string for acceptance. The fields filled here are the shared sample
// for the writing and reading tests. Texts are compared to the character, since blanks, line ends
// and unquoted values are part of what is stored.
PresentationFields Example() {
    PresentationFields f;
    f.name = "main";
    f.title = "Product Help";
    f.defaultWindow = f.navigation = true;
    f.left = "10";
    f.top = "20";
    f.width = "600";
    f.height = "400";
    f.buttons = {"Back", "Forward", "--- Separator ---", "Print,Img=print.gif"};
    return f;
}

TEST(PresentationXml, ExampleGivesTwelveLines) {
    const QString xml = BuildPresentationXml(Example());
    // The list label "--- Separator ---" becomes SeparatorAction, and "Print,Img=print.gif" is
    // split into the action name and an image attribute.
    EXPECT_EQ(xml, "<presentation default=true displayviews=true displayviewimages=false>\r\n"
                   "    <name>main</name>\r\n"
                   "    <location x=10 y=20 />\r\n"
                   "    <size width=600 height=400 />\r\n"
                   "    <title>Product Help</title>\r\n"
                   "    <toolbar>\r\n"
                   "        <helpaction>javax.help.BackAction</helpaction>\r\n"
                   "        <helpaction>javax.help.ForwardAction</helpaction>\r\n"
                   "        <helpaction>javax.help.SeparatorAction</helpaction>\r\n"
                   "        <helpaction image=\"print.gif\">javax.help.PrintAction</helpaction>\r\n"
                   "    </toolbar>\r\n"
                   "</presentation>\r\n");
}

TEST(PresentationXml, ReadingBackRestoresEveryField) {
    PresentationFields back = ReadPresentationXml(BuildPresentationXml(Example()));
    const PresentationFields f = Example();
    EXPECT_TRUE(back.defaultWindow);
    EXPECT_TRUE(back.navigation);
    EXPECT_FALSE(back.navigationImages);
    EXPECT_EQ(back.title, f.title);
    EXPECT_EQ(QStringList({back.left, back.top, back.width, back.height}),
              QStringList({"10", "20", "600", "400"}));
    // The image key comes back as "img=" though it went in as "Img="; the writer takes both
    // spellings, so a list that was read can be written again.
    EXPECT_EQ(back.buttons, QStringList({"Back", "Forward", "--- Separator ---", "Print,img=print.gif"}));
}

TEST(PresentationXml, EdgeLines) {
    struct Case {
        const char* what;
        PresentationFields f;
        QString line; // a line the XML must hold, or the whole XML when it starts with "<presentation"
    };
    // Starts from a window that has only a name and lets a case set just the field it is about, so
    // any other difference in the XML comes from that field.
    auto with = [](auto set) {
        PresentationFields f;
        f.name = "w";
        set(f);
        return f;
    };
    const QString minimal = "<presentation default=false displayviews=false displayviewimages=false>\r\n"
                            "    <name>w</name>\r\n</presentation>\r\n";
    // With one value of a pair missing its blank remains, hence the two blanks in "<location  y=20
    // />". In "Back,Img=a=b.gif" only the first "=" ends the key, so the file name a=b.gif stays
    // whole.
    const Case cases[] = {
        {"only top", with([](auto& f) { f.top = "20"; }), "\r\n    <location  y=20 />\r\n"},
        {"only height", with([](auto& f) { f.height = "300"; }), "\r\n    <size  height=300 />\r\n"},
        {"leading blanks go", with([](auto& f) { f.left = "  15"; }), "\r\n    <location x=15 />\r\n"},
        {"nothing filled", with([](auto&) {}), minimal},
        {"home image", with([](auto& f) { f.buttons = {"Home,Img=images/home.gif"}; }),
         "\r\n        <helpaction image=\"images/home.gif\">javax.help.HomeAction</helpaction>\r\n"},
        {"image with =", with([](auto& f) { f.buttons = {"Back,Img=a=b.gif"}; }),
         "<helpaction image=\"a=b.gif\">javax.help.BackAction</helpaction>"},
    };
    for (const Case& c : cases) {
        const QString xml = BuildPresentationXml(c.f);
        // A whole expected element is compared for equality, because a search would not notice
        // surplus lines such as an empty toolbar.
        if (c.line.startsWith("<presentation"))
            EXPECT_EQ(xml, c.line) << c.what;
        else
            EXPECT_TRUE(xml.contains(c.line)) << c.what << "\n" << xml.toStdString();
    }
}

TEST(PresentationXml, ReadingVariants) {
    // A separator with an image reads back as its word and image, and is written again whole.
    PresentationFields f;
    f.name = "w";
    f.buttons = {"--- Separator ---,Img=sep.gif"};
    const PresentationFields back = ReadPresentationXml(BuildPresentationXml(f));
    // With an image the separator does not return to its dashed label, so the writer has to know
    // the plain word "Separator" as well.
    EXPECT_EQ(back.buttons, QStringList({"Separator,img=sep.gif"}));
    EXPECT_TRUE(BuildPresentationXml(back).contains(
        "<helpaction image=\"sep.gif\">javax.help.SeparatorAction</helpaction>"));

    // Quoted values, as helpset files hold them, read like unquoted ones.
    const PresentationFields q = ReadPresentationXml(
        "<presentation default=\"true\" displayviews=\"1\" displayviewimages=\"false\">"
        "<name>w</name><location x=\"5\" y=\"6\"/><size width=\"7\" height=\"8\"/></presentation>");
    EXPECT_TRUE(q.defaultWindow);
    // The value "1" counts as true here, just like the word.
    EXPECT_TRUE(q.navigation);
    EXPECT_FALSE(q.navigationImages);
    EXPECT_EQ(QStringList({q.left, q.top, q.width, q.height}), QStringList({"5", "6", "7", "8"}));

    // The placeholder of a window not yet edited opens with every field empty.
    const PresentationFields n = ReadPresentationXml("new");
    EXPECT_TRUE(n.title.isEmpty() && n.left.isEmpty() && n.buttons.isEmpty() && !n.defaultWindow);
}

TEST(PresentationXml, GetValCases) {
    // The start position counts from 1. Counted from 0 it would skip the "<" and the tag would not
    // be found.
    EXPECT_EQ(GetVal(1, "<Title>Help</title>", "title"), "Help");
    EXPECT_EQ(GetVal(1, "<TITLE>Help</TITLE>", "title"), "Help");
    // A missing end tag gives an empty result, not the rest of the text.
    EXPECT_EQ(GetVal(1, "<title>Help", "title"), "");
    EXPECT_EQ(GetVal(1, "<title", "title"), "");
    EXPECT_EQ(GetVal(1, "no tag", "title"), "");
    // The name is matched only as the beginning of a tag, so asking for "title" also finds
    // "<titlebar>". A caller must reckon with longer tag names that come first.
    EXPECT_EQ(GetVal(1, "<titlebar>Bar</titlebar>", "title"), "Bar");
    // The first element is 8 characters long, so a search from position 8 starts at its last ">"
    // and finds the second.
    EXPECT_EQ(GetVal(8, "<a>x</a><a>y</a>", "a"), "y");
    EXPECT_EQ(GetVal(1, "<name>main</name>", "name"), "main");
}

TEST(PresentationXml, NamesAndFieldsOkRefuses) {
    const QStringList names = {"main"};
    EXPECT_EQ(PresentationNameError("main", names), "You already have a presentation window with this name.");
    // Case and leading blanks make a different name, so neither of these two is a duplicate of
    // "main".
    EXPECT_EQ(PresentationNameError("Main", names), "");
    EXPECT_EQ(PresentationNameError(" main", names), "");
    for (const QString bad : {"a=b", "a<b", "a&b"})
        EXPECT_EQ(PresentationNameError(bad, names), "A window name cannot contain =, < or &.")
            << bad.toStdString();

    // `leftAfter` is compared only where the number itself was accepted; in the rows with the
    // number message it has no meaning.
    struct Case {
        QString left, title, error, leftAfter;
    };
    const QString numbers = "Left, Top, Width and Height must be whole numbers.";
    const Case cases[] = {
        {" -5 ", "", "", "-5"},
        {"   ", "", "", ""},
        {"abc", "", numbers, ""},
        {"12.6", "", numbers, ""},
        {"1 2", "", numbers, ""},
        {"10", "a<b", "A window title cannot contain < or &.", "10"},
        {"10", "a&b", "A window title cannot contain < or &.", "10"},
    };
    for (const Case& c : cases) {
        PresentationFields f;
        f.left = c.left;
        f.title = c.title;
        // The fields are changed in place: " -5 " becomes "-5". The numbers are trimmed even when
        // the title is then refused.
        EXPECT_EQ(NormalizePresentationFields(f), c.error) << c.left.toStdString();
        if (c.error.isEmpty() || c.error.startsWith("A window title")) {
            EXPECT_EQ(f.left, c.leftAfter);
        }
    }
    PresentationFields blank;
    blank.left = " ";
    blank.top = "";
    // Normalizing comes before writing: it turns the single blank into an empty string, and so the
    // location line is left out.
    ASSERT_EQ(NormalizePresentationFields(blank), "");
    EXPECT_FALSE(BuildPresentationXml(blank).contains("<location"));
}

} // namespace
