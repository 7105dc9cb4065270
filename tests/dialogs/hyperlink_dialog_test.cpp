// The hyperlink dialog against a real design view: what it shows for the selection, what OK,
// Remove Link and the pickers do to the page.
#include "dialogs/hyperlink_dialog.h"
#include "platform/file_name.h"
#include "platform/web_browser.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

const QString kNoText = "You must select some text to make into a link";
const QString kNoAddress = "Please choose a file from the list or type an address for the link.";

class HyperLinkDialogTest : public PageFixture {
  protected:
    int navStyleCalls = 0;

    std::unique_ptr<FormHyperLink> dialog(const QString& folder = {}) {
        HyperLinkContext ctx;
        ctx.folder = folder.isEmpty() ? site.path() : folder;
        ctx.asciiList = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";
        ctx.saveImmed = saveImmed;
        ctx.addNavLinkStyles = [this] { ++navStyleCalls; };
        auto d = std::make_unique<FormHyperLink>(*doc, ctx);
        d->setAttribute(Qt::WA_DontShowOnScreen);
        return d;
    }
    // Opens the dialog on the current selection; it must come up.
    std::unique_ptr<FormHyperLink> load() {
        auto d = dialog();
        EXPECT_TRUE(d->Form_Load());
        return d;
    }
    QString linkHtml() { return js("var a = document.querySelector('a'); a ? a.outerHTML : ''").toString(); }
    bool saveImmed = true;
};

TEST_F(HyperLinkDialogTest, NewLinkFromSelectedText) {
    for (const QString address : {"https://example.org/", "//cdn.example.org/a.htm", "mailto:a@b.org"}) {
        open("p.htm", page("<p id=\"a\">Visit us</p>"));
        select(text("a"), 0, text("a"), 5);
        auto d = load();
        EXPECT_TRUE(d->Option2->isChecked());
        EXPECT_EQ(d->EditExtURL->text(), "http://");
        EXPECT_EQ(d->selectedRowPath(), "");
        EXPECT_EQ(d->ComboBookmark->currentText(), "");
        EXPECT_EQ(d->ComboTarget->currentText(), "");
        EXPECT_FALSE(d->ChkNavWhite->isChecked());
        EXPECT_FALSE(d->ChkNavBlack->isChecked());
        EXPECT_FALSE(d->CommandRemoveLink->isEnabled());
        d->EditExtURL->setText(address);
        d->OkCmd_Click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(linkHtml(), "<a href=\"" + address + "\">Visit</a>");
        EXPECT_TRUE(doc->isModified());
        EXPECT_EQ(navStyleCalls, 0);
    }
}

// Guards: an address longer than a line box's default 32,767 characters cut silently.
TEST_F(HyperLinkDialogTest, LongAddressesAreKeptWhole) {
    const QString address = "https://example.org/?q=" + QString(40000, 'a');
    open("p.htm", page("<p id=\"a\">Go <a id=\"l\" href=\"" + address + "\">there</a></p>"));
    caret("l", 1);
    auto d = load();
    EXPECT_EQ(d->EditExtURL->text(), address);
    d->EditExtURL->setText(address + "b");
    d->OkCmd_Click();
    EXPECT_EQ(js("document.getElementById('l').getAttribute('href')").toString(), address + "b");
}

TEST_F(HyperLinkDialogTest, TrailingBlankStaysOutAndACaretIsRefused) {
    open("p.htm", page("<p id=\"a\">word more</p>"));
    select(text("a"), 0, text("a"), 5);
    auto d = load();
    d->EditExtURL->setText("x.htm");
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"x.htm\">word</a>");
    EXPECT_TRUE(body().contains("</a> more")) << body().toStdString();

    open("q.htm", page("<p id=\"a\">word more</p>"));
    caret("a", 7);
    auto refused = dialog();
    EXPECT_FALSE(refused->Form_Load());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, kNoText);
    EXPECT_EQ(prompts.shown.back().title, UserPrompts::defaultTitle());
}

