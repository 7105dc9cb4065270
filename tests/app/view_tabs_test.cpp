#include "app/browser_preview.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/find_replace.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "platform/web_browser.h"
#include "support/started_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

class ViewTabsTest : public StartedForm {
  protected:
    QString page;

    void SetUp() override {
        page = site.path() + "/index.htm";
        testutil::writeFile(page, "<html><head><title>Home</title></head>\n<body>\n<p>First <b>bold</b> "
                                  "paragraph</p>\n<p>Second</p>\n</body></html>\n");
        start("nosplash-" + page);
    }
    void view(int n) { testutil::child<QTabBar>(*form, "TabStrip2")->setCurrentIndex(n - 1); }
    // Selects characters [from, to) of the body's text in the design view.
    void selectChars(int from, int to) {
        TextRange r = form->page().design().DOM().body().createTextRange();
        r.collapse(true);
        r.move("character", from);
        r.moveEnd("character", to - from);
        ASSERT_TRUE(r.select());
    }
    bool enabled(CommandId id) { return form->commands().action(id)->isEnabled(); }
};

TEST_F(ViewTabsTest, SourceViewShowsCleanTextAndItsEditsComeBack) {
    view(3);
    EXPECT_TRUE(form->page().source().isVisible());
    EXPECT_TRUE(form->sourceViewActive());
    EXPECT_TRUE(form->page().source().Text().contains("<p>First <b>bold</b> paragraph</p>"));
    EXPECT_FALSE(form->page().source().Text().contains("contenteditable"));

    QString text = form->page().source().Text();
    text.replace("Second", "Second, edited in the source");
    // With the head changed too, the whole text is loaded again.
    text.replace("<title>Home", "<title>Start");
    form->page().source().setText(text);
    // The status bar says the page loads while it does, and shows what it showed before after.
    testutil::child<QLabel>(*form, "StatusPanel1")->setText("Home");
    QString whileLoading;
    const auto seen = QObject::connect(&form->page().design(), &DHTMLEdit::DocumentComplete, form.get(), [&] {
        whileLoading = testutil::child<QLabel>(*form, "StatusPanel1")->text();
    });
    view(1);
    QObject::disconnect(seen);
    EXPECT_EQ(whileLoading, "Loading Page...");
    EXPECT_EQ(testutil::child<QLabel>(*form, "StatusPanel1")->text(), "Home");
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("Second, edited in the source"));
    EXPECT_TRUE(form->page().isModified());

    // File > Save while on the source view writes what was typed there.
    view(3);
    text = form->page().source().Text();
    text.replace("First", "Opening");
    form->page().source().setText(text);
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(page).contains("Opening <b>bold</b>"));
    EXPECT_TRUE(testutil::readFile(page).contains("edited in the source"));
}

