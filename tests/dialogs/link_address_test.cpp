// The hyperlink dialog's address work without a window: what it shows for a link, the address
// it writes back, the navigation class and the named-anchor markup.
#include "dialogs/link_address.h"
#include "support/test_util.h"

using namespace linkaddress;

namespace {

const QString kPage = "/site/p.htm";
const QStringList kRows = {"/site/index.htm", "/site/my page.htm", "/site/p.htm", "/site/page2.htm"};

struct LoadCase {
    const char* why;
    QString href;
    bool local;
    int row;
    QString address;
    QString bookmark;
};

TEST(LinkAddress, FieldsForHrefSplitsAndFindsTheRow) {
    const LoadCase cases[] = {
        {"a new link starts as an outside address", "", false, -1, "http://", ""},
        {"a listed file with a bookmark", "page2.htm#sec", true, 3, "", "sec"},
        {"a percent-encoded name still finds its file", "my%20page.htm", true, 1, "", ""},
        {"a full path of a listed file", "/site/index.htm", true, 0, "", ""},
        // The "#" part must not stay in the box as well, or OK writes it twice.
        {"a file of another folder", "../other/a.htm#x", false, -1, "../other/a.htm", "x"},
        {"a bookmark of the page itself", "#top", false, -1, "", "top"},
        {"an outside address keeps its query", "http://e.org/a?b=1#c", false, -1, "http://e.org/a?b=1", "c"},
        // "//host/..." read as a path would become "/host/..."; it names no local file.
        {"a network address", "//site/index.htm", false, -1, "//site/index.htm", ""},
        {"names compare exactly", "PAGE2.htm", false, -1, "PAGE2.htm", ""},
    };
    for (const LoadCase& c : cases) {
        const LinkFields f = FieldsForHref(c.href, kRows, kPage);
        EXPECT_EQ(f.local, c.local) << c.why;
        EXPECT_EQ(f.row, c.row) << c.why;
        EXPECT_EQ(f.address, c.address) << c.why;
        EXPECT_EQ(f.bookmark, c.bookmark) << c.why;
    }
}

// Loading a link and pressing OK without changes gives back exactly what was read.
TEST(LinkAddress, UnchangedLinksKeepTheirAddress) {
    for (const QString href :
         {"page2.htm#sec", "../other/a.htm#x", "#top", "my%20page.htm", "my page.htm", "./page2.htm",
          "/site/page2.htm", "p.htm#top", "a.htm#", "//cdn.example.org/a.htm", "mailto:a@b.org",
          "http://e.org/a?b=1&c=2#d", "sub\\a.htm"}) {
        const LinkFields f = FieldsForHref(href, kRows, kPage);
        LinkChoice choice{f.local, f.row >= 0 ? kRows[f.row] : QString(), f.address, f.bookmark};
        EXPECT_EQ(BuildHref(choice, kPage, {href, choice.rowPath}), href);
    }
}

struct BuildCase {
    const char* why;
    LinkChoice choice;
    LinkOrigin origin;
    QString href;
};

TEST(LinkAddress, BuildHrefFromTheUsersChoice) {
    const BuildCase cases[] = {
        {"typed outside address", {false, "", "https://example.org/", ""}, {}, "https://example.org/"},
        {"network address as typed",
         {false, "", "//cdn.example.org/a.htm", ""},
         {},
         "//cdn.example.org/a.htm"},
        {"mail address as typed", {false, "", "mailto:a@b.org", ""}, {}, "mailto:a@b.org"},
        {"blanks around a typed address go", {false, "", "  http://e.org/ ", ""}, {}, "http://e.org/"},
        {"typed full path becomes relative", {false, "", "/site/sub/b.htm", "x"}, {}, "sub/b.htm#x"},
        {"typed full path elsewhere climbs", {false, "", "/other/b.htm", ""}, {}, "../other/b.htm"},
        {"listed file relative and encoded", {true, "/site/my page.htm", "", "s"}, {}, "my%20page.htm#s"},
        {"the page's own row with a bookmark", {true, "/site/p.htm", "", "top"}, {}, "#top"},
        {"the page's own row alone", {true, "/site/p.htm", "", ""}, {}, "p.htm"},
        {"no row, a bookmark", {true, "", "", "top"}, {}, "#top"},
        {"empty box, a bookmark", {false, "", "", "top"}, {}, "#top"},
        {"no row, no bookmark: nothing to link", {true, "", "", ""}, {}, ""},
        {"empty box, no bookmark: nothing to link", {false, "", "  ", ""}, {}, ""},
        {"the box's starting http:// alone: nothing to link", {false, "", "http://", ""}, {}, ""},
        {"a scheme alone: nothing to link", {false, "", " HTTPS:// ", ""}, {}, ""},
        {"a mail scheme alone: nothing to link", {false, "", "mailto:", ""}, {}, ""},
        {"http:// alone with a bookmark: the page's own", {false, "", "http://", "top"}, {}, "#top"},
        {"a host after the scheme is an address", {false, "", "http://e", ""}, {}, "http://e"},
        // Guards: an address typed after the box's starting "http://" written with both schemes.
        {"a scheme typed after the start", {false, "", "http://https://e.org/", ""}, {}, "https://e.org/"},
        {"a mail address typed after the start", {false, "", "http://mailto:a@b.org", ""}, {}, "mailto:a@b.org"},
        {"a host with a port stays", {false, "", "http://e.org:8080/", ""}, {}, "http://e.org:8080/"},
        {"a user and password stay", {false, "", "http://me:pw@e.org/", ""}, {}, "http://me:pw@e.org/"},
        {"another bookmark on the same file keeps the file part",
         {true, "/site/page2.htm", "", "other"},
         {"./page2.htm#sec", "/site/page2.htm"},
         "./page2.htm#other"},
        {"another row replaces the address",
         {true, "/site/index.htm", "", ""},
         {"page2.htm#sec", "/site/page2.htm"},
         "index.htm"},
        {"the address part edited",
         {false, "", "../other/b.htm", "x"},
         {"../other/a.htm#x", ""},
         "../other/b.htm#x"},
    };
    for (const BuildCase& c : cases)
        EXPECT_EQ(BuildHref(c.choice, kPage, c.origin), c.href) << c.why;
}

// Guards: a page with a <base> given addresses relative to its own folder, which a browser
// resolves under the base to another file ("target.htm" in sub/page.htm under "../docs/" is
// docs/target.htm), and a bookmark of the page itself written "#top", which goes to the base.
TEST(LinkAddress, UnderABaseTheAddressResolvesToThePickedFile) {
    const QString page = "/site/sub/page.htm", base = "/site/docs/";
    const BuildCase cases[] = {
        {"a listed file", {true, "/site/sub/target.htm", "", ""}, {}, "../sub/target.htm"},
        {"a file in the base's folder", {true, "/site/docs/a b.htm", "", "x"}, {}, "a%20b.htm#x"},
        {"the page's own bookmark names the page",
         {true, "/site/sub/page.htm", "", "top"},
         {},
         "../sub/page.htm#top"},
        {"a typed full path", {false, "", "/site/sub/b.htm", ""}, {}, "../sub/b.htm"},
        {"an unchanged link keeps its address",
         {true, "/site/docs/a.htm", "", ""},
         {"a.htm", "/site/docs/a.htm"},
         "a.htm"},
    };
    for (const BuildCase& c : cases)
        EXPECT_EQ(BuildHref(c.choice, page, c.origin, base), c.href) << c.why;
    // The link the dialog opens on finds the row of the file it reaches under the base.
    const LinkFields f =
        FieldsForHref("../sub/target.htm#s", {"/site/docs/target.htm", "/site/sub/target.htm"}, base);
    EXPECT_TRUE(f.local);
    EXPECT_EQ(f.row, 1);
}

TEST(LinkAddress, NavClassKeepsTheLinksOwnClass) {
    EXPECT_EQ(NavClassFor(false, false, ""), "");
    EXPECT_EQ(NavClassFor(true, false, ""), "navwhite");
    EXPECT_EQ(NavClassFor(false, true, "navwhite"), "navblack");
    EXPECT_EQ(NavClassFor(true, true, ""), "navblack");
    EXPECT_EQ(NavClassFor(true, false, "NavWhite"), "navwhite");
    // A class the user gave the link stays unless a navigation style replaces it.
    EXPECT_EQ(NavClassFor(false, false, "special"), "special");
    EXPECT_EQ(NavClassFor(true, false, "special"), "navwhite");
    // Unticking the box takes the navigation class off.
    EXPECT_EQ(NavClassFor(false, false, "NavBlack"), "");
}

TEST(LinkAddress, AnchorMarkupQuotesAndEscapesTheName) {
    EXPECT_EQ(AnchorMarkup("top"), "<a name=\"top\">");
    EXPECT_EQ(AnchorMarkup("  top of page "), "<a name=\"top of page\">");
    EXPECT_EQ(AnchorMarkup("a\"b<c>&d"), "<a name=\"a&quot;b&lt;c&gt;&amp;d\">");
    EXPECT_TRUE(IsValidAnchorName("x"));
    EXPECT_FALSE(IsValidAnchorName(""));
    EXPECT_FALSE(IsValidAnchorName("   "));
}

} // namespace
