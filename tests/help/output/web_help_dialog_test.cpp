// "Create Web Version" in the window: what it shows and stores, the pages OK writes, the web
// window on the frameset page, and the pages as the web engine reads them.
#include "app/web_window.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/output/web_help.h"
#include "help/output/web_help_dialog.h"
#include "platform/app_paths.h"
#include "platform/web_browser.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

namespace {

using Node = ContentsTree::Node;

class WebHelpDialogTest : public StartedForm {
  protected:
    QString dir() const { return site.path(); }
    QString path(const QString& name) const { return site.path() + "/" + name; }
    QString prj() const { return path("Manual.prj"); }

    // "<site>/Manual.hhp" titled "User Manual" with a topic and a keyword.
    void openManual() {
        testutil::writeFile(path("intro.htm"), "<html><body>Intro</body></html>");
        form->OpenHelpProject(path("Manual.hhp"), [this](HelpProject& p) {
            p.project_title = "User Manual";
            p.contents.addAtEnd({"Intro", NodeTag{path("intro.htm"), "", ""}, 3, 3});
            p.index.insert({"Intro", "Intro>" + path("intro.htm") + ";:", "Intro"});
        });
    }
    // Runs the command; the handler sees the dialog as shown.
    void run(std::function<void(DialogWeb&)> h) {
        prompts.modal([h](QDialog& d) {
            h(dynamic_cast<DialogWeb&>(d));
            return d.result();
        });
        form->commands().run(CommandId::ToolToWeb);
    }
    static QStringList fields(const DialogWeb& w) {
        return {w.CheckDHTML->isChecked() ? "checked" : "unchecked",
                w.TextFrm->text(),
                w.OptionPct->isChecked() ? "Percent" : "Pixels",
                w.TextMain->text(),
                w.TextTOC->text(),
                w.TextIndex->text(),
                w.TextMainTitle->text(),
                w.TextTocTitle->text(),
                w.TextIndexTitle->text()};
    }
    // The web_ keys of the project settings file, in file order.
    QStringList storedKeys() const {
        QStringList keys;
        for (const QString& line : QString::fromUtf8(testutil::readFile(prj())).split('\n'))
            if (line.startsWith("web_")) keys << line.trimmed();
        return keys;
    }
    QStringList pages() const { return QDir(dir()).entryList({"*.html", "*.gif"}, QDir::Files, QDir::Name); }
    FormBuy* webWindow() { return WebWindowOf(*form); }
};

TEST_F(WebHelpDialogTest, ShowsDefaultsStoresTheKeysAndOpensTheFrameset) {
    start();
    openManual();
    run([](DialogWeb& w) {
        EXPECT_EQ(w.windowTitle(), "Create Web Version");
        EXPECT_EQ(fields(w),
                  QStringList({"checked", "30", "Percent", "ManualWebMain.html", "ManualWebTOC.html",
                               "ManualWebIndex.html", "User Manual", "Contents", "Index"}));
        w.OKButton->click();
    });
    EXPECT_EQ(storedKeys(),
              QStringList({"web_dhtml=1", "web_indxpg=ManualWebIndex.html", "web_tocpg=ManualWebTOC.html",
                           "web_mainpg=ManualWebMain.html", "web_left=30", "web_pix=0",
                           "web_maintitle=User Manual", "web_toctitle=Contents", "web_idxtitle=Index"}));
    EXPECT_EQ(pages(), QStringList({"ManualWebIndex.html", "ManualWebMain.html", "ManualWebTOC.html",
                                    "minus.gif", "page.gif", "plus.gif"}));
    EXPECT_EQ(form->project().web_first_topic, "intro.htm");
    EXPECT_EQ(form->project().web_title, "User Manual");
    const QByteArray frameset = testutil::readFile(path("ManualWebMain.html"));
    EXPECT_TRUE(frameset.contains("<frameset cols=\"30%,*\">\r\n"));
    EXPECT_TRUE(frameset.contains("<frame src=\"intro.htm\" name=bodyframe>\r\n"));
    ASSERT_TRUE(webWindow());
    EXPECT_TRUE(webWindow()->isVisible());
    EXPECT_TRUE(testutil::waitFor(
        [&] { return webWindow()->WebBrowser1->url() == QUrl::fromLocalFile(path("ManualWebMain.html")); }));
    webWindow()->close();

    // The second opening reads them back; changed values are stored and read back in turn.
    run([](DialogWeb& w) {
        EXPECT_EQ(fields(w),
                  QStringList({"checked", "30", "Percent", "ManualWebMain.html", "ManualWebTOC.html",
                               "ManualWebIndex.html", "User Manual", "Contents", "Index"}));
        w.CheckDHTML->setChecked(false);
        w.TextFrm->setText("200");
        w.OptionPix->setChecked(true);
        w.TextMain->setText("Main.html");
        w.TextTOC->setText("Toc.html");
        w.TextIndex->setText("Idx.html");
        w.TextMainTitle->setText("Manuel d'utilisation");
        w.TextTocTitle->setText("Sommaire");
        w.TextIndexTitle->setText("Index <A-Z>");
        w.OKButton->click();
    });
    EXPECT_TRUE(testutil::readFile(path("Main.html")).contains("<frameset cols=\"200,*\">\r\n"));
    EXPECT_TRUE(testutil::readFile(path("Toc.html")).contains("<a href=\"Idx.html\">Index <A-Z></a>"));
    run([](DialogWeb& w) {
        EXPECT_EQ(fields(w), QStringList({"unchecked", "200", "Pixels", "Main.html", "Toc.html", "Idx.html",
                                          "Manuel d'utilisation", "Sommaire", "Index <A-Z>"}));
        w.CancelButton->click();
    });
}

TEST_F(WebHelpDialogTest, CancelStoresNothingAndStoredOddValuesAreRead) {
    start();
    openManual();
    const QByteArray before = testutil::readFile(prj());
    run([](DialogWeb& w) {
        w.TextFrm->setText("45");
        w.CancelButton->click();
    });
    EXPECT_EQ(testutil::readFile(prj()), before);
    EXPECT_EQ(pages(), QStringList());
    EXPECT_FALSE(webWindow());

    // Values that read as no number keep the expanding contents and the percentage.
    settings::Settings s = ProjectSettings(form->project().proj);
    s.set(settings::webDhtml, "x");
    s.set(settings::webPixels, "x");
    run([](DialogWeb& w) {
        EXPECT_TRUE(w.CheckDHTML->isChecked());
        EXPECT_TRUE(w.OptionPct->isChecked());
        w.CancelButton->click();
    });
    s.set(settings::webDhtml, "0");
    s.set(settings::webPixels, " 1");
    run([](DialogWeb& w) {
        EXPECT_FALSE(w.CheckDHTML->isChecked());
        EXPECT_TRUE(w.OptionPix->isChecked());
        w.OKButton->click();
    });
    // The plain contents page, and no picture.
    EXPECT_EQ(pages(), QStringList({"ManualWebIndex.html", "ManualWebMain.html", "ManualWebTOC.html"}));
    EXPECT_FALSE(testutil::readFile(path("ManualWebTOC.html")).contains("<script"));
}

// Guards: pages written outside the project folder, and a web window on stale or missing pages.
TEST_F(WebHelpDialogTest, RefusesNamesWithFoldersAndReportsPagesItCannotWrite) {
    start();
    openManual();
    const QByteArray before = testutil::readFile(prj());
    for (const QString& name : {QString("../out.html"), QString("sub/x.html"), QString()}) {
        for (const char* box : {"TextMain", "TextTOC", "TextIndex"}) {
            prompts.shown.clear();
            run([&](DialogWeb& w) {
                w.findChild<QLineEdit*>(box)->setText(name);
                w.OKButton->click();
                EXPECT_TRUE(w.isVisible());
                w.CancelButton->click();
            });
            EXPECT_EQ(prompts.messages(), QStringList({"Enter only a file name for each page; the pages are "
                                                       "created in the project folder."}))
                << box << " " << name.toStdString();
        }
    }
    EXPECT_EQ(testutil::readFile(prj()), before);
    EXPECT_EQ(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"intro.htm"}));
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(dir() + "/../out.html")));

    const QString index = path("ManualWebIndex.html");
    testutil::writeFile(index, "old index");
    QFile::setPermissions(index, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    prompts.shown.clear();
    run([](DialogWeb& w) {
        w.OKButton->click();
        EXPECT_TRUE(w.isVisible());
        w.CancelButton->click();
    });
    EXPECT_EQ(prompts.messages(), QStringList({"Unable to write " + index + ": the file is read-only."}));
    EXPECT_EQ(testutil::readFile(index), "old index");
    EXPECT_FALSE(QFile::exists(path("ManualWebMain.html")));
    EXPECT_FALSE(webWindow());
    EXPECT_EQ(storedKeys().size(), 9); // what OK stored first stays
}

