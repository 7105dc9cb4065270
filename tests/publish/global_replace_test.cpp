#include "app/file_pane.h"
#include "publish/global_replace_dialog.h"

#include "app/commands/global_replace_commands.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>

#include <csignal>

namespace {

class GlobalReplaceTest : public StartedForm {
  protected:
    DialogGlobalReplace* dialog = nullptr;
    QStringList untouched; // files no run may change
    QHash<QString, QPair<QByteArray, QDateTime>> before;

    void SetUp() override {
        put("a.htm", "<html><head><title>word</title></head>\r\n<body>\r\n<p>word one, word two</p>\r\n"
                     "<p class=\"word\">and word three</p>\r\n</body></html>\r\n");
        put("b.htm", "<html><body><p>Word here and word there</p></body></html>\n");
        put("c.htm", "<html><body><p>swordfish</p><p title=\"word\">x</p></body></html>\n");
        put("e.htm", "<html><body><p>nothing to see</p><word-list></word-list></body></html>\n");
        put("style.css", "/* word */ p { }\n");
        QDir().mkdir(site.path() + "/folder.htm"); // listed like a page, cannot be loaded
        untouched = {"c.htm", "e.htm", "style.css"};
        for (const QString& n : untouched) {
            const QString p = site.path() + "/" + n;
            before.insert(n, {testutil::readFile(p), QFileInfo(p).lastModified()});
        }
        start();
        openPath(site.path() + "/e.htm");
        ASSERT_EQ(form->page().filePath(), site.path() + "/e.htm");
        testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
        form->commands().run(CommandId::EditGlobalReplace);
        dialog = form->findChild<DialogGlobalReplace*>();
        ASSERT_NE(dialog, nullptr);
    }
    void put(const QString& name, const QByteArray& text) {
        testutil::writeFile(site.path() + "/" + name, text);
    }
    QByteArray read(const QString& name) { return testutil::readFile(site.path() + "/" + name); }
    QStringList results(int column = 0) const {
        QStringList out;
        for (int i = 0; i < dialog->ListTopics->topLevelItemCount(); ++i)
            out << dialog->ListTopics->topLevelItem(i)->text(column);
        return out;
    }
    void search(const QString& find, bool whole, bool matchCase) {
        dialog->EditFind->setText(find);
        dialog->CheckWholeWords->setChecked(whole);
        dialog->CheckCase->setChecked(matchCase);
        dialog->CommandFindAll->click();
    }
    // Replace All of whole words, with the messages shown from here on.
    void replaceWholeWords(const QString& find, const QString& with) {
        dialog->EditFind->setText(find);
        dialog->CheckWholeWords->setChecked(true);
        dialog->EditReplace->setText(with);
        prompts.shown.clear();
        dialog->Command1->click();
    }
    void expectUntouched() {
        for (const QString& n : untouched) {
            const QString p = site.path() + "/" + n;
            EXPECT_EQ(testutil::readFile(p), before[n].first) << n.toStdString();
            EXPECT_EQ(QFileInfo(p).lastModified(), before[n].second) << n.toStdString();
        }
    }
};

// Guards: matches in markup (tag names, attribute values, the head), options ignored, and
// non-page files searched.
TEST_F(GlobalReplaceTest, FindAllListsPagesWhoseDisplayedTextHoldsTheText) {
    struct Case {
        const char* find;
        bool whole, matchCase;
        QStringList pages;
    } cases[] = {
        {"word", false, false, {"a.htm", "b.htm", "c.htm"}},
        {"word", true, false, {"a.htm", "b.htm"}},
        {"Word", true, true, {"b.htm"}},
        {"WORD", false, true, {}},
        {"class", false, false, {}},
        {"word-list", false, false, {}},
        {"one, word", false, false, {"a.htm"}},
    };
    for (const Case& c : cases) {
        search(c.find, c.whole, c.matchCase);
        EXPECT_EQ(results(), c.pages) << c.find;
        EXPECT_EQ(dialog->LabelFoundIn->text(), "Found in: (Double click to open)");
    }
    EXPECT_EQ(results(1), QStringList{site.path() + "/a.htm"});
    EXPECT_TRUE(prompts.messages().isEmpty());
    expectUntouched();
    EXPECT_EQ(form->findState().SaveFind, "one, word");
    EXPECT_EQ(form->findState().fnd_scope, 9999999);
}

// Guards: a double click that does not land on the match the list promised.
TEST_F(GlobalReplaceTest, DoubleClickOpensThePageAtTheNextMatch) {
    search("there", true, false);
    ASSERT_EQ(results(), QStringList{"b.htm"});
    dialog->ListTopics->setCurrentItem(dialog->ListTopics->topLevelItem(0));
    dialog->ListTopics_DblClick();
    EXPECT_EQ(form->page().filePath(), site.path() + "/b.htm");
    EXPECT_EQ(form->page().design().DOM().selection().createRange().text(), "there");
}

// Guards: damaged or needlessly rewritten files, runaway replacement of inserted text, a
// wrong count, and markup inserted as text.
TEST_F(GlobalReplaceTest, ReplaceAllRewritesOnlyPagesWithMatches) {
    dialog->EditReplace->setText("<b>word</b>");
    search("word", true, false);
    prompts.shown.clear();
    dialog->Command1->click();
    EXPECT_EQ(
        prompts.messages(),
        QStringList(
            {"This command will replace the specific text in every file in the current directory/folder. "
             "Are you sure you want to continue?",
             "5 replacements made throughout the project."}));
    EXPECT_EQ(results(), QStringList({"a.htm", "b.htm"}));
    EXPECT_EQ(dialog->LabelFoundIn->text(), "Replacements made in: (Double click to open)");
    const QByteArray a = read("a.htm");
    EXPECT_EQ(a.count("<b>word</b>"), 3) << a.constData();
    EXPECT_TRUE(a.contains("class=\"word\"")) << a.constData();
    EXPECT_TRUE(a.contains("<title>word</title>"));
    EXPECT_EQ(a.count("\r\n"), a.count("\n")) << "line endings kept";
    EXPECT_EQ(read("b.htm").count("<b>word</b>"), 2);
    expectUntouched();

    // After Replace All a double click only opens the page.
    dialog->ListTopics->setCurrentItem(dialog->ListTopics->topLevelItem(1));
    dialog->ListTopics_DblClick();
    EXPECT_EQ(form->page().filePath(), site.path() + "/b.htm");
    EXPECT_TRUE(form->page().design().DOM().selection().createRange().text().isEmpty());
}

// Guards: Enter at the question (its default was Yes) rewriting every page of the folder.
TEST_F(GlobalReplaceTest, EnterOrNoAtTheQuestionChangesNothing) {
    search("word", false, false);
    const QStringList found = results();
    untouched << "a.htm"
              << "b.htm";
    for (const char* n : {"a.htm", "b.htm"})
        before.insert(n, {read(n), QFileInfo(site.path() + "/" + n).lastModified()});
    dialog->EditReplace->setText("x");
    for (const bool enter : {true, false}) {
        prompts.shown.clear();
        if (enter)
            prompts.pressEnterOnRealBoxes();
        else
            prompts.answer(Msg::No);
        dialog->Command1->click();
        prompts.pressEnterOnRealBoxes(false);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("This command will replace the specific text"));
        if (enter) {
            EXPECT_EQ(prompts.shown[0].pressed, "No");
        }
        EXPECT_EQ(results(), found);
        expectUntouched();
    }
}

