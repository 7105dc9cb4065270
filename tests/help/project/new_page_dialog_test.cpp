#include "app/file_pane.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/project/new_page.h"
#include "help/project/started_form.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/folder_tree_model.h"
#include "platform/profile_file.h"
#include "platform/web_browser.h"
#include "settings/settings.h"
#include "support/web_script.h"
#include "text/path_functions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

namespace {

TEST(NewPageText, FileStemKeepsOnlyLettersAndDigits) {
    const std::pair<QString, QString> cases[] = {
        {"My Page 2!", "My_Page_2_"},
        {"Caf\u00E9 & Bar", "Caf____Bar"},
        {"a\U0001F600b", "a_b"}, // one character outside the BMP is one "_"
        {"\u0131\u017F", "__"},  // "ı" and "ſ": no ASCII letters, though upper-cased they are
        {"", ""},
    };
    for (const auto& [title, stem] : cases)
        EXPECT_EQ(newpage::FileStem(title), stem) << title.toStdString();
}

TEST(NewPageText, FolderPartIsRelativeOnlyInsideTheProject) {
    struct Case {
        QString folder, project, expected;
    } const cases[] = {
        {"/web", "", "/web"},
        {"/proj/html/sub", "/proj", "html/sub"},
        {"/proj", "/proj/", ""},
        {"/projects/x", "/proj", "/projects/x"}, // a sibling with a longer name is not inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderPart(c.folder, c.project), c.expected) << c.folder.toStdString();
    EXPECT_EQ(JoinPath("", "a.htm"), "a.htm");
    EXPECT_EQ(JoinPath("/", "a.htm"), "/a.htm");
}

TEST(NewPageText, TitleGoesIntoPlaceholdersAndTheTitleElement) {
    EXPECT_EQ(newpage::FillTemplate(newpage::BuiltInPage(), "T"),
              "<HTML><TITLE>T</TITLE><BODY>T<P></BODY></HTML>");
    EXPECT_EQ(newpage::FillTemplate("<head><title>Old</title></head><h1>[title]</h1>", "Fish & Chips <2>"),
              "<head><title>Fish &amp; Chips &lt;2&gt;</title></head><h1>Fish &amp; Chips &lt;2&gt;</h1>");
    EXPECT_EQ(newpage::FillTemplate("<p>no title element</p>", "T"), "<p>no title element</p>");
    // The title element a browser shows: a template's note in a comment stays as written, and a
    // title tag with attributes gets the title.
    EXPECT_EQ(newpage::FillTemplate("<!-- Edit <title>here</title> --><head><Title lang=en>Old</Title></head>", "T"),
              "<!-- Edit <title>here</title> --><head><Title lang=en>T</Title></head>");
}

TEST(NewPageText, TemplatesOfTheUsersFolderComeFirstAndHideTheProgramsOwn) {
    QTemporaryDir user, program;
    testutil::writeFile(user.path() + "/mine.htm", "u");
    testutil::writeFile(user.path() + "/Shared.htm", "user copy");
    testutil::writeFile(program.path() + "/Shared.htm", "program copy");
    testutil::writeFile(program.path() + "/_blank.htm", "b");
    testutil::writeFile(program.path() + "/page.html", "h");
    testutil::writeFile(program.path() + "/style.css", "c");
    const QList<newpage::Template> list = newpage::ListTemplates({user.path(), program.path()});
    QStringList names;
    for (const auto& t : list)
        names << t.name;
    EXPECT_EQ(names, (QStringList{"_blank.htm", "mine.htm", "page.html", "Shared.htm"}));
    EXPECT_EQ(list[3].path, user.path() + "/Shared.htm");
}

class NewPageDialogTest : public StartedFormTest {
  protected:
    void start() {
        StartedFormTest::start();
        // An open page puts the file pane into the site folder.
        open(page("start.htm", "<title>Start</title>"));
    }
    // Runs File > New Page with `drive` acting on the shown dialog.
    void newPage(const std::function<void(FormNewTopic&)>& drive) {
        prompts.modal([drive](QDialog& d) {
            auto& dlg = dynamic_cast<FormNewTopic&>(d);
            drive(dlg);
            return dlg.result();
        });
        form->commands().run(CommandId::FileNew);
    }
    static void choose(FormNewTopic& dlg, const QString& name) {
        const auto found = dlg.FileTemplate->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        dlg.FileTemplate->setCurrentItem(found.first());
    }
    QString text(const QString& path) { return QString::fromUtf8(testutil::readFile(path)); }
};

TEST_F(NewPageDialogTest, MakesThePageFromTheChosenTemplateAndOpensIt) {
    start();
    const QString made = site.path() + "/My_Page_2_.htm";
    newPage([&](FormNewTopic& dlg) {
        EXPECT_EQ(dlg.currentFolder(), site.path());
        EXPECT_EQ(dlg.FileTemplate->currentItem()->text(), "_blank.htm") << "the default template";
        EXPECT_FALSE(dlg.OkCmd->isEnabled());
        dlg.EditTitle->setText("My Page 2!");
        EXPECT_EQ(dlg.EditFile->text(), made);
        EXPECT_TRUE(dlg.OkCmd->isEnabled());
        choose(dlg, "article.htm");
        dlg.OkCmd->click();
    });
    EXPECT_EQ(form->page().filePath(), made);
    const QString page = text(made);
    EXPECT_TRUE(page.contains("<title>My Page 2!</title>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h1>My Page 2!</h1>")) << page.toStdString();
    EXPECT_FALSE(page.contains("[TITLE]"));
    EXPECT_TRUE(QFileInfo(site.path() + "/article.css").isFile()) << "the template's style sheet comes along";
    EXPECT_EQ(testutil::child<FilePane>(*form)->Dir1_Path(), site.path());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('\n').toStdString();
}

// Guards: the first page of a new project refused over an existing file, and the dialog ending
// unseen with no page made and nothing said.
TEST_F(NewPageDialogTest, AFirstPageNotMadeLeavesTheDialogOpen) {
    start();
    const QString first = site.path() + "/FirstTopic.htm";
    testutil::writeFile(first, "keep");
    NewPageContext context = form->newPageContext();
    context.startFolder = site.path();
    context.common_flag = 1;
    prompts.answer(Msg::Cancel);
    FormNewTopic dialog(context, form.get());
    EXPECT_TRUE(prompts.sawMessage("A file named " + first +
                                   " already exists. Do you want to overwrite the existing file?"));
    EXPECT_FALSE(dialog.finished());
    EXPECT_EQ(dialog.EditTitle->text(), "FirstTopic");
    EXPECT_TRUE(dialog.createdPath().isEmpty());
    EXPECT_EQ(testutil::readFile(first), "keep");
}

// The new-template operation (no menu runs it): the dialog in template mode writes into the
// user's templates folder and opens the template; the open page's edits are not dropped.
TEST_F(NewPageDialogTest, NewTemplateTopicMakesATemplate) {
    start();
    testutil::editPage(*form);
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
    QString templates;
    prompts.modal([&](QDialog& d) {
        auto& dlg = dynamic_cast<FormNewTopic&>(d);
        EXPECT_FALSE(dlg.Dir1->isEnabled());
        templates = dlg.userTemplateDir();
        dlg.EditTitle->setText("Letter");
        EXPECT_EQ(dlg.EditFile->text(), "Letter.htm");
        dlg.OkCmd->click();
        return dlg.result();
    });
    prompts.answer(Msg::No);
    form->NewTemplateTopic();
    EXPECT_TRUE(prompts.sawMessage("Save changes to " + site.path() + "/start.htm?"))
        << prompts.messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(templates + "/Letter.htm").isFile());
    EXPECT_EQ(form->page().filePath(), templates + "/Letter.htm");
    EXPECT_TRUE(form->project().new_topic_template);
}

// Insert > New Topic is File > New Page.
TEST_F(NewPageDialogTest, InsertTopicShowsTheDialog) {
    start();
    bool shown = false;
    prompts.modal([&](QDialog& d) {
        shown = dynamic_cast<FormNewTopic*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    form->commands().run(CommandId::InsertTopic);
    EXPECT_TRUE(shown);

    // The Insert menu's two topic rows, one after the other, their keys shown after a tab.
    QAction* topic = form->commands().action(CommandId::InsertTopic);
    QAction* glossary = form->commands().action(CommandId::InsertGlossaryTopic);
    EXPECT_EQ(topic->text(), "N&ew Topic\tF2");
    EXPECT_EQ(glossary->text(), "&New Glossary Topic\tShift+F2");
    const QList<QAction*> items = testutil::child<QMenu>(*form->menuBar(), "insert")->actions();
    ASSERT_TRUE(items.contains(topic));
    EXPECT_EQ(items.value(items.indexOf(topic) + 1), glossary);
}

// Filing the open page's keys through the window marks the page changed.
TEST_F(NewPageDialogTest, FilingKeysChangesThePage) {
    start();
    ASSERT_FALSE(form->page().isModified());
    form->AddToIndex("Start", form->page().filePath(), "Tools;");
    EXPECT_TRUE(form->project().index_dirty);
    EXPECT_TRUE(form->page().isModified());
    form->page().setModified(false);
    form->AddToGloss("Start", form->page().filePath(), "Term;");
    EXPECT_TRUE(form->project().gloss_dirty);
    EXPECT_TRUE(form->page().isModified());
    form->page().setModified(false);
}

// The file pane already shows the folder the page is made in: the new page is listed and selected.
TEST_F(NewPageDialogTest, TheNewPageIsListedAndSelected) {
    start();
    const QString made = site.path() + "/Listed.htm";
    newPage([&](FormNewTopic& dlg) {
        dlg.EditTitle->setText("Listed");
        dlg.OkCmd->click();
    });
    ASSERT_EQ(form->page().filePath(), made);
    const QModelIndex current =
        testutil::child<QTreeView>(*form->centralWidget(), "ListTopics")->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.siblingAtColumn(0).data().toString(), "Listed.htm");
    EXPECT_EQ(current.siblingAtColumn(7).data().toString(), made);
}

TEST_F(NewPageDialogTest, FileBoxProposalsAndTheOverwriteQuestion) {
    start();
    const QString existing = site.path() + "/Existing.htm";
    testutil::writeFile(existing, "keep me");
    QDir(site.path()).mkdir("my.site");
    newPage([&](FormNewTopic& dlg) {
        // The title's name is taken: a free one is offered; the taken one typed is asked about.
        dlg.EditTitle->setText("Existing");
        EXPECT_EQ(dlg.EditFile->text(), site.path() + "/Existing2.htm");
        dlg.EditFile->setText(existing);
        prompts.answer(Msg::Cancel);
        dlg.OkCmd->click();
        EXPECT_TRUE(prompts.sawMessage("A file named " + existing +
                                       " already exists. Do you want to overwrite the existing file?"));
        EXPECT_TRUE(prompts.shown.back().style & Msg::DefaultButton2) << "Enter keeps the file";
        EXPECT_TRUE(dlg.isVisible()) << "Cancel keeps the dialog open";
        EXPECT_EQ(testutil::readFile(existing), "keep me");

        // Clearing the title clears the proposal; typing again replaces a hand-made name.
        dlg.EditFile->setText("/elsewhere/typed.htm");
        dlg.EditTitle->clear();
        EXPECT_EQ(dlg.EditFile->text(), "");
        EXPECT_FALSE(dlg.OkCmd->isEnabled());
        dlg.EditTitle->setText("Home");
        dlg.CheckHome->click();
        EXPECT_EQ(dlg.EditFile->text(), site.path() + "/index.html");

        // A folder change keeps the file name; a name without "." gets ".htm", also in a dotted folder.
        dlg.setFolder(site.path() + "/my.site");
        EXPECT_EQ(dlg.EditFile->text(), site.path() + "/my.site/index.html");
        dlg.EditFile->setText(site.path() + "/my.site/notes");
        dlg.OkCmd->click();
    });
    EXPECT_EQ(form->page().filePath(), site.path() + "/my.site/notes.htm");
    EXPECT_TRUE(text(form->page().filePath()).contains("<title>Home</title>"));
}

// A new page made under the open, edited page's own name is what ends up on disk and in the
// editor: the old page's edits are neither saved over it nor shown from a side copy.
TEST_F(NewPageDialogTest, NewPageReplacingTheOpenEditedPageIsKept) {
    start();
    const QString open = form->page().filePath();
    for (const bool saveImmed : {true, false}) {
        SCOPED_TRACE(saveImmed ? "saved at once" : "side copy");
        form->settings().setFlag(settings::saveimmed, saveImmed);
        testutil::designScript(*form, "document.body.insertAdjacentText('beforeend', ' OLD EDIT'); true");
        if (!saveImmed) {
            ASSERT_TRUE(form->page().saveEdits());
            ASSERT_TRUE(QFileInfo::exists(open + ".tmp.htm"));
        }
        // The design view tells the page of the change through the event loop.
        ASSERT_TRUE(testutil::waitFor([this] { return form->page().isModified(); }));
        prompts.shown.clear();
        newPage([&](FormNewTopic& dlg) {
            dlg.EditTitle->setText("Fresh");
            dlg.EditFile->setText(open);
            prompts.answer(Msg::OK); // overwrite; a save question, were one asked, gets Yes
            dlg.OkCmd->click();
        });
        EXPECT_EQ(prompts.messages(),
                  QStringList{"A file named " + open +
                              " already exists. Do you want to overwrite the existing file?"});
        EXPECT_TRUE(text(open).contains("<title>Fresh</title>")) << text(open).toStdString();
        EXPECT_FALSE(text(open).contains("OLD EDIT"));
        EXPECT_FALSE(QFileInfo::exists(open + ".tmp.htm"));
        EXPECT_EQ(form->page().pagePath(), open);
        EXPECT_FALSE(form->page().design().DocumentHTML().contains("OLD EDIT"));
        EXPECT_FALSE(form->page().isModified());
    }
}

TEST_F(NewPageDialogTest, FailedWriteIsReportedAndNothingIsOpened) {
    start();
    const QString before = form->page().filePath();
    testutil::writeFile(site.path() + "/plain.htm", "a file, not a folder");
    QDir(site.path()).mkdir("folder.htm");
    newPage([&](FormNewTopic& dlg) {
        dlg.EditTitle->setText("T");
        dlg.EditFile->setText(site.path() + "/plain.htm/inner.htm");
        dlg.OkCmd->click();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith("Error occurred while saving document " + site.path() +
                                                     "/plain.htm/inner.htm: "));
        EXPECT_TRUE(dlg.isVisible());

        // An existing folder of that name: overwriting is asked, then the write fails.
        dlg.EditFile->setText(site.path() + "/folder.htm");
        prompts.answer(Msg::OK);
        dlg.OkCmd->click();
        EXPECT_EQ(prompts.messages().size(), 3);
        EXPECT_TRUE(dlg.isVisible());
        dlg.CancelCmd->click();
    });
    EXPECT_EQ(form->page().filePath(), before);
    EXPECT_FALSE(form->project().new_topic_template);
}

TEST_F(NewPageDialogTest, PreviewStepsThroughTemplatesAndTheDefaultIsKept) {
    start();
    testutil::writeFile(AppPaths::dataDir() + "Templates/zebra.htm",
                        "<html><head><title>Z</title></head></html>");
    newPage([&](FormNewTopic& dlg) {
        const int last = dlg.FileTemplate->count() - 1;
        ASSERT_GE(last, 2);
        EXPECT_EQ(dlg.FileTemplate->item(last)->text(), "zebra.htm");

        // A double click before a title is typed does nothing.
        emit dlg.FileTemplate->itemDoubleClicked(dlg.FileTemplate->item(0));
        EXPECT_TRUE(dlg.isVisible());

        dlg.FileTemplate->setCurrentRow(0);
        dlg.Command3->click();
        EXPECT_TRUE(dlg.previewShowing());
        EXPECT_EQ(dlg.LabelTempName->text(), dlg.FileTemplate->item(0)->text());
        dlg.Command6->click();
        EXPECT_FALSE(dlg.Command6->isEnabled()) << "no template before the first";
        dlg.Command7->click();
        EXPECT_TRUE(dlg.Command6->isEnabled());
        EXPECT_EQ(dlg.FileTemplate->currentRow(), 1);
        EXPECT_EQ(dlg.LabelTempName->text(), dlg.FileTemplate->item(1)->text());
        dlg.FileTemplate->setCurrentRow(last);
        dlg.Command7->click();
        EXPECT_FALSE(dlg.Command7->isEnabled()) << "no template after the last";
        const QString shown = "/" + dlg.FileTemplate->item(1)->text();
        EXPECT_TRUE(testutil::waitFor([&] { return dlg.WebBrowser1->url().toLocalFile().endsWith(shown); }));

        // With the preview open, OK and Cancel only close it.
        dlg.EditTitle->setText("T");
        dlg.OkCmd_Click();
        EXPECT_FALSE(dlg.previewShowing());
        EXPECT_TRUE(dlg.isVisible());
        dlg.Command3_Click();
        dlg.CancelCmd_Click();
        EXPECT_FALSE(dlg.previewShowing());
        EXPECT_TRUE(dlg.isVisible());

        dlg.Command5->click();
        dlg.CancelCmd->click();
    });
    EXPECT_EQ(form->settings().text(settings::def_template), "zebra.htm");
    EXPECT_EQ(ProfileFile::GetString("Settings", "def_template", "", settings.iniPath()), "zebra.htm");
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/T.htm"));

    newPage([&](FormNewTopic& dlg) {
        EXPECT_EQ(dlg.FileTemplate->currentItem()->text(), "zebra.htm");
        dlg.CancelCmd->click();
    });
    form->settings().set(settings::def_template, "ZEBRA.htm"); // letter case counts
    newPage([&](FormNewTopic& dlg) {
        EXPECT_EQ(dlg.FileTemplate->currentRow(), 0);
        dlg.CancelCmd->click();
    });
}

// Escape steps back from the preview only; the window's close button ends the dialog at once.
TEST_F(NewPageDialogTest, CloseButtonClosesTheDialogOverThePreview) {
    start();
    newPage([&](FormNewTopic& dlg) {
        dlg.EditTitle->setText("Closed");
        dlg.FileTemplate->setCurrentRow(0);
        dlg.Command3->click();
        ASSERT_TRUE(dlg.previewShowing());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.previewShowing());
        EXPECT_TRUE(dlg.isVisible());

        dlg.Command3->click();
        ASSERT_TRUE(dlg.previewShowing());
        EXPECT_TRUE(dlg.close());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    });
    EXPECT_EQ(form->page().filePath(), site.path() + "/start.htm");
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/Closed.htm"));
}

