// The JavaHelp pop-up link dialog and its options dialog against a real design view: what they
// show for the selection, what OK writes into the page, and what the link record carries from
// one link to the next.
#include "dialogs/form_image.h"
#include "dialogs/hyperlink_dialog.h"
#include "help/inserts/form_java_popup.h"
#include "help/inserts/form_java_popup_adv.h"
#include "help/output/form_java_win_sizer.h"
#include "help/model/help_project.h"
#include "platform/web_browser.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Only the opening tag; callers append the param elements and the closing tag. The id "o" is what
// selectElement looks up after the page is loaded.
const QString kJhObject = "<object id=\"o\" classid=\"java:com.sun.java.help.impl.JHSecondaryViewer\">";
// Compared word for word with the message shown when OK finds no chosen topic, so a change to that
// wording has to be made here too.
const QString kNoRow = "Choose a topic in the list, or choose External URL and type an address.";

// Each test gets a new dialog, and so a new link record. Within one test the same dialog serves
// several pages, and Form_Load reads the current selection again; values still present after that
// call were carried in the record.
class FormJavaPopupTest : public PageFixture {
  protected:
    HelpProject project;
    std::unique_ptr<FormJavaPopup> dialog;
    // The cleaned path has no trailing slash, so proj + "/sub/b.htm" can be compared as a plain
    // string with the row paths.
    QString proj;

    // The base set-up has to run first, because the site folder and the document used below come
    // from it. The dialog is built last, when the topic rows are already in the project.
    void SetUp() override {
        PageFixture::SetUp();
        proj = QDir::cleanPath(site.path());
        QDir(proj).mkpath("sub");
        QDir(proj).mkpath("other");
        QDir(proj).mkpath("img");
        // The second anchor has a line break between "a" and "name". Reading the bookmarks has to
        // accept that as well as a blank, and BookmarksAndPreview expects "two" in the list.
        testutil::writeFile(proj + "/sub/b.htm",
                            page("<a name=\"opt\"></a><p>B</p><a\nname=\"two\">2</a>").toUtf8());
        testutil::writeFile(proj + "/other/c.htm", page("<a name=\"x\"></a><p>C</p>").toUtf8());
        project.proj_path = proj;
        project.help_mode = 1;
        QVector<TopicRow> rows;
        // No test creates gone.htm, so its row stands for a listed topic with no file behind it.
        for (const char* t : {"index.htm", "sub/b.htm", "other/c.htm", "sub/p.htm", "gone.htm"}) {
            TopicRow r;
            // The two leading blanks are there to be stripped: the list is expected to show "Topic
            // index.htm".
            r.title = QString("  Topic ") + t;
            r.fullPath = proj + "/" + t;
            r.picture = 3;
            rows.append(r);
        }
        project.topics.setRows(rows);
        dialog = std::make_unique<FormJavaPopup>(*doc, project);
        // Lets Qt treat the dialog as shown without putting a window on the screen.
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
        JavaPopupContext ctx;
        // This context is set once and stays the same even when a test opens a page in sub, so
        // link targets can't be resolved from it alone.
        ctx.picker.main_path = proj + "/index.htm";
        ctx.picker.pageFolder = proj;
        dialog->setContext(ctx);
    }
    // The dialog was built on the document, so it is destroyed before the base class tears its own
    // part down.
    void TearDown() override {
        dialog.reset();
        PageFixture::TearDown();
    }
    // The OBJECT link's parameters in the page, "name=value" joined by "|".
    QString params(int object = 0) {
        return js(QString(
                      "var o = document.querySelectorAll('object')[%1]; o ? "
                      "Array.from(o.querySelectorAll('param'))"
                      ".map(p => p.getAttribute('name') + '=' + p.getAttribute('value')).join('|') : 'none'")
                      .arg(object))
            .toString();
    }
    int objects() { return js("document.querySelectorAll('object').length").toInt(); }
    // The link in a page of its own, selected as the design view selects a clicked element.
    void openLink(const QString& name, const QString& paramsHtml) {
        open(name, page("<p id=\"a\">Before " + kJhObject + paramsHtml + "</object> after</p>"));
        selectElement("o");
        // An ASSERT in a helper leaves only the helper. The calling test goes on, so a wrong
        // selection here is followed by further failures there.
        ASSERT_EQ(doc->design().DOM().selection().type(), "Control");
    }
    // Column 0 holds the title and column 1 the full path. "-" means that no row has this path.
    QString rowText(const QString& path) {
        for (int i = 0; i < dialog->ListTopics->topLevelItemCount(); ++i)
            if (dialog->ListTopics->topLevelItem(i)->text(1) == path)
                return dialog->ListTopics->topLevelItem(i)->text(0);
        return "-";
    }
    // Sets options through "Advanced..." as the user does.
    void advanced(const std::function<void(FormJavaPopupAdv&)>& work) {
        // The answer is queued before the button is pressed, because the click doesn't return
        // until the modal dialog has closed. The reference cast throws if another kind of dialog
        // appears.
        prompts.modal([work](QDialog& d) {
            auto& a = dynamic_cast<FormJavaPopupAdv&>(d);
            work(a);
            // OK comes after work() because it is what stores the edited boxes in the record; a
            // change made later would be lost.
            a.OkCmd->click();
            return a.result();
        });
        dialog->Command1_Click();
    }
    // Offset 5 puts the caret between "Hello" and " world". No link surrounds it, so Form_Load
    // prepares a new link, using whatever the record still holds from earlier ones.
    void newLinkIn(const QString& name) {
        open(name, page("<p id=\"a\">Hello world</p>"));
        caret("a", 5);
        dialog->Form_Load();
    }
};