// Guards: a read-only page overwritten, or counted and listed as if it had been changed.
TEST_F(GlobalReplaceTest, PageThatCannotBeWrittenKeepsItsBytesAndIsReported) {
    const QString b = site.path() + "/b.htm";
    const QByteArray bytes = read("b.htm");
    QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    replaceWholeWords("word", "term");
    EXPECT_EQ(read("b.htm"), bytes);
    EXPECT_EQ(results(), QStringList({"a.htm", "Not changed: it is read-only"}));
    EXPECT_EQ(results(1)[1], b);
    ASSERT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(prompts.messages()[1], "3 replacements made throughout the project.");
    EXPECT_EQ(prompts.messages()[2], "These pages were not changed:\n" + b + ": it is read-only");
}

// Guards: a link in the folder that leads to a file outside it having that file rewritten.
TEST_F(GlobalReplaceTest, LinkLeadingOutOfTheFolderIsNotWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.path() + "/secret.htm";
    const QByteArray secretBytes = "<html><body><p>a word outside</p></body></html>\n";
    testutil::writeFile(secret, secretBytes);
    ASSERT_TRUE(QFile::link(secret, site.path() + "/passwd.htm"));
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    replaceWholeWords("word", "term");
    EXPECT_EQ(testutil::readFile(secret), secretBytes);
    EXPECT_TRUE(QFileInfo(site.path() + "/passwd.htm").isSymLink());
    const QString why = "it leads outside the folder, to " + secret;
    EXPECT_EQ(results(), QStringList({"a.htm", "b.htm", "Not changed: " + why}));
    ASSERT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(prompts.messages()[2], "These pages were not changed:\n" + site.path() + "/passwd.htm: " + why);
}