// Help opened from the modal dialog takes keys while the dialog stays open and usable, and
// is placed beside the dialog rather than over it.
TEST_F(NewPageDialogTest, HelpFromTheModalDialogCanBeUsedBesideIt) {
    start();
    newPage([&](FormNewTopic& dlg) {
        // Shown the way the program shows it: modal to the whole application.
        dlg.hide();
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.setAttribute(Qt::WA_DontShowOnScreen, false);
        dlg.setGeometry(20, 20, 320, 260);
        dlg.show();
        EXPECT_EQ(QApplication::activeModalWidget(), &dlg);

        dlg.CommandHelp->click();
        FormBuy* help = WebWindowOf(*form);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        const QString expected = form->programDir() + "help/5004.htm";
        EXPECT_TRUE(testutil::waitFor([&] { return help->WebBrowser1->url().toLocalFile() == expected; }));
        EXPECT_FALSE(help->frameGeometry().intersects(dlg.frameGeometry()));

        // Keys typed into either window arrive (they come through the window system).
        help->AddressCombo->clear();
        help->AddressCombo->setFocus();
        QTest::keyClick(help->windowHandle(), Qt::Key_A);
        EXPECT_EQ(help->AddressCombo->text(), "a");
        dlg.EditTitle->setFocus();
        QTest::keyClick(dlg.windowHandle(), Qt::Key_B);
        EXPECT_EQ(dlg.EditTitle->text(), "b");

        help->close();
        dlg.CancelCmd->click();
    });
}