TEST_F(HyperLinkDialogTest, EditingALinkToAListedFileKeepsItAsItWas) {
    testutil::writeFile(site.path() + "/page2.htm", "<html><body><a name=\"sec\"></a></body></html>");
    const QString link =
        "<a id=\"l\" href=\"page2.htm#sec\" target=\"_top\" class=\"special\">the section</a>";
    open("p.htm", page("<p id=\"a\">See " + link + " now</p>"));
    const QString before = body();
    // The caret inside the link's text, and just before it: the next character decides.
    for (const auto& [node, offset] : {std::pair{text("l"), 2}, std::pair{text("a"), 4}}) {
        select(node, offset, node, offset);
        auto d = load();
        EXPECT_TRUE(d->Option1->isChecked());
        EXPECT_EQ(d->selectedRowPath(), site.path() + "/page2.htm");
        EXPECT_EQ(d->EditExtURL->text(), "");
        EXPECT_EQ(d->ComboBookmark->currentText(), "sec");
        EXPECT_EQ(d->ComboTarget->currentText(), "_top");
        EXPECT_TRUE(d->CommandRemoveLink->isEnabled());
        EXPECT_FALSE(d->ChkNavWhite->isChecked());
        d->OkCmd_Click();
        EXPECT_EQ(body(), before);
    }
    caret("l", 2);
    auto d = load();
    d->CommandRemoveLink_Click();
    EXPECT_EQ(body().trimmed(), "<p id=\"a\">See the section now</p>");
}

TEST_F(HyperLinkDialogTest, AddressesOutsideTheListAndTheOwnPage) {
    open("p.htm", page("<p id=\"a\">Go <a id=\"l\" href=\"../other/a.htm#x\">there</a> or here</p>"));
    caret("l", 1);
    auto d = load();
    EXPECT_TRUE(d->Option2->isChecked());
    EXPECT_EQ(d->EditExtURL->text(), "../other/a.htm");
    EXPECT_EQ(d->ComboBookmark->currentText(), "x");
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a id=\"l\" href=\"../other/a.htm#x\">there</a>");

    // A new link to a bookmark of the page itself, through its own row.
    const QString unlink = "var a = document.querySelector('a'); a.replaceWith(a.textContent);"
                           " document.getElementById('a').normalize(); true";
    js(unlink);
    select(text("a"), 12, text("a"), 16);
    auto own = load();
    ASSERT_TRUE(own->selectRow(doc->filePath()));
    own->ListTopics_Click();
    own->ComboBookmark->setEditText("top");
    own->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"#top\">here</a>");

    // Nothing chosen: the dialog says so and stays open.
    js(unlink);
    select(text("a"), 3, text("a"), 8);
    auto none = load();
    none->Option1->setChecked(true);
    const QString before = body();
    none->OkCmd_Click();
    EXPECT_TRUE(prompts.sawMessage(kNoAddress));
    EXPECT_NE(none->result(), QDialog::Accepted);
    EXPECT_EQ(body(), before);

    // The address box left at its starting "http://" names no address either.
    prompts.shown.clear();
    auto bare = load();
    ASSERT_TRUE(bare->Option2->isChecked());
    ASSERT_EQ(bare->EditExtURL->text(), "http://");
    bare->OkCmd_Click();
    EXPECT_TRUE(prompts.sawMessage(kNoAddress));
    EXPECT_NE(bare->result(), QDialog::Accepted);
    EXPECT_EQ(body(), before);
}