// Guards: pages dropped in silence, and success reported, when the design view cannot take a page
// in or stops working on one; and a run that ends at such a page.
TEST_F(GlobalReplaceTest, PagesTheDesignViewCannotLoadAreNamedAndTheOthersReplaced) {
    // Each match is split by markup: only the design view can replace it.
    put("d1.htm", "<html><body><p>wo<b>rd</b> stalls</p></body></html>\n");
    put("d2.htm", "<html><body><p>w<i>or</i>d after</p></body></html>\n");
    put("d3.htm", "<html><body><p>word <?php if ($x) { </p></body></html>\n"); // server code without an end
    const QByteArray d1 = read("d1.htm"), d3 = read("d3.htm");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    // The display process of the dialog's design view is stopped: the next page it loads stalls.
    DHTMLEdit* view = dialog->DHTMLEdit1;
    ASSERT_TRUE(view->LoadDocument(site.path() + "/e.htm"));
    ASSERT_TRUE(testutil::waitFor([view] { return !view->Busy(); }));
    const qint64 pid = view->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_NE(pid, form->page().design().page()->renderProcessPid());
    ASSERT_EQ(kill(pid_t(pid), SIGSTOP), 0);
    struct Resume {
        qint64 pid;
        ~Resume() { kill(pid_t(pid), SIGCONT); }
    } resume{pid};

    replaceWholeWords("word", "term");
    EXPECT_EQ(results(),
              QStringList({"a.htm", "b.htm", "d2.htm",
                           "Not changed: the design view stopped working while loading it",
                           "Not changed: the design view could not load it (its server code cannot "
                           "be kept apart from its markup)"}));
    ASSERT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(prompts.messages()[1], "6 replacements made throughout the project.");
    EXPECT_EQ(prompts.messages()[2],
              "These pages were not changed:\n" + site.path() +
                  "/d1.htm: the design view stopped working while loading it\n" + site.path() +
                  "/d3.htm: the design view could not load it (its server code cannot be kept apart from its "
                  "markup)");
    EXPECT_EQ(read("d1.htm"), d1);
    EXPECT_EQ(read("d3.htm"), d3);
    EXPECT_EQ(read("d2.htm"), "<html><body><p>term after</p></body></html>\n");
    EXPECT_EQ(read("a.htm").count("term"), 3);
    EXPECT_EQ(read("b.htm").count("term"), 2);
    EXPECT_NE(dialog->DHTMLEdit1, view); // a new design view took over after the stall
    expectUntouched();
}

