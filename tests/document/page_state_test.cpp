// Opening, saving and leaving pages in the started program: the changed state after a save,
// pages that must not be opened or lost, and the questions asked on the way.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/find_replace.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/project/page_properties_panel.h"
#include "platform/dhtml_edit.h"
#include "platform/find_text_dialog.h"
#include "platform/profile_file.h"
#include "platform/source_editor.h"
#include "support/started_form.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

class PageStateTest : public StartedForm {
  protected:
    QString simple(const QString& name) {
        return page(name, ("<html><head><title>T</title></head><body><p id=\"p\">Text of " + name +
                           "</p></body></html>\n")
                              .toUtf8());
    }
    // Types text at the end of the first paragraph the way the keyboard does (an input event
    // of the editor, recorded as a change of the design view).
    void type(const QString& text) {
        testutil::designScript(*form, "var p = document.getElementById('p');"
                                      "var r = document.createRange(); r.selectNodeContents(p);"
                                      "r.collapse(false); getSelection().removeAllRanges();"
                                      "getSelection().addRange(r);"
                                      "document.execCommand('insertText', false, '" +
                                          text + "'); true");
        ASSERT_TRUE(
            testutil::waitFor([&] { return form->page().design().DocumentHTML().contains(text); }, 30000));
        // The design view tells the page of the change through the event loop.
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }, 30000));
    }
    size_t questions() const {
        size_t n = 0;
        for (const auto& s : prompts.shown)
            if (s.text.startsWith("Save changes to ")) ++n;
        return n;
    }
};

// A save that wrote the page leaves nothing to ask about, from either view and either way of
// keeping edits.
TEST_F(PageStateTest, NothingIsAskedAfterASuccessfulSave) {
    for (const char* immed : {"saveimmed=1", "saveimmed=0"}) {
        SCOPED_TRACE(immed);
        startWith({immed});
        const QString a = simple("a.htm");
        const QString b = simple("b.htm");
        openPath(a);
        type("Xtyped");
        EXPECT_TRUE(form->page().isModified());
        ASSERT_TRUE(form->FileSave_Click());
        EXPECT_TRUE(testutil::readFile(a).contains("Xtyped"));
        EXPECT_FALSE(form->page().isModified());
        EXPECT_EQ(form->AskSaveChanges(), 0);
        openPath(b);
        EXPECT_EQ(form->page().filePath(), b);
        EXPECT_EQ(questions(), 0u);

        // The same from the source view.
        openPath(a);
        form->showView(View::Source);
        form->page().source().setText(form->page().source().Text().replace("Xtyped", "Ysource"));
        ASSERT_TRUE(form->FileSave_Click());
        EXPECT_TRUE(testutil::readFile(a).contains("Ysource"));
        EXPECT_TRUE(form->Form_QueryUnload());
        EXPECT_EQ(questions(), 0u);
        form->showView(View::Normal);
        form->close();
        form.reset();
        prompts.shown.clear();
    }
}

// The title bar marks a page with unsaved edits as the view tells them, an undo back to the page
// as opened takes the mark away, and a save too.
TEST_F(PageStateTest, TheCaptionMarksAChangedPage) {
    startWith({"saveimmed=1"});
    const QString a = simple("a.htm");
    openPath(a);
    EXPECT_TRUE(form->windowTitle().endsWith("[*] - " + form->messageTitle()))
        << form->windowTitle().toStdString();
    EXPECT_FALSE(form->isWindowModified());
    type("Xtyped");
    ASSERT_TRUE(testutil::waitFor([&] { return form->isWindowModified(); }));
    form->commands().run(CommandId::EditUndo);
    ASSERT_TRUE(testutil::waitFor([&] { return !form->isWindowModified(); }));
    EXPECT_FALSE(form->page().isModified());
    form->commands().run(CommandId::EditRedo);
    ASSERT_TRUE(testutil::waitFor([&] { return form->isWindowModified(); }));
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(testutil::readFile(a).contains("Xtyped"));
}

