#pragma once
// The web window: a small browser for the online pages that belong with the editor.
// Openers show the window at their address.
#include <QDialog>
#include <QList>
#include <QString>

namespace settings {
class Settings;
}
class QLabel;
class QLineEdit;
class QToolBar;
class QWebEngineCertificateError;
class QWebEnginePage;
class WebBrowser;

// Online pages the program opens; their addresses are settings (section "Web Addresses").
enum class WebPage {
    Updates,        // the editor's updates page on the maker's site
    ProductUpdates, // the updates page of the product's own site
    Home,           // the product's home page
    Templates,      // the editor's page of templates and tools
    Knowledgebase,  // start page of the question-and-answer service
    FormProcessing, // start page of the form-processing service
    Dictionaries,   // where further spelling dictionaries come from
    JavaHelp,       // where the JavaHelp tools come from
};

namespace WebAddresses {
QString key(WebPage page);
QString defaultAddress(WebPage page);
} // namespace WebAddresses

// The address of a page: its setting, or the built-in default when it is not set.
QString WebAddress(settings::Settings& settings, WebPage page);

class FormBuy : public QDialog {
    Q_OBJECT
  public:
    explicit FormBuy(QWidget* parent);

    // Navigates to web_url (when there is one).
    void Form_Load(const QString& web_url = {});
    // Goes to the address as typed; a path starting with "/" is a local file.
    void Navigate(const QString& address);
    // "go", "back", "forward", "refresh", "stop"; any other key does nothing.
    void Toolbar1_ButtonClick(const QString& key);
    // Every way of closing the window (the close box, Escape) unloads it.
    void done(int result) override;

    WebBrowser* WebBrowser1 = nullptr;
    QLineEdit* AddressCombo = nullptr;
    QLabel* Text1 = nullptr;
    QToolBar* Toolbar1 = nullptr;

  signals:
    // A navigation of the browser completed (ok false when the page could not be shown).
    void NavigateComplete(bool ok);

  private:
    void newPage();
    void onLoadFinished(bool ok);

    class BrowserPage* m_page = nullptr;
};

// Shows the web window of the main window `owner` at web_url. A window already open comes to the
// front at the new address; otherwise it is created (or loaded again after a close).
// blocking: the call returns when the window is closed, unless it was already open.
void ShowWebWindow(QWidget& owner, const QString& web_url, bool blocking);
// The window, when it exists.
FormBuy* WebWindowOf(QWidget& owner);

// The openers of the web window, by the name of their control.
struct WebOpener {
    const char* control; // "checkforupdates", "twhome", ...
    const char* menu;    // "Help", "File", "Form"; empty for labels and the status bar
    const char* caption; // of the menu item or label
    WebPage page;
    bool blocking;
};
const QList<WebOpener>& webOpeners();
// Shows the window at the opener's page; false for an unknown control.
bool OpenWebWindow(QWidget& owner, settings::Settings& settings, const QString& control);