// Guards: a page counted as replaced and written unchanged (or empty) when the design view gives
// no answer in time, and a wait with a deadline while the design view replaces in a page.
TEST_F(GlobalReplaceTest, PagesTheDesignViewStopsOnAfterLoadingAreNamed) {
    // Each match is split by markup: only the design view can replace it.
    put("d1.htm", "<html><body><p>wo<b>rd</b> unanswered</p></body></html>\n");
    put("d2.htm", "<html><body><p>w<i>or</i>d stalls</p></body></html>\n");
    put("d3.htm", "<html><body><p>w<u>or</u>d after</p></body></html>\n");
    const QByteArray d1 = read("d1.htm"), d2 = read("d2.htm");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    DHTMLEdit* view = dialog->DHTMLEdit1;
    qint64 stopped = 0;
    // Told apart by page, not by count: a busy machine can finish the view's first blank load late.
    QObject::connect(view, &DHTMLEdit::DocumentComplete, view, [&] {
        const QString page = QFileInfo(view->CurrentDocumentPath()).fileName();
        if (page == "d1.htm") {
            view->bridge()->setTimeoutMs(0); // every question with a deadline goes unanswered
        } else if (page == "d2.htm" && stopped == 0) {
            view->bridge()->setTimeoutMs(60000);
            stopped = view->page()->renderProcessPid();
            if (stopped > 0 && stopped != form->page().design().page()->renderProcessPid())
                kill(pid_t(stopped), SIGSTOP);
        }
    });
    struct Resume {
        const qint64& pid;
        ~Resume() {
            if (pid > 0) kill(pid_t(pid), SIGCONT);
        }
    } resume{stopped};

    replaceWholeWords("word", "term");
    ASSERT_GT(stopped, 0);
    const QString unanswered =
        "the design view did not give the changed page back (no answer from the page in time)";
    const QString stalled = "the design view stopped working while replacing in it";
    EXPECT_EQ(results(), QStringList({"a.htm", "b.htm", "d3.htm", "Not changed: " + unanswered,
                                      "Not changed: " + stalled}));
    ASSERT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(prompts.messages()[1], "6 replacements made throughout the project.");
    EXPECT_EQ(prompts.messages()[2], "These pages were not changed:\n" + site.path() + "/d1.htm: " +
                                         unanswered + "\n" + site.path() + "/d2.htm: " + stalled);
    EXPECT_EQ(read("d1.htm"), d1);
    EXPECT_EQ(read("d2.htm"), d2);
    EXPECT_EQ(read("d3.htm"), "<html><body><p>term after</p></body></html>\n");
    expectUntouched();
    EXPECT_NE(dialog->DHTMLEdit1, view);
}

// Guards: a run for an empty text, and buttons left enabled during or after a cleared text.
TEST_F(GlobalReplaceTest, EmptyFindTextDisablesTheRuns) {
    dialog->EditFind->setText("word");
    EXPECT_TRUE(dialog->CommandFindAll->isEnabled());
    EXPECT_TRUE(dialog->Command1->isEnabled());
    dialog->EditFind->clear();
    EXPECT_FALSE(dialog->CommandFindAll->isEnabled());
    EXPECT_FALSE(dialog->Command1->isEnabled());
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    dialog->CommandFindAll_Click();
    dialog->Command1_Click();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(dialog->ListTopics->topLevelItemCount(), 0);
}