// Files that are no page are refused at open with the reason; the page that was open stays,
// and a save afterwards writes that page, never the refused file.
TEST_F(PageStateTest, FilesThatAreNoPageAreRefused) {
    start();
    const QString a = simple("a.htm");
    QByteArray utf16;
    for (const char c : QByteArray("<html><body><p>wide</p></body></html>"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"picture.htm", testutil::readFile(testutil::fixture("pic.png")),
         "picture.htm does not look like a web page (it holds binary data)."},
        {"program.htm", testutil::readFile("/bin/true"),
         "program.htm does not look like a web page (it holds binary data)."},
        {"wide.htm", utf16, "wide.htm does not look like a web page (it holds binary data)."},
        {"frames.htm",
         "<html><head><title>F</title></head>\n<FRAMESET cols=\"20%,*\"><frame src=\"a.htm\">"
         "<frame src=\"b.htm\"></FRAMESET></html>",
         "Error occurred while loading document: Document contains a frameset."},
        // Refused at once instead of failing in the design view minutes later.
        {"deep.htm", "<html><body>" + QByteArray("<div>").repeated(100000) + "x</body></html>",
         "deep.htm is nested too deeply to edit (more than 3000 levels)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        openPath(a);
        const QString p = page(c.name, c.bytes);
        openPath(p);
        EXPECT_EQ(prompts.messages().last(), c.message);
        EXPECT_EQ(form->page().filePath(), a);
        type("Xmore");
        ASSERT_TRUE(form->FileSave_Click());
        EXPECT_EQ(testutil::readFile(p), c.bytes);
        EXPECT_TRUE(testutil::readFile(a).contains("Xmore"));
    }
}

// A page that kept its old frameset in a comment, or writes one from a script, is a page of its
// own in a browser: it was refused as "a frameset" by a search of its text for the tag.
TEST_F(PageStateTest, AFramesetTheBrowserDoesNotShowIsNoFrameset) {
    startWith({});
    const QByteArray bytes =
        "<html><head><title>F</title>\n<!-- old layout: <frameset cols=\"20%,*\"> -->\n</head>\n"
        "<body><script>if (top == self) document.write('<frameset rows=\"*\">');</script>\n"
        "<p>Now one page.</p></body></html>\n";
    const QString p = page("oneframe.htm", bytes);
    openPath(p);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("\n").toStdString();
    EXPECT_EQ(form->page().filePath(), p);
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_EQ(testutil::readFile(p), bytes);
}

// Leaving a page by a link or Back answering No drops that page's edits, never the side copy
// another page's edits were kept in.
TEST_F(PageStateTest, NoWhenLeavingKeepsOtherPagesSideCopies) {
    startWith({"saveimmed=0"});
    const QString a = simple("a.htm");
    const QString b = simple("b.htm");
    for (const QString& p : {a, b}) {
        TopicRow row;
        row.title = QFileInfo(p).fileName();
        row.fullPath = p;
        form->project().topics.append(row);
    }
    openPath(b);
    openPath(a);
    type("Xkept");
    prompts.answer(Msg::Yes);
    form->GoBack();
    ASSERT_EQ(form->page().filePath(), b);
    ASSERT_TRUE(testutil::readFile(a + ".tmp.htm").contains("Xkept"));

    type("Xdropped");
    prompts.answer(Msg::No);
    form->LoadFile(a); // a link to a
    EXPECT_EQ(form->page().filePath(), a);
    EXPECT_TRUE(testutil::readFile(a + ".tmp.htm").contains("Xkept"));
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Xkept"));
    EXPECT_FALSE(testutil::readFile(b).contains("Xdropped"));
}

// Save As completes a name typed without extension; an existing file of the completed name is
// replaced only after a question (No lets the user choose again).
TEST_F(PageStateTest, SaveAsAsksBeforeReplacingTheCompletedName) {
    start();
    const QString a = simple("a.htm");
    const QString b = simple("b.htm");
    const QByteArray bBefore = testutil::readFile(b);
    openPath(a);
    type("Xnew");
    prompts.file(site.path() + "/b");
    prompts.file(site.path() + "/c");
    // Enter at the real question keeps the file.
    prompts.pressEnterOnRealBoxes();
    ASSERT_TRUE(form->FileSaveAs_Click());
    prompts.pressEnterOnRealBoxes(false);
    EXPECT_TRUE(prompts.sawMessage(b + " already exists.\nDo you want to replace it?"));
    const auto asked = std::find_if(prompts.shown.begin(), prompts.shown.end(),
                                    [](const ScriptedPrompts::Shown& s) { return s.kind == "msg"; });
    ASSERT_NE(asked, prompts.shown.end());
    EXPECT_EQ(asked->pressed, "No");
    EXPECT_EQ(testutil::readFile(b), bBefore);
    EXPECT_EQ(form->page().filePath(), site.path() + "/c.htm");

    prompts.file(site.path() + "/b");
    prompts.answer(Msg::Yes);
    ASSERT_TRUE(form->FileSaveAs_Click());
    EXPECT_TRUE(testutil::readFile(b).contains("Xnew"));
    EXPECT_EQ(form->page().filePath(), b);
}

// Save As into another folder: every relative address still reaches the same file (style sheet,
// script, picture, links), the page's own links follow it, and nothing else of the page changes;
// in both save modes.
TEST_F(PageStateTest, SaveAsIntoAnotherFolderKeepsThePageWorking) {
    QDir(site.path()).mkpath("css");
    QDir(site.path()).mkpath("book/sub");
    page("css/site.css", "p { color: rgb(1, 2, 3); }");
    page("book/pic.png", "png");
    const QByteArray head =
        "<html><head><title>Ch</title>\n<link rel=\"stylesheet\" href=\"../css/site.css\">\n"
        "<script src=\"../js/app.js\"></script></head>\n";
    const QByteArray body =
        "<body>\n<p id=\"top\">Text <img src=\"pic.png\" alt=\"p\"> <a href=\"ch2.htm#s\">next</a> "
        "<a href=\"#top\">up</a> <a href=\"ch1.htm#top\">self</a> "
        "<a href=\"https://example.com/\">web</a></p>\n</body></html>\n";
    for (const bool preserve : {true, false}) {
        startWith({QString("preserveHTML=%1").arg(preserve ? 1 : 0)});
        const QString from = page("book/ch1.htm", head + body);
        openPath(from);
        const QString to = site.path() + QString("/book/sub/%1.htm").arg(preserve ? "kept" : "auto");
        prompts.file(to);
        ASSERT_TRUE(form->FileSaveAs_Click()) << preserve;
        const QString saved = QString::fromUtf8(testutil::readFile(to));
        for (const char* address :
             {"href=\"../../css/site.css\"", "src=\"../../js/app.js\"", "src=\"../pic.png\"",
              "href=\"../ch2.htm#s\"", "href=\"#top\"", "https://example.com/"})
            EXPECT_TRUE(saved.contains(address)) << preserve << " " << address << "\n" << saved.toStdString();
        EXPECT_TRUE(saved.contains(QString("href=\"%1.htm#top\"").arg(preserve ? "kept" : "auto")))
            << preserve;
        if (preserve) {
            QString expected = QString::fromUtf8(head + body);
            expected.replace("../css/", "../../css/")
                .replace("../js/", "../../js/")
                .replace("\"pic.png", "\"../pic.png");
            expected.replace("\"ch2.htm", "\"../ch2.htm").replace("ch1.htm#top", "kept.htm#top");
            EXPECT_EQ(saved, expected);
        }
        // The design view shows the page from its new place with its style sheet.
        EXPECT_EQ(testutil::designScript(*form, "getComputedStyle(document.getElementById('top')).color")
                      .toString(),
                  "rgb(1, 2, 3)")
            << preserve;
        form->close();
        form.reset();
    }
}

// The unnamed start page: Yes at the load's question saves it through Save As and goes on to
// the page chosen; with automatic saving it is asked about, not silently kept.
TEST_F(PageStateTest, LeavingAnEditedUnnamedPageOffersSaveAs) {
    for (const char* autosave : {"autosave=0", "autosave=1"}) {
        SCOPED_TRACE(autosave);
        startWith({autosave, "last_file="});
        const QString b = simple("b.htm");
        ASSERT_TRUE(form->page().isUnnamed()) << form->page().filePath().toStdString();
        testutil::designScript(*form, "document.body.focus(); document.execCommand('insertText', false, "
                                      "'Xunnamed'); true");
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }, 30000));
        const QString target = site.path() + "/" + autosave + ".htm";
        if (QString(autosave) == "autosave=0") prompts.answer(Msg::No); // File > Open's own question
        prompts.answer(Msg::Yes);
        prompts.file(target);
        openPath(b);
        EXPECT_TRUE(prompts.sawMessage("Save changes to NEW PAGE?"));
        EXPECT_TRUE(testutil::readFile(target).contains("Xunnamed"));
        EXPECT_EQ(form->page().filePath(), b);
        // The page left was named where it was written.
        EXPECT_EQ(form->page().backHistory(), QStringList{target});
        form->close();
        form.reset();
        prompts.shown.clear();
    }
}