// ---- The pages in the web engine ----

// A browser page that keeps the console's errors.
class RecordingPage : public BrowserPage {
  public:
    using BrowserPage::BrowserPage;
    QStringList errors;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        if (level == ErrorMessageLevel) errors << source + ":" + QString::number(line) + ": " + message;
    }
};

class WebHelpPagesTest : public ::testing::Test {
  protected:
    TempSettings settings;
    QTemporaryDir dir;
    HelpProject p;
    WebBrowser browser;
    RecordingPage* page = nullptr;

    void SetUp() override {
        page = new RecordingPage(&browser);
        browser.setPage(page);
        browser.resize(500, 700);
        p.proj = dir.path() + "/Manual.hhp";
        p.proj_path = dir.path();
        QDir(dir.path()).mkpath("sub");
        for (const char* name :
             {"intro.htm", "setup.htm", "sub/b.htm", "fonts.htm", "sizes.htm", "colours.htm"})
            testutil::writeFile(path(name),
                                QByteArray("<html><body><a name=top></a>") + name + "</body></html>");
        Node* intro = add(nullptr, "Intro", "intro.htm");
        add(intro, "Setup", "setup.htm");
        Node* book = add(nullptr, "Reference & <more>", "");
        add(book, "B", "sub/b.htm#top");
        add(book, "Fonts", "fonts.htm");
        add(nullptr, "Colours", "colours.htm");
        p.index.insert(
            {"Fonts", ref("Choosing fonts", "fonts.htm") + ref("Font sizes", "sizes.htm"), "Fonts"});
        p.index.insert({"Colours", ref("Colours", "colours.htm"), "Colours"});
        p.index.insert({"Styles", "SEE ALSO: Fonts>", "Styles"});
        p.index.insert(
            {"      in sub", ref("B", "sub/b.htm#top") + ref("Intro", "intro.htm"), "Fonts    :in sub"});
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QString ref(const QString& title, const QString& page) const { return title + ">" + path(page) + ";:"; }
    Node* add(Node* parent, const QString& text, const QString& page) {
        const ContentsNode v{text, NodeTag{page.isEmpty() ? QString() : path(page), "", ""}, 3, 3};
        return parent ? p.contents.add(parent, ContentsTree::Relation::LastChild, v) : p.contents.addAtEnd(v);
    }

    // Runs a script among the page's own and waits for its value.
    QVariant script(const QString& source) {
        auto answer = std::make_shared<std::pair<bool, QVariant>>();
        page->runJavaScript(source, [answer](const QVariant& v) { *answer = {true, v}; });
        EXPECT_TRUE(testutil::waitFor([&] { return answer->first; })) << source.toStdString();
        return answer->second;
    }
    QJsonArray json(const QString& source) {
        return QJsonDocument::fromJson(script(source).toString().toUtf8()).array();
    }
    void load(const QString& file) {
        bool done = false, ok = false;
        auto c = QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool r) {
            done = true;
            ok = r;
        });
        browser.Navigate(file);
        ASSERT_TRUE(testutil::waitFor([&] { return done; })) << file.toStdString();
        QObject::disconnect(c);
        ASSERT_TRUE(ok) << file.toStdString();
    }
    // The expanding and the plain contents page and the index page, with their pictures.
    void writePages() {
        webhelp::CopyWebImages({AppPaths::programDir() + "Templates"}, dir.path());
        ASSERT_TRUE(webhelp::WebDHTMLWriteTOC(p, path("ManualWebTOC.html"), path("ManualWebIndex.html"),
                                              "Contents", "Index", AppPaths::programDir() + "dyntoc.dat")
                        .ok);
        ASSERT_TRUE(
            webhelp::WebWriteTOC(p, path("PlainTOC.html"), path("ManualWebIndex.html"), "Contents", "Index")
                .ok);
        ASSERT_TRUE(webhelp::WebWriteIndex(p, path("ManualWebIndex.html"), path("ManualWebTOC.html"),
                                           "Contents", "Index")
                        .ok);
    }
    // Every link of the document `doc` names a file that is there; topic links open in bodyframe.
    void checkLinks(const QString& doc, const QStringList& leftPages, int expected) {
        const QJsonArray links = json("JSON.stringify(Array.from(" + doc +
                                      ".querySelectorAll('a[href]')).map(a => [a.href, a.target]))");
        EXPECT_EQ(links.size(), expected) << doc.toStdString();
        for (const QJsonValue& v : links) {
            const QUrl url(v[0].toString());
            const QString file = url.adjusted(QUrl::RemoveFragment).toLocalFile();
            EXPECT_TRUE(QFileInfo(file).isFile()) << v[0].toString().toStdString();
            const bool left = leftPages.contains(QFileInfo(file).fileName());
            EXPECT_EQ(v[1].toString(), left ? "" : "bodyframe") << v[0].toString().toStdString();
        }
        // Every picture is there.
        EXPECT_EQ(
            script("Array.from(" + doc + ".images).filter(i => !i.complete || i.naturalWidth != 11).length")
                .toInt(),
            0);
    }
};