// Guards: a page with a <base> given addresses relative to its own folder: "target.htm" for
// sub/target.htm, which a browser resolves under "../docs/" to docs/target.htm.
TEST_F(HyperLinkDialogTest, UnderABaseTheLinkResolvesToThePickedFile) {
    QDir(site.path()).mkpath("sub");
    QDir(site.path()).mkpath("docs");
    testutil::writeFile(site.path() + "/sub/target.htm", "<html><body><a name=\"s\"></a></body></html>");
    testutil::writeFile(site.path() + "/docs/target.htm", "<html><body>the other one</body></html>");
    open("sub/page.htm", "<html><head><base href=\"../docs/\"><title>T</title></head>"
                         "<body><p id=\"a\">See the target</p></body></html>\n");
    select(text("a"), 4, text("a"), 14);
    auto d = dialog(site.path() + "/sub");
    ASSERT_TRUE(d->Form_Load());
    ASSERT_TRUE(d->selectRow(site.path() + "/sub/target.htm"));
    d->ListTopics_Click();
    d->ComboBookmark->setEditText("s");
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"../sub/target.htm#s\">the target</a>");
    // Opened on that link, the dialog finds the file it reaches.
    const QString inLink = "document.querySelector('a').firstChild";
    select(inLink, 2, inLink, 2);
    auto again = dialog(site.path() + "/sub");
    ASSERT_TRUE(again->Form_Load());
    EXPECT_TRUE(again->Option1->isChecked());
    EXPECT_EQ(again->selectedRowPath(), site.path() + "/sub/target.htm");
}

TEST_F(HyperLinkDialogTest, TargetAndNavigationClass) {
    open("p.htm", page("<p id=\"a\">Visit us</p>"));
    select(text("a"), 0, text("a"), 5);
    auto d = load();
    d->EditExtURL->setText("a.htm");
    d->ComboTarget->setEditText("_blank");
    d->ChkNavWhite->setChecked(true);
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"a.htm\" target=\"_blank\" class=\"navwhite\">Visit</a>");
    EXPECT_EQ(navStyleCalls, 1);
    EXPECT_TRUE(doc->isModified());

    // A navigation class in capitals is recognised and written in lower case.
    open("q.htm", page("<p id=\"a\"><a id=\"l\" class=\"NavWhite\" href=\"b.htm\">b</a> x</p>"));
    caret("l", 0);
    auto nav = load();
    EXPECT_TRUE(nav->ChkNavWhite->isChecked());
    EXPECT_FALSE(nav->ChkNavBlack->isChecked());
    nav->ChkNavBlack->setChecked(true);
    EXPECT_FALSE(nav->ChkNavWhite->isChecked());
    nav->ChkNavWhite->setChecked(true);
    nav->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a id=\"l\" class=\"navwhite\" href=\"b.htm\">b</a>");
}

// A selected picture needs no text; changing the target of a picture link keeps the picture
// inside the one link.
TEST_F(HyperLinkDialogTest, PictureLinks) {
    open("p.htm", page("<p id=\"a\">x <img id=\"i\" src=\"pic.png\"> y</p>"));
    selectElement("i");
    auto d = load();
    EXPECT_FALSE(d->CommandRemoveLink->isEnabled());
    d->EditExtURL->setText("b.htm");
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"b.htm\"><img id=\"i\" src=\"pic.png\"></a>");

    selectElement("i");
    auto edit = load();
    EXPECT_TRUE(edit->CommandRemoveLink->isEnabled());
    EXPECT_EQ(edit->EditExtURL->text(), "b.htm");
    edit->ComboTarget->setEditText("_blank");
    edit->OkCmd_Click();
    EXPECT_EQ(body().trimmed(),
              "<p id=\"a\">x <a href=\"b.htm\" target=\"_blank\"><img id=\"i\" src=\"pic.png\"></a> y</p>");
}

TEST_F(HyperLinkDialogTest, FileListAndIcons) {
    const QString folder = site.path() + "/files";
    for (const char* name :
         {"index.htm", "a.html", "notes.txt", "r.doc", "r.pdf", "pic.png", "_trnwl_temp.htm"})
        testutil::writeFile(folder + "/" + name, "x");
    auto d = dialog(folder);
    d->setFolder(folder);
    const auto pictures = [&] {
        QStringList out;
        for (int i = 0; i < d->ListTopics->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = d->ListTopics->topLevelItem(i);
            out << row->text(0) + "=" + row->data(0, FormHyperLink::kPictureRole).toString();
            EXPECT_EQ(row->text(FormHyperLink::kColFullPath), folder + "/" + row->text(0));
        }
        return out;
    };
    EXPECT_EQ(pictures(), QStringList({"a.html=3", "index.htm=3", "r.doc=7", "r.pdf=8"}));
    d->CheckShowAllTypes->setChecked(true);
    d->CheckShowAllTypes_Click();
    EXPECT_EQ(pictures(),
              QStringList({"a.html=3", "index.htm=3", "notes.txt=5", "pic.png=6", "r.doc=7", "r.pdf=8"}));
}

