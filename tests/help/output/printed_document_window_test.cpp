// Generating the printed document from the panel: the save question, the completion message, the
// hand-off to the word processor or the web window, and the page as the web engine shows it.
#include "settings/settings.h"
#include "app/web_window.h"
#include "help/model/node_tag.h"
#include "help/model/help_project.h"
#include "platform/shell.h"
#include "platform/web_browser.h"
#include "support/started_form.h"
#include "document/page_document.h"
#include "support/web_script.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>

namespace {

// The fixture puts a recorder in place of the starter in Shell, so a hand-off to another program
// leaves a trace in a list and launches nothing. A test first calls startWithOutline, which starts
// the form and fills its project, then generate, which clicks the panel's button. What came of it
// is read from the prompts, the settings, the recorded starts, the web window and the file at
// printedPath.
class PrintedDocumentWindowTest : public StartedForm {
  protected:
    // Program and arguments go into one flat list, so a start of "/usr/bin/wordproc" with one
    // document adds two entries.
    QStringList started;
    void SetUp() override {
        Shell::setStarter([this](const QString& program, const QStringList& args) {
            started << program << args;
            return true;
        });
    }
    // The recorder holds a pointer to this fixture, so it is taken out before the fixture goes
    // away; a later start would otherwise write into a dead object.
    void TearDown() override {
        Shell::setStarter(nullptr);
        StartedForm::TearDown();
    }
    // Parent folders are made first, so a name such as "sub/b.htm" works in an empty site. The
    // full path comes back because the outline's node tags hold absolute paths.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = site.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        testutil::writeFile(path, text);
        return path;
    }
    // A project with two topics linking to each other and a picture.
    void startWithOutline() {
        // This has to come first, since the lines below reach the project through the form.
        start();
        HelpProject& p = form->project();
        p.proj = site.path() + "/guide.hhp";
        p.proj_path = site.path();
        p.project_title = "Guide";
        // The bytes must form a real image: one test waits for a natural width above 0, which a
        // file with dummy text would never reach.
        write("images/a.gif",
              QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
        // A and B both carry the id "top", which collides once they share one page. The link to
        // "opts.more" checks that a bookmark with a dot in its name survives the merge.
        const QString a =
            write("a.htm", "<html><body><h1>A</h1><img src=\"images/a.gif\">"
                           "<a href=\"sub/b.htm\">to B</a><a href=\"sub/b.htm#opts.more\">options</a>"
                           "<p id=\"top\">top</p></body></html>");
        // B sits one folder down, so its picture and its link climb with "../". Both have to be
        // worked out from B's own folder, not from that of the printed page.
        const QString b = write("sub/b.htm", "<html><body><h1>B</h1><img src=\"../images/a.gif\">"
                                             "<a href=\"../a.htm\">to A</a><a name=\"opts.more\">More</a>"
                                             "<a href=\"#top\">up</a><h2 id=\"top\">top</h2></body></html>");
        p.outline.addAtEnd({"A", NodeTag{a, "", ""}, 3, 3});
        p.outline.addAtEnd({"B", NodeTag{b, "", ""}, 3, 3});
        p.markUnchanged(); // as read from the project's files
        // The import test expects doc_dirty to be false after a No, so the project and the page
        // both have to start out unchanged.
        page().setProjectChanged(false);
    }
    PageDocument& page() { return form->page(); }
    void generate() {
        // The click runs the handler before it returns, so answers to its prompts must be queued
        // beforehand.
        testutil::child<QWidget>(*form, "PictureDocEdit")->findChild<QPushButton*>("CommandGenDoc")->click();
    }
    QString printedPath() const { return site.path() + "/prntdoc/printed.htm"; }
};

TEST_F(PrintedDocumentWindowTest, CompletionOpensThePageInTheWebWindow) {
    startWithOutline();
    generate();
    EXPECT_TRUE(
        prompts.sawMessage("Document completed: " + printedPath() +
                           " This is a single HTML file which has been formatted for printing. You can "
                           "also import it into other applications and/or convert it to other formats."));
    EXPECT_EQ(form->settings().text(settings::printed), printedPath());
    EXPECT_TRUE(started.isEmpty());
    FormBuy* web = WebWindowOf(*form);
    ASSERT_NE(web, nullptr);
    // Loading is asynchronous. The address is compared as well as the ready state, because a blank
    // page also reports "complete".
    ASSERT_TRUE(testutil::waitFor([&] {
        return web->WebBrowser1->url().toLocalFile() == printedPath() &&
               testutil::runScript(*web->WebBrowser1->page(), "document.readyState").toString() == "complete";
    }));
    // Every picture names an existing file and every link inside the page finds its anchor.
    QWebEnginePage& page = *web->WebBrowser1->page();
    // The browser gives each src as an absolute address, already resolved against the printed
    // page's folder. Joining by line breaks brings the list back as one string.
    const QStringList pictures =
        testutil::runScript(page, "Array.from(document.images).map(i => i.src).join('\\n')")
            .toString()
            .split('\n');
    // Each topic contributes one picture, though both name the same file.
    EXPECT_EQ(pictures.size(), 2);
    for (const QString& src : pictures)
        EXPECT_TRUE(QFileInfo(QUrl(src).toLocalFile()).isFile()) << src.toStdString();
    EXPECT_EQ(testutil::runScript(page, "document.images.length").toInt(), 2);
    // The pictures live in the project folder, above the document's own: they are shown.
    EXPECT_TRUE(testutil::waitFor([&] {
        // A picture that failed to load also counts as complete; only a natural width above 0
        // shows that it was decoded.
        return testutil::runScript(page,
                                   "Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)")
            .toBool();
    }));
    // Each link's place as the browser finds it: the element with that id, else the bookmark with
    // that name; B's "top" is renamed, since A's came first.
    const QString target = "function target(a) {"
                           "  const f = decodeURIComponent(new URL(a.href).hash.slice(1));"
                           "  const t = document.getElementById(f) || document.getElementsByName(f)[0];"
                           "  return t ? t.tagName + ' ' + (t.id || t.name) : 'none'; }";
    // The selector takes only links that start with "#", so one still pointing at a topic file
    // would be missing from the result. A topic's own anchor comes from its relative path:
    // "sub/b.htm" becomes "sub_b_htm", and B's second "top" becomes "sub_b_htm.top".
    EXPECT_EQ(testutil::runScript(page, target + "Array.from(document.querySelectorAll('a[href^=\"#\"]'))"
                                                 ".map(a => a.textContent + '>' + target(a)).join('|')")
                  .toString(),
              "to B>A sub_b_htm|options>A opts.more|to A>A a_htm|up>H2 sub_b_htm.top");
    web->close();
}

// Pages outside the project folder are left out, and the user hears which.
TEST_F(PrintedDocumentWindowTest, PagesOutsideTheProjectAreNamed) {
    startWithOutline();
    // A second temporary folder lies beside the site, not below it, so its page counts as outside.
    QTemporaryDir outside;
    testutil::writeFile(outside.filePath("secret.htm"), "<html><body>SECRET</body></html>");
    form->project().outline.addAtEnd({"S", NodeTag{outside.filePath("secret.htm"), "", ""}, 3, 3});
    generate();
    EXPECT_TRUE(
        prompts.sawMessage("These pages lie outside the project folder and were left out of the printed "
                           "document:\r\n\r\n" +
                           outside.filePath("secret.htm")));
    EXPECT_FALSE(testutil::readFile(printedPath()).contains("SECRET"));
    if (FormBuy* web = WebWindowOf(*form)) web->close();
}

TEST_F(PrintedDocumentWindowTest, WordProcessorHandOffAndFailures) {
    startWithOutline();
    // The program need not exist, because the recorder takes the start.
    form->settings().set(settings::word_processor, "/usr/bin/wordproc");
    testutil::child<QCheckBox>(*form, "CheckDoWord")->setChecked(true);
    prompts.answer(Msg::OK);
    generate();
    EXPECT_TRUE(
        prompts.sawMessage("Document completed: " + printedPath() +
                           "\r\n\r\nThe document will now be opened in your word processor.\r\n\r\nIf you do "
                           "not wish to continue processing with your word processor, please click Cancel."));
    EXPECT_EQ(started, QStringList({"/usr/bin/wordproc", printedPath()}));
    EXPECT_EQ(WebWindowOf(*form), nullptr);

    // Cancel: the web window instead; the path is recorded either way.
    started.clear();
    // The first run stored this same path, so it is emptied to show that the Cancel run stores it
    // again.
    form->settings().set(settings::printed, "");
    prompts.answer(Msg::Cancel);
    generate();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(form->settings().text(settings::printed), printedPath());
    FormBuy* web = WebWindowOf(*form);
    ASSERT_NE(web, nullptr);
    web->close();

    // A folder that cannot be made: the error, and none of message, settings and hand-off.
    form->settings().set(settings::printed, "");
    QFile::remove(printedPath());
    QDir(site.path() + "/prntdoc").removeRecursively();
    // A plain file stands where a folder is needed, so creating anything below it fails whatever
    // rights the user has.
    write("blocked", "a file");
    // The output folder follows the outline file: "blocked/guide.out" leads to
    // "blocked/prntdoc/printed.htm".
    form->project().doc_outline = site.path() + "/blocked/guide.out";
    // Messages from the two earlier runs are dropped, so the count of one covers this run alone.
    prompts.shown.clear();
    generate();
    ASSERT_EQ(prompts.messages().size(), 1);
    // Only the beginning is compared, since the reason after the colon may differ between systems.
    EXPECT_TRUE(prompts.messages().at(0).startsWith("Unable to write the printed document " + site.path() +
                                                    "/blocked/prntdoc/printed.htm: "))
        << prompts.messages().at(0).toStdString();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(form->settings().text(settings::printed), "");
}

TEST_F(PrintedDocumentWindowTest, ImportAsksFirstAndFollowsTheProjectKind) {
    startWithOutline();
    HelpProject& p = form->project();
    p.help_mode = 1;
    p.hhcfile = write("TOC.xml", "<toc>\n<tocitem text=\"Only\"/>\n</toc>\n");
    auto* import =
        testutil::child<QWidget>(*form, "PictureDocEdit")->findChild<QPushButton*>("ButtonImportTOC");
    prompts.answer(Msg::No);
    import->click();
    EXPECT_EQ(p.outline.count(), 2);
    EXPECT_FALSE(p.doc_dirty);
    prompts.answer(Msg::Yes);
    import->click();
    // One entry means the import replaced the outline; adding to the two existing topics would
    // have given three.
    ASSERT_EQ(p.outline.count(), 1);
    EXPECT_EQ(p.outline.topLevel(0)->value.text, "Only");
    EXPECT_TRUE(p.doc_dirty);
}

} // namespace