// A page whose name holds line breaks is opened and closed like any other; its name never
// becomes lines of the settings file.
TEST_F(PageStateTest, PageNamesCannotPlantSettings) {
    start();
    const QString a = simple("a.htm");
    const QString odd = simple("x\n[Locations]\nsystem info=touch PWNED\n.htm");
    openPath(a);
    openPath(odd);
    ASSERT_EQ(form->page().filePath(), odd);
    form->close();
    form.reset();
    const QString ini = settings.iniPath();
    EXPECT_EQ(ProfileFile::GetString("Locations", "system info", "none", ini), "none");
    EXPECT_FALSE(testutil::readFile(ini).contains("PWNED"));
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "0", "", ini), a + "|");
    EXPECT_EQ(ProfileFile::GetString("Recent Projects", "1", "x", ini), "");
}

// A save that cannot happen says why; a page in a folder that takes no new files is never
// written in place.
TEST_F(PageStateTest, SavesThatCannotHappenSayWhy) {
    start();
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    QDir(site.path()).mkdir("ro");
    const QString locked = simple("locked.htm");
    const QString inRo = simple("ro/page.htm");
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    QFile::setPermissions(site.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(locked).isWritable());
    struct Case {
        QString page, message;
    };
    const Case cases[] = {
        {locked, "Error occurred while saving document: Access denied."},
        {inRo,
         "The folder " + site.path() + "/ro does not allow new files, so page.htm cannot be saved safely."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        const QByteArray before = testutil::readFile(c.page);
        openPath(c.page);
        type("Xlost");
        EXPECT_FALSE(form->FileSave_Click());
        EXPECT_EQ(prompts.messages().last(), c.message);
        EXPECT_EQ(testutil::readFile(c.page), before);
        EXPECT_TRUE(form->page().isModified());
        form->page().setModified(false);
        form->page().design().MarkSaved(form->page().design().DocumentHTML());
    }
    QFile::setPermissions(site.path() + "/ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Pages named on the command line: relative to the working folder, with only an enclosing pair
// of quotes taken off.
TEST_F(PageStateTest, CommandLinePaths) {
    const QString plain = simple("rel.htm");
    const QString quoted = simple("q\"uote.htm");
    const QString spaced = simple("with space.htm");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(site.path());
    struct Case {
        QString commandLine, opened;
    };
    const Case cases[] = {
        {"nosplash-rel.htm", plain},
        {"nosplash-q\"uote.htm", quoted},
        {"nosplash-\"" + quoted + "\"", quoted},
        {"nosplash-\"with space.htm\"", spaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        StartedForm::start(c.commandLine);
        EXPECT_EQ(form->page().filePath(), c.opened);
        EXPECT_TRUE(
            form->page().design().DocumentHTML().contains("Text of " + QFileInfo(c.opened).fileName()));
        EXPECT_EQ(prompts.messages(), QStringList());
        form->close();
        form.reset();
    }
    QDir::setCurrent(cwd);
}

// A first page named on the command line that cannot be opened leaves the empty page, as a start
// without one does (the empty page is only loaded when no first page follows). One the open
// refuses is never given to the view, not even to be read ahead.
TEST_F(PageStateTest, FirstPageThatCannotBeOpenedLeavesTheEmptyPage) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"picture.htm", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "picture.htm does not look like a web page (it holds binary data)."},
        {"deep.htm", "<html><body>" + QByteArray("<div>").repeated(100000) + "x</body></html>",
         "deep.htm is nested too deeply to edit (more than 3000 levels)."},
        {"frames.htm", "<html><frameset cols=\"20%,*\"><frame src=\"a.htm\"></frameset></html>",
         "Error occurred while loading document: Document contains a frameset."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refused = page(c.name, c.bytes);
        form = std::make_unique<MainForm>();
        QStringList loaded;
        QObject::connect(form->page().design().page(), &QWebEnginePage::loadingChanged,
                         [&](const QWebEngineLoadingInfo& info) { loaded << info.url().path(); });
        // With the splash window up, the view would have time to read a page given to it ahead.
        form->Form_Load({"tarnwillow", refused});
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        EXPECT_TRUE(form->page().isUnnamed());
        EXPECT_TRUE(form->page().design().CurrentDocumentPath().endsWith("/_blank.htm"));
        EXPECT_FALSE(form->page().design().Busy());
        EXPECT_EQ(form->windowTitle(), "Tarnwillow HTML Editor[*]");
        EXPECT_FALSE(loaded.contains(refused)) << loaded.join(" ").toStdString();
        form->close();
        form.reset();
        prompts.shown.clear();
    }
}

// The preview copy of unsaved edits: never over a file of the user's own, and for a page without
// a name in a folder of the user's own.
TEST_F(PageStateTest, PreviewCopiesKeepToTheirOwnFiles) {
    startWith({"last_file="});
    testutil::designScript(*form, "document.body.focus(); document.execCommand('insertText', false, "
                                  "'Xunnamed'); true");
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }, 30000));
    form->showView(View::Preview);
    const QString unnamedCopy = form->previewTempPath();
    ASSERT_FALSE(unnamedCopy.isEmpty());
    EXPECT_TRUE(testutil::readFile(unnamedCopy).contains("Xunnamed"));
    const QFileInfo dir(QFileInfo(unnamedCopy).absolutePath());
    EXPECT_EQ(dir.ownerId(), getuid());
    EXPECT_EQ(dir.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(unnamedCopy.startsWith(QDir::tempPath() + "/tarnwillow-preview"));
    form->showView(View::Normal);
    form->page().setModified(false);
    form->page().design().MarkSaved(form->page().design().DocumentHTML());

    const QString mine = page("_trnwl_temp.htm", "<html><body><p>my own page</p></body></html>");
    const QString a = simple("a.htm");
    openPath(a);
    type("Xpreviewed");
    form->showView(View::Preview);
    const QString copy = form->previewTempPath();
    EXPECT_NE(copy, mine);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), site.path());
    EXPECT_TRUE(testutil::readFile(copy).contains("Xpreviewed"));
    EXPECT_EQ(testutil::readFile(mine), "<html><body><p>my own page</p></body></html>");
    form->showView(View::Normal);
}