// Guards: a folder of an unzipped e-book's XHTML chapters showed an empty list until "Show All
// File Types" was ticked, and a chapter, once picked, offered none of its bookmarks.
TEST_F(HyperLinkDialogTest, XhtmlChaptersAreListedWithTheirBookmarks) {
    const QString folder = site.path() + "/EPUB/text";
    const QString chapter =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
        "<head><title>Two</title></head><body><section id=\"see-tcl\"><h1>See Tcl</h1>"
        "<p><a id=\"tcl\" name=\"tcl\"></a>Text.</p></section></body></html>\n";
    for (const char* name : {"ch001.xhtml", "ch002.xhtml", "title_page.xht"})
        testutil::writeFile(folder + "/" + name, chapter.toUtf8());
    testutil::writeFile(folder + "/cover.jpg", "x");
    auto d = dialog(folder);
    d->setFolder(folder);
    QStringList listed;
    for (int i = 0; i < d->ListTopics->topLevelItemCount(); ++i)
        listed << d->ListTopics->topLevelItem(i)->text(0);
    EXPECT_EQ(listed, QStringList({"ch001.xhtml", "ch002.xhtml", "title_page.xht"}));
    ASSERT_TRUE(d->selectRow(folder + "/ch002.xhtml"));
    d->ListTopics_Click();
    d->ComboBookmark_DropDown();
    QStringList bookmarks;
    for (int i = 0; i < d->ComboBookmark->count(); ++i)
        bookmarks << d->ComboBookmark->itemText(i);
    EXPECT_TRUE(bookmarks.contains("tcl")) << bookmarks.join(',').toStdString();
}

TEST_F(HyperLinkDialogTest, BookmarkList) {
    testutil::writeFile(site.path() + "/b.htm", "<html><body><a name=\"disk\"></a></body></html>");
    testutil::writeFile(site.path() + "/b.htm.tmp.htm",
                        "<html><body><A\nNAME=\"side\"></A><a href=\"x\" name=\"second\"></a></body></html>");
    testutil::writeFile(site.path() + "/r.doc", "x");
    saveImmed = false;
    open("p.htm", page("<p id=\"a\">Visit us<a name=\"one\"></a></p>"));
    js("document.getElementById('a').insertAdjacentHTML('beforeend', '<a name=\"added\"></a>'); true");
    select(text("a"), 0, text("a"), 5);
    auto d = load();

    // No row: the open page as it stands, unsaved anchors included.
    d->ComboBookmark_DropDown();
    EXPECT_EQ(d->ComboBookmark->count(), 2);
    EXPECT_EQ(d->ComboBookmark->itemText(1), "added");

    // Another page: its side copy holds its edits.
    ASSERT_TRUE(d->selectRow(site.path() + "/b.htm"));
    d->ListTopics_Click();
    d->ComboBookmark->setEditText("typed");
    d->ComboBookmark_DropDown();
    ASSERT_EQ(d->ComboBookmark->count(), 2);
    EXPECT_EQ(d->ComboBookmark->itemText(0), "side");
    EXPECT_EQ(d->ComboBookmark->itemText(1), "second");
    EXPECT_EQ(d->ComboBookmark->currentText(), "typed");
    // The list is read once per row.
    testutil::writeFile(site.path() + "/b.htm.tmp.htm", "<html><body></body></html>");
    d->ComboBookmark_DropDown();
    EXPECT_EQ(d->ComboBookmark->count(), 2);

    // Not a page: an empty list, and what was typed stays.
    ASSERT_TRUE(d->selectRow(site.path() + "/r.doc"));
    d->ListTopics_Click();
    d->ComboBookmark->setEditText("kept");
    d->ComboBookmark_DropDown();
    EXPECT_EQ(d->ComboBookmark->count(), 0);
    EXPECT_EQ(d->ComboBookmark->currentText(), "kept");
    EXPECT_FALSE(d->bookmarksLoaded());
}

