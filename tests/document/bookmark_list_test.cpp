#include "document/bookmark_list.h"
#include "support/test_support.h"

#include <QComboBox>

namespace {

TEST(BookmarkListTest, AnchorNamesOfMarkup) {
    struct Case {
        const char* name;
        const char* html;
        QStringList names;
    };
    const Case cases[] = {
        {"quoted", "<p><a name=\"top\"></a>", {"top"}},
        {"upper case, unquoted", "<A NAME=one>x</A>", {"one"}},
        {"name after another attribute", "<a href=\"#x\" name='two'>", {"two"}},
        {"tag across lines", "<a\r\n   name=\"three\">", {"three"}},
        {"blanks around =", "<a name = \"spaced\" >", {"spaced"}},
        {"> inside a quoted value", "<a title=\"x > y\" name=\"q\">", {"q"}},
        {"order kept, twice listed twice", "<a name=b></a><a name=a></a><a name=b></a>", {"b", "a", "b"}},
        {"empty name left out", "<a name=\"\">x</a><a name=ok>", {"ok"}},
        {"attribute ending in name", "<a data-name=\"no\" href=x>", {}},
        {"other tags starting with a", "<abbr name=x><area name=m><applet name=p>", {}},
        {"links without name", "<a href=\"page.htm#top\">x</a><a id=i>", {}},
        {"commented out", "<!-- <a name=\"c\"> --><a name=\"d\">", {"d"}},
        {"unclosed tag at the end", "<a name=\"e", {"e"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnchorNames(QString::fromUtf8(c.html)), c.names) << c.name;
}

TEST(BookmarkListTest, PageFileOrItsSideCopy) {
    QTemporaryDir dir;
    const QString page = dir.path() + "/p.htm";
    testutil::writeFile(page, "<a name=\"saved\"></a><a name=\"caf\xE9\"></a>"); // Windows-1252 page
    EXPECT_EQ(PageAnchorNames(page, true), (QStringList{"saved", QString::fromUtf8("café")}));
    testutil::writeFile(page + ".tmp.htm", "<a name=\"unsaved\"></a>");
    EXPECT_EQ(PageAnchorNames(page, false), QStringList{"unsaved"});
    EXPECT_EQ(PageAnchorNames(page, true), (QStringList{"saved", QString::fromUtf8("café")}));
    EXPECT_EQ(PageAnchorNames(dir.path() + "/missing.htm", false), std::nullopt);
    EXPECT_EQ(PageAnchorNames(dir.path(), true), std::nullopt); // a folder is no page
}

TEST(BookmarkListTest, DropDownFillsOnceAndKeepsTheText) {
    QTemporaryDir proj;
    testutil::writeFile(proj.path() + "/pages/a.htm", "<a name=one></a><a name=two></a>");
    QComboBox box;
    box.setEditable(true);
    box.setEditText("typed");
    bool listed = false;
    int htmlCalls = 0;
    auto html = [&]() -> std::optional<QString> {
        ++htmlCalls;
        return QString("<a name=live></a>");
    };

    ComboBookmark_DropDown(box, listed, proj.path(), "pages/a.htm", proj.path() + "/other.htm", true, html);
    EXPECT_TRUE(listed);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "one");
    EXPECT_EQ(box.currentText(), "typed");
    EXPECT_EQ(htmlCalls, 0);

    testutil::writeFile(proj.path() + "/pages/a.htm", "<a name=changed></a>");
    ComboBookmark_DropDown(box, listed, proj.path(), "pages/a.htm", {}, true, html);
    EXPECT_EQ(box.count(), 2); // already listed: not refilled

    // The open page: from the design view, not from the file.
    listed = false;
    ComboBookmark_DropDown(box, listed, proj.path(), "pages/a.htm", proj.path() + "/pages/a.htm", false,
                           html);
    EXPECT_EQ(htmlCalls, 1);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), "live");
    EXPECT_EQ(box.currentText(), "typed");
}

TEST(BookmarkListTest, DropDownWithNothingToReadKeepsTheTextAndTriesAgain) {
    QTemporaryDir proj;
    QComboBox box;
    box.setEditable(true);
    box.addItem("old");
    box.setEditText("kept");
    bool listed = false;
    ComboBookmark_DropDown(box, listed, proj.path(), "missing.htm", {}, true, {});
    EXPECT_FALSE(listed);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), "kept");

    // The open page while the design view is busy.
    testutil::writeFile(proj.path() + "/a.htm", "<a name=file></a>");
    ComboBookmark_DropDown(box, listed, proj.path(), "a.htm", proj.path() + "/a.htm", true,
                           []() -> std::optional<QString> { return std::nullopt; });
    EXPECT_FALSE(listed);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), "kept");
}

} // namespace