// The source view's caret: where the design view's was on a line with non-ASCII text, and where
// it was after a save from the source view.
TEST_F(PageStateTest, SourceCaretFollowsCharactersAndStaysOnSave) {
    start();
    QString text = "<html><head><title>T</title></head><body>\n";
    for (int i = 0; i < 40; ++i)
        text += QString("<p>line %1</p>\n").arg(i);
    text += QString::fromUtf8("<p id=\"p\">ééééééééé Xmark</p>\n</body></html>\n");
    const QString a = page("a.htm", text.toUtf8());
    openPath(a);
    testutil::designScript(*form, "var t = document.getElementById('p').firstChild;"
                                  "var r = document.createRange(); r.setStart(t, 10); r.collapse(true);"
                                  "getSelection().removeAllRanges(); getSelection().addRange(r); true");
    form->showView(View::Source);
    auto atCaret = [&] {
        return form->page()
            .source()
            .text(form->page().source().CaretLine() - 1)
            .mid(form->page().source().CaretColumn());
    };
    EXPECT_TRUE(atCaret().startsWith("Xmark")) << atCaret().toStdString();

    form->page().source().insert("new ");
    const int line = form->page().source().CaretLine();
    ASSERT_GT(line, 40);
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(a).contains("new Xmark"));
    EXPECT_EQ(form->page().source().CaretLine(), line);
    EXPECT_TRUE(atCaret().startsWith("new Xmark") || atCaret().startsWith("Xmark"))
        << atCaret().toStdString();
    form->showView(View::Normal);
}

