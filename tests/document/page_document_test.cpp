// The open page without a main window: what a dialog relies on.
#include "text/tag_value.h"
#include "support/page_fixture.h"

namespace {

using PageDocumentTest = PageFixture;

TEST_F(PageDocumentTest, DialogRoundTripChangesTheSelectedElement) {
    open("p.htm", page("<p id=\"a\">alpha</p><table><tr><td id=\"c\">cell</td></tr></table>"));
    EXPECT_FALSE(doc->isModified());
    caret("c", 2);
    ASSERT_TRUE(doc->GetSelection());
    EXPECT_EQ(doc->selection().SelLen, 0);
    const int td = int(doc->selection().docbuf.lastIndexOf("<td", doc->selection().SelStart - 1)) + 1;
    doc->selection().docbuf = TagValue(doc->selection().docbuf, td, "BGCOLOR", "#FFFF00", 1);
    ASSERT_TRUE(doc->WriteBackDocbuf());
    doc->waitWhileBusy();
    EXPECT_TRUE(body().contains("bgcolor=\"#FFFF00\"", Qt::CaseInsensitive)) << body().toStdString();
    EXPECT_TRUE(doc->isModified());
    // One snapshot, one write.
    EXPECT_FALSE(doc->WriteBackDocbuf());
}

TEST_F(PageDocumentTest, ChangedStateFollowsTheViewThatHoldsTheText) {
    open("p.htm", page("<p id=\"a\">alpha</p>"));
    EXPECT_FALSE(doc->isModified());
    view = View::Source;
    source->setText("<p>typed</p>");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->currentText(), "<p>typed</p>");
    doc->markSaved("<p>typed</p>");
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(source->IsChanged());
}

TEST_F(PageDocumentTest, UnnamedPageHasNoPathButAName) {
    EXPECT_TRUE(doc->isUnnamed());
    EXPECT_EQ(doc->displayName(), "NEW PAGE");
    doc->setFilePath("/site/a.htm.tmp.htm");
    EXPECT_EQ(doc->pagePath(), "/site/a.htm");
    EXPECT_EQ(doc->displayName(), "/site/a.htm.tmp.htm");
}

} // namespace
