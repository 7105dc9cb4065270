// The picture dialog against an open page, and the graphic picker on its own.
#include "dialogs/form_image.h"

#include "help/files/project_settings_file.h"
#include "platform/file_name.h"
#include "platform/profile_file.h"
#include "support/page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <sys/stat.h>

namespace {

const QString kNoPicture = "Please select an image to insert or press Cancel.";
const QString kMapRefusal = "Please set the image map attributes, or if you don't want to use an image map, "
                            "choose Regular Image at the bottom left of the dialog box.";

class FormImageTest : public PageFixture {
  protected:
    PictureDialogContext ctx;
    std::unique_ptr<FormImage> dlg;
    QTemporaryDir elsewhere;
    int stored = 0;
    QString pagePath;

    void SetUp() override {
        PageFixture::SetUp();
        LastPictureFile().clear();
        QDir(site.path()).mkpath("sub");
        QDir(site.path()).mkpath("img");
        QFile::copy(testutil::fixture("pic.png"), site.path() + "/logo.png");
        QFile::copy(testutil::fixture("pic.png"), site.path() + "/img/pic.png");
        testutil::writeFile(site.path() + "/sub/page.htm", "<html><body>x</body></html>");
    }

    // Opens a page and points the dialog's context at it.
    void openPage(const QString& body) {
        pagePath = open("page.htm", page(body));
        ctx.page = doc.get();
        ctx.main_path = pagePath;
        ctx.pageFolder = site.path();
        ctx.APP_NAME = "Tarnwillow";
        ctx.topics = {{"Home", pagePath}, {"Sub page", site.path() + "/sub/page.htm"}};
        ctx.storePage = [this] {
            ++stored;
            testutil::writeFile(pagePath, design->DocumentHTML().toUtf8());
        };
    }

    FormImage& load() {
        dlg = std::make_unique<FormImage>(ctx);
        dlg->setAttribute(Qt::WA_DontShowOnScreen);
        dlg->Form_Load();
        dlg->show();
        return *dlg;
    }

    // Lists PNG files and selects one.
    void choose(const QString& folder, const QString& name) {
        dlg->ComboType->setCurrentIndex(4);
        dlg->ComboType_Click();
        dlg->setFileFolder(folder);
        ASSERT_TRUE(dlg->selectFile(name)) << name.toStdString();
    }

    QString img() { return js("var i = document.querySelector('img'); i ? i.outerHTML : ''").toString(); }
};

// Guards: attributes missing or in the wrong form for a new picture; the page not written.
TEST_F(FormImageTest, NewPictureFromThePageFolderIsInsertedAndWritten) {
    openPage("<p id=\"p\">Hello</p>");
    caret("p", 5);
    load();
    choose(site.path(), "logo.png");
    EXPECT_EQ(dlg->EditWidth->text(), "37");
    EXPECT_TRUE(dlg->CheckSetWidth->isChecked());
    dlg->EditAltText->setPlainText("Logo");
    dlg->Command1_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const QString want =
        "<img src=\"logo.png\" alt=\"Logo\" border=\"0\" hspace=\"0\" vspace=\"0\" width=\"37\" "
        "height=\"23\">";
    EXPECT_EQ(img(), want);
    EXPECT_EQ(js("document.getElementById('p').innerHTML").toString(), "Hello" + want);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(testutil::readFile(pagePath).contains(want.toUtf8()));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    // A second OK does nothing.
    dlg->Command1_Click();
    EXPECT_EQ(stored, 1);
}

// Guards: a file of the page's folder overwritten silently; a copy reported that did not happen.
TEST_F(FormImageTest, PictureFromElsewhereIsCopiedWithoutOverwriting) {
    openPage("<p id=\"p\">Hello</p>");
    const QString other = elsewhere.path() + "/logo.png";
    QImage(5, 5, QImage::Format_RGB32).save(other);
    const QByteArray mine = testutil::readFile(site.path() + "/logo.png");
    // The question says what No does.
    const QString question = "The page's folder already holds a different file named logo.png. Replace it "
                             "with the picture you chose?\n\nNo keeps the file already in the folder and "
                             "uses it for this picture.";

    // Cancel: nothing copied, the dialog stays and OK works again.
    caret("p", 0);
    load();
    choose(elsewhere.path(), "logo.png");
    prompts.answer(Msg::Cancel);
    dlg->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage(question));
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(testutil::readFile(site.path() + "/logo.png"), mine);
    EXPECT_EQ(img(), "");

