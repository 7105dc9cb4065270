/*
 * Keeps one browser window per owner and reuses it. A request by control name is matched against a
 * table, its page becomes an address from the settings or a built-in default, and the window is
 * created or found again and sent there. No pointer to the window is stored here: it is looked up
 * among the owner's direct children by object name. Closing hides it and swaps in a fresh page
 * instead of destroying it. When a modal dialog is up, a non-blocking request attaches the window
 * to that dialog and tries to place it alongside.
 */
#include "app/web_window.h"

#include "settings/settings.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace WebAddresses {
// WebAddress builds the settings key from this string, so changing one makes an address already
// stored under the old string go unread.
QString key(WebPage page) {
    switch (page) {
    case WebPage::Updates:
        return "updates";
    case WebPage::ProductUpdates:
        return "product updates";
    case WebPage::Home:
        return "home";
    case WebPage::Templates:
        return "templates";
    case WebPage::Knowledgebase:
        return "knowledgebase";
    case WebPage::FormProcessing:
        return "form processing";
    case WebPage::Dictionaries:
        return "dictionaries";
    case WebPage::JavaHelp:
        return "javahelp";
    }
    return {};
}

QString defaultAddress(WebPage page) {
    switch (page) {
    case WebPage::Updates:
        return "https://tarnwillow.example/editor/updates/";
    case WebPage::ProductUpdates:
        return "https://tarnwillow.example/updates/";
    case WebPage::Home:
        return "https://tarnwillow.example/";
    case WebPage::Templates:
        return "https://tarnwillow.example/editor/templates/";
    case WebPage::Knowledgebase:
        return "https://knowledgebase.tarnwillow.example/";
    case WebPage::FormProcessing:
        return "https://forms.tarnwillow.example/";
    case WebPage::Dictionaries:
        return "https://packages.debian.org/search?keywords=hunspell";
    case WebPage::JavaHelp:
        return "https://packages.debian.org/javahelp2";
    }
    return {};
}
} // namespace WebAddresses

QString WebAddress(settings::Settings& settings, WebPage page) {
    // Trimming comes before the empty test, so a setting of nothing but spaces counts as not set
    // and gives the default.
    const QString v = settings.text(settings::webAddress(WebAddresses::key(page))).trimmed();
    return v.isEmpty() ? WebAddresses::defaultAddress(page) : v;
}

// ---- FormBuy ----

FormBuy::FormBuy(QWidget* parent) : QDialog(parent, Qt::Window) {
    // WebWindowOf searches for this exact name; with another one ShowWebWindow would create a new
    // window on every call.
    setObjectName("FormBuy");
    setWindowTitle("Web Browser");
    setWindowIcon(QIcon());
    resize(800, 600);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        const char* key;
        const char* text;
        const char* icon;
    } buttons[] = {
        {"go", "Go", "go-jump"},
        {"back", "Go Back", "go-previous"},
        {"forward", "Go Forward", "go-next"},
        {"refresh", "Refresh", "view-refresh"},
        {"stop", "Stop", "process-stop"},
    };
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(QIcon::fromTheme(b.icon), b.text);
        a->setObjectName(b.key);
        // The lambda outlives this constructor, so it captures its own copy of the key and not the
        // loop's reference into a local array.
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }

    Text1 = new QLabel("Address:", this);
    Text1->setObjectName("Text1");
    AddressCombo = new QLineEdit("http://", this);
    AddressCombo->setObjectName("AddressCombo");
    Text1->setBuddy(AddressCombo);
    connect(AddressCombo, &QLineEdit::returnPressed, this, [this] { Navigate(AddressCombo->text()); });

    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName("WebBrowser1");
    // Needs WebBrowser1 and AddressCombo to exist already: it hands the page to the one, and the
    // page's signals write to the other.
    newPage();
    // The page keeps Escape for itself when it has the focus; the window closes on it anyway.
    auto* escape = new QShortcut(QKeySequence::Cancel, this, this, &QDialog::reject);
    escape->setContext(Qt::WindowShortcut);

    auto* address = new QHBoxLayout;
    address->addWidget(Text1);
    address->addWidget(AddressCombo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Toolbar1);
    layout->addLayout(address);
    layout->addWidget(WebBrowser1, 1);
}

