// Start-up: brings the main window from creation into its working state.
#include "app/command_line.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/pane_wiring.h"
#include "app/splash_window.h"
#include "document/page_document.h"
#include "help/navigation/keyword_panes.h"
#include "help/navigation/project_views.h"
#include "help/output/tool_commands.h"
#include "platform/event_pump.h"
#include "platform/file_name.h"
#include "platform/phase_trace.h"
#include "platform/save_temp.h"
#include "settings/file_list.h"

#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "publish/form_ftp.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cstdio>
#include <functional>
#include <future>

namespace {
// The dictionary the speller uses when none is configured.
QString defaultMainDictionary() {
    for (const char* p : {"/usr/share/hunspell/en_US.dic", "/usr/share/myspell/dicts/en_US.dic"})
        if (QFileInfo::exists(p)) return p;
    return "/usr/share/hunspell/en_US.dic";
}

// Milliseconds on the monotonic clock, as start-up measurements read it.
qint64 monotonicMs() {
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

// The first page named on the command line, read and checked on a worker thread while the
// window is built: reading and checking a long page takes about as long as building the window.
struct FirstPageRead {
    QString path;
    PageTextFile text;
    bool takes = false; // read, and a page the design view takes
};
std::future<FirstPageRead> firstPageAhead;

FirstPageRead readFirstPage(const QString& path) {
    FirstPageRead r;
    r.path = path;
    r.takes = filename::IsFile(path) && r.text.LoadFile(path) &&
              PageDocument::refusedPage(QFileInfo(path).fileName(), r.text.Text()).isEmpty();
    return r;
}

// Until the page has drawn a frame after everything done to it so far (or a minute has gone).
void waitForFrame(QWebEnginePage* page) {
    QEventLoop loop;
    const QString ask = QStringLiteral(
        "(() => { if (window.twFrameAsked === undefined) { window.twFrameAsked = false;"
        " requestAnimationFrame(() => requestAnimationFrame(() => { window.twFrameAsked = true; })); }"
        " return window.twFrameAsked; })()");
    std::function<void()> poll = [&] {
        page->runJavaScript(ask, QWebEngineScript::UserWorld, [&](const QVariant& drawn) {
            if (drawn.toBool())
                loop.quit();
            else
                poll();
        });
    };
    poll();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

void addColumns(QTreeWidget* list, const QList<QPair<QString, int>>& cols) {
    QStringList labels;
    for (const auto& c : cols)
        labels << c.first;
    list->setColumnCount(cols.size());
    list->setHeaderLabels(labels);
    for (int i = 0; i < cols.size(); ++i) {
        list->setColumnWidth(i, cols[i].second / 15);
        list->setColumnHidden(i, cols[i].second == 0);
    }
}
} // namespace

int MainForm::run(const QStringList& arguments) {
    if (const CommandLine line = ParseCommandLine(arguments); !line.pages.isEmpty())
        firstPageAhead =
            std::async(std::launch::async, readFirstPage, filename::Absolute(line.pages.first()));
    MainForm form;
    TracePhase("constructed");
    form.Form_Load(arguments);
    // The window was closed during start-up: the program ends with it.
    if (form.m_unloaded) return 0;
    // Start-up measurements stop here, at the first frame drawn once the first page is in the
    // design view; the moment is printed on the monotonic clock for the measurement to leave
    // shutting down out.
    if (qEnvironmentVariableIsSet("TARNWILLOW_EXIT_AFTER_START")) {
        waitForFrame(form.DHTMLEdit1->page());
        std::printf("ready-at %lld\n", static_cast<long long>(monotonicMs()));
        std::fflush(stdout);
        return 0;
    }
    return QApplication::exec();
}

void MainForm::Form_Load(const QStringList& arguments) {
    // Fixed values: text-file extensions; the design view draws table borders itself.
    page().pauseBlankGuards(true);
    ascii_list = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt,.cgi,.pl,.py,.htaccess";
    DHTMLEdit1->setShowBorders(true);
    // View > Borders shows what the design view does.
    commands().action(CommandId::ViewBorders)->setChecked(true);
    drop().DragState = -1;

    // The command line names the page to open; a leading "nosplash-" skips the splash window.
    const QString commandLine = arguments.mid(1).join(' ');
    const CommandLine line = ParseCommandLine(arguments);
    const bool showSplash = line.showSplash;
    // One window edits one page: the first named opens, the others are named as not opened.
    QStringList notOpened;
    for (const QString& name : line.pages)
        notOpened << filename::Absolute(name);
    command_open = notOpened.isEmpty() ? QString() : notOpened.takeFirst();

    // The first page: the command line's file, else the last file when "autoopen" is set.
    const QString firstPage = !command_open.isEmpty()               ? command_open
                              : settings().flag(settings::autoopen) ? settings().text(settings::last_file)
                                                                    : QString();
    // A first page is loaded into the view from here on, while the window is built (one named on
    // the command line was read meanwhile); opening it below takes that load and that text over.
    // One the open refuses (a frameset, nesting too deep for the view) is never given to the
    // view: the start goes on as one without a first page, and the open says why.
    FirstPageRead first;
    if (firstPageAhead.valid()) first = firstPageAhead.get();
    if (!firstPage.isEmpty() && first.path != firstPage) first = readFirstPage(firstPage);
    const PageTextFile& firstText = first.text;
    const bool firstPageFollows = !firstPage.isEmpty() && first.takes;
    // An empty document until the first page is in.
    if (firstPageFollows) {
        DHTMLEdit1->setSourceCodePreservation(settings().text(settings::preserveHTML) == "1");
        DHTMLEdit1->PreloadDocument(firstPage, firstText);
        page().offerReadAhead(filename::Absolute(firstPage), firstText);
    } else {
        DHTMLEdit1->NewDocument();
    }
    in_startup = true;

    if (showSplash) {
        frmSplash splash(commandLine);
        splash_shown = true;
        splash.exec();
    }

    // Window size and the [Settings] options.
    style_names_loaded = false;
    use_ext_editor = false;
    // Without a window manager a maximise request is not honoured: fill the screen anyway.
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    use_ext_editor = settings().flag(settings::useexted);

    // The publishing window and its host list.
    if (!formFTP) formFTP = CreateFormFTP(*this, PictureFTP);
    formFTP->FTP_INIT();
    // The file pane's pattern gains the default extension.
    filePane->setFile1PatternLater(filelist::kPagePattern + ";*" + settings::newPageExtension(settings()));

    // The program presents itself as the page editor.
    is_javahelp_edition = true;
    APP_NAME = "Tarnwillow HTML Editor";
    UserPrompts::defaultTitle() = APP_NAME;
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(APP_NAME);

    // Nothing is dragged or changed yet.
    drop().DragState = -1;
    style_box_sync = false;
    page().setProjectChanged(false);
    page().setPropertiesEdited(false);
    project().new_topic_template = false;

    // Locations. An empty "main dir" means the program's own folder.
    main_dir = settings().text(settings::main_dir);
    if (main_dir.isEmpty()) main_dir = AppPaths::programDir();
    if (!main_dir.endsWith('/')) main_dir += '/';
    main_spell_dic = settings().text(settings::main_dictionary);
    custom_spell_dic = settings().text(settings::custom_dictionary);
    preserve_html = settings().text(settings::preserveHTML) == "1";
    DHTMLEdit1->setSourceCodePreservation(preserve_html);
    commands().action(CommandId::ViewAutoformat)->setChecked(!preserve_html);

    // Dictionaries and templates.
    if (main_spell_dic.isEmpty()) main_spell_dic = defaultMainDictionary();
    if (custom_spell_dic.isEmpty()) custom_spell_dic = AppPaths::configDir() + "custom.dic";
    Template_Dir = main_dir + "Templates";

    // The empty page enters no back history and is not a page of the user's. It is left out
    // when a first page follows, unless that page cannot be opened.
    auto loadBlankPage = [this] {
        page().pauseHistory(true);
        LoadFile(main_dir + "_blank.htm");
        page().pauseHistory(false);
        page().markUnnamed(); // the empty page has no name of its own
        UpdateCaption();
    };
    if (!firstPageFollows) loadBlankPage();

    // The side pane as the last run left it.
    if (settings().text(settings::showpane) == "0") CommandHide_Click();

    // The help viewer.
    javahelp_viewer = helptools::JavaHelpToolPath(settings().text(settings::javahelp_viewer),
                                                  helptools::JavaHelpTool::Viewer, main_dir);
    // The encoding the JavaHelp files are written in; a value too short to name one is ignored.
    if (const QString encode = settings().text(settings::xmlencode); encode.size() >= 3)
        project().java_encode = encode;

    // The palette; item texts are what the drop handler tells items by.
    FillFormPalette();

    // The recent list.
    readRecentList();
    fillRecentMenu();
    // Saves cut off in an earlier run left their temporary files where the program writes.
    QStringList written{AppPaths::configDir(), AppPaths::dataDir(), Template_Dir,
                        QFileInfo(custom_spell_dic).absolutePath()};
    for (const QString& entry : recent.recent_list)
        written << QFileInfo(entry.section('|', 0, 0)).absolutePath();
    for (const QString& file : {settings().text(settings::last_file), command_open})
        if (!file.isEmpty()) written << QFileInfo(file).absolutePath();
    SaveTemp::removeStale(written);

    // List columns (widths in twips; width 0 keeps a column out of sight), fonts and styles.
    addColumns(ListLinks, {{"", 0}, {"Broken Link", 2500}, {"File", 3000}, {"", 0}});
    source_view_active = false;
    // The project's models keep their own order: the topics by title, the index and the
    // glossary by full key.
    SizeColumns(filePane->listView(), {3500, 2500, 4000, 20000, 0, 0, 0, 0, 0});
    SizeColumns(keywordPanes->indexView(), {6000, 0, 0, 0});
    SizeColumns(keywordPanes->glossaryView(), {6000, 0, 0, 0});
    project().topics.sortBy(TopicRow::ColTitle);
    font_names = {"Times New Roman", "Arial", "Tahoma", "Courier", "Verdana", "Wingdings"};
    font_sizes = {"1", "2", "3", "4", "5", "6", "7"};
    FontCombo->clear();
    FontCombo->addItems(font_names);
    FontCombo->setCurrentIndex(0);
    FontSizeCombo->clear();
    FontSizeCombo->addItems(font_sizes);
    FontSizeCombo->setCurrentIndex(0);
    ComboStyle->clear();
    ComboStyle->addItems(
        {"Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6"});

    DisableToolbars();

    // The Normal view and the Files tab, without running their click handlers.
    ignore_click = true;
    TabStrip2->setCurrentIndex(int(View::Normal));
    TabStrip1->setCurrentIndex(0);
    ignore_click = false;

    // Lay out and show.
    TracePhase("before-show");
    show();
    TracePhase("shown");
    Form_Resize();
    UpdateToolbars();
    SizeControls(standardPaneWidth());
    TracePhase("laid-out");

    // With the external editor on, the page opens on the Page Properties view.
    TabStrip2->setCurrentIndex(int(use_ext_editor ? View::Properties : View::Normal));
    SetupPageSideTools();

    // Start-up is over: views may show pages from now on.
    in_startup = false;

    // The first page: the command line's file, else the last file when "autoopen" is set.
    bool opened = false;
    if (!command_open.isEmpty() || settings().flag(settings::autoopen)) {
        project().recent_proj = settings().text(settings::last_file);
        if (!command_open.isEmpty()) project().recent_proj = command_open;
        if (!project().recent_proj.isEmpty()) {
            // By the name's bytes: a name that is not valid UTF-8 opens too.
            const filename::Type type = filename::TypeOf(project().recent_proj);
            if (type == filename::Type::Folder) {
                MsgBox(filename::Shown(project().recent_proj) + " is a folder.", Msg::OKOnly, APP_NAME);
                project().recent_proj.clear();
            } else if (type == filename::Type::File) {
                OpenProject_Click();
                opened = true;
            } else {
                MsgBox("Cannot find file " + filename::Shown(project().recent_proj) + ".", Msg::OKOnly,
                       APP_NAME);
                project().recent_proj.clear();
            }
        }
    }

    TracePhase("opened");
    if (m_unloaded) return;
    if (!notOpened.isEmpty())
        MsgBox("Only one page opens in a window. Not opened: " + notOpened.join(", ") + ".", Msg::OKOnly,
               APP_NAME);
    if (firstPageFollows && page().isUnnamed()) {
        // The page read ahead did not open: it must not stay in the design view.
        DHTMLEdit1->NewDocument();
        loadBlankPage();
    }

    // The file pane lists the open page's folder (opening it has just listed it); the caret
    // goes to the page's start.
    if (opened) Source1->ResetChanged();
    Form_Resize();
    if (!opened || page().isUnnamed()) {
        filePane->File1_Refresh();
        filePane->File1_PathChange();
    }
    PumpEvents();
    PumpEvents();
    if (m_unloaded) return;
    TracePhase("pumped");
    DHTMLEdit1->Refresh();
    page().pauseBlankGuards(false);
    PumpEvents();
    PumpEvents();
    TimerFTP.start();
    TracePhase("started");
}