// Guards: a page whose name is not UTF-8 was said to be read-only and left as it was.
TEST_F(GlobalReplaceTest, PagesWhoseNamesAreNotUtf8AreChanged) {
    const QByteArray base = filename::ToBytes(site.path());
    // One changed in its text, one through the design view (its match is split by markup).
    const QByteArray inText = base + "/caf\xE9.htm", inView = base + "/d\xE9j\xE0.htm";
    const testutil::RemovedAtEnd removeText(inText), removeView(inView);
    const auto write = [](const QByteArray& path, const QByteArray& bytes) {
        QFile f;
        ASSERT_TRUE(filename::Open(f, filename::FromBytes(path), QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const auto readBack = [](const QByteArray& path) {
        QFile f;
        return filename::Open(f, filename::FromBytes(path), QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(inText, "<html><body><p>a word here</p></body></html>\n");
    write(inView, "<html><body><p>w<i>or</i>d split</p></body></html>\n");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    replaceWholeWords("word", "term");
    EXPECT_EQ(prompts.messages().mid(1), QStringList{"7 replacements made throughout the project."});
    EXPECT_EQ(results().filter("Not changed"), QStringList());
    EXPECT_EQ(readBack(inText), "<html><body><p>a term here</p></body></html>\n");
    EXPECT_EQ(readBack(inView), "<html><body><p>term split</p></body></html>\n");
}

// Guards: a design view that stopped during Replace All came back with the open page as it was
// before the run, marked changed: the run ended with "Save changes?", and Enter at the question
// that followed wrote that old text over the replacements.
TEST_F(GlobalReplaceTest, ADesignViewThatStopsDuringReplaceAllShowsWhatTheRunWrote) {
    openPath(site.path() + "/a.htm");
    ASSERT_EQ(form->page().filePath(), site.path() + "/a.htm");
    DHTMLEdit& design = form->page().design();
    // Killed once the open page has been replaced on disk, and back before the run goes on.
    qint64 killed = 0;
    QObject::connect(dialog->Progress, &QProgressBar::valueChanged, dialog, [&](int done) {
        if (killed || done < 1) return;
        killed = design.page()->renderProcessPid();
        ASSERT_GT(killed, 0);
        ASSERT_EQ(kill(pid_t(killed), SIGKILL), 0);
        ASSERT_TRUE(testutil::waitFor([&] {
            const qint64 now = design.page()->renderProcessPid();
            return now > 0 && now != killed && !design.Busy() && form->page().isModified();
        }));
    });
    replaceWholeWords("word", "term");
    ASSERT_GT(killed, 0);
    EXPECT_EQ(read("a.htm").count("term"), 3);
    form->page().waitWhileBusy();
    EXPECT_EQ(testutil::designScript(*form, "document.body.innerHTML").toString().count("term"), 3);
    EXPECT_FALSE(form->page().isModified());
    for (const ScriptedPrompts::Shown& shown : prompts.shown) {
        EXPECT_NE(shown.kind, "choose") << shown.text.toStdString();
        EXPECT_FALSE(shown.text.startsWith("Save changes")) << shown.text.toStdString();
    }
    // Saved again, the page keeps the replacements.
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(read("a.htm").count("term"), 3);
}

// Guards: a failed save of the open page followed by a run over stale text.
TEST_F(GlobalReplaceTest, FailedSaveOfTheOpenPageStopsTheRun) {
    form->page().setModified(true);
    form->page().setSaveSuppressed(true); // the save refuses
    dialog->EditFind->setText("word");
    dialog->CommandFindAll->click();
    EXPECT_EQ(results(), QStringList());
    form->page().setSaveSuppressed(false);
    form->page().setModified(false);
}

TEST_F(GlobalReplaceTest, TextsComeBackWhenTheDialogOpensAgain) {
    dialog->EditFind->setText("needle");
    dialog->EditReplace->setText("thread");
    dialog->CancelButton->click();
    EXPECT_EQ(form->findState().SaveFind, "needle");
    EXPECT_EQ(form->findState().SaveReplace, "thread");
    DialogGlobalReplace* again = ShowGlobalReplace(*form);
    EXPECT_EQ(again->EditFind->text(), "needle");
    EXPECT_EQ(again->EditReplace->text(), "thread");
    EXPECT_EQ(ShowGlobalReplace(*form), again); // one instance
}

// Guards: the engine's form written over pages it changed (XHTML syntax lost, references of an
// ISO-8859-1 page turned into bytes, the line break after <pre> and between tags dropped): only
// the replaced words change, the whole file compared.
TEST_F(GlobalReplaceTest, ReplaceAllKeepsEachPageAsItWasOutsideTheReplacedWords) {
    const QByteArray xhtml =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />\n"
        "<title>Manual</title>\n</head>\n<body>\n"
        "<p class=\"intro\">A &#8212; dash, caf\xe9 and a <a href=\"x.htm\">link</a>.<br />\n"
        "Second line: the zebra.</p>\n"
        "<pre>\n  code   here\n</pre>\n"
        "<p>Untouched &eacute; &mdash; <img src=\"a.png\" alt=\"\" /></p>\n"
        "</body>\n</html>\n";
    const QByteArray pre = "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n"
                           "<pre>\r\nzebra in pre\r\n</pre>\r\n<pre>\r\nother</pre>\r\n"
                           "<p>no &copy; match</p>\r\n</body>\r\n</html>\r\n";
    put("x.htm", xhtml);
    put("y.htm", pre);
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    dialog->EditFind->setText("zebra");
    dialog->EditReplace->setText("okapi");
    dialog->Command1->click();
    EXPECT_EQ(results(), QStringList({"x.htm", "y.htm"}));
    EXPECT_EQ(read("x.htm"), QByteArray(xhtml).replace("zebra", "okapi"));
    EXPECT_EQ(read("y.htm"), QByteArray(pre).replace("zebra", "okapi"));
    expectUntouched();
}

// Guards: a page Replace All changed through the design view written as the engine spelled it
// (its references written as characters) and without the escapes of its charset.
TEST_F(GlobalReplaceTest, APageReplacedThroughTheDesignViewIsWrittenAsThePagesSaveWritesIt) {
    const QByteArray page = "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
                            "<title>Menu</title>\n</head>\n<body>\n<p>caf&eacute; cr&egrave;me &ndash; 3</p>\n"
                            "<script>var price = \"3\";</script>\n</body>\n</html>\n";
    put("menu.htm", page);
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    dialog->EditFind->setText(QString::fromUtf8("café"));
    dialog->EditReplace->setText(QString::fromUtf8("thé €"));
    dialog->Command1->click();
    EXPECT_EQ(results(), QStringList({"menu.htm"}));
    const QByteArray written = read("menu.htm");
    // "é" spelled as the page spells it, "€" as its byte in windows-1252.
    EXPECT_EQ(written, QByteArray(page).replace("caf&eacute;", "th&eacute; \x80"));
    expectUntouched();
}

// Guards: a dialog that cannot be closed (Cancel, Esc and the close box ran Find All again).
TEST_F(GlobalReplaceTest, CancelEscAndTheCloseBoxCloseTheDialog) {
    // Esc presses Find All while a find text is typed.
    dialog->EditFind->setText("word");
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(results(), QStringList({"a.htm", "b.htm", "c.htm"}));
    EXPECT_TRUE(dialog->isVisible());

    QPointer<DialogGlobalReplace> first = dialog;
    dialog->CancelButton->click();
    EXPECT_TRUE(testutil::waitFor([&] { return first.isNull(); }));

    QPointer<DialogGlobalReplace> second = ShowGlobalReplace(*form);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->EditFind->text(), "word");
    second->close(); // the close box
    EXPECT_TRUE(testutil::waitFor([&] { return second.isNull(); }));

    QPointer<DialogGlobalReplace> third = ShowGlobalReplace(*form);
    third->EditFind->clear();
    QTest::keyClick(third, Qt::Key_Escape);
    EXPECT_TRUE(testutil::waitFor([&] { return third.isNull(); }));
}

// Guards: a run that shows nothing while it goes and cannot be stopped.
TEST_F(GlobalReplaceTest, CancelStopsARunThatShowsItsProgress) {
    for (int i = 0; i < 200; ++i)
        put(QString("many%1.htm").arg(i, 3, 10, QChar('0')), "<html><body><p>word</p></body></html>\n");
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    const int pages = form->project().topics.size();
    dialog->EditFind->setText("word");
    bool shown = false;
    // Cancel is pressed once the run shows its progress, at the first events it lets through.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        if (!dialog->Progress->isVisible()) return;
        poll.stop();
        shown = dialog->Progress->maximum() >= 200 && dialog->running() && dialog->CancelButton->isEnabled();
        dialog->CancelButton->click();
    });
    poll.start();
    dialog->CommandFindAll->click();
    EXPECT_TRUE(shown);
    EXPECT_LT(results().size(), 200);
    EXPECT_FALSE(dialog->running());
    EXPECT_FALSE(dialog->Progress->isVisible());
    EXPECT_TRUE(dialog->isVisible()); // stopped, not closed
    EXPECT_GE(pages, 200);
}

} // namespace