TEST_F(WebHelpPagesTest, PagesLoadWithEveryLinkLeadingToAPage) {
    ASSERT_NO_FATAL_FAILURE(writePages());
    ASSERT_TRUE(webhelp::WritePage(
                    path("ManualWebMain.html"),
                    webhelp::FramesetPageText("Manual", "30", true, "ManualWebTOC.html", p.web_first_topic))
                    .ok);
    const QStringList left = {"ManualWebTOC.html", "PlainTOC.html", "ManualWebIndex.html"};

    // The frameset's load ends when its frames have loaded; each frame is an origin of its own, as a
    // page from disk is in a browser, so the contents page's links are checked where it is shown alone.
    load(path("ManualWebMain.html"));
    const QJsonArray frames =
        json("JSON.stringify(Array.from(document.querySelectorAll('frame')).map(f => [f.name, f.src]))");
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0][0].toString(), "tocframe");
    EXPECT_EQ(QUrl(frames[0][1].toString()).toLocalFile(), path("ManualWebTOC.html"));
    EXPECT_EQ(frames[1][0].toString(), "bodyframe");
    EXPECT_EQ(QUrl(frames[1][1].toString()).toLocalFile(), path("intro.htm"));

    load(path("ManualWebTOC.html"));
    checkLinks("document", left, 6);
    load(path("PlainTOC.html"));
    checkLinks("document", left, 6);
    load(path("ManualWebIndex.html"));
    // Fonts' two, Colours, the sub-entry's two, and the contents page.
    checkLinks("document", left, 6);
    EXPECT_EQ(page->errors, QStringList());
}

