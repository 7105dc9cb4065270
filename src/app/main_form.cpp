#include "app/main_form.h"
#include "app/app_icons.h"
#include "app/file_pane.h"
#include "app/help_key.h"
#include "app/pane_wiring.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "help/navigation/contents_pane.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/page_properties_panel.h"
#include "platform/line_box_accessible.h"

#include "app/web_window.h"
#include "platform/dhtml_edit.h"
#include "platform/phase_trace.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <utility>

#include <algorithm>

namespace {
MainForm* g_instance = nullptr;
constexpr float kTwipsPerPixel = 15.0f;
constexpr int kHelpContents = 1000;

QTreeWidget* makeList(QWidget* parent, const QString& name) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    return t;
}

} // namespace

MainForm* MainForm::instance() {
    return g_instance;
}

MainForm::MainForm(QWidget* parent) : QMainWindow(parent), m_project(std::make_unique<HelpProject>()) {
    app_icons::InstallFallbackTheme();
    // Before any box is made: a screen reader may ask the text of one as soon as it shows.
    lineboxaccessible::Install();
    setWindowIcon(app_icons::ProgramIcon());
    g_instance = this;
    SetHelpContextHandler([this](int ID) {
        ShowWebWindow(*this, QUrl::fromLocalFile(HelpPagePath(main_dir, ID)).toString(), false);
    });
    setObjectName("MainForm");
    TimerFTP.setInterval(100);
    connect(&TimerFTP, &QTimer::timeout, this, [this] { TimerFTP_Timer(); });
    TimerValidate.setInterval(2000);
    connect(&TimerValidate, &QTimer::timeout, this, [this] { TimerValidate_Timer(); });
    contextMenu.Timer1.setInterval(100);
    contextMenu.Timer1.setSingleShot(true);
    m_commands = new CommandTable(this);
    buildWidgets();
    pageProperties = InstallPagePropertiesPanel(*this, PictureProperties);
    buildMenus();
    buildFilePane();
    contentsPane = InstallContentsPane(*this, *outlinePane);
    keywordPanes = InstallKeywordPanes(*this, *pageProperties);
    connect(keywordPanes, &KeywordPanes::pageShownFromList, this, &MainForm::pageShownFromList);
    // The panes' views take their places in the stacking order, each under the view it used to
    // sit under.
    keywordPanes->indexView()->stackUnder(PictureProperties);
    contentsPane->view()->stackUnder(Source1);
    keywordPanes->glossaryView()->stackUnder(Picture2);
    connectDesignViewEvents();
    bindPaneKeys();
    // F1 anywhere: the main window's views open the contents, its panels and the dialogs their
    // own topics.
    qApp->installEventFilter(new HelpKey(kHelpContents, this));
    HelpKey::SetHelpContext(this, kHelpContents);
    for (QWidget* panel : {PictureLinks, PictureProperties, PictureFTP})
        HelpKey::SetHelpScope(panel);
}

MainForm::~MainForm() {
    // The panes go before the window's own members: their focus changes are not followed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (g_instance == this) {
        g_instance = nullptr;
        SetHelpContextHandler({});
    }
}