    // No: the folder's own file is used.
    prompts.answer(Msg::No);
    dlg->Command1_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(testutil::readFile(site.path() + "/logo.png"), mine);
    EXPECT_TRUE(img().startsWith("<img src=\"logo.png\"")) << img().toStdString();

    // A new name is copied; an identical file is used without asking.
    QFile::copy(other, elsewhere.path() + "/new.png");
    caret("p", 0);
    load();
    choose(elsewhere.path(), "new.png");
    dlg->Command1_Click();
    EXPECT_EQ(testutil::readFile(site.path() + "/new.png"), testutil::readFile(other));
    EXPECT_EQ(dlg->fileFolder(), QDir::cleanPath(site.path()));
    load();
    choose(elsewhere.path(), "new.png");
    const size_t shown = prompts.shown.size();
    dlg->Command1_Click();
    EXPECT_EQ(prompts.shown.size(), shown);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);

    // Yes replaces it.
    load();
    choose(elsewhere.path(), "logo.png");
    prompts.answer(Msg::Yes);
    dlg->Command1_Click();
    EXPECT_EQ(testutil::readFile(site.path() + "/logo.png"), testutil::readFile(other));

    // A copy that fails is said so and the dialog stays open.
    ctx.pageFolder = site.path() + "/gone";
    load();
    choose(elsewhere.path(), "logo.png");
    dlg->Command1_Click();
    EXPECT_TRUE(prompts.sawMessage("Unable to copy " + other + " into the page's folder."));
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(site.path() + "/gone"));
}