// A save from the design view gives the source view the text written, laid out only once the view
// is shown or read line by line: it then shows that text, its caret and scroll where they stood,
// and taking it in is no edit of the page.
// Guards: a source view left with the text from before the save, its caret and scroll thrown back
// to the top, and the page told it changed by the text the save gave the view.
TEST_F(PageStateTest, SourceViewShowsTheSavedTextWhereItStood) {
    start();
    QString text = "<html><head><title>T</title></head><body>\n";
    for (int i = 0; i < 200; ++i)
        text += QString("<p>line %1</p>\n").arg(i);
    text += "<p id=\"p\">Last</p>\n</body></html>\n";
    const QString a = page("a.htm", text.toUtf8());
    openPath(a);
    SourceEditor& source = form->page().source();
    source.SetCaret(150, 4);
    source.setFirstVisibleLine(120);
    type("Xtyped");
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(a));
    ASSERT_TRUE(saved.contains("LastXtyped"));
    int toldChanged = 0;
    const QMetaObject::Connection told = QObject::connect(
        &form->page(), &PageDocument::modifiedChanged, [&](bool on) { toldChanged += on; });
    EXPECT_EQ(source.Text(), saved);
    EXPECT_EQ(source.CaretLine(), 150);
    QObject::disconnect(told);
    EXPECT_EQ(toldChanged, 0);
    EXPECT_EQ(source.text(), saved);
    EXPECT_EQ(source.CaretColumn(), 4);
    EXPECT_EQ(source.firstVisibleLine(), 120);
    EXPECT_FALSE(source.IsChanged());
    EXPECT_FALSE(form->page().isModified());
    EXPECT_EQ(form->AskSaveChanges(), 0);
}