void MainForm::buildWidgets() {
    tbToolBar = addToolBar("Main");
    tbToolBar->setObjectName("tbToolBar");
    tbToolBar->setMovable(false);
    addToolBarBreak();
    Toolbar1 = addToolBar("Format");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    FontCombo = new QComboBox(Toolbar1);
    FontCombo->setObjectName("FontCombo");
    FontSizeCombo = new QComboBox(Toolbar1);
    FontSizeCombo->setObjectName("FontSizeCombo");
    ComboStyle = new QComboBox(Toolbar1);
    ComboStyle->setObjectName("ComboStyle");
    ComboStyle->setMinimumContentsLength(10);
    // What a screen reader announces for the boxes, which have no label of their own.
    for (const auto& [box, name] : {std::pair{ComboStyle, "Paragraph style"}, std::pair{FontCombo, "Font"},
                                    std::pair{FontSizeCombo, "Font size"}}) {
        box->setAccessibleName(name);
        box->setToolTip(name);
    }
    // Each box has a label: it says what the box sets, and a screen reader names the box by it
    // (a combo box is otherwise heard as the value it shows).
    for (const auto& [box, text] : {std::pair{ComboStyle, "Style:"}, std::pair{FontCombo, "Font:"},
                                    std::pair{FontSizeCombo, "Size:"}}) {
        auto* label = new QLabel(text, Toolbar1);
        label->setBuddy(box);
        label->setContentsMargins(6, 0, 2, 0);
        Toolbar1->addWidget(label);
        Toolbar1->addWidget(box);
    }

    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName("StatusPanel2");
    // Titles and paths are page text: never read as markup.
    StatusPanel1->setTextFormat(Qt::PlainText);
    StatusPanel2->setTextFormat(Qt::PlainText);
    StatusPanel1->setMinimumWidth(200);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2, 1);
    StatusPanel3 = new QLabel("Click Here to Check for Updates", StatusBar1);
    StatusPanel3->setToolTip("Click Here to Check for Updates");
    StatusBar1->addPermanentWidget(StatusPanel3);
    for (QLabel* panel : {StatusPanel1, StatusPanel2, StatusPanel3})
        panel->installEventFilter(this);
    // The project readers say what they read in the first panel; they do not return to the event
    // loop while they read, so the panel is painted at once.
    m_project->showProgress = [this](const QString& text) {
        StatusPanel1->setText(text);
        StatusPanel1->repaint();
    };

    auto* central = new QWidget(this);
    central->setObjectName("MainArea");
    setCentralWidget(central);
    central->installEventFilter(this);

    PictureBackground = new QFrame(central);
    static_cast<QFrame*>(PictureBackground)->setFrameShape(QFrame::Box);

    auto makeStrip = [central](QTabBar*& bar, QFrame*& frame, const char* name, const QStringList& tabs) {
        frame = new QFrame(central);
        frame->setObjectName(QString(name) + "Frame");
        frame->setFrameShape(QFrame::StyledPanel);
        bar = new QTabBar(frame);
        bar->setObjectName(name);
        bar->setExpanding(false);
        bar->setDrawBase(false);
        for (const QString& t : tabs)
            bar->addTab(t);
        bar->move(0, 0);
    };
    makeStrip(TabStrip1, TabStrip1Frame, "TabStrip1", {"Files", "Form Builder"});
    makeStrip(TabStrip2, TabStrip2Frame, "TabStrip2",
              {"Normal", "Page Properties", "HTML Source", "Preview", "Publish (FTP)"});
    TabStrip1->setAccessibleName("Side pane");
    TabStrip2->setAccessibleName("Views");
    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    // The TOC Organizer view has no tab: any tab, the current one too, leaves it.
    connect(TabStrip2, &QTabBar::tabBarClicked, this, [this](int index) {
        if (!tocOrganizerShown) return;
        tocOrganizerShown = false;
        if (index == TabStrip2->currentIndex()) TabStrip2_Click();
    });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    DHTMLEdit1 = new DHTMLEdit(central);
    TracePhase("design-view");
    DHTMLEdit1->setObjectName("DHTMLEdit1");
    DHTMLEdit1->setAccessibleName("Page design");
    connect(DHTMLEdit1, &DHTMLEdit::DocumentComplete, this, [this] { DHTMLEdit1_DocumentComplete(); });
    PictureProperties = new QWidget(central);
    PictureProperties->setObjectName("PictureProperties");
    Source1 = new SourceEditor(central);
    Source1->setObjectName("Source1");
    Source1->setAccessibleName("HTML source");
    m_page = std::make_unique<PageDocument>(*DHTMLEdit1, *Source1, [this] { return currentView(); });
    wirePage();
    watchPageOnDisk();
    WebBrowser1 = new WebBrowser(central);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setAccessibleName("Preview");
    ProgressReport = new QProgressBar(central);
    ProgressReport->setObjectName("ProgressReport");
    PictureFTP = new QWidget(central);
    PictureFTP->setObjectName("PictureFTP");
    PictureWhiteOut = new QWidget(central);
    PictureWhiteOut->setObjectName("PictureWhiteOut");
    // The page's paper of the colour scheme, with its ink: white and black in a light one.
    PictureWhiteOut->setAutoFillBackground(true);
    PictureWhiteOut->setBackgroundRole(QPalette::Base);
    auto* saving = new QLabel("Saving...", PictureWhiteOut);
    saving->setObjectName("LabelSaving");
    saving->setForegroundRole(QPalette::Text);
    saving->move(240 / 15, 240 / 15);

    // A project save asks before it writes a file outside the project folder, and says what it
    // left alone.
    project().saveDialogue.ask = [this](const QString& question) {
        return MsgBox(question, Msg::YesNo | Msg::Question | Msg::DefaultButton2, APP_NAME) == Msg::Yes;
    };
    project().saveDialogue.tell = [this](const QString& text) {
        MsgBox(text, Msg::OKOnly | Msg::Information, APP_NAME);
    };

    // Files pane.
    Picture2 = new QWidget(central);
    Picture2->setObjectName("Picture2");
    filePane = CreateFilePane(*this, Picture2, central);
    CommandHide = new QToolButton(Picture2);
    CommandHide->setObjectName("CommandHide");
    CommandHide->setText("X");
    CommandHide->setToolTip("Hide Files/Form Builder Pane");
    CommandHide->setAccessibleName(CommandHide->toolTip());
    connect(CommandHide, &QToolButton::clicked, this, [this] { CommandHide_Click(); });

    // Form builder pane.
    Picture3 = new QWidget(central);
    Picture3->setObjectName("Picture3");
    auto* hint = new QLabel(
        "Drag and drop to build your form. First drag a form onto your page. Then drag fields onto the form.",
        Picture3);
    hint->setWordWrap(true);
    hint->setGeometry(0, 20, 180, 50);
    ListForm2 = new QListWidget(Picture3);
    ListForm2->setObjectName("ListForm2");
    ListForm2->setAccessibleName("Forms");
    ListForm = new QListWidget(Picture3);
    ListForm->setObjectName("ListForm");
    ListForm->setAccessibleName("Form fields");
    CommandHide2 = new QToolButton(Picture3);
    CommandHide2->setObjectName("CommandHide2");
    CommandHide2->setText("X");
    CommandHide2->setToolTip("Hide Files/Form Builder Pane");
    CommandHide2->setAccessibleName(CommandHide2->toolTip());
    connect(CommandHide2, &QToolButton::clicked, this, [this] { CommandHide2_Click(); });
    Picture3->hide();

    // Broken-link results.
    PictureLinks = new QWidget(central);
    PictureLinks->setObjectName("PictureLinks");
    ListLinks = makeList(PictureLinks, "ListLinks");
    ListLinks->setAccessibleName("Broken links");
    PictureLinks->hide();

    CommandShowAddress = new QPushButton(QString("> ").repeated(32), central);
    CommandShowAddress->setObjectName("CommandShowAddress");
    CommandShowAddress->setToolTip("Show Files/Form Builder Pane");
    // Heard by what it does, not as its row of arrows.
    CommandShowAddress->setAccessibleName(CommandShowAddress->toolTip());
    CommandShowAddress->setStyleSheet("text-align: top; padding: 0px;");
    CommandShowAddress->hide();
    connect(CommandShowAddress, &QPushButton::clicked, this, [this] { CommandShowAddress_Click(); });

    imgSplitter = new QWidget(central);
    imgSplitter->setObjectName("imgSplitter");
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    picSplitter = new QWidget(central);
    picSplitter->setObjectName("picSplitter");
    picSplitter->setAutoFillBackground(true);
    picSplitter->setStyleSheet("background: rgb(128,128,128);");
    picSplitter->hide();

    // Views other than the design view start hidden; the view tabs switch them.
    for (QWidget* w : {static_cast<QWidget*>(PictureProperties), static_cast<QWidget*>(Source1),
                       static_cast<QWidget*>(WebBrowser1), static_cast<QWidget*>(ProgressReport), PictureFTP,
                       PictureWhiteOut})
        w->hide();

    // Stacking order, back to front.
    for (QWidget* w : std::initializer_list<QWidget*>{
             PictureBackground, TabStrip1Frame, TabStrip2Frame, DHTMLEdit1, WebBrowser1, PictureProperties,
             Source1, ProgressReport, Picture2, filePane->listView(), Picture3, picSplitter,
             CommandShowAddress, PictureLinks, PictureFTP, PictureWhiteOut})
        w->raise();
}