// Guards: a refused OK that still changes the page or closes the dialog.
TEST_F(FormImageTest, RefusalsKeepTheDialogOpenAndThePageUnchanged) {
    openPage("<p id=\"p\">Hello</p>");
    const struct {
        const char* name;
        std::function<void(FormImage&)> set;
        QString message;
    } cases[] = {
        {"hyperlink without a target", [](FormImage& d) { d.optImageJump->click(); },
         "Please select a topic to jump to"},
        {"image map not set", [](FormImage& d) { d.optImageMap->click(); }, kMapRefusal},
        {"negative width",
         [](FormImage& d) {
             d.CheckSetWidth->setChecked(true);
             d.EditWidth->setText("-1");
         },
         "You must specify a valid width for the image."},
        {"width not a number",
         [](FormImage& d) {
             d.CheckSetWidth->setChecked(true);
             d.EditWidth->setText("abc");
         },
         "You must specify a valid width for the image."},
        {"height with a fraction",
         [](FormImage& d) {
             d.CheckSetHeight->setChecked(true);
             d.EditHeight->setText("2.5");
         },
         "You must specify a valid height for the image."},
        {"border", [](FormImage& d) { d.EditBorder->setText("xyz"); },
         "You must specify a valid border for the image."},
        {"horizontal spacing", [](FormImage& d) { d.EditHSpace->setText("-3"); },
         "You must specify a valid horizontal spacing for the image."},
        {"vertical spacing", [](FormImage& d) { d.EditVSpace->setText("4px"); },
         "You must specify a valid vertical spacing for the image."},
        {"no file", [](FormImage& d) { d.File1->setCurrentRow(-1); }, kNoPicture},
    };
    for (const auto& c : cases) {
        caret("p", 5);
        load();
        choose(site.path(), "logo.png");
        c.set(*dlg);
        prompts.shown.clear();
        dlg->Command1_Click();
        EXPECT_EQ(prompts.messages(), QStringList{c.message}) << c.name;
        EXPECT_NE(dlg->result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(img(), "") << c.name;
        EXPECT_EQ(stored, 0) << c.name;
    }
}

// Guards: border and spacing reset on re-editing; unknown attributes lost; a selected table
// taken for its picture; the link target parsed from the display text.
TEST_F(FormImageTest, ReEditingKeepsWhatThePictureHad) {
    openPage("<p><img id=\"i\" src=\"a.png\" border=\"2\" hspace=\"4\" style=\"float:left\"></p>"
             "<table id=\"t\"><tr><td><img src=\"b.png\"></td></tr></table>");
    selectElement("i");
    load();
    EXPECT_TRUE(dlg->editingExisting());
    EXPECT_EQ(dlg->EditBorder->text(), "2");
    EXPECT_EQ(dlg->EditHSpace->text(), "4");
    EXPECT_EQ(dlg->EditVSpace->text(), "0");
    dlg->Command1_Click();
    EXPECT_EQ(js("document.getElementById('i').outerHTML").toString(),
              "<img id=\"i\" src=\"a.png\" border=\"2\" hspace=\"4\" style=\"float:left\" vspace=\"0\">");

    selectElement("i");
    load();
    const int sub = dlg->cboImageHref->findData(site.path() + "/sub/page.htm");
    ASSERT_EQ(sub, 1);
    EXPECT_EQ(dlg->cboImageHref->itemText(sub),
              "Sub page" + QString(50, ' ') + ">" + site.path() + "/sub/page.htm");
    dlg->cboImageHref->setCurrentIndex(sub);
    dlg->cboImageHref_Click();
    EXPECT_TRUE(dlg->optImageJump->isChecked());
    dlg->Command1_Click();
    EXPECT_EQ(js("document.getElementById('i').parentElement.outerHTML").toString(),
              "<a href=\"sub/page.htm\"><img id=\"i\" src=\"a.png\" border=\"2\" hspace=\"4\" "
              "style=\"float:left\" vspace=\"0\"></a>");

    // A selected table holding a picture is not the picture; a new one goes after the table.
    selectElement("t");
    load();
    EXPECT_FALSE(dlg->editingExisting());
    choose(site.path(), "logo.png");
    dlg->Command1_Click();
    EXPECT_EQ(js("document.getElementById('t').nextElementSibling.getAttribute('src')").toString(),
              "logo.png");
    EXPECT_EQ(js("document.querySelectorAll('table img').length").toInt(), 1);
}

// Guards: re-editing only the alternate text of a picture from a sibling folder copying the file
// into the page's folder and rewriting its SRC; a map of another page rewritten to
// "#maps.htm#nav"; a picture inside a link wrapped in a second link.
TEST_F(FormImageTest, ReEditingKeepsTheFileTheForeignMapAndTheLink) {
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/img/a.gif");
    pagePath = open("pages/p.htm", page("<p><a href=\"x.htm\"><img id=\"i\" src=\"../img/a.gif\" "
                                        "usemap=\"maps.htm#nav\"></a></p>"));
    ctx.page = doc.get();
    ctx.main_path = pagePath;
    ctx.pageFolder = site.path() + "/pages";
    ctx.topics = {{"Home", site.path() + "/index.htm"}};
    ctx.storePage = [this] { ++stored; };
    selectElement("i");
    load();
    EXPECT_FALSE(dlg->optImageMap->isChecked());
    dlg->EditAltText->setPlainText("Chart");
    dlg->Command1_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(site.path() + "/pages/a.gif"));
    auto attr = [this](const char* name) {
        return js(QString("document.getElementById('i').getAttribute('%1')").arg(name)).toString();
    };
    EXPECT_EQ(attr("src"), "../img/a.gif");
    EXPECT_EQ(attr("alt"), "Chart");
    EXPECT_EQ(attr("usemap"), "maps.htm#nav");

    selectElement("i");
    load();
    dlg->cboImageHref->setCurrentIndex(0);
    dlg->cboImageHref_Click();
    dlg->Command1_Click();
    EXPECT_EQ(js("document.querySelectorAll('a').length").toInt(), 1);
    EXPECT_EQ(js("document.getElementById('i').parentElement.getAttribute('href')").toString(),
              "../index.htm");
    EXPECT_EQ(attr("src"), "../img/a.gif");
}

// Guards: a new picture's file name written into SRC with its blanks.
TEST_F(FormImageTest, NewPictureSourceIsPercentEncoded) {
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/my photo.png");
    openPage("<p id=\"p\">Hello</p>");
    caret("p", 5);
    load();
    choose(site.path(), "my photo.png");
    dlg->Command1_Click();
    EXPECT_EQ(js("document.querySelector('img').getAttribute('src')").toString(), "my%20photo.png");
    // Opened again, the picture finds its file and keeps its SRC.
    js("var r = document.createRange(); r.selectNode(document.querySelector('img'));"
       "getSelection().removeAllRanges(); getSelection().addRange(r); true");
    load();
    dlg->Command1_Click();
    EXPECT_EQ(js("document.querySelector('img').getAttribute('src')").toString(), "my%20photo.png");
}