TEST_F(HyperLinkDialogTest, PreviewShowsTheTarget) {
    testutil::writeFile(site.path() + "/b.htm", "<html><head><title>Bee</title></head><body>b</body></html>");
    open("p.htm", page("<p id=\"a\">Visit us</p>"));
    select(text("a"), 0, text("a"), 5);
    auto d = load();
    d->show();
    ASSERT_TRUE(d->selectRow(site.path() + "/b.htm"));
    d->ListTopics_Click();
    d->TabStrip1->setCurrentIndex(1);
    ASSERT_NE(d->previewBrowser(), nullptr);
    EXPECT_TRUE(testutil::waitFor([&] { return d->previewBrowser()->title() == "Bee"; }, 30000));

    d->TabStrip1->setCurrentIndex(0);
    d->Option2->setChecked(true);
    d->EditExtURL->clear();
    d->TabStrip1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->previewBrowser()->url().toLocalFile().endsWith("/b.htm"));
}

// Guards: the folder tree left out folders whose names are not valid UTF-8, so no page inside
// one could be linked; the file list showed such names with stray characters.
TEST_F(HyperLinkDialogTest, AFolderAndPageNamedInLatin1AreOfferedAndLinkedByTheirBytes) {
    const QByteArray base = filename::ToBytes(site.path());
    const QString folder = filename::FromBytes(base + "/d\xE9j\xE0");
    const QString target = folder + filename::FromBytes("/caf\xE9.htm");
    ASSERT_EQ(::mkdir(filename::ToBytes(folder).constData(), 0700), 0);
    const testutil::RemovedAtEnd removed(filename::ToBytes(folder));
    QFile f;
    ASSERT_TRUE(filename::Open(f, target, QIODevice::WriteOnly));
    f.write("<html><head><title>Caf</title></head><body><a name=\"sec\"></a>c</body></html>\n");
    f.close();
    open("p.htm", page("<p id=\"a\">Visit us</p>"));
    select(text("a"), 0, text("a"), 5);
    auto d = load();
    d->show();

    // The folder shows in the tree (U+FFFD for each byte) and lists its page when chosen.
    const QModelIndex here = d->Dir1->currentIndex();
    ASSERT_TRUE(here.isValid());
    d->Dir1->expand(here);
    QModelIndex row;
    ASSERT_TRUE(testutil::waitFor([&] {
        for (int i = 0; i < d->Dir1->model()->rowCount(here); ++i)
            if (d->Dir1->model()->index(i, 0, here).data().toString() == QString::fromUtf8("d\uFFFDj\uFFFD"))
                row = d->Dir1->model()->index(i, 0, here);
        return row.isValid();
    }));
    d->Dir1->setCurrentIndex(row);
    EXPECT_EQ(d->folder(), folder);
    ASSERT_EQ(d->ListTopics->topLevelItemCount(), 1);
    EXPECT_EQ(d->ListTopics->topLevelItem(0)->text(0), QString::fromUtf8("caf\uFFFD.htm"));

    // Chosen, its bookmarks are read and its preview shows it.
    ASSERT_TRUE(d->selectRow(target));
    d->ListTopics_Click();
    d->ComboBookmark_DropDown();
    ASSERT_EQ(d->ComboBookmark->count(), 1);
    EXPECT_EQ(d->ComboBookmark->itemText(0), "sec");
    d->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(testutil::waitFor([&] { return d->previewBrowser()->title() == "Caf"; }, 30000));
    d->TabStrip1->setCurrentIndex(0);

    // The link names the file by its bytes, percent-escaped, as a drag from the file pane does.
    d->OkCmd_Click();
    EXPECT_EQ(linkHtml(), "<a href=\"d%E9j%E0/caf%E9.htm\">Visit</a>");
}

} // namespace