// Page paths from a received project's files: one with an attribute in it, script addresses in
// several spellings. In every page the engine finds no handler and no script link, and the odd
// path is one address as written.
TEST_F(WebHelpPagesTest, HostilePagePathsStayAddressesAndScriptLinksAreText) {
    p.contents.clear();
    p.index.clear();
    const QString injected = "pages/a.htm\" onmouseover=\"alert(1)";
    const QStringList hostile = {"javascript:alert(2)", " JavaScript:alert(3)", "java\tscript:alert(4)",
                                 "data:text/html,<script>alert(5)</script>", "vbscript:msgbox(6)"};
    add(nullptr, "Injected", injected);
    p.contents.addAtEnd({"Bad", NodeTag{hostile[0], "", ""}, 3, 3});
    p.index.insert({"Injected", ref("Injected", injected), "Injected"});
    QString refs;
    for (const QString& h : hostile) {
        p.contents.addAtEnd({h, NodeTag{h, "", ""}, 3, 3});
        refs += "X>" + h + ";:";
    }
    p.index.insert({"Scripts", refs + ref("Intro", "intro.htm"), "Scripts"});
    ASSERT_NO_FATAL_FAILURE(writePages());
    for (const char* name : {"ManualWebTOC.html", "PlainTOC.html", "ManualWebIndex.html"}) {
        SCOPED_TRACE(name);
        load(path(name));
        EXPECT_EQ(script("document.querySelectorAll('[onmouseover]').length").toInt(), 0);
        const QJsonArray links =
            json("JSON.stringify(Array.from(document.querySelectorAll('a[href]')).map(a => a.href))");
        int odd = 0;
        for (const QJsonValue& v : links) {
            const QUrl url(v.toString());
            EXPECT_TRUE(url.isLocalFile()) << v.toString().toStdString();
            if (url.toLocalFile() == path(injected)) ++odd;
        }
        EXPECT_EQ(odd, 1);
        EXPECT_EQ(page->errors, QStringList());
    }
}