// Guards: the folder tree left out a folder whose name is not valid UTF-8, and a picture named so
// could be neither previewed, copied nor written into the page.
TEST_F(FormImageTest, APictureNamedInLatin1IsShownCopiedAndWrittenByItsBytes) {
    const QString folder = filename::FromBytes(filename::ToBytes(elsewhere.path()) + "/d\xE9j\xE0");
    const QString name = filename::FromBytes("caf\xE9.jpg");
    ASSERT_EQ(::mkdir(filename::ToBytes(folder).constData(), 0700), 0);
    const testutil::RemovedAtEnd removed(filename::ToBytes(folder)),
        copied(filename::ToBytes(site.path() + "/" + name));
    QFile in(testutil::fixture("pic.png")), out;
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(filename::Open(out, folder + "/" + name, QIODevice::WriteOnly));
    out.write(in.readAll());
    out.close();
    openPage("<p id=\"p\">Hello</p>");
    caret("p", 5);
    load();
    dlg->CheckPreview->setChecked(true);

    // The folder is in the tree as shown, and choosing it there lists the picture.
    QAbstractItemModel* tree = dlg->Dir1->model();
    // The subfolder of that name, once the folder is open and read.
    const auto child = [&](const QModelIndex& parent, const QString& name) {
        dlg->Dir1->expand(parent);
        QModelIndex found;
        testutil::waitFor([&] {
            for (int i = 0; i < tree->rowCount(parent); ++i)
                if (tree->index(i, 0, parent).data().toString() == name) found = tree->index(i, 0, parent);
            return found.isValid();
        });
        return found;
    };
    QModelIndex at = tree->index(0, 0); // "/"
    for (const QString& part : elsewhere.path().split('/', Qt::SkipEmptyParts)) {
        at = child(at, part);
        ASSERT_TRUE(at.isValid()) << part.toStdString();
    }
    const QModelIndex shown = child(at, QString::fromUtf8("d\uFFFDj\uFFFD"));
    ASSERT_TRUE(shown.isValid());
    dlg->Dir1->setCurrentIndex(shown);
    EXPECT_EQ(dlg->fileFolder(), folder);
    ASSERT_EQ(dlg->File1->count(), 1);
    EXPECT_EQ(dlg->File1->item(0)->text(), QString::fromUtf8("caf\uFFFD.jpg"));
    ASSERT_TRUE(dlg->selectFile(name));
    EXPECT_EQ(dlg->EditWidth->text(), "37"); // the preview read it

    // Copied into the page's folder under the same bytes, and named there percent-escaped.
    dlg->Command1_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(filename::IsFile(site.path() + "/" + name));
    EXPECT_EQ(js("document.querySelector('img').getAttribute('src')").toString(), "caf%E9.jpg");
    // Opened again, the picture finds its file (a PNG under a JPEG name: the list of GIF and JPEG
    // files shows it).
    js("var r = document.createRange(); r.selectNode(document.querySelector('img'));"
       "getSelection().removeAllRanges(); getSelection().addRange(r); true");
    load();
    EXPECT_EQ(dlg->fileFolder(), QDir::cleanPath(site.path()));
    ASSERT_NE(dlg->File1->currentItem(), nullptr);
    EXPECT_EQ(dlg->File1->currentItem()->text(), QString::fromUtf8("caf\uFFFD.jpg"));
}