TEST_F(FormJavaPopupTest, FirstLinkGoesInAtTheCaret) {
    open("index.htm", page("<p id=\"a\">Hello world</p>"));
    caret("a", 5);
    dialog->Form_Load();
    // A caret in plain text has no link around it, so OK will insert rather than replace.
    EXPECT_FALSE(dialog->editExisting());
    EXPECT_TRUE(dialog->OptionPopup->isChecked());
    EXPECT_TRUE(dialog->Option1->isChecked());
    EXPECT_EQ(dialog->ComboLinkFrom->currentText(), "Text");
    EXPECT_TRUE(dialog->EditText->isEnabled());
    EXPECT_FALSE(dialog->CommandGraphic->isEnabled());
    EXPECT_EQ(dialog->EditText->text(), "Click Here!");
    // The open page's row is bold and chosen; titles lose their leading blanks; sorted.
    EXPECT_EQ(dialog->selectedRowPath(), proj + "/index.htm");
    EXPECT_EQ(rowText(proj + "/index.htm"), "Topic index.htm");
    // gone.htm was added last and comes first here: "Topic gone.htm" sorts before "Topic
    // index.htm".
    EXPECT_EQ(dialog->ListTopics->topLevelItem(0)->text(0), "Topic gone.htm");
    // Bold is checked in both directions: the open page's row must have it and the other rows must
    // not.
    for (int i = 0; i < dialog->ListTopics->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dialog->ListTopics->topLevelItem(i);
        EXPECT_EQ(row->font(0).bold(), row->text(1) == proj + "/index.htm") << row->text(1).toStdString();
    }

    ASSERT_TRUE(dialog->selectRow(proj + "/sub/b.htm"));
    // selectRow only moves the selection, so the click handler is called directly to do the rest
    // of what a user's click does.
    dialog->ListTopics_Click();
    dialog->ComboBookmark->setEditText("opt");
    dialog->OkCmd_Click();
    // The page is read only once the document is no longer busy with the edit that OK started.
    doc->waitWhileBusy();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(objects(), 1);
    // The target is written relative to the open page, with the typed bookmark after "#". The
    // first link of a dialog has no size yet, so viewerSize appears once and empty; a link with a
    // size has the line twice.
    EXPECT_EQ(params(),
              "content=sub/b.htm#opt|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=|text=Click\u00a0Here!");
    // The object splits the paragraph's text at the caret: "Hello" stays before it and " world"
    // follows, both still inside "a".
    EXPECT_EQ(js("var o = document.querySelector('object'); o.parentNode.id + ':' + "
                 "o.previousSibling.data + ':' + o.nextSibling.data")
                  .toString(),
              "a:Hello: world");
    EXPECT_EQ(js("document.querySelector('object').getAttribute('classid')").toString(),
              "java:com.sun.java.help.impl.JHSecondaryViewer");
    EXPECT_TRUE(doc->isModified());
    // The caret is back in the paragraph, where it was.
    EXPECT_TRUE(testutil::waitFor([&] {
        return js("var s = getSelection(); s.rangeCount > 0 && s.isCollapsed && "
                  "document.getElementById('a').contains(s.anchorNode)")
            .toBool();
    }));
    // The design view shows the link as a small box (not the engine's 300 x 150 plug-in box),
    // and a click selects it whole.
    const QVariantList box = js("var b = document.querySelector('object').getBoundingClientRect(); "
                                "[b.left + b.width / 2, b.top + b.height / 2, b.width, b.height]")
                                 .toList();
    ASSERT_EQ(box.size(), 4);
    EXPECT_LT(box[2].toDouble(), 120);
    EXPECT_LT(box[3].toDouble(), 30);
    // The click goes to the view's focus proxy, the inner widget that takes the input, at the
    // centre of the box measured above.
    QTest::mouseClick(design->focusProxy(), Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
    EXPECT_TRUE(testutil::waitFor([&] { return design->DOM().selection().type() == "Control"; }));
}

TEST_F(FormJavaPopupTest, ReEditingKeepsTheLinksOwnParameters) {
    // The size appears twice because that is the form the writer produces, so an unchanged link
    // should come back with the same parameters.
    const QString link = "<param name=\"content\" value=\"../other/c.htm#x\">"
                         "<param name=\"viewerActivator\" value=\"javax.help.LinkLabel\">"
                         "<param name=\"viewerStyle\" value=\"javax.help.SecondaryWindow\">"
                         "<param name=\"viewerSize\" value=\"640,480\">"
                         "<param name=\"viewerName\" value=\"main\">"
                         "<param name=\"viewerSize\" value=\"640,480\">"
                         "<param name=\"text\" value=\"Read&nbsp;more\">"
                         "<param name=\"iconByName\" value=\"img/i.gif\">";
    openLink("sub/p.htm", link);
    dialog->Form_Load();
    EXPECT_TRUE(dialog->editExisting());
    EXPECT_TRUE(dialog->OptionSecWin->isChecked());
    // The icon decides the type: with iconByName present the box says "Graphic", although the
    // activator is the LinkLabel that a text link has too.
    EXPECT_EQ(dialog->ComboLinkFrom->currentText(), "Graphic");
    EXPECT_FALSE(dialog->EditText->isEnabled());
    // The no-break space in the markup is shown as an ordinary blank, and OK turns it back.
    EXPECT_EQ(dialog->EditText->text(), "Read more");
    EXPECT_EQ(dialog->EditImagePath->text(), "img/i.gif");
    // The target is resolved from the open page's folder: "../other/c.htm" seen from sub/p.htm is
    // other/c.htm in the project. The "#x" part is split off and goes into the bookmark box.
    EXPECT_EQ(dialog->selectedRowPath(), proj + "/other/c.htm");
    EXPECT_TRUE(dialog->Option1->isChecked());
    EXPECT_EQ(dialog->ComboBookmark->currentText(), "x");
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    EXPECT_EQ(objects(), 1);
    // OK without a change gives the same parameters in the same order. No font lines appear,
    // because the link had none.
    EXPECT_EQ(params(), "content=../other/c.htm#x|viewerActivator=javax.help.LinkLabel|"
                        "viewerStyle=javax.help.SecondaryWindow|viewerSize=640,480|viewerName=main|"
                        "viewerSize=640,480|text=Read\u00a0more|iconByName=img/i.gif");

    // Without a size the link gets the default in both lines.
    openLink("sub/p.htm",
             "<param name=\"content\" value=\"../other/c.htm\"><param name=\"text\" value=\"T\">");
    dialog->Form_Load();
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // The activator and style that the link lacked are filled in from the dialog's settings,
    // LinkLabel and Popup.
    EXPECT_EQ(params(),
              "content=../other/c.htm|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=400,300|viewerSize=400,300|text=T");
}

// Guards: a new link written with the id and icon of the link read back before it; the font
// size carried into a new link; a re-edited link gaining the colour of the link before it.
TEST_F(FormJavaPopupTest, WhatCarriesOverToTheNextLink) {
    // This link is only read, never written. Its id and iconById enter the record through
    // Form_Load and must not reach the next new link.
    openLink("index.htm", "<param name=\"content\" value=\"other/c.htm\"><param name=\"id\" value=\"x1\">"
                          "<param name=\"iconById\" value=\"ico\"><param name=\"text\" value=\"T\">");
    dialog->Form_Load();
    // iconById counts as a picture just as iconByName does.
    EXPECT_EQ(dialog->ComboLinkFrom->currentText(), "Graphic");
    // Cancel leaves the page alone but doesn't undo what Form_Load read, which is why the new link
    // below starts with this link's target.
    dialog->CancelCmd_Click();

    newLinkIn("index.htm");
    // The last target is chosen again.
    EXPECT_EQ(dialog->selectedRowPath(), proj + "/other/c.htm");
    advanced([](FormJavaPopupAdv& a) {
        a.ComboFontColor->setCurrentText("red");
        a.ComboFontSize->setCurrentText("large");
    });
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // The id, the icon and the text "T" are gone, while the target stays. Weight and style appear
    // as "plain" because OK in the options dialog stores them even when their boxes were not
    // touched.
    EXPECT_EQ(params(),
              "content=other/c.htm|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=400,300|viewerSize=400,300|text=Click\u00a0Here!|textFontSize=large|"
              "textFontWeight=plain|textFontStyle=plain|textColor=red");

    newLinkIn("index.htm");
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // Of the options set for the link before, the colour, weight and style carry over, but the
    // font size does not.
    EXPECT_EQ(params(),
              "content=other/c.htm|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=400,300|viewerSize=400,300|text=Click\u00a0Here!|"
              "textFontWeight=plain|textFontStyle=plain|textColor=red");

    openLink("index.htm", "<param name=\"content\" value=\"other/c.htm\"><param name=\"text\" value=\"T\">");
    dialog->Form_Load();
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // Reading an existing link starts from an empty record, so the red of the previous link
    // doesn't appear here.
    EXPECT_EQ(params(),
              "content=other/c.htm|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=400,300|viewerSize=400,300|text=T");
}

// Guards: quotes and "<" breaking the OBJECT; an address lost on re-edit; OK with no target.
TEST_F(FormJavaPopupTest, TextAddressesAndTheMissingTarget) {
    newLinkIn("index.htm");
    // The text holds the characters that could end the attribute or start a tag or entity,
    // together with blanks, which are written as no-break spaces.
    dialog->EditText->setText("Say \"hi\" & <go>");
    dialog->Option2->setChecked(true);
    dialog->EditExtURL->setText("https://example.org/a?b=1&c=2");
    dialog->ComboBookmark->setEditText("top");
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // The bookmark goes after the query string of an external address too. The address itself is
    // written as typed and isn't made relative to the page.
    EXPECT_EQ(params(), "content=https://example.org/a?b=1&c=2#top|viewerActivator=javax.help.LinkLabel|"
                        "viewerStyle=javax.help.Popup|viewerSize=|text=Say\u00a0\"hi\"\u00a0&\u00a0<go>");

    // The written OBJECT has no id, so it is selected with a DOM range around the element instead
    // of selectElement.
    js("var r = document.createRange(); r.selectNode(document.querySelector('object')); "
       "var s = getSelection(); s.removeAllRanges(); s.addRange(r); true");
    dialog->Form_Load();
    EXPECT_EQ(dialog->EditText->text(), "Say \"hi\" & <go>");
    // The address is no listed topic, so the dialog goes to the external choice. It is split at
    // "#": the part before goes to the address box, "top" to the bookmark box.
    EXPECT_TRUE(dialog->Option2->isChecked());
    EXPECT_EQ(dialog->EditExtURL->text(), "https://example.org/a?b=1&c=2");
    EXPECT_EQ(dialog->ComboBookmark->currentText(), "top");
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    EXPECT_EQ(objects(), 1);
    // The bookmark taken off on loading is put back exactly once.
    EXPECT_TRUE(params().startsWith("content=https://example.org/a?b=1&c=2#top|")) << params().toStdString();

    // "Existing Topic:" with no row chosen: told, and the dialog stays.
    open("elsewhere.htm", page("<p id=\"a\">x</p>"));
    caret("a", 0);
    dialog->Form_Load();
    dialog->ListTopics->clearSelection();
    // -1 is neither Accepted nor Rejected, so finding it unchanged after OK shows that the dialog
    // was not closed either way.
    dialog->setResult(-1);
    dialog->OkCmd_Click();
    EXPECT_EQ(prompts.messages(), QStringList{kNoRow});
    EXPECT_EQ(dialog->result(), -1);
    EXPECT_EQ(objects(), 0);
}

TEST_F(FormJavaPopupTest, LinkTypesAndASelectedPicture) {
    // A real image file is saved so that the picker has something to select in the img folder.
    QImage(4, 4, QImage::Format_RGB32).save(proj + "/img/pic.png");
    open("index.htm", page("<p id=\"a\">Hello <img id=\"i\" src=\"img/pic.png\"> world</p>"));
    caret("a", 2);
    dialog->Form_Load();
    // Entry 1 is the button link, written as LinkButton. The picture button becomes available with
    // it, while it is disabled for a plain text link.
    dialog->ComboLinkFrom->setCurrentIndex(1);
    EXPECT_TRUE(dialog->CommandGraphic->isEnabled());
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    EXPECT_TRUE(params().contains("viewerActivator=javax.help.LinkButton")) << params().toStdString();

    // A picture from the picker; the text line stays.
    selectElement("i");
    // The selected picture is read as if it were a link. It has no parameters, so the record gets
    // the default size 400,300, seen in the output below.
    dialog->Form_Load();
    dialog->ComboLinkFrom->setCurrentIndex(2);
    dialog->EditText->setText("Pic");
    // Setting the combo's index is followed by an explicit call of its click handler, then the
    // folder and the file are chosen. Command1 closes the picker with the result that is handed
    // back.
    prompts.modal([&](QDialog& d) {
        auto& f = dynamic_cast<FormImage&>(d);
        f.ComboType->setCurrentIndex(4);
        f.ComboType_Click();
        f.setFileFolder(proj + "/img");
        EXPECT_TRUE(f.selectFile("pic.png"));
        f.Command1->click();
        return f.result();
    });
    dialog->CommandGraphic_Click();
    // The chosen file is kept relative to the page, not as a full path.
    EXPECT_EQ(dialog->EditImagePath->text(), "img/pic.png");
    // A cancelled pick keeps the box.
    prompts.modal([](QDialog& d) { return dynamic_cast<FormImage&>(d).result(), int(QDialog::Rejected); });
    dialog->CommandGraphic_Click();
    EXPECT_EQ(dialog->EditImagePath->text(), "img/pic.png");
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    EXPECT_EQ(js("document.querySelectorAll('img').length").toInt(), 0); // the picture gave way
    // One is the button link from above and one the picture link. The button was inserted at
    // offset 2, ahead of the picture, so the new link has index 1.
    EXPECT_EQ(objects(), 2);
    // A graphic link uses the LinkLabel activator and keeps its text line; the picture is added as
    // iconByName.
    EXPECT_EQ(params(1),
              "content=index.htm|viewerActivator=javax.help.LinkLabel|viewerStyle=javax.help.Popup|"
              "viewerSize=400,300|viewerSize=400,300|text=Pic|iconByName=img/pic.png");

    // A secondary window with a name and a place.
    newLinkIn("index.htm");
    dialog->OptionSecWin->setChecked(true);
    // The left and top boxes are joined into one viewerLocation value, "10,20".
    advanced([](FormJavaPopupAdv& a) {
        EXPECT_EQ(a.EditWidth->text(), "400");
        a.EditWinName->setText("main");
        a.EditLeft->setText("10");
        a.EditTop->setText("20");
    });
    dialog->OkCmd_Click();
    doc->waitWhileBusy();
    // The name and location stand between the two size lines. The picture of the link before is
    // not carried over.
    EXPECT_EQ(params(), "content=index.htm|viewerActivator=javax.help.LinkLabel|"
                        "viewerStyle=javax.help.SecondaryWindow|viewerSize=400,300|viewerName=main|"
                        "viewerLocation=10,20|viewerSize=400,300|text=Click\u00a0Here!|"
                        "textFontWeight=plain|textFontStyle=plain");
}

TEST_F(FormJavaPopupTest, BookmarksAndPreview) {
    open("index.htm", page("<p id=\"a\">x<a name=\"here\"></a></p>"));
    caret("a", 0);
    dialog->Form_Load();
    // The open page's anchors come from the design view: one added since the load counts.
    js("var a = document.createElement('a'); a.name = 'added'; document.body.appendChild(a); true");
    // Typed before the list is filled, to show that filling it doesn't replace the user's text.
    dialog->ComboBookmark->setEditText("typed");
    dialog->ComboBookmark_DropDown();
    EXPECT_EQ(dialog->ComboBookmark->count(), 2);
    EXPECT_EQ(dialog->ComboBookmark->itemText(1), "added");
    EXPECT_EQ(dialog->ComboBookmark->currentText(), "typed");

    // Another page's, once until a row is clicked.
    dialog->selectRow(proj + "/sub/b.htm");
    dialog->ListTopics_Click();
    // A click on a row marks the list as not loaded, so the next drop-down reads the newly chosen
    // page.
    EXPECT_FALSE(dialog->bookmarksLoaded());
    dialog->ComboBookmark_DropDown();
    EXPECT_EQ(dialog->ComboBookmark->count(), 2);
    EXPECT_EQ(dialog->ComboBookmark->itemText(0), "opt");
    EXPECT_EQ(dialog->ComboBookmark->itemText(1), "two");
    // The file now has one anchor, but the drop-down still shows two: it doesn't read again while
    // its list counts as loaded. Only the click below makes it see the change.
    testutil::writeFile(proj + "/sub/b.htm", page("<a name=\"new\"></a>").toUtf8());
    dialog->ComboBookmark_DropDown();
    EXPECT_EQ(dialog->ComboBookmark->count(), 2);
    dialog->ListTopics_Click();
    dialog->ComboBookmark_DropDown();
    EXPECT_EQ(dialog->ComboBookmark->count(), 1);

    // A missing file: nothing listed, the typed text gone, tried again next time.
    dialog->selectRow(proj + "/gone.htm");
    dialog->ListTopics_Click();
    dialog->ComboBookmark->setEditText("typed");
    dialog->ComboBookmark_DropDown();
    EXPECT_EQ(dialog->ComboBookmark->count(), 0);
    EXPECT_EQ(dialog->ComboBookmark->currentText(), "");
    EXPECT_FALSE(dialog->bookmarksLoaded());

    dialog->selectRow(proj + "/other/c.htm");
    // Changing to the second tab is enough to load the selected row; ListTopics_Click isn't needed
    // for it.
    dialog->TabStrip1->setCurrentIndex(1);
    // The browser loads in its own time, so the address is polled rather than read once.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return dialog->previewBrowser()->url().toLocalFile() == proj + "/other/c.htm"; }));
}

TEST_F(FormJavaPopupTest, OptionsDialogAndTheSizer) {
    // None of the three values is in the form the dialog stores: the family differs in case from
    // its list entry, the weight is in capitals, and the size has a blank after the comma.
    dialog->link.java_fontfamily = "serif";
    dialog->link.java_fontweight = "BOLD";
    dialog->link.java_size = "640, 480";
    // The options dialog works on the main dialog's own record, so its OK is seen there at once.
    FormJavaPopupAdv adv(dialog->link);
    adv.setAttribute(Qt::WA_DontShowOnScreen);
    adv.Form_Load();
    EXPECT_EQ(adv.ComboFontFamily->currentText(), "Default");
    EXPECT_TRUE(adv.CheckBold->isChecked());
    EXPECT_EQ(adv.EditWidth->text(), "640");
    EXPECT_EQ(adv.EditHeight->text(), "480");
    EXPECT_EQ(adv.EditLeft->text(), "");
    adv.EditHeight->clear();
    adv.CancelCmd_Click();
    EXPECT_EQ(dialog->link.java_size, "640, 480"); // Cancel changes nothing
    EXPECT_EQ(dialog->link.java_fontfamily, "serif");

    // Loading again refills the boxes from the record, which brings back the height that was
    // cleared before Cancel.
    adv.Form_Load();
    adv.EditWidth->setText(" 82 ");
    adv.EditHeight->setText("60");
    adv.OkCmd_Click();
    // Blanks around a number are dropped when the two boxes are joined: " 82 " and "60" give
    // "82,60".
    EXPECT_EQ(dialog->link.java_size, "82,60");
    // The unknown "serif" was shown as "Default", and "Default" is stored as an empty name.
    // Pressing OK therefore drops a family that the list doesn't have.
    EXPECT_EQ(dialog->link.java_fontfamily, "");
    EXPECT_EQ(dialog->link.java_fontweight, "bold");
    EXPECT_EQ(dialog->link.java_location, "");

    // "Set Visually... " with the design boxes: 400 x 300; "Done!" untouched writes them back.
    dialog->link = {};
    adv.Form_Load();
    QRect placed;
    // The geometry is taken before Command1 closes the window, and placed is filled by the time
    // adv.Command1_Click returns.
    prompts.modal([&](QDialog& d) {
        auto& s = dynamic_cast<FormJavaWinSizer&>(d);
        EXPECT_EQ(s.windowTitle(), "Move/Resize as Desired....");
        placed = s.geometry();
        s.Command1->click();
        return s.result();
    });
    adv.Command1_Click();
    EXPECT_EQ(placed.size(), QSize(400, 300));
    // Numbers that aren't negative are written with a leading blank, so 400 becomes " 400".
    // Storing trims it again, hence "400,300" at the end.
    EXPECT_EQ(adv.EditWidth->text(), " 400");
    EXPECT_EQ(adv.EditHeight->text(), " 300");
    // The window's position isn't fixed by the boxes, which were empty, so the expected text is
    // built from where the window really stood.
    EXPECT_EQ(adv.EditLeft->text(), FormJavaWinSizer::BoxText(placed.x()));
    EXPECT_EQ(adv.EditTop->text(), FormJavaWinSizer::BoxText(placed.y()));
    adv.OkCmd_Click();
    EXPECT_EQ(dialog->link.java_size, "400,300");
}

TEST_F(FormJavaPopupTest, TheSizerReadsAndWritesItsBoxes) {
    // The boxes are handed over by address in the order left, top, width, height. They are
    // declared before the sizer and so outlive it.
    QLineEdit left("10"), top("20"), width("600"), height("400");
    FormJavaWinSizer sizer({&left, &top, &width, &height});
    sizer.setAttribute(Qt::WA_DontShowOnScreen);
    sizer.Form_Load();
    EXPECT_EQ(sizer.geometry(), QRect(10, 20, 600, 400));
    sizer.setGeometry(-5, 30, 300, 200);
    sizer.Command1_Click();
    // A minus sign takes the place of the leading blank: -5 gives "-5", while 30 gives " 30".
    EXPECT_EQ(QStringList({left.text(), top.text(), width.text(), height.text()}),
              QStringList({"-5", " 30", " 300", " 200"}));
    // A half goes to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. The number is read
    // from the start of the text and ends at the first character that doesn't fit: " -3x" gives
    // -3, and text without a number gives 0.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12.6", 13}, {"12.5", 12}, {"13.5", 14}, {" -3x", -3}, {"abc", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FormJavaWinSizer::BoxNumber(c.text), c.value) << c.text;
}

// FindSelectedLink: the element around the selection.
TEST_F(FormJavaPopupTest, FindSelectedLink) {
    open("index.htm", page("<p id=\"a\">x <a id=\"l\" href=\"t.htm\"><b id=\"b\">bold</b> link</a> y</p>" +
                           kJhObject + "<param name=\"text\" value=\"T\"></object>"));
    // The caret is in the bold text inside the link, so the search has to climb from the b element
    // to the a element.
    caret("b", 1);
    // The argument decides whether an ordinary A link counts. With false only the OBJECT link is
    // found, as the last check shows.
    EXPECT_EQ(dialog->FindSelectedLink(false), "");
    // The returned markup has its tag name in capitals although the page was written in lower
    // case, so callers can't compare it with the source text.
    EXPECT_TRUE(dialog->FindSelectedLink(true).startsWith("<A id=\"l\""));
    EXPECT_TRUE(dialog->editExisting());
    dialog->Form_Load(); // clears the flag
    caret("a", 0);
    EXPECT_EQ(dialog->FindSelectedLink(true), "");
    EXPECT_FALSE(dialog->editExisting());
    selectElement("o");
    EXPECT_TRUE(dialog->FindSelectedLink(false).startsWith("<OBJECT id=\"o\""));
    EXPECT_TRUE(dialog->editExisting());
}

} // namespace