// A character outside the BMP (an emoji, two UTF-16 units) before the caret on its line: the
// source view's caret still stands where the design view's did.
// Guards: the caret one character to the right, so that what was typed split a word.
TEST_F(PageStateTest, SourceCaretAfterAnEmojiOnTheLine) {
    start();
    const QString text = QString::fromUtf8("<html><body><div><span>\xf0\x9f\x94\xac</span><p id=\"p\">A Ymark "
                                           "line</p></div></body></html>\n");
    const QString b = page("b.htm", text.toUtf8());
    openPath(b);
    testutil::designScript(*form, "var t = document.getElementById('p').firstChild;"
                                  "var r = document.createRange(); r.setStart(t, 2); r.collapse(true);"
                                  "getSelection().removeAllRanges(); getSelection().addRange(r); true");
    form->showView(View::Source);
    form->page().source().insert("new ");
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(b).contains("A new Ymark line")) << testutil::readFile(b).toStdString();
    form->showView(View::Normal);
}

// A page whose text holds carriage returns written as references, as DocBook's stylesheets write
// them at the start of blocks, edited in the HTML Source view without preservation: the caret
// stands where the design view's did, and every "&#13;" stays one, in the text and in values.
// Guards: the engine's bare carriage returns shown as line breaks in the source view, so that the
// caret went lines early, and written as line breaks by the source view and by the save.
TEST_F(PageStateTest, SourceCaretAfterCarriageReturnReferences) {
    start();
    const QString b =
        page("b.htm", "<html><head><title>T</title></head><body><div class=\"AUTHOR\"><p>&#13;\t\t\t"
                      "Thomas Leonard <code>x</code></p>\n<p>&#13;Second&#13;line</p>\n"
                      "<p id=\"p\" title=\"one&#13;two\">&#13;A Ymark line</p></div>\n</body></html>\n");
    openPath(b);
    testutil::designScript(
        *form, "var t = document.getElementById('p').firstChild;"
               "var r = document.createRange(); r.setStart(t, t.data.indexOf('Ymark'));"
               "r.collapse(true); getSelection().removeAllRanges(); getSelection().addRange(r); true");
    form->showView(View::Source);
    form->page().source().insert("new ");
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(b));
    EXPECT_TRUE(
        saved.contains("<p>&#13;\t\t\tThomas Leonard <code>x</code></p>\n<p>&#13;Second&#13;line</p>\n"
                       "<p id=\"p\" title=\"one&#13;two\">&#13;A new Ymark line</p>"))
        << saved.toStdString();
    EXPECT_FALSE(saved.contains(u'\r'));
    form->showView(View::Normal);
}