// Guards: a map block put in twice or left out, an old block not replaced, a new picture
// inheriting the last picture's map, the editor's placeholder still shown.
TEST_F(FormImageTest, ImageMapBlocksArePlacedOnce) {
    const QString block =
        "\r\n<MAP name=nav>\r\n <AREA shape=\"RECT\" coords=\"0, 0, 5, 5\" href=\"a.htm\">\r\n"
        " </MAP>\r\n\r\n";
    auto mapCount = [this] { return js("document.querySelectorAll('map[name=nav]').length").toInt(); };
    openPage("<p id=\"p\">Hello</p>");
    caret("p", 5);
    load();
    choose(site.path(), "logo.png");
    dlg->optImageMap->click();
    EXPECT_TRUE(dlg->cmdMapEdit->isEnabled());
    // As the editor's OK leaves it.
    ctx.m_strImageSrc = "#nav";
    ctx.m_strImageMap = block;
    dlg->m_bImageMapSet = true;
    dlg->Command1_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(mapCount(), 1);
    EXPECT_EQ(js("document.querySelector('img').getAttribute('usemap')").toString(), "#nav");
    EXPECT_EQ(js("document.querySelector('map area').getAttribute('href')").toString(), "a.htm");
    EXPECT_TRUE(js("document.body.lastElementChild.tagName").toString() == "MAP");

    // Opening on that picture picks up the page's block; OK with a changed block replaces it.
    js("var r = document.createRange(); r.selectNode(document.querySelector('img'));"
       "getSelection().removeAllRanges(); getSelection().addRange(r); true");
    load();
    EXPECT_TRUE(dlg->optImageMap->isChecked());
    EXPECT_TRUE(dlg->existing_map);
    EXPECT_EQ(ctx.m_strImageSrc, "#nav");
    EXPECT_TRUE(ctx.m_strImageMap.startsWith("<map name=\"nav\">")) << ctx.m_strImageMap.toStdString();
    EXPECT_TRUE(ctx.m_strImageMap.endsWith("</map>"));
    // The editor opens on the picture with the map's name; its Cancel changes nothing.
    QString editorPicture, editorMap;
    prompts.modal([&](QDialog& d) {
        auto& ed = dynamic_cast<frmImageEd&>(d);
        editorPicture = ed.GetPictureFile();
        editorMap = ed.txtProjPath->text();
        return int(QDialog::Rejected);
    });
    const QString picked = ctx.m_strImageMap;
    dlg->cmdMapEdit_Click();
    EXPECT_EQ(editorPicture, "logo.png");
    EXPECT_EQ(editorMap, "nav");
    EXPECT_EQ(ctx.m_strImageMap, picked);
    ctx.m_strImageMap = QString(block).replace("a.htm", "b.htm");
    dlg->Command1_Click();
    EXPECT_EQ(mapCount(), 1);
    EXPECT_EQ(js("document.querySelector('map area').getAttribute('href')").toString(), "b.htm");

    // A new picture starts without a map.
    caret("p", 0);
    load();
    EXPECT_TRUE(ctx.m_strImageSrc.isEmpty());
    EXPECT_TRUE(ctx.m_strImageMap.isEmpty());
    EXPECT_FALSE(dlg->existing_map);
    EXPECT_TRUE(dlg->optImage->isChecked());
}

// Guards: a picture of an unnamed page written with a full path or relative to nothing.
TEST_F(FormImageTest, UnnamedPageUsesTheFilePanesFolder) {
    put(page("<p id=\"p\">Hello</p>"));
    ctx.page = doc.get();
    ctx.pageFolder = site.path();
    caret("p", 5);
    load();
    choose(site.path() + "/img", "pic.png");
    dlg->Command1_Click();
    EXPECT_EQ(js("document.querySelector('img').getAttribute('src')").toString(), "img/pic.png");
}

// Guards: a stale size or preview after a file that is no picture; the picture file not
// followed while the preview is off; a large picture shown at its own size.
TEST_F(FormImageTest, PreviewFollowsTheFileList) {
    openPage("<p id=\"p\">Hello</p>");
    QImage(300, 100, QImage::Format_RGB32).save(site.path() + "/wide.png");
    testutil::writeFile(site.path() + "/drawing.wmf", "not a picture Qt reads");
    load();
    dlg->ComboType->setCurrentIndex(0);
    dlg->ComboType_Click();
    ASSERT_TRUE(dlg->selectFile("wide.png"));
    EXPECT_EQ(dlg->EditWidth->text(), "300");
    EXPECT_FALSE(dlg->Image2->isHidden());
    EXPECT_TRUE(dlg->Image1->isHidden());
    EXPECT_EQ(dlg->Image2->pixmap().size(), QSize(149, 49));
    ASSERT_TRUE(dlg->selectFile("drawing.wmf"));
    EXPECT_TRUE(dlg->Image2->isHidden());
    EXPECT_TRUE(dlg->Image1->pixmap().isNull());
    EXPECT_EQ(dlg->EditWidth->text(), "300");
    EXPECT_EQ(dlg->m_strPictureFile, QDir::cleanPath(site.path()) + "/drawing.wmf");
    ASSERT_TRUE(dlg->selectFile("logo.png"));
    EXPECT_FALSE(dlg->Image1->isHidden());
    EXPECT_EQ(dlg->Image1->pixmap().size(), QSize(37, 23));

    dlg->CheckPreview->setChecked(false);
    ASSERT_TRUE(dlg->selectFile("wide.png"));
    EXPECT_EQ(dlg->m_strPictureFile, QDir::cleanPath(site.path()) + "/wide.png");
    EXPECT_EQ(dlg->EditWidth->text(), "37");
}