void MainForm::buildMenus() {
    // The menu bar in its order; each area fills its own menus.
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    menus.fileMenu = menu("file", "&File");
    menus.editMenu = menu("Edit", "&Edit");
    menus.viewMenu = menu("view", "&View");
    menus.insertMenu = menu("insert", "&Insert");
    menus.formatMenu = menu("FormatMain", "F&ormat");
    menus.tableMenu = menu("table", "T&able");
    menus.formMenu = menu("formmenu", "For&m");
    menus.toolsMenu = menu("tools", "&Tools");
    menus.helpMenu = menu("help", "&Help");
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildInsertMenu();
    buildFormatMenu();
    buildTableMenu();
    buildFormBuilder();
    buildToolsMenu();
    buildHelpMenu();
    bindElementDialogs();
    bindWebHelp();
    bindHelpProjectCommands();
    bindHelpToolCommands();
    buildMainToolbar();
    buildFormatToolbar();
}

void MainForm::buildFileMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::FileNew, [this] { FileNew_Click(); });
    c.bind(C::FileOpen, [this] { fileopen_Click(); });
    c.bind(C::FileNewWindow, [this] { newwin_Click(); });
    c.bind(C::FileSave, [this] { FileSave_Click(); });
    c.bind(C::FileSaveAs, [this] { FileSaveAs_Click(); });
    c.bind(C::FilePrint, [this] { printPage(); });
    c.bind(C::FileWebTemplates, [this] { OpenWebWindow(*this, settings(), "webtemplates"); });
    c.bind(C::FileViewInBrowsers, [this] { viewbrowse_Click(); });
    c.bind(C::FileExit, [this] { close(); });
    c.addToMenu(menus.fileMenu, {C::FileNew, C::FileOpen, C::FileNewWindow, C::FileSave, C::FileSaveAs,
                                 C::FilePrint, C::FileWebTemplates, C::FileViewInBrowsers});
    menus.fileExtrasAnchor = menus.fileMenu->addSeparator();
    for (int i = 0; i < 5; ++i) {
        QAction* a = menus.fileMenu->addAction(QString());
        a->setObjectName(QString("recent%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { recent_Click(i); });
        recent.recentItems << a;
    }
    recent.recentSeparator = menus.fileMenu->addSeparator();
    recent.recentSeparator->setObjectName("fileexitsep");
    recent.recentSeparator->setVisible(false);
    c.addToMenu(menus.fileMenu, {C::FileExit});
}

float MainForm::twipsWidth() const {
    return frameGeometry().width() * kTwipsPerPixel;
}

float MainForm::twipsScaleHeight() const {
    const int central = centralWidget() ? centralWidget()->height() : 0;
    return MainLayout::kToolbarsHeight + central * kTwipsPerPixel + MainLayout::kStatusBarHeight;
}

void MainForm::applyLayout() {
    auto px = [](float t) { return static_cast<int>(t / kTwipsPerPixel + (t >= 0 ? 0.5f : -0.5f)); };
    // The tab headers take the height their captions need (a large system font, a scaled screen):
    // what lies under them starts that much lower, so that no page or pane covers a caption.
    const int tabsTop = px(m_layout[MainLayout::TabStrip2].Top - MainLayout::kToolbarsHeight);
    const int under = px(m_layout[MainLayout::DHTMLEdit1].Top - MainLayout::kToolbarsHeight);
    const int lower =
        std::max(0, tabsTop + std::max(TabStrip1->sizeHint().height(), TabStrip2->sizeHint().height()) - under);
    // Controls on the window: its client top (twip 0) lies above the central widget by the toolbars.
    auto place = [&](QWidget* w, MainLayout::Ctl c) {
        if (!w) return;
        const TwRect& r = m_layout[c];
        const int top = px(r.Top - MainLayout::kToolbarsHeight);
        const int down = top > tabsTop ? lower : 0;
        w->setGeometry(px(r.Left), top + down, std::max(0, px(r.Width)), std::max(0, px(r.Height) - down));
    };
    // Controls inside a pane: relative to the pane.
    auto placeIn = [&](QWidget* w, MainLayout::Ctl c) {
        const TwRect& r = m_layout[c];
        w->setGeometry(px(r.Left), px(r.Top), std::max(0, px(r.Width)), std::max(0, px(r.Height)));
    };
    place(TabStrip1Frame, MainLayout::TabStrip1);
    place(TabStrip2Frame, MainLayout::TabStrip2);
    TabStrip1->resize(TabStrip1Frame->width(), TabStrip1->sizeHint().height());
    TabStrip2->resize(TabStrip2Frame->width(), TabStrip2->sizeHint().height());
    place(PictureBackground, MainLayout::PictureBackground);
    place(DHTMLEdit1, MainLayout::DHTMLEdit1);
    place(Source1, MainLayout::Source1);
    place(WebBrowser1, MainLayout::WebBrowser1);
    place(PictureProperties, MainLayout::PictureProperties);
    place(PictureFTP, MainLayout::PictureFTP);
    place(PictureWhiteOut, MainLayout::PictureWhiteOut);
    place(ProgressReport, MainLayout::ProgressReport);
    place(filePane->listView(), MainLayout::ListTopics);
    if (contentsPane) place(contentsPane->view(), MainLayout::Tree1);
    if (keywordPanes) {
        place(keywordPanes->indexView(), MainLayout::ListKeywords);
        place(keywordPanes->glossaryView(), MainLayout::ListGloss);
    }
    place(Picture2, MainLayout::Picture2);
    place(Picture3, MainLayout::Picture3);
    place(PictureLinks, MainLayout::PictureLinks);
    place(CommandShowAddress, MainLayout::CommandShowAddress);
    place(imgSplitter, MainLayout::imgSplitter);
    place(picSplitter, MainLayout::picSplitter);
    filePane->placeControls(placeIn);
    placeIn(CommandHide, MainLayout::CommandHide);
    placeIn(CommandHide2, MainLayout::CommandHide2);
    placeIn(ListForm2, MainLayout::ListForm2);
    placeIn(ListForm, MainLayout::ListForm);
    placeIn(ListLinks, MainLayout::ListLinks);
    picSplitter->setVisible(m_layout.picSplitterVisible);
    if (currentView() == View::TocOrganizer) ArrangeViewPanes();
}

void MainForm::Form_Resize() {
    m_layout.minimised = isMinimized();
    m_layout.W = twipsWidth();
    m_layout.ScaleHeight = twipsScaleHeight();
    const QPoint origin = geometry().topLeft();
    m_layout.WindowLeft = origin.x() * kTwipsPerPixel;
    m_layout.WindowTop = origin.y() * kTwipsPerPixel;
    m_layout.Form_Resize();
    applyLayout();
}

float MainForm::standardPaneWidth() const {
    // About 36 average characters, room for a folder a few levels down beside the new-folder
    // button, as far as a fifth of the window: a small window keeps its room for the page.
    const float names = 36.0f * fontMetrics().averageCharWidth() * kTwipsPerPixel;
    return std::max(2800.0f, std::min(names, twipsWidth() / 5));
}

void MainForm::SizeControls(float& X) {
    m_layout.W = twipsWidth();
    m_layout.side_pane_hidden = side_pane_hidden;
    m_layout.SizeControls(X);
    applyLayout();
}

void MainForm::imgSplitter_MouseDown() {
    m_layout.splitterMouseDown();
    applyLayout();
}

void MainForm::imgSplitter_MouseMove(float X) {
    m_layout.splitterMouseMove(X);
    applyLayout();
}

void MainForm::imgSplitter_MouseUp() {
    m_layout.W = twipsWidth();
    m_layout.side_pane_hidden = side_pane_hidden;
    m_layout.splitterMouseUp();
    applyLayout();
}

void MainForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
}