TEST_F(ViewTabsTest, PreviewUsesACopyOnlyForUnsavedEdits) {
    view(4);
    EXPECT_TRUE(testutil::child<WebBrowser>(*form, "WebBrowser1")->isVisible());
    EXPECT_TRUE(testutil::waitFor(
        [&] { return testutil::child<WebBrowser>(*form, "WebBrowser1")->url().toLocalFile() == page; }));
    EXPECT_FALSE(QFileInfo::exists(site.path() + "/_trnwl_temp.htm"));

    view(1);
    selectChars(0, 5);
    form->page().design().DOM().selection().createRange().setText("Changed");
    view(4);
    const QString copy = site.path() + "/_trnwl_temp.htm";
    EXPECT_TRUE(testutil::waitFor(
        [&] { return testutil::child<WebBrowser>(*form, "WebBrowser1")->url().toLocalFile() == copy; }));
    EXPECT_TRUE(testutil::readFile(copy).contains("Changed"));
    EXPECT_FALSE(testutil::readFile(page).contains("Changed"));
    EXPECT_TRUE(form->page().isModified());
    EXPECT_EQ(form->page().filePath(), page);
    // The file pane never lists the copy, and drops it when it refreshes on another view.
    for (const TopicRow& row : form->project().topics)
        EXPECT_NE(row.title, "_trnwl_temp.htm");
    view(1);
    testutil::child<FilePane>(*form)->mnurefreshfilelist_Click();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(ViewTabsTest, EachViewOffersWhatWorksThere) {
    struct Row {
        int view;
        QList<CommandId> on;
        bool file, edit, viewMenu, format;
    };
    using C = CommandId;
    const Row rows[] = {
        {2, {C::ToolSave}, true, false, false, false},
        {3,
         {C::ToolOpen, C::ToolSave, C::ToolPrint, C::ToolCut, C::ToolCopy, C::ToolPaste, C::ToolFind},
         true,
         true,
         false,
         false},
        {4, {C::ToolSave, C::ToolGoBack, C::ToolRefresh, C::ToolStop}, false, false, false, false},
        {5, {C::ToolSave}, false, false, false, false},
    };
    for (const Row& r : rows) {
        view(r.view);
        for (QAction* a : testutil::child<QToolBar>(*form, "tbToolBar")->actions()) {
            if (!a->isSeparator()) {
                EXPECT_EQ(a->isEnabled(), r.on.contains(form->commands().idOf(a)))
                    << r.view << " " << a->objectName().toStdString();
            }
        }
        EXPECT_EQ(testutil::child<QMenu>(*form->menuBar(), "file")->menuAction()->isEnabled(), r.file)
            << r.view;
        EXPECT_EQ(testutil::child<QMenu>(*form->menuBar(), "Edit")->menuAction()->isEnabled(), r.edit)
            << r.view;
        EXPECT_EQ(testutil::child<QMenu>(*form->menuBar(), "view")->menuAction()->isEnabled(), r.viewMenu)
            << r.view;
        EXPECT_EQ(testutil::child<QMenu>(*form->menuBar(), "FormatMain")->menuAction()->isEnabled(), r.format)
            << r.view;
        EXPECT_TRUE(testutil::child<QMenu>(*form->menuBar(), "tools")->menuAction()->isEnabled()) << r.view;
        EXPECT_FALSE(testutil::child<QComboBox>(*form, "FontCombo")->isEnabled()) << r.view;
    }
    view(1);
    // Every menu item and button has something to run.
    for (const CommandInfo& row : CommandRows())
        EXPECT_TRUE(form->commands().isBound(row.id)) << row.name;
    EXPECT_TRUE(enabled(CommandId::ToolNew));
    EXPECT_FALSE(enabled(CommandId::ToolGoBack)); // no earlier page yet
    EXPECT_FALSE(enabled(CommandId::ToolRefresh));
    EXPECT_TRUE(testutil::child<QComboBox>(*form, "ComboStyle")->isEnabled());
}

// Guards: a menu shortcut that still runs its command in a view where the menu is unavailable
// (Insert in the source view, Edit in the preview), or one that no longer runs where it is.
TEST_F(ViewTabsTest, MenuShortcutsWorkOnlyWhereTheirMenuIs) {
    struct Row {
        int view;
        const char* key;
        bool runs;
    };
    const Row rows[] = {
        {1, "F5", true},     {3, "F5", false},     {4, "F5", false},     {1, "Ctrl+F", true},
        {3, "Ctrl+F", true}, {2, "Ctrl+F", false}, {4, "Ctrl+F", false}, {5, "Ctrl+F", false},
    };
    form->show();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.view) + " " + r.key);
        view(r.view);
        if (form->findChild<FormReplace*>()) form->findChild<FormReplace*>()->hide();
        // Shortcuts go to the active window: the main window again once the dialog is gone.
        form->activateWindow();
        ASSERT_TRUE(testutil::waitFor([&] { return QApplication::activeWindow() == form.get(); }));
        prompts.shown.clear();
        // A shortcut runs its command before the key press returns.
        QTest::keySequence(form.get(), QKeySequence(QString::fromLatin1(r.key)));
        const bool ran = !prompts.shown.empty() ||
                         (form->findChild<FormReplace*>() && form->findChild<FormReplace*>()->isVisible());
        EXPECT_EQ(ran, r.runs);
    }
}