// A title changed in Page Properties reaches the caption with the save, shown as plain text.
TEST_F(PageStateTest, NewTitleReachesTheCaptionAsPlainText) {
    start();
    const QString a = simple("a.htm");
    openPath(a);
    form->showView(View::Properties);
    const QString title = "Tom & Jerry <b>bold</b>";
    testutil::propertiesBox<QLineEdit>(*form, "EditTitle")->setText(title);
    form->page().setPropertiesEdited(true);
    form->showView(View::Normal); // leaving the panel writes it into the page
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(a).contains("<title>Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt;</title>"));
    EXPECT_EQ(form->windowTitle(), title + "[*] - Tarnwillow HTML Editor");
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), title);
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->textFormat(), Qt::PlainText);
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel2")->textFormat(), Qt::PlainText);
}

// Double-clicking a word in the design view selects it, as it does anywhere else.
TEST_F(PageStateTest, DoubleClickSelectsAWord) {
    start();
    openPath(page("w.htm", "<html><head><title>W</title></head><body><p><span id=\"w\">second</span> first "
                           "third</p></body></html>"));
    const QVariantList r =
        testutil::designScript(*form, "var b = document.getElementById('w').getBoundingClientRect();"
                                      "[Math.round(b.left + b.width / 2), Math.round(b.top + b.height / 2)]")
            .toList();
    ASSERT_EQ(r.size(), 2);
    QWidget* input = form->page().design().focusProxy();
    const QPoint p(r[0].toInt(), r[1].toInt());
    static ulong t = 1000000;
    auto send = [&](QEvent::Type type, ulong ts) {
        QMouseEvent e(type, QPointF(p), QPointF(input->mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        e.setTimestamp(ts);
        QApplication::sendEvent(input, &e);
    };
    // The program handles the first click (its display change) before the second arrives.
    auto handled = [] {
        QElapsedTimer e;
        e.start();
        while (e.elapsed() < 100)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    send(QEvent::MouseButtonPress, t);
    send(QEvent::MouseButtonRelease, t + 5);
    handled();
    send(QEvent::MouseButtonDblClick, t + 120); // Qt's form of the second press
    send(QEvent::MouseButtonRelease, t + 125);
    EXPECT_TRUE(testutil::waitFor(
        [&] {
            return testutil::designScript(*form, "getSelection().toString()").toString().trimmed() ==
                   "second";
        },
        10000))
        << testutil::designScript(*form, "getSelection().toString()").toString().toStdString();
}

// Menus and boxes as start-up leaves them, and the find dialogs shown a second time.
TEST_F(PageStateTest, StartUpStatesAndFindDialogs) {
    for (const char* exted : {"useexted=0", "useexted=1"}) {
        SCOPED_TRACE(exted);
        startWith({exted, "exted=/bin/true"});
        EXPECT_TRUE(form->page().design().ShowBorders());
        EXPECT_TRUE(form->commands().action(CommandId::ViewBorders)->isChecked());
        EXPECT_EQ(testutil::propertiesBox<QLineEdit>(*form, "EditTitle")->isEnabled(),
                  QString(exted) == "useexted=0");
        form->close();
        form.reset();
    }
    startWith({"useexted=0"});
    openPath(simple("f.htm"));

    // The design view's find dialog: its label marks a shortcut, the "&" is not shown.
    ASSERT_TRUE(form->page().design().ExecCommand(DECMD_FINDTEXT).isValid());
    FindTextDialog* find = form->page().design().FindDialog();
    ASSERT_NE(find, nullptr);
    const auto labels = find->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->buddy(), find->findEdit());
    find->close();

    // Edit > Find reopened with the text it had: its buttons work.
    form->commands().run(CommandId::EditFind);
    ASSERT_NE(form->findChild<FormReplace*>(), nullptr);
    form->findChild<FormReplace*>()->EditFind->setText("Text");
    EXPECT_TRUE(form->findChild<FormReplace*>()->OKButton->isEnabled());
    form->findChild<FormReplace*>()->CancelButton->click();
    ASSERT_FALSE(form->findChild<FormReplace*>()->isVisible());
    form->commands().run(CommandId::EditFind);
    EXPECT_EQ(form->findChild<FormReplace*>()->EditFind->text(), "Text");
    EXPECT_TRUE(form->findChild<FormReplace*>()->OKButton->isEnabled());
    form->findChild<FormReplace*>()->CancelButton->click();
}

// The File menu offers printing and the page in the browsers; printing asks with the print dialog.
TEST_F(PageStateTest, FileMenuPrintsAndShowsThePageInBrowsers) {
    start();
    QStringList captions;
    for (QAction* a : testutil::child<QMenu>(*form->menuBar(), "file")->actions())
        if (!a->isSeparator() && a->isVisible()) captions << a->text();
    const int saveAs = int(captions.indexOf("Save &As..."));
    const int print = int(captions.indexOf("&Print..."));
    const int templates = int(captions.indexOf("Get Website Templates..."));
    const int browsers = int(captions.indexOf("View Current Page in Browser(s)..."));
    EXPECT_TRUE(saveAs >= 0 && saveAs < print && print < templates && templates < browsers)
        << captions.join(", ").toStdString();
    QAction* printItem = form->commands().action(CommandId::FilePrint);
    ASSERT_TRUE(testutil::child<QMenu>(*form->menuBar(), "file")->actions().contains(printItem));
    printItem->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "modal");
}

// A large page opens however long the design view takes with it; what it holds comes back whole.
// Guards: the open gave up after a fixed 15 seconds, however large the page and busy the machine.
TEST_F(PageStateTest, LargePagesOpen) {
    start();
    const QString a = simple("a.htm");
    openPath(a);
    QByteArray big = "<html><head><title>Big</title></head><body>\n";
    for (int i = 0; big.size() < 4 * DHTMLEdit::kUnfocusedTypingBytes; ++i)
        big +=
            "<p>Paragraph " + QByteArray::number(i) + " of a long page, with <b>some</b> markup in it.</p>\n";
    big += "<p>LAST-PARAGRAPH</p>\n</body></html>\n";
    const QString p = page("big.htm", big);
    // The page display takes longer than those 15 seconds with it, as on a loaded machine: it is
    // held still from the moment the load starts. Held, not busy, so the test itself costs little
    // and takes as long at any load.
    constexpr int kHeldMs = 20000;
    QWebEnginePage* engine = form->page().design().page();
    ASSERT_GT(engine->renderProcessPid(), 0);
    // The page display held is the one that shows the page: a display the engine starts for it
    // during the load (as it may on a busy machine) is held too, until the same moment.
    bool held = false;
    QElapsedTimer heldFor;
    QList<qint64> stopped;
    const auto stop = [&](qint64 display) {
        if (display <= 0 || stopped.contains(display) || ::kill(pid_t(display), SIGSTOP) != 0) return;
        stopped.append(display);
        held = true;
        QTimer::singleShot(std::max<qint64>(0, kHeldMs - heldFor.elapsed()),
                           [display] { ::kill(pid_t(display), SIGCONT); });
    };
    const auto hold = QObject::connect(engine, &QWebEnginePage::loadStarted, [&] {
        if (held) return;
        heldFor.start();
        stop(engine->renderProcessPid());
    });
    const auto swap = QObject::connect(engine, &QWebEnginePage::renderProcessPidChanged, [&](qint64 display) {
        if (held && heldFor.elapsed() < kHeldMs) stop(display);
    });
    // And whichever display the page has during the hold, should that news come late or not at
    // all (seen once in a full run: the page opened in 7 s with a display held).
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (held && heldFor.elapsed() < kHeldMs) stop(engine->renderProcessPid());
    });
    poll.start(10);
    // While it loads, the window says so and shows a busy pointer.
    bool loadingShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        loadingShown =
            loadingShown ||
            (testutil::child<QLabel>(*form, "StatusPanel1")->text() == "Loading Page..." &&
             QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    watch.start(5);
    QElapsedTimer timer;
    timer.start();
    openPath(p);
    QObject::disconnect(hold);
    QObject::disconnect(swap);
    poll.stop();
    for (const qint64 display : stopped)
        ::kill(pid_t(display), SIGCONT);
    std::cerr << big.size() / 1024 << " KB page opened in " << timer.elapsed() << " ms\n";
    watch.stop();
    ASSERT_TRUE(held);
    EXPECT_GE(timer.elapsed(), kHeldMs);
    EXPECT_TRUE(loadingShown);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "Big");
    EXPECT_EQ(prompts.messages(), QStringList());
    EXPECT_EQ(form->page().filePath(), p);
    EXPECT_EQ(form->page().design().LastError(), DHTMLEdit::DocError::None);
    EXPECT_EQ(form->windowTitle(), "Big[*] - Tarnwillow HTML Editor");
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("<p>LAST-PARAGRAPH</p>"));
}

} // namespace