void MainForm::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if ((e->type() == QEvent::WindowStateChange || e->type() == QEvent::FontChange) && !isMinimized())
        Form_Resize();
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) offerDiskChange();
}

bool MainForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease &&
        (watched == StatusPanel1 || watched == StatusPanel2 || watched == StatusPanel3)) {
        OpenWebWindow(*this, settings(), "StatusBar1");
        return true;
    }
    if (watched == centralWidget() && e->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == imgSplitter) {
        auto* me = static_cast<QMouseEvent*>(e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            imgSplitter_MouseDown();
            return true;
        case QEvent::MouseMove:
            imgSplitter_MouseMove(me->position().x() * kTwipsPerPixel);
            return true;
        case QEvent::MouseButtonRelease:
            imgSplitter_MouseUp();
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainForm::closeEvent(QCloseEvent* e) {
    if (m_unloaded) {
        e->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// ---- Side panes ----

void MainForm::CommandHide_Click() {
    side_pane_hidden = true;
    CommandHide->hide();
    CommandShowAddress->show();
    CommandShowAddress->raise();
    commands().action(CommandId::ViewSidePane)->setChecked(false);
    SizeControls(135.0f);
}

void MainForm::CommandShowAddress_Click() {
    side_pane_hidden = false;
    CommandHide->show();
    CommandShowAddress->hide();
    SizeControls(standardPaneWidth());
    commands().action(CommandId::ViewSidePane)->setChecked(true);
}

void MainForm::hidepane_Click() {
    if (commands().action(CommandId::ViewSidePane)->isChecked())
        CommandHide_Click();
    else
        CommandShowAddress_Click();
}

void MainForm::helpcontents_Click() {
    HTMLHelpContext(kHelpContents);
}

// ---- Settings file ----

View MainForm::currentView() const {
    if (tocOrganizerShown) return View::TocOrganizer;
    return TabStrip2 ? View(TabStrip2->currentIndex()) : View::Normal;
}