// Signals belong to the page, not the view, so each new page has to be connected again here. The
// constructor calls this with no earlier page, done() with one to replace.
void FormBuy::newPage() {
    QWebEnginePage* old = m_page;
    m_page = new BrowserPage(WebBrowser::windowProfile(), this, BrowserPage::LocalFiles::Anywhere);
    connect(m_page, &QWebEnginePage::loadFinished, this, &FormBuy::onLoadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { AddressCombo->setText(url.toString()); });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (!title.isEmpty()) setWindowTitle(title);
    });
    WebBrowser1->setPage(m_page);
    // The old page goes only after the view has let go of it, and through the event loop, in case
    // one of its own signals is still being handled. As a child of the window it would otherwise
    // stay alive until the window is destroyed.
    if (old) old->deleteLater();
}

void FormBuy::Form_Load(const QString& web_url) {
    if (!web_url.isEmpty()) Navigate(web_url);
}

void FormBuy::Navigate(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return;
    WebBrowser1->Navigate(a);
}

void FormBuy::Toolbar1_ButtonClick(const QString& key) {
    if (key == "go")
        Navigate(AddressCombo->text());
    else if (key == "back")
        WebBrowser1->back();
    else if (key == "forward")
        WebBrowser1->forward();
    else if (key == "refresh")
        WebBrowser1->reload();
    else if (key == "stop")
        WebBrowser1->stop();
}

// Takes the address from the view, so after a redirect the field shows where the browser ended up
// and not what was typed. The signal goes out last, when address and caption are already up to
// date.
void FormBuy::onLoadFinished(bool ok) {
    AddressCombo->setText(WebBrowser1->url().toString());
    const QString title = WebBrowser1->title();
    if (!title.isEmpty()) setWindowTitle(title);
    emit NavigateComplete(ok);
}

void FormBuy::done(int result) {
    // Closing unloads the window: the next opening starts with a fresh page and history.
    WebBrowser1->stop();
    newPage();
    setWindowTitle("Web Browser");
    AddressCombo->setText("http://");
    // Comes last because it hides the window and ends a modal run: a blocking caller continues
    // with the window already reset.
    QDialog::done(result);
}

FormBuy* WebWindowOf(QWidget& owner) {
    return owner.findChild<FormBuy*>("FormBuy", Qt::FindDirectChildrenOnly);
}

namespace {
// Places the window in the largest free part of the screen beside `dialog`, so that neither
// hides the other. Where there is no useful room the window stays where it is.
void placeBeside(QWidget& w, const QWidget& dialog) {
    // Example: on a 1920x1080 screen with a dialog covering x 700-1099 and y 300-699, the free
    // strips are 820x1080 right, 700x1080 left, 1920x380 below and 1920x300 above. The right one
    // is largest, so an 800x600 window without a frame goes to (1100, 300).
    const QScreen* screen = dialog.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect d = dialog.frameGeometry();
    const QRect free[] = {
        QRect(QPoint(d.right() + 1, area.top()), area.bottomRight()),   // right
        QRect(area.topLeft(), QPoint(d.left() - 1, area.bottom())),     // left
        QRect(QPoint(area.left(), d.bottom() + 1), area.bottomRight()), // below
        QRect(area.topLeft(), QPoint(area.right(), d.top() - 1)),       // above
    };
    // A strip is invalid where the dialog reaches that screen edge, and is skipped. On equal areas
    // the earlier strip in the list wins.
    const QRect* best = nullptr;
    for (const QRect& r : free)
        if (r.isValid() && (!best || r.width() * r.height() > best->width() * best->height())) best = &r;
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    // Useful room means at least 320x240 inside the window frame. The window is then only ever
    // shrunk to fit, never enlarged.
    if (!best || best->width() - frame.width() < 320 || best->height() - frame.height() < 240) return;
    const QSize size = w.size().boundedTo(best->size() - frame);
    w.resize(size);
    // Next to the dialog rather than at the far edge of the screen.
    QPoint at = best->topLeft();
    // For a strip above or below an on-screen dialog neither test holds, and x stays at the
    // strip's left edge.
    if (best->left() > d.left())
        at.setX(best->left());
    else if (best->right() < d.left())
        at.setX(best->right() - size.width() - frame.width() + 1);
    // Beside the dialog the tops are lined up, moved up where the window would run off the bottom:
    // in the example a dialog top of 600 gives y 480. The size was limited to the strip, so the
    // upper bound cannot fall below the lower one.
    if (best->top() > d.top())
        at.setY(best->top());
    else if (best->bottom() < d.top())
        at.setY(best->bottom() - size.height() - frame.height() + 1);
    else
        at.setY(qBound(best->top(), d.top(), best->bottom() - size.height() - frame.height() + 1));
    w.move(at);
}

// A modal dialog blocks every window that is not its own: help asked for from a dialog
// becomes the dialog's window while that is open, so it can be read and closed meanwhile.
void ownByModalDialog(QWidget& mainWindow, FormBuy& w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == &w) return;
    // Forces the native window into existence; before the first show windowHandle() would be null
    // and the owner could not be set.
    w.winId();
    // Without a modal dialog the main window becomes the owner again, which also undoes an earlier
    // attachment to a dialog since closed.
    QWindow* owner = modal ? modal->window()->windowHandle() : mainWindow.window()->windowHandle();
    if (w.windowHandle() && w.windowHandle()->transientParent() != owner)
        w.windowHandle()->setTransientParent(owner);
    if (modal) placeBeside(w, *modal->window());
}
} // namespace