TEST_F(ViewTabsTest, FormattingToolbarAppliesAndShowsState) {
    view(1);
    ASSERT_TRUE(testutil::waitFor([&] { return form->styleNamesLoaded(); }));
    EXPECT_GT(testutil::child<QComboBox>(*form, "ComboStyle")->count(), 3);
    selectChars(0, 5); // "First"
    form->commands().action(CommandId::FormatBold)->trigger();
    EXPECT_EQ(form->page().design().QueryStatus(DECMD_BOLD), DECMDF_LATCHED);
    form->UpdateFormatButtons();
    EXPECT_TRUE(form->commands().action(CommandId::FormatBold)->isChecked());

    // Size box position 2 applies font size 3.
    testutil::child<QComboBox>(*form, "FontSizeCombo")->setCurrentIndex(2);
    form->FontSizeCombo_Click();
    EXPECT_EQ(form->page().design().ExecCommand(DECMD_GETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER).toInt(), 3);

    // The Style menu checks the current block format; Ctrl+E centres.
    testutil::child<QMenu>(*form->menuBar(), "Format")->aboutToShow();
    const QString current =
        form->page().design().ExecCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER).toString();
    int checked = 0;
    for (QAction* a : testutil::child<QMenu>(*form->menuBar(), "Format")->actions())
        if (a->isChecked()) {
            ++checked;
            EXPECT_EQ(a->text(), current);
        }
    EXPECT_EQ(checked, 1);
    form->commands().action(CommandId::FormatCenterKey)->trigger();
    EXPECT_EQ(form->page().design().QueryStatus(DECMD_JUSTIFYCENTER), DECMDF_LATCHED);
}

TEST_F(ViewTabsTest, TextColourDialogAndItsCustomColours) {
    view(1);
    selectChars(0, 5);
    const QString before = form->page().design().DocumentHTML();
    // Cancelled: nothing changes.
    form->commands().action(CommandId::FormatColor)->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "color");
    EXPECT_EQ(form->page().design().DocumentHTML(), before);
    // Chosen: applied as #RRGGBB, and the colour stays among the custom colours.
    prompts.color(QColor(0x12, 0x34, 0x56));
    selectChars(0, 5);
    form->commands().action(CommandId::FormatColor)->trigger();
    EXPECT_EQ(form->page()
                  .design()
                  .ExecCommand(DECMD_GETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER)
                  .toString()
                  .toUpper(),
              "#123456");
    EXPECT_EQ(prompts.shown.back().text, "#000000"); // preset with the current colour
    EXPECT_EQ(ChooseAColor(0x563412), 0x563412);     // cancelled: the colour it was given
    ASSERT_EQ(prompts.lastCustomColors.size(), 16);
    EXPECT_EQ(prompts.lastCustomColors[15], QColor(0x12, 0x34, 0x56));
}

TEST_F(ViewTabsTest, ViewMenuTogglesAndTheStoredSetting) {
    QAction* borders = form->commands().action(CommandId::ViewBorders);
    QAction* details = form->commands().action(CommandId::ViewDetails);
    QAction* autoformat = form->commands().action(CommandId::ViewAutoformat);
    const bool bordersBefore = form->page().design().ShowBorders();
    borders->trigger();
    EXPECT_EQ(form->page().design().ShowBorders(), !bordersBefore);
    EXPECT_EQ(borders->isChecked(), !bordersBefore);
    EXPECT_FALSE(form->page().isModified());
    details->trigger();
    EXPECT_TRUE(form->page().design().ShowDetails());
    EXPECT_TRUE(details->isChecked());
    // The toolbar's Show/Hide Details button is the same command.
    ASSERT_TRUE(testutil::child<QToolBar>(*form, "tbToolBar")->actions().contains(details));
    details->trigger();
    EXPECT_FALSE(form->page().design().ShowDetails());
    EXPECT_FALSE(details->isChecked());
    ASSERT_TRUE(autoformat->isChecked()); // autoformat by default
    autoformat->trigger();
    EXPECT_TRUE(form->page().design().SourceCodePreservation());
    EXPECT_FALSE(autoformat->isChecked());
    form->close();
    form.reset();
    EXPECT_EQ(ProfileFile::GetString("Settings", "preserveHTML", "", settings.iniPath()), "1");
}

