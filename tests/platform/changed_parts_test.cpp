// The design view's changed parts written into the page's own text.
#include "platform/changed_parts.h"

#include <gtest/gtest.h>

using namespace designtext;

namespace {

const QString kPage =
    "<HTML><BODY>\n<P CLASS=x>a &copy; b</P>\n<UL><LI>one</LI><LI>two</LI></UL>\n</BODY></HTML>\n";

// A part of the element whose start tag starts with `where`.
ChangedPart part(const char* where, const char* name, const char* html = "") {
    ChangedPart p;
    p.at = int(kPage.indexOf(QString::fromUtf8(where)));
    p.name = name;
    p.html = QString::fromUtf8(html);
    return p;
}

// Each kind of part takes the place of the stretch of the page it stands for, in the page's
// spelling where it says the same; the rest of the page stays as it is.
TEST(ChangedParts, EachPartTakesItsPlace) {
    ChangedPart anew = part("<P ", "p", "<p class=\"x\">a \u00a9 b!</p>");
    anew.next = int(kPage.indexOf("<UL>"));
    ChangedPart startTag = part("<P ", "p", "<p class=\"z\">");
    startTag.startTag = true;
    ChangedPart typed = part("<P ", "p");
    typed.text = typed.inBody = true;
    typed.old = QString::fromUtf8("a \u00a9 b");
    typed.edits = {{5, 5, "!", true}};
    ChangedPart children = part("<UL>", "ul", "<li>one</li><li>two</li><li>three</li>");
    children.span = children.afterTag = children.toEnd = true;
    children.to = children.at;
    // Put in where an element of the page's own starts: before that element, in whatever order given.
    ChangedPart before = part("<P ", "p", "<hr>");
    before.span = true;
    before.to = before.at;
    ChangedPart kept = part("<P ", "p", "<p>x</p>");
    kept.page = "<P CLASS=x>as the program wrote it</P>";
    const struct {
        const char* name;
        QList<ChangedPart> parts;
        QString expect;
        bool readAsParts;
    } rows[] = {
        {"an element written anew", {anew}, QString(kPage).replace("b</P>", "b!</P>"), false},
        {"a start tag", {startTag}, QString(kPage).replace("CLASS=x", "CLASS=z"), false},
        {"typed text", {typed}, QString(kPage).replace("b</P>", "b!</P>"), true},
        {"children", {children}, QString(kPage).replace("</LI></UL>", "</LI><li>three</li></UL>"), false},
        {"before an element",
         {kept, before},
         QString(kPage).replace("<P CLASS=x>a &copy; b</P>", "<hr>" + kept.page),
         false},
        {"none", {}, kPage, false},
    };
    for (const auto& r : rows) {
        bool readAsParts = !r.readAsParts;
        EXPECT_EQ(SpliceChangedParts(kPage, r.parts, {}, &readAsParts), r.expect) << r.name;
        EXPECT_EQ(readAsParts, r.readAsParts) << r.name;
    }
}

// What is written anew takes the page's form: its no-break spaces as characters, XHTML syntax.
TEST(ChangedParts, WrittenInThePagesForm) {
    const ChangedPart p = part("<P ", "p", "<p class=\"x\">a&nbsp;<br>b</p>");
    EXPECT_EQ(SpliceChangedParts(kPage, {p}, {false, true, true}),
              QString(kPage).replace("a &copy; b</P>", QString::fromUtf8("a\u00a0<br />b</P>")));
}

// A part whose place is not in the page, or that overlaps another, leaves no faithful answer.
TEST(ChangedParts, PartsOutOfPlaceAreRefused) {
    ChangedPart outside = part("<P ", "p");
    outside.text = true;
    outside.at = int(kPage.size());
    ChangedPart afterNothing = part("<P ", "p", "<p>x</p>");
    afterNothing.span = true;
    afterNothing.startAfter = PagePlace{};
    ChangedPart toTextEnd = part("<P ", "p", "<p>x</p>");
    toTextEnd.span = toTextEnd.toTextEnd = true; // the page ends its body itself
    const struct {
        const char* name;
        QList<ChangedPart> parts;
    } rows[] = {
        {"text outside the page", {outside}},
        {"children after no element", {afterNothing}},
        {"children to the end of a text that ends its body", {toTextEnd}},
        {"overlapping", {part("<P ", "p", "<p>x</p>"), part("<P ", "p", "<p>y</p>")}},
    };
    for (const auto& r : rows) {
        bool readAsParts = false;
        EXPECT_TRUE(SpliceChangedParts(kPage, r.parts, {}, &readAsParts).isEmpty()) << r.name;
    }
}

// A fragment's body begins after the comments before it; one the text never ends leaves none.
TEST(ChangedParts, AFragmentsBodyBeginsAfterItsComments) {
    ChangedPart all;
    all.name = "body";
    all.span = all.fromTextStart = all.toTextEnd = true;
    all.html = "<p>y</p>";
    bool readAsParts = false;
    EXPECT_EQ(SpliceChangedParts("<!-- c --> <!-->\n<p>x</p>", {all}, {}, &readAsParts),
              "<!-- c --> <!-->\n<p>y</p>");
    EXPECT_TRUE(SpliceChangedParts("<!-- never ended <p>x</p>", {all}, {}, &readAsParts).isEmpty());
}

} // namespace