void ShowWebWindow(QWidget& owner, const QString& web_url, bool blocking) {
    FormBuy* w = WebWindowOf(owner);
    if (w && w->isVisible()) {
        // Already open (a blocking request cannot make an open window modal): bring it
        // to the front at the new page.
        ownByModalDialog(owner, *w);
        w->Form_Load(web_url);
        w->raise();
        w->activateWindow();
        return;
    }
    if (!w) w = new FormBuy(&owner);
    // Navigation starts before the window is shown, because the modal run below does not return
    // until it is closed.
    w->Form_Load(web_url);
    if (blocking) {
        UserPrompts::instance().ExecModal(*w);
        w->setWindowModality(Qt::NonModal);
    } else {
        w->setWindowModality(Qt::NonModal);
        // Owner and position are settled before show(), so the window first appears in its place
        // and usable beside a modal dialog.
        ownByModalDialog(owner, *w);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

const QList<WebOpener>& webOpeners() {
    static const QList<WebOpener> openers = {
        {"checkforupdates", "Help", "Check for &Updates (online)...", WebPage::Updates, false},
        {"twhome", "Help", "Tarnwillow Home Page (online)...", WebPage::Home, false},
        {"pgtemp", "Help", "Templates and Tools (online)...", WebPage::Templates, false},
        {"webtemplates", "File", "Get Website Templates...", WebPage::Templates, false},
        {"klogin1", "Form", "K&nowledgebase login...", WebPage::Knowledgebase, false},
        {"Label26", "", "Form Processing", WebPage::FormProcessing, false},
        {"Label27", "", "Knowledgebase", WebPage::Knowledgebase, false},
        {"StatusBar1", "", "Click Here to Check for Updates", WebPage::ProductUpdates, true},
        {"frmAbout.Label1", "", "Check for Updates", WebPage::ProductUpdates, true},
        {"frmAbout.Label9", "", "", WebPage::Home, true},
    };
    return openers;
}

// Names must match exactly, including case. "klogin1", for example, selects the Knowledgebase
// page, whose address is looked up at this moment, so a changed setting applies to the next
// opening. True says the control was found, not that the page loaded; for a blocking entry it may
// come only after the window is closed.
bool OpenWebWindow(QWidget& owner, settings::Settings& settings, const QString& control) {
    for (const WebOpener& o : webOpeners()) {
        if (control != QLatin1String(o.control)) continue;
        ShowWebWindow(owner, WebAddress(settings, o.page), o.blocking);
        return true;
    }
    return false;
}