// Guards: a picture put into a page with a <base> written relative to the page's own folder, so
// that the browser (and the design view) looked for it under the base and showed nothing.
TEST_F(FormImageTest, UnderABaseThePictureIsWrittenToResolveToTheFile) {
    QDir(site.path()).mkpath("docs");
    QFile::copy(testutil::fixture("pic.png"), site.path() + "/sub/blue.png");
    pagePath = open("sub/page.htm", "<html><head><base href=\"../docs/\"><title>T</title></head>"
                                    "<body><p id=\"p\">Hello</p></body></html>\n");
    ctx.page = doc.get();
    ctx.main_path = pagePath;
    ctx.pageFolder = site.path() + "/sub";
    ctx.APP_NAME = "Tarnwillow";
    caret("p", 5);
    load();
    choose(site.path() + "/sub", "blue.png");
    dlg->Command1_Click();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(js("document.querySelector('img').getAttribute('src')").toString(), "../sub/blue.png");
    // The design view shows it: the picture it resolves to loads.
    EXPECT_TRUE(testutil::waitFor([&] {
        return js("var i = document.querySelector('img'); i.complete && i.naturalWidth > 0").toBool();
    })) << js("document.querySelector('img').src").toString().toStdString();
}

class GraphicPickerTest : public FormImageTest {
  protected:
    // Runs the picker; the handler works the dialog and returns whether it pressed OK.
    bool pick(int mode, QString& seltext, std::function<void(FormImage&)> work, bool ok = true) {
        prompts.modal([=](QDialog& d) {
            auto& f = dynamic_cast<FormImage&>(d);
            work(f);
            if (ok)
                f.Command1->click();
            else
                f.Command2->click();
            return f.result();
        });
        PickerPlace place;
        place.main_path = site.path() + "/page.htm";
        place.pageFolder = site.path();
        return PickGraphic(place, mode, seltext, nullptr);
    }
};

// Guards: a cancelled pick read as a choice; the wrong form of path per mode; the preview
// setting not kept.
TEST_F(GraphicPickerTest, ReturnsThePathOnlyOnOk) {
    auto inImg = [this](FormImage& d) {
        EXPECT_EQ(d.windowTitle(), "Select Graphic");
        EXPECT_TRUE(d.insertPart->isHidden());
        d.ComboType->setCurrentIndex(4);
        d.ComboType_Click();
        d.setFileFolder(site.path() + "/img");
        d.selectFile("pic.png");
    };
    QString seltext = "before";
    EXPECT_TRUE(pick(1, seltext, inImg));
    EXPECT_EQ(seltext, "img/pic.png");
    EXPECT_TRUE(pick(2, seltext, inImg));
    EXPECT_EQ(seltext, QDir::cleanPath(site.path()) + "/img/pic.png");

    seltext = "before";
    EXPECT_FALSE(pick(
        1, seltext,
        [&](FormImage& d) {
            inImg(d);
            EXPECT_TRUE(d.CheckPreview->isChecked());
            d.CheckPreview->setChecked(false);
        },
        false));
    EXPECT_EQ(seltext, "before");
    // No project is open: the setting goes to ".prj" in the settings folder.
    EXPECT_EQ(ProfileFile::GetString("Settings", "preview", "", settings.configDir() + ".prj"), "0");
    // The next showing starts unticked, in the folder of the picture inserted last.
    LastPictureFile() = site.path() + "/img/pic.png";
    bool ticked = true;
    QString folder;
    EXPECT_FALSE(pick(
        1, seltext,
        [&](FormImage& d) {
            ticked = d.CheckPreview->isChecked();
            folder = d.fileFolder();
        },
        false));
    EXPECT_FALSE(ticked);
    EXPECT_EQ(folder, QDir::cleanPath(site.path() + "/img"));
    // OK with no file refuses and stays open; the handler then cancels.
    prompts.shown.clear();
    prompts.modal([](QDialog& d) {
        auto& f = dynamic_cast<FormImage&>(d);
        f.File1->setCurrentRow(-1);
        f.Command1->click();
        EXPECT_TRUE(f.isVisible());
        f.Command2->click();
        return f.result();
    });
    PickerPlace place;
    place.pageFolder = site.path();
    EXPECT_FALSE(PickGraphic(place, 1, seltext, nullptr));
    EXPECT_EQ(prompts.messages(), QStringList{kNoPicture});
    EXPECT_EQ(seltext, "before");
}

} // namespace
