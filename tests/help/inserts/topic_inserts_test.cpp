// The topic insert dialogs against a real design view: the expanding section with its settings,
// files and script, the text pop-up, and a topic's body replaced from a file.
#include "help/files/project_settings_file.h"
#include "help/inserts/form_ex_section.h"
#include "help/inserts/form_html_popup.h"
#include "help/inserts/form_replace_topic.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"
#include "platform/web_browser.h"
#include "support/page_fixture.h"
#include "support/web_script.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

namespace {

// Drives the section, pop-up and topic replacement dialogs by calling their handlers directly,
// then checks the page's text, its live DOM and the files on disk. SetUp lays out a project folder
// and a template folder under the site folder. A typical run opens a page, places the caret or a
// selection, builds a dialog, calls Form_Load and then OKButton_Click. Answers to colour and file
// questions are queued in prompts before the click that asks for them.
class TopicInsertsTest : public PageFixture {
  protected:
    QString proj, templates;
    void SetUp() override {
        PageFixture::SetUp();
        proj = QDir::cleanPath(site.path()) + "/proj";
        templates = QDir::cleanPath(site.path()) + "/templates";
        QDir().mkpath(proj + "/sub");
        QDir().mkpath(templates);
        for (const char* name : {"master.js", "rtex.gif", "dwnex.gif"})
            QFile::copy(QString(TW_FIXTURES_DIR) + "/../../resources/Templates/" + name,
                        templates + "/" + name);
    }
    // Each call reads the project settings again, so a dialog built from a later context sees what
    // an earlier one saved. The first template folder does not exist, so the files are found only
    // if the search goes on to the second. With false, proj_path is empty while the settings still
    // come from p.hs.
    ExSectionContext sectionContext(bool withProject = true) {
        ExSectionContext c;
        c.proj_path = withProject ? proj : QString();
        c.projSettings = ProjectSettings(proj + "/p.hs");
        c.templateDirs = {site.path() + "/none", templates};
        return c;
    }
    QString pageText() { return doc->design().DocumentHTML(); }
    QString openIn(const QString& rel, const QString& body) { return open("proj/" + rel, page(body)); }
};

// Three dialogs run in turn: the first is cancelled after changes, the second is confirmed, and
// the third is only loaded to see the values come back from the project.
TEST_F(TopicInsertsTest, SectionSettingsAreKeptInTheProject) {
    openIn("a.htm", "<p id=\"a\">x</p>");
    caret("a", 1);
    {
        FormExSection d(*doc, sectionContext());
        d.Form_Load();
        EXPECT_EQ(d.EditWidth->text(), "100");
        EXPECT_TRUE(d.CheckIcons->isChecked());
        EXPECT_FALSE(d.CheckSetBkColor->isChecked());
        d.EditWidth->setText("80");
        prompts.color(QColor(0, 0xCC, 0xFF)); // 0x00FFCC00 as the program keeps colours
        d.Command2_Click();
        EXPECT_TRUE(d.CheckSetBkColor->isChecked());
        d.CancelButton_Click();
    }
    const settings::Settings s = ProjectSettings(proj + "/p.hs");
    EXPECT_EQ(s.text(settings::exsecWidth), "100"); // Cancel wrote nothing
    EXPECT_FALSE(pageText().contains("exsection"));
    {
        FormExSection d(*doc, sectionContext());
        d.Form_Load();
        d.EditWidth->setText("80");
        // Colours are kept with red in the low byte: red 0xFF, green 0xCC and blue 0 give
        // 0x0000CCFF, which is the 52479 in the stored line. The markup has it back in web order,
        // #FFCC00.
        prompts.color(QColor(0xFF, 0xCC, 0x00));
        d.Command2_Click();
        d.OKButton_Click();
    }
    // Numbers are stored with their sign position.
    const QString stored = testutil::readFile(ProjectSettingsFile(proj + "/p.hs"));
    for (const char* line : {"exsec_clr= 52479", "exsec_w=80", "exsec_i= 1", "exsec_sbk= 1"})
        EXPECT_TRUE(stored.contains(line)) << line << "\n" << stored.toStdString();
    EXPECT_TRUE(pageText().contains("BGCOLOR=#FFCC00") || pageText().contains("bgcolor=\"#FFCC00\""))
        << pageText().toStdString();
    FormExSection again(*doc, sectionContext());
    again.Form_Load();
    EXPECT_EQ(again.EditWidth->text(), "80");
    EXPECT_EQ(again.backColour(), 52479);
    EXPECT_TRUE(again.CheckSetBkColor->isChecked());
}

TEST_F(TopicInsertsTest, SectionFilesGoBesideThePageAndTheProject) {
    testutil::writeFile(proj + "/sub/rtex.gif", "mine");
    openIn("sub/p.htm", "<p id=\"a\">x</p>");
    caret("a", 1);
    FormExSection d(*doc, sectionContext());
    d.Form_Load();
    d.OKButton_Click();
    for (const char* name : {"master.js", "rtex.gif", "dwnex.gif"}) {
        EXPECT_TRUE(QFile::exists(proj + "/" + name)) << name;
        // The page in sub names these files without a folder, so it needs copies beside it as well
        // as those at the project root.
        EXPECT_TRUE(QFile::exists(proj + "/sub/" + name)) << name;
    }
    EXPECT_EQ(testutil::readFile(proj + "/sub/rtex.gif"), "mine"); // never replaced

    // No project: everything beside the page, nothing at the root.
    QDir().mkpath(site.path() + "/alone");
    open("alone/q.htm", page("<p id=\"a\">x</p>"));
    caret("a", 1);
    FormExSection lone(*doc, sectionContext(false));
    lone.Form_Load();
    lone.OKButton_Click();
    for (const char* name : {"master.js", "rtex.gif", "dwnex.gif"})
        EXPECT_TRUE(QFile::exists(site.path() + "/alone/" + name)) << name;
    // An empty project path joined with "/master.js" would name the root of the file system, so a
    // file there would mean the empty path was used as a folder.
    EXPECT_FALSE(QFile::exists("/master.js"));
}

TEST_F(TopicInsertsTest, FirstSectionGoesInWithoutALoadAndUndoesInOneStep) {
    openIn("u.htm", "<p id=\"a\">Intro</p>");
    const QString before = pageText();
    // A mark on the live page: a load of the page would lose it.
    js("document.getElementById('a').twMark = 1; true");
    // Offset 5 is the end of "Intro", so the text from the start of the body to the caret must
    // still read "Intro" afterwards.
    caret("a", 5);
    FormExSection d(*doc, sectionContext());
    d.Form_Load();
    // The counts keep running, so they are taken just before OK and compared by difference. A name
    // that was never called is absent from the hash, and value() then gives 0.
    const QHash<QString, int> calls = doc->design().bridge()->callCounts();
    d.OKButton_Click();
    // Section, script and caret in one call: nothing waits for the page to be drawn between them
    // (a long page takes a while).
    const QHash<QString, int> now = doc->design().bridge()->callCounts();
    for (const char* name :
         {"writeBack", "joinSteps", "element.createTextRange", "range.move", "heldCaretOffset"})
        EXPECT_EQ(now.value(name) - calls.value(name), QString(name) == "writeBack" ? 1 : 0) << name;
    // The caret stays where the section went in.
    EXPECT_EQ(js("var s = getSelection(), r = document.createRange(); r.setStart(document.body, 0);"
                 "r.setEnd(s.anchorNode, s.anchorOffset); s.isCollapsed + '|' + r.toString().trim()")
                  .toString(),
              "true|Intro");
    EXPECT_EQ(js("document.head.querySelectorAll('script[src=\"master.js\"]').length").toInt(), 1);
    EXPECT_EQ(js("document.querySelectorAll('table.exsectiontext').length").toInt(), 1);
    EXPECT_EQ(js("document.getElementById('a').twMark").toInt(), 1);
    // One undo has to take back the section and the script reference together, since the
    // comparison covers the whole page. Waiting lets the undo finish before the text is read.
    ASSERT_EQ(doc->design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
    doc->design().ExecCommand(DECMD_UNDO);
    doc->waitWhileBusy();
    EXPECT_EQ(pageText(), before);
}

TEST_F(TopicInsertsTest, SectionsInAPageWorkInABrowser) {
    const QString path = openIn("s.htm", "<p id=\"a\">Intro</p>");
    // Each round uses a new dialog, which must draw a number that the sections already in the page
    // do not use. The set below drops duplicates, so 20 ids mean that none was repeated, while a
    // count of 1 for master.js means that later rounds found the reference and added no second
    // one.
    for (int i = 0; i < 20; ++i) {
        caret("a", 0);
        FormExSection d(*doc, sectionContext());
        d.Form_Load();
        d.OKButton_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(doc->isModified());
    const QString text = pageText();
    EXPECT_EQ(text.count("master.js"), 1) << text.left(400).toStdString();
    QSet<QString> ids;
    for (const QVariant& id :
         js("Array.from(document.querySelectorAll('table.exsectiontext')).map(t => t.id)").toList())
        ids << id.toString();
    EXPECT_EQ(ids.size(), 20);

    // Saved under the path the page was opened from, because the markup names the script and icons
    // without a folder and the dialogs copied them there.
    testutil::writeFile(path, text.toUtf8());
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DontShowOnScreen);
    browser.show();
    browser.Navigate(path);
    // The address is checked too, because the browser's initial blank document can already report
    // itself complete.
    ASSERT_TRUE(testutil::waitFor([&] {
        return testutil::runScript(*browser.page(),
                                   "location.href.endsWith('/s.htm') && document.readyState == 'complete'")
            .toBool();
    }));
    // Joins the table's display value and the icon's file name. A closed section gives
    // "none|rtex.gif", an open one "|dwnex.gif", because expanding leaves the display value empty.
    const QString state = "var t = document.querySelector('table.exsectiontext'); "
                          "var i = document.querySelector('a.exsection img'); "
                          "t.style.display + '|' + i.src.split('/').pop()";
    EXPECT_EQ(testutil::runScript(*browser.page(), state).toString(), "none|rtex.gif");
    // The page's own script does the work (the click's handler runs in the page's world).
    testutil::runScript(*browser.page(), "document.querySelector('a.exsection').click(); true");
    EXPECT_TRUE(testutil::waitFor(
        [&] { return testutil::runScript(*browser.page(), state).toString() == "|dwnex.gif"; }));
    // This click goes to the table itself, whose own onclick contracts the section.
    testutil::runScript(*browser.page(), "document.querySelector('table.exsectiontext').click(); true");
    EXPECT_TRUE(testutil::waitFor(
        [&] { return testutil::runScript(*browser.page(), state).toString() == "none|rtex.gif"; }));
}

TEST_F(TopicInsertsTest, TextPopup) {
    open("t.htm", page("<p id=\"a\">word  more</p>"));
    // Characters 0 to 6 of "word  more" are "word" and both spaces; the dialog must offer the word
    // without them.
    select(text("a"), 0, text("a"), 6);
    FormHTMLPopup d(*doc, [] { return 417; });
    d.Form_Load();
    EXPECT_EQ(d.EditClick->text(), "word");
    d.EditClick->setText("Click Here");
    d.OKButton_Click();
    EXPECT_EQ(prompts.messages(), QStringList{"You must enter some text for the pop-up."});
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.Memo->setPlainText("Hello\nworld");
    d.CheckBold->setChecked(true);
    d.OKButton_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(doc->isModified());
    const QString text1 = pageText();
    EXPECT_TRUE(text1.contains("popfont417= \"MS Sans Serif,8,,BOLD\"")) << text1.toStdString();
    EXPECT_TRUE(text1.contains("poptxt417=\"Hello\\nworld\""));
    EXPECT_EQ(js("document.querySelector('a').getAttribute('href')").toString(),
              "JavaScript:popup.TextPopup(poptxt417, popfont417,9,9,-1,-1)");
    EXPECT_EQ(js("document.querySelector('a').textContent").toString(), "Click Here");
    EXPECT_EQ(text1.count("adb880a6-d8ff-11cf-9377-00aa003b7a11"), 1);

    caret("a", 0);
    int draws = 0;
    FormHTMLPopup second(*doc, [&] { return draws++ == 0 ? 417 : 5; }); // taken: drawn again
    second.Form_Load();
    EXPECT_EQ(second.EditClick->text(), "Click Here");
    second.Memo->setPlainText("say \"x\" \\ y");
    second.OKButton_Click();
    const QString text2 = pageText();
    // The second pop-up uses the control already in the page. Counting the name with its equals
    // sign and quote matches the assignment but not the link's argument, so 1 for each number
    // shows that the first script was kept and 417 was not used twice.
    EXPECT_EQ(text2.count("adb880a6-d8ff-11cf-9377-00aa003b7a11"), 1);
    EXPECT_EQ(text2.count("poptxt417=\""), 1);
    EXPECT_EQ(text2.count("poptxt5=\""), 1);
    EXPECT_TRUE(text2.contains("=\"say \\\"x\\\" \\\\ y\""));
}

class BodyImportTest : public TopicInsertsTest {
  protected:
    int option = 0;
    bool javahelp = true;
    int deadline = 10000;
    // The context is built on each call, so a test sets javahelp and deadline beforehand. It
    // carries the address of option, so a choice confirmed in one dialog is written there and
    // preselected in the next. called_from goes in before Form_Load, which prepares the form's
    // wording and choices.
    std::unique_ptr<FormReplaceTopic> dialog(int calledFrom = 0) {
        auto d = std::make_unique<FormReplaceTopic>(*doc, ReplaceTopicContext{&option, javahelp, deadline});
        d->called_from = calledFrom;
        d->Form_Load();
        return d;
    }
    QString file(const QString& name, const QString& text) {
        const QString p = site.path() + "/" + name;
        testutil::writeFile(p, text.toUtf8());
        return p;
    }
};

TEST_F(BodyImportTest, BodyOrWholeFile) {
    open("t.htm", page("<h1 id=\"h\">Heading</h1>"));
    const QString before = pageText();
    auto d = dialog();
    EXPECT_TRUE(d->OptionBody->isChecked());
    struct Refused {
        QString file;
        const char* message;
    } refused[] = {
        {file("commented.htm", "<html><!-- <body>x</body> --><p>x</p></html>"),
         "Error: HTML File does not contain <BODY>...</BODY> tags."},
        {site.path() + "/vanished.htm", "Error: File does not exist."},
    };
    for (const Refused& r : refused) {
        prompts.shown.clear();
        prompts.file(r.file);
        // -1 is neither Accepted nor Rejected, so closing the dialog either way would change it.
        // The value also serves the unreadable file and the cancelled file dialog further down.
        d->setResult(-1);
        d->OKButton_Click();
        EXPECT_EQ(prompts.messages(), QStringList{r.message});
        EXPECT_EQ(d->result(), -1);
        EXPECT_EQ(pageText(), before);
    }
    // A file there but not readable as a page: said, and nothing changes.
    prompts.shown.clear();
    // The length is given because a plain C string would end at the first null, after the 6 bytes
    // of "<html>". The 23 bytes are 6, three nulls, 6 for the start tag, 1 for the x and 7 for the
    // end tag.
    testutil::writeFile(site.path() + "/binary.htm", QByteArray("<html>\0\0\0<body>x</body>", 23));
    prompts.file(site.path() + "/binary.htm");
    d->OKButton_Click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith("Error: Unable to read this file: "))
        << prompts.messages()[0].toStdString();
    EXPECT_EQ(d->result(), -1);
    EXPECT_EQ(pageText(), before);
    prompts.shown.clear();
    d->OKButton_Click(); // the file dialog cancelled: nothing happens
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(d->result(), -1);

    prompts.file(
        file("in.htm",
             "<html><head><title>In</title></head><Body bgcolor=red>\n<p id=\"n\">new</p>\n</body></html>"));
    d->OKButton_Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(js("document.getElementById('n') ? document.body.innerText.trim() : 'none'").toString(), "new");
    EXPECT_EQ(js("document.getElementById('h') === null").toBool(), true);
    EXPECT_TRUE(pageText().contains("</body>", Qt::CaseInsensitive));
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(option, 0);

    auto whole = dialog();
    whole->OptionEntire->setChecked(true);
    prompts.file(file("whole.htm", "<html><head><title>Whole</title></head><body><p id=\"w\">w</p>"
                                   "<object id=\"o\" data=\"x\"></object></body></html>"));
    whole->OKButton_Click();
    EXPECT_EQ(whole->result(), QDialog::Accepted);
    EXPECT_EQ(js("document.title").toString(), "Whole");
    EXPECT_TRUE(pageText().contains("<object id=\"o\"")); // unmasked with the flag set
    EXPECT_EQ(option, 1);
    EXPECT_TRUE(dialog()->OptionEntire->isChecked());
}

// Every test gets a new fixture object, so option is 0 again here and only the body is imported,
// although the test above left its own at 1.
TEST_F(BodyImportTest, MaskingTheDeadlineAndTheNewTopicWording) {
    open("t.htm", page("<p>old</p>"));
    javahelp = false;
    auto d = dialog();
    prompts.file(file("o.htm", "<html><body><p>a</p><OBJECT id=o></OBJECT></body></html>"));
    d->OKButton_Click();
    // The design view keeps the masked element as a comment, never as an OBJECT.
    EXPECT_TRUE(pageText().contains("OBJECT id=o")) << pageText().toStdString();
    EXPECT_FALSE(pageText().contains("<OBJECT") || pageText().contains("<object"));

    const QString before = pageText();
    // A deadline of 0 leaves the import no time, so it fails after the file was chosen, and the
    // page must stay as it was.
    deadline = 0;
    auto late = dialog();
    prompts.file(file("late.htm", "<html><body><p>late</p></body></html>"));
    late->OKButton_Click();
    EXPECT_EQ(prompts.messages().last(),
              "Error: Unable to import this file. Try opening the file in an external HTML "
              "editor and using the copy/paste commands instead.");
    EXPECT_EQ(pageText(), before);

    auto fresh = dialog(1);
    EXPECT_EQ(fresh->windowTitle(), "Import External HTML File");
    EXPECT_EQ(fresh->OKButton->text(), "Next >");
    // isHidden is asked instead of a test for visibility because the dialog is never shown, so no
    // child would count as visible. For a child it is true only after an explicit hide.
    EXPECT_TRUE(fresh->OptionBody->isHidden());
    EXPECT_TRUE(fresh->OptionEntire->isHidden());
    EXPECT_EQ(fresh->Label4->text(), "Only the <BODY> section of the file will be imported.");
}

} // namespace