// Guards: two titles in Cyrillic both made "______.htm", the second proposed over the first;
// a new page from the blank template declaring no charset, so that a browser read its UTF-8
// letters as another charset's.
TEST_F(NewPageDialogTest, CyrillicTitlesGetFreeNamesAndPagesTheEngineReads) {
    start();
    const QString first = site.path() + "/______.htm";
    newPage([&](FormNewTopic& dlg) {
        dlg.EditTitle->setText(QString::fromUtf8("Привет"));
        EXPECT_EQ(dlg.EditFile->text(), first);
        dlg.OkCmd->click();
    });
    ASSERT_EQ(form->page().filePath(), first);
    const QByteArray made = testutil::readFile(first);
    // The page says what a browser reads it in, rather than leave it to guess.
    EXPECT_TRUE(made.startsWith("<html>\n<head>\n<meta charset=\"utf-8\">\n<title>\xd0\x9f"))
        << made.toStdString();
    newPage([&](FormNewTopic& dlg) {
        EXPECT_EQ(dlg.FileTemplate->currentItem()->text(), "_blank.htm");
        dlg.EditTitle->setText(QString::fromUtf8("Пакет!"));
        EXPECT_EQ(dlg.EditFile->text(), site.path() + "/______2.htm");
        // A folder where the name is free gets it again.
        QDir(site.path()).mkdir("sub");
        dlg.setFolder(site.path() + "/sub");
        EXPECT_EQ(dlg.EditFile->text(), site.path() + "/sub/______.htm");
        dlg.setFolder(site.path());
        dlg.OkCmd->click();
    });
    EXPECT_EQ(form->page().filePath(), site.path() + "/______2.htm");
    EXPECT_EQ(testutil::readFile(first), made);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('\n').toStdString();

    // An engine that reads undeclared pages as Western text reads the page's own letters.
    QWebEnginePage engine;
    engine.settings()->setDefaultTextEncoding("ISO-8859-1");
    bool loaded = false;
    QObject::connect(&engine, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    engine.load(QUrl::fromLocalFile(first));
    ASSERT_TRUE(testutil::waitFor([&] { return loaded; }, 60000));
    EXPECT_EQ(testutil::runScript(engine, "document.title").toString(), QString::fromUtf8("Привет"));
}

// Guards: a new page from a legacy-charset template written without the pages' write step: in
// UTF-8 under the template's windows-1251 declaration, a title letter that charset lacks lost
// instead of written as a reference, or, where a comment holds it, a reference the comment shows
// as it stands written instead of the page refused with the dialog left open.
TEST_F(NewPageDialogTest, ALegacyTemplatesPageIsWrittenInTheCharsetItDeclares) {
    start();
    const QString cyrillic = QString::fromUtf8(
        "<html>\r\n<head>\r\n<meta charset=\"windows-1251\">\r\n<title>Шаблон</title>\r\n</head>\r\n"
        "<body>\r\n<h1>[title]</h1>\r\n<p>Текст</p>\r\n</body>\r\n</html>\r\n");
    testutil::writeFile(AppPaths::dataDir() + "Templates/cyrillic.htm", QStringEncoder("windows-1251")(cyrillic));
    testutil::writeFile(AppPaths::dataDir() + "Templates/noted.htm",
                        QStringEncoder("windows-1251")(QString(cyrillic).replace("<p>", "<!-- [title] --><p>")));
    const QString title = QString::fromUtf8("Привет Ω → мир");
    const QString made = site.path() + "/" + newpage::FileStem(title) + ".htm";
    newPage([&](FormNewTopic& dlg) {
        dlg.EditTitle->setText(title);
        ASSERT_EQ(dlg.EditFile->text(), made);
        choose(dlg, "noted.htm");
        dlg.OkCmd->click();
        EXPECT_EQ(prompts.messages(),
                  QStringList{QString::fromUtf8("Error occurred while saving document ") + made +
                              QString::fromUtf8(": its character set, windows-1251, cannot hold characters where "
                                                "no character reference or escape can take their place: "
                                                "\"Ω\" (U+03A9) in a comment; \"→\" (U+2192) in a comment.")});
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(dlg.isVisible());
        choose(dlg, "cyrillic.htm");
        dlg.OkCmd->click();
    });
    ASSERT_EQ(form->page().filePath(), made);
    const QString expected = QString(cyrillic)
                                 .replace(QString::fromUtf8("Шаблон"), QString::fromUtf8("Привет &#937; &#8594; мир"))
                                 .replace("[title]", QString::fromUtf8("Привет &#937; &#8594; мир"));
    EXPECT_EQ(testutil::readFile(made), QByteArray(QStringEncoder("windows-1251")(expected)));
    EXPECT_EQ(form->page().design().DocumentTitle(), title);
}

TEST_F(NewPageDialogTest, TemplateModeBuiltInPageAndFirstTopic) {
    start();
    {
        // Template mode: the page goes into the user's templates folder, the folder list is off.
        form->project().new_topic_template = true;
        FormNewTopic dlg(form->newPageContext());
        EXPECT_FALSE(dlg.Dir1->isEnabled());
        dlg.EditTitle->setText("My Tmpl");
        EXPECT_EQ(dlg.EditFile->text(), "My_Tmpl.htm");
        dlg.FileTemplate->setCurrentRow(-1); // no template chosen: the built-in page
        dlg.OkCmd_Click();
        EXPECT_EQ(dlg.createdPath(), AppPaths::dataDir() + "Templates/My_Tmpl.htm");
        EXPECT_EQ(text(dlg.createdPath()),
                  "<HTML><meta charset=\"utf-8\"><TITLE>My Tmpl</TITLE><BODY>My Tmpl<P></BODY></HTML>");
        form->project().new_topic_template = false;
    }
    {
        // First-topic mode makes the page without being shown.
        NewPageContext context = form->newPageContext();
        context.common_flag = 1;
        FormNewTopic dlg(context);
        EXPECT_TRUE(dlg.finished());
        EXPECT_EQ(dlg.createdPath(), site.path() + "/FirstTopic.htm");
        EXPECT_TRUE(text(dlg.createdPath()).contains("<title>FirstTopic</title>"));
    }
}

} // namespace