TEST_F(ViewTabsTest, BackButtonBrowsersAndHelp) {
    const QString second = site.path() + "/second.htm";
    testutil::writeFile(second, "<html><head><title>Second</title></head><body><p>2</p></body></html>");
    form->project().recent_proj = second;
    form->commands().run(CommandId::ToolOpen);
    view(1);
    EXPECT_TRUE(enabled(CommandId::ToolGoBack));
    form->commands().action(CommandId::ToolGoBack)->trigger();
    EXPECT_EQ(form->page().filePath(), page);
    EXPECT_FALSE(enabled(CommandId::ToolGoBack));

    // View in Browser(s): a configured program gets the page; a missing one is asked for.
    QStringList started;
    Shell::setStarter([&](const QString& p, const QStringList& a) {
        started << p + " " + a.join("|");
        return true;
    });
    const QString fake = site.path() + "/browser";
    testutil::writeFile(fake, "#!/bin/sh\n");
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    ProfileFile::WriteString("Settings", "Firefox", fake, settings.iniPath());
    FormBrowser chooser(form->settings(), form->page().filePath(), form->messageTitle(), form.get());
    chooser.ListBrowser1_DblClick("Firefox");
    EXPECT_EQ(started, QStringList{fake + " " + page});
    prompts.file(fake);
    chooser.ListBrowser1_DblClick("Netscape");
    EXPECT_TRUE(prompts.sawMessage("Cannot locate Netscape. Please specify the location of this browser."));
    EXPECT_EQ(ProfileFile::GetString("Settings", "Netscape", "", settings.iniPath()), fake);
    EXPECT_EQ(started.size(), 2);
    chooser.Command2_Click("");
    EXPECT_TRUE(prompts.sawMessage("You must select a browser to set the location for."));
    Shell::setStarter(nullptr);

    // Help > Help Topics opens the help index in the web window.
    form->commands().run(CommandId::HelpTopics);
    FormBuy* help = WebWindowOf(*form);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(testutil::waitFor(
        [&] { return help->WebBrowser1->url().toLocalFile() == form->programDir() + "help/index.htm"; }));
    help->close();
}

} // namespace

namespace {

// Runs modal windows as the real program does, through their own event loop.
class RealModalPrompts : public ScriptedPrompts {
  public:
    int ExecModal(QDialog& dialog) override {
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        return dialog.exec();
    }
};

// The chooser's exec() and the modal helper used to call each other without end: the menu
// item froze the program before any window appeared.
TEST(BrowserChooser, OpensFromBothMenusAndCloses) {
    TempSettings settings;
    RealModalPrompts prompts;
    QTemporaryDir site;
    const QString page = site.path() + "/index.htm";
    testutil::writeFile(page, "<html><body><p>Home</p></body></html>\n");
    auto form = std::make_unique<MainForm>();
    form->Form_Load({"tarnwillow", "nosplash-" + page});
    for (CommandId id : {CommandId::ViewInBrowsers, CommandId::FileViewInBrowsers}) {
        QStringList seen;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<FormBrowser*>(QApplication::activeModalWidget());
            if (!chooser || !chooser->isVisible()) return;
            for (int i = 0; i < chooser->ListBrowser1->count(); ++i)
                seen << chooser->ListBrowser1->item(i)->text();
            for (auto* b : chooser->findChildren<QPushButton*>())
                if (b->text() == "Close") b->click();
        });
        closer.start(20);
        form->commands().run(id);
        EXPECT_EQ(seen, (QStringList{"MSIE", "Firefox", "Netscape", "Opera", "Other"}));
    }
    prompts.answer(Msg::No);
    form->close();
}

} // namespace

