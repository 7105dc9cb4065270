#include "app/file_pane.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_pane.h"
#include "publish/links_panel.h"
#include "support/started_form.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

const QString kDone = "Link verification completed. Any broken links are displayed in the list on the left. "
                      "Double click an item in the list to edit the file containing the problem link.";

class LinksPanelTest : public StartedForm {
  protected:
    LinksPanel* panel = nullptr;
    QAction* item = nullptr;

    void SetUp() override {
        put("index.htm", "<html><body><p>Home</p><a href=\"nothere.htm\">Missing</a>\n"
                         "<a href=\"#nosuch\">Top</a><a href=\"b.htm\">fine</a></body></html>\n");
        put("b.htm", "<html><body><p>B</p></body></html>\n");
        put("style.css", "<a href=\"gone.htm\">not a page</a>");
        start();
        openPath(site.path() + "/index.htm");
        panel = form->findChild<LinksPanel*>("LinksPanel");
        item = form->findChild<QAction*>("checklinks");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(item, nullptr);
    }
    void put(const QString& name, const QByteArray& text) {
        testutil::writeFile(site.path() + "/" + name, text);
    }
    // Runs the menu item and waits for the check to end.
    void check() {
        prompts.shown.clear();
        item->trigger();
        ASSERT_TRUE(testutil::waitFor([&] { return !panel->running(); }, 60000));
    }
    QStringList rows(int column) const {
        QStringList out;
        for (int i = 0; i < testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItemCount(); ++i)
            out << testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItem(i)->text(column);
        return out;
    }
};

// Guards: the menu item not running the check, rows or texts that differ from the list the
// scan makes, the panel staying hidden, and a double click opening the link's target instead of
// the page that holds it.
TEST_F(LinksPanelTest, MenuItemFillsThePanelAndDoubleClickOpensThePage) {
    EXPECT_EQ(item->text(), "&Check for Broken Links");
    EXPECT_FALSE(testutil::child<QWidget>(*form, "PictureLinks")->isVisible());
    check();
    EXPECT_TRUE(testutil::child<QWidget>(*form, "PictureLinks")->isVisible());
    EXPECT_EQ(rows(1), QStringList({"\"Missing\" linked to: nothere.htm",
                                    "\"Top\" linked to Bookmark: #nosuch in file: "}));
    EXPECT_EQ(rows(2), QStringList({"index.htm", "index.htm"}));
    EXPECT_EQ(rows(3), QStringList({site.path() + "/index.htm", site.path() + "/index.htm"}));
    EXPECT_EQ(testutil::child<QLabel>(*form, "LabelLinks")->text(), "Completed. Broken links are listed below.");
    EXPECT_EQ(prompts.messages(), QStringList{kDone});
    EXPECT_EQ(prompts.shown.back().title, form->messageTitle());
    EXPECT_TRUE(item->isEnabled());

    openPath(site.path() + "/b.htm");
    ASSERT_EQ(form->page().filePath(), site.path() + "/b.htm");
    testutil::child<QTreeWidget>(*form, "ListLinks")
        ->setCurrentItem(testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItem(0));
    panel->ListLinks_DblClick();
    EXPECT_EQ(form->page().filePath(), site.path() + "/index.htm");

    testutil::child<QPushButton>(*form, "CommandCloseLinks")->click();
    EXPECT_FALSE(testutil::child<QWidget>(*form, "PictureLinks")->isVisible());
    EXPECT_EQ(testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItemCount(),
              2); // rows stay until the next check
}