TEST_F(WebHelpPagesTest, ExpandingContentsCollapseAndOpenOnAClick) {
    webhelp::CopyWebImages({AppPaths::programDir() + "Templates"}, dir.path());
    ASSERT_TRUE(webhelp::WebDHTMLWriteTOC(p, path("ManualWebTOC.html"), path("ManualWebIndex.html"),
                                          "Contents", "Index", AppPaths::programDir() + "dyntoc.dat")
                    .ok);
    browser.show();
    load(path("ManualWebTOC.html"));
    // The page opens fully expanded.
    const QString display = "getComputedStyle(document.getElementById('wdt%1')).display";
    EXPECT_EQ(script(display.arg(101)).toString(), "table");
    EXPECT_EQ(script(display.arg(103)).toString(), "table");

    // Table 101 is Setup, in the book Intro.
    script("ctable(wdt101)");
    EXPECT_EQ(script(display.arg(101)).toString(), "none");
    const QJsonArray box = json("JSON.stringify((r => [r.x + r.width / 2, r.y + r.height / 2])("
                                "wdt101.parentNode.closest('tr').cells[0].querySelector('img')"
                                ".getBoundingClientRect()))");
    ASSERT_EQ(box.size(), 2);
    QWidget* input = browser.focusProxy();
    ASSERT_TRUE(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    EXPECT_TRUE(testutil::waitFor([&] { return script(display.arg(101)).toString() == "table"; }));
    EXPECT_TRUE(script("wdt101.parentNode.closest('tr').cells[0].querySelector('img').src")
                    .toString()
                    .endsWith("/minus.gif"));
    // The other book's tables stayed open; a second click closes the book again.
    EXPECT_EQ(script(display.arg(102)).toString(), "table");
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    EXPECT_TRUE(testutil::waitFor([&] { return script(display.arg(101)).toString() == "none"; }));
    EXPECT_EQ(page->errors, QStringList());
}

} // namespace