namespace {
// Every view is reached from the keyboard: keys sent to the widget that has the focus in each
// view move to the next and previous views and straight to one.
TEST_F(ViewTabsTest, ViewsAreReachedByKeyboard) {
    auto* tabs = testutil::child<QTabBar>(*form, "TabStrip2");
    const auto focused = [&]() -> QWidget* {
        switch (form->currentView()) {
        case View::Normal:
            return form->page().design().focusProxy();
        case View::Source:
            return &form->page().source();
        default:
            return tabs;
        }
    };
    const auto press = [&](QKeySequence keys) {
        QWidget* w = focused();
        w->setFocus();
        const QKeyCombination k = keys[0];
        QTest::keyClick(w, k.key(), k.keyboardModifiers());
    };
    form->showView(View::Normal);
    for (int expected : {1, 2, 3, 4, 0}) {
        press(QKeySequence("Ctrl+PgDown"));
        ASSERT_TRUE(testutil::waitFor([&] { return tabs->currentIndex() == expected; })) << expected;
    }
    press(QKeySequence("Ctrl+PgUp"));
    ASSERT_TRUE(testutil::waitFor([&] { return tabs->currentIndex() == 4; }));
    press(QKeySequence("Ctrl+3"));
    ASSERT_TRUE(testutil::waitFor([&] { return form->currentView() == View::Source; }));
    press(QKeySequence("Ctrl+1"));
    ASSERT_TRUE(testutil::waitFor([&] { return form->currentView() == View::Normal; }));
    // Back on the page the keys go to it, with no click first.
    QWidget* design = form->page().design().focusProxy();
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::focusWidget() == design; }));
    QTest::keyClicks(QApplication::focusWidget(), "Qz");
    EXPECT_TRUE(testutil::waitFor([&] { return form->page().design().DocumentHTML().contains("Qz"); }));
    // The rows are in the View menu with their keys.
    QMenu* menu = testutil::child<QMenu>(*form->menuBar(), "view");
    EXPECT_TRUE(menu->actions().contains(form->commands().action(CommandId::ViewPreview)));
    EXPECT_EQ(form->commands().action(CommandId::ViewPreview)->shortcut(), QKeySequence("Ctrl+4"));
}
} // namespace

namespace {
// A screen reader tells the main parts of the window apart: each has a name of its own, and the
// two meta-tag boxes are not both announced by their group's title. (On Linux a combo box or tab
// bar announces its current text as its name; its own name goes out beside it.)
// Guards: with a large system font the view tabs' captions cut in half by the page laid over the
// lower part of the tab strip.
TEST_F(ViewTabsTest, TabCaptionsShowWholeWithALargeFont) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(16);
    QApplication::setFont(large);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* central = form->centralWidget();
    for (const char* name : {"TabStrip1", "TabStrip2"}) {
        auto* tabs = testutil::child<QTabBar>(*form, name);
        ASSERT_TRUE(testutil::waitFor([&] { return tabs->height() >= tabs->sizeHint().height(); })) << name;
        const QRect strip(tabs->mapTo(central, QPoint(0, 0)), tabs->size());
        for (const char* over : {"DHTMLEdit1", "Picture2", "Source1"}) {
            auto* w = testutil::child<QWidget>(*form, over);
            EXPECT_FALSE(QRect(w->mapTo(central, QPoint(0, 0)), w->size()).intersects(strip))
                << over << " covers " << name;
        }
    }
    QApplication::setFont(before);
}

TEST_F(ViewTabsTest, MainPartsHaveNamesOfTheirOwn) {
    QStringList names;
    for (const char* object :
         {"DHTMLEdit1", "Source1", "WebBrowser1", "TabStrip1", "TabStrip2", "Dir1", "File1", "FontCombo",
          "FontSizeCombo", "ComboStyle", "TextMetaKeys", "TextMetaDesc"}) {
        const QString name = testutil::child<QWidget>(*form, object)->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << object;
        EXPECT_FALSE(names.contains(name)) << object << " " << name.toStdString();
        names << name;
    }
}
} // namespace