// Guards: Enter on a row doing nothing (only a double click opened the page); a double click
// opening it twice.
TEST_F(LinksPanelTest, EnterOrADoubleClickOnARowOpensThePageOnce) {
    check();
    auto* list = testutil::child<QTreeWidget>(*form, "ListLinks");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    int opened = 0;
    QObject::connect(&form->page(), &PageDocument::opened, [&] { ++opened; });
    for (const bool byKey : {true, false}) {
        openPath(site.path() + "/b.htm");
        opened = 0;
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        if (byKey) {
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // Where the row shows: its columns reach past the list's right edge.
            const QPoint at =
                list->visualItemRect(list->topLevelItem(0)).intersected(list->viewport()->rect()).center();
            // As the desktop delivers one: a click, then the second press as a double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        }
        EXPECT_TRUE(testutil::waitFor([&] { return form->page().filePath() == site.path() + "/index.htm"; }))
            << byKey;
        EXPECT_EQ(opened, 1) << byKey;
    }
}

// Guards: the check holding the window while it runs, and a second check started inside one.
TEST_F(LinksPanelTest, WindowStaysResponsiveAndItemIsDisabledWhileChecking) {
    for (int i = 0; i < 300; ++i)
        put(QString("p%1.htm").arg(i, 3, 10, QChar('0')),
            QByteArray("<html><body>") + QByteArray("<a href=\"b.htm#x\">l</a><p>text</p>\n").repeated(50) +
                "</body></html>");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    QStringList progress;
    QObject::connect(panel, &LinksPanel::progress, [&](const QString& name) {
        EXPECT_EQ(testutil::child<QLabel>(*form, "LabelLinks")->text(), "Checking " + name);
        progress << name;
    });
    prompts.shown.clear();
    item->trigger();
    ASSERT_TRUE(panel->running());
    EXPECT_FALSE(item->isEnabled());
    item->trigger(); // ignored while a check runs
    ASSERT_TRUE(testutil::waitFor([&] { return !panel->running(); }, 60000));
    EXPECT_EQ(progress.size(), 302);
    EXPECT_EQ(progress.first(), "b.htm");
    EXPECT_EQ(prompts.messages(), QStringList{kDone});
    EXPECT_EQ(testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItemCount(), 2 + 300 * 50);
}

// Guards: a contents row switching to the publishing view, or selecting the wrong node.
TEST_F(LinksPanelTest, ContentsRowsSelectTheNodeInTheNormalView) {
    ContentsTree& contents = form->project().contents;
    ContentsTree::Node* book = contents.addAtEnd({"Book", NodeTag{site.path() + "/b.htm", "", ""}, 1, 1});
    ContentsTree::Node* child = contents.add(book, ContentsTree::Relation::LastChild,
                                             {"A & B", NodeTag{site.path() + "/gone.htm", "", ""}, 3, 3});
    testutil::child<QTabBar>(*form, "TabStrip2")->setCurrentIndex(2);
    check();
    ASSERT_EQ(rows(1).size(), 3);
    EXPECT_EQ(rows(1).last(), "TOC Item\"A &amp; B\" linked to: " + site.path() + "/gone.htm");
    EXPECT_EQ(rows(2).last(), "Table of Contents");
    EXPECT_EQ(rows(3).last(), "TOC:2");
    testutil::child<QTreeWidget>(*form, "ListLinks")
        ->setCurrentItem(testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItem(2));
    panel->ListLinks_DblClick();
    EXPECT_EQ(testutil::child<QTabBar>(*form, "TabStrip2")->currentIndex(), 0);
    EXPECT_EQ(contents.selected(), child);
    EXPECT_EQ(testutil::child<ContentsPane>(*form)->view()->currentIndex().data().toString(),
              "A & B"); // the view shows it
}

// Guards: link texts shown as markup, and messages cut off at the narrow panel's column width
// with no way to read the rest.
TEST_F(LinksPanelTest, RowsShowTheLinkAsReadAcrossTheListWithTheWholeMessageInTheTooltip) {
    put("pic.htm",
        "<html><body><a href=\"gone.htm\"><img src=\"images/prev.gif\" alt=\"&lt;&lt; 8. README\">"
        "</a> <a href=\"far/away/a/long/path/to/a/page/that/is/not/there.htm\">\n<i>A long  link</i>"
        "</a></body></html>\n");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    check();
    const QStringList messages = rows(1);
    const QString longMessage =
        "\"A long link\" linked to: far/away/a/long/path/to/a/page/that/is/not/there.htm";
    EXPECT_TRUE(messages.contains("\"<< 8. README\" linked to: gone.htm"))
        << messages.join('\n').toStdString();
    ASSERT_TRUE(messages.contains(longMessage)) << messages.join('\n').toStdString();
    const QTreeWidgetItem* row =
        testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItem(int(messages.indexOf(longMessage)));
    EXPECT_EQ(row->toolTip(1), longMessage);
    EXPECT_EQ(testutil::child<QTreeWidget>(*form, "ListLinks")->columnWidth(1),
              testutil::child<QTreeWidget>(*form, "ListLinks")->viewport()->width());
    EXPECT_GT(testutil::child<QTreeWidget>(*form, "ListLinks")->columnWidth(1),
              testutil::child<QTreeWidget>(*form, "ListLinks")->width() / 2);
}

TEST_F(LinksPanelTest, EmptyFolderStillCompletes) {
    QTemporaryDir empty;
    testutil::child<FilePane>(*form)->setFile1Path(empty.path());
    ASSERT_TRUE(form->project().topics.isEmpty());
    check();
    EXPECT_EQ(testutil::child<QTreeWidget>(*form, "ListLinks")->topLevelItemCount(), 0);
    EXPECT_EQ(testutil::child<QLabel>(*form, "LabelLinks")->text(), "Completed. Broken links are listed below.");
    EXPECT_EQ(prompts.messages(), QStringList{kDone});
}

} // namespace
