#include "app/main_form.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/profile_file.h"
#include "platform/web_browser.h"
#include "support/test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class WebWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Updates Page", "Home Page", "Product Updates", "Typed Page"}) {
            const QString file = site.path() + "/" + QString(name).replace(' ', '_') + ".htm";
            testutil::writeFile(file, QByteArray("<html><head><title>") + name + "</title></head><body>" +
                                          name + "</body></html>");
            pages[name] = file;
        }
        setAddress("updates", "Updates Page");
        setAddress("home", "Home Page");
        setAddress("product updates", "Product Updates");
    }
    void setAddress(const QString& key, const QString& page) {
        ProfileFile::WriteString("Web Addresses", key, QUrl::fromLocalFile(pages[page]).toString(),
                                 settings.iniPath());
    }
    bool showsTitle(FormBuy* w, const QString& title) {
        return testutil::waitFor([&] { return w->windowTitle() == title; }, 10000);
    }
    int modalsShown() const {
        return int(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                 [](const auto& s) { return s.kind == "modal"; }));
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    QHash<QString, QString> pages;
    MainForm form;
};

TEST_F(WebWindowTest, OpenersShowTheirPageInOneWindow) {
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "checkforupdates"));
    FormBuy* w = WebWindowOf(form);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    ASSERT_TRUE(showsTitle(w, "Updates Page"));
    EXPECT_EQ(w->AddressCombo->text(), QUrl::fromLocalFile(pages["Updates Page"]).toString());

    // A second opener while the window is open: the same window at the new page.
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "twhome"));
    EXPECT_EQ(WebWindowOf(form), w);
    ASSERT_TRUE(showsTitle(w, "Home Page"));
    EXPECT_EQ(form.findChildren<FormBuy*>().size(), 1);

    w->Toolbar1_ButtonClick("back");
    EXPECT_TRUE(showsTitle(w, "Updates Page"));
    w->Toolbar1_ButtonClick("forward");
    EXPECT_TRUE(showsTitle(w, "Home Page"));
    EXPECT_EQ(modalsShown(), 0);

    // The page already shown is loaded again.
    QSignalSpy done(w, &FormBuy::NavigateComplete);
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "twhome"));
    EXPECT_TRUE(testutil::waitFor([&] { return done.size() == 1; }, 10000));
    EXPECT_FALSE(OpenWebWindow(form, form.settings(), "nosuchcontrol"));
}

TEST_F(WebWindowTest, EnterInTheAddressBoxAndGoNavigate) {
    ShowWebWindow(form, QUrl::fromLocalFile(pages["Home Page"]).toString(), false);
    FormBuy* w = WebWindowOf(form);
    ASSERT_TRUE(showsTitle(w, "Home Page"));

    w->AddressCombo->clear();
    QTest::keyClicks(w->AddressCombo, QUrl::fromLocalFile(pages["Typed Page"]).toString());
    QTest::keyClick(w->AddressCombo, Qt::Key_Return);
    ASSERT_TRUE(showsTitle(w, "Typed Page"));

    w->AddressCombo->setText(pages["Updates Page"]); // a plain path is a local file
    w->Toolbar1->findChild<QAction*>("go")->trigger();
    ASSERT_TRUE(showsTitle(w, "Updates Page"));
}

TEST_F(WebWindowTest, ClosingUnloadsAndTheNextOpeningStartsFresh) {
    // The close box, and Escape, which once only hid the window with its pages.
    const std::pair<const char*, std::function<void(FormBuy&)>> ways[] = {
        {"close box", [](FormBuy& w) { w.close(); }},
        {"Escape", [](FormBuy& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        // The page keeps the keys it is given: Escape once stayed there.
        {"Escape in the page",
         [](FormBuy& w) {
             QWidget* page = w.WebBrowser1->focusProxy() ? w.WebBrowser1->focusProxy() : w.WebBrowser1;
             page->setFocus();
             QTest::keyClick(page, Qt::Key_Escape);
         }},
    };
    for (const auto& [way, closeWindow] : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(OpenWebWindow(form, form.settings(), "checkforupdates"));
        FormBuy* w = WebWindowOf(form);
        ASSERT_TRUE(showsTitle(w, "Updates Page"));
        ASSERT_TRUE(OpenWebWindow(form, form.settings(), "twhome"));
        ASSERT_TRUE(showsTitle(w, "Home Page"));
        closeWindow(*w);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Web Browser");

        ASSERT_TRUE(OpenWebWindow(form, form.settings(), "checkforupdates"));
        ASSERT_TRUE(showsTitle(w, "Updates Page"));
        EXPECT_FALSE(w->WebBrowser1->history()->canGoBack());
        // Back with no history, Forward at the newest page: nothing happens, nothing is said.
        w->Toolbar1_ButtonClick("back");
        w->Toolbar1_ButtonClick("forward");
        w->Toolbar1_ButtonClick("nosuchkey");
        testutil::pause(200);
        EXPECT_EQ(w->windowTitle(), "Updates Page");
        EXPECT_TRUE(prompts.messages().isEmpty());
        w->close();
    }
}

TEST_F(WebWindowTest, BlockingOpenersWaitUnlessTheWindowIsAlreadyOpen) {
    bool wasModal = false;
    QString title;
    prompts.modal([&](QDialog& d) {
        auto& w = static_cast<FormBuy&>(d);
        testutil::waitFor([&] { return w.windowTitle() == "Product Updates"; }, 10000);
        title = w.windowTitle();
        wasModal = w.isVisible();
        w.close();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "StatusBar1"));
    EXPECT_EQ(modalsShown(), 1);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(title, "Product Updates");
    FormBuy* w = WebWindowOf(form);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);

    // Open beside the main window: the blocking request brings it to the front instead.
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "twhome"));
    ASSERT_TRUE(showsTitle(w, "Home Page"));
    ASSERT_TRUE(OpenWebWindow(form, form.settings(), "StatusBar1"));
    EXPECT_EQ(modalsShown(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(showsTitle(w, "Product Updates"));
}

TEST_F(WebWindowTest, OwnProfileAndHttpsDefaults) {
    QWebEngineProfile* p = WebBrowser::windowProfile();
    EXPECT_NE(p, QWebEngineProfile::defaultProfile());
    EXPECT_NE(p, form.page().design().page()->profile());
    EXPECT_NE(p, testutil::child<WebBrowser>(form, "WebBrowser1")->page()->profile());
    EXPECT_FALSE(p->isOffTheRecord());
    for (const WebOpener& o : webOpeners()) {
        EXPECT_TRUE(WebAddresses::defaultAddress(o.page).startsWith("https://")) << o.control;
        ProfileFile::DeleteSection("Web Addresses", settings.iniPath());
        EXPECT_EQ(WebAddress(form.settings(), o.page), WebAddresses::defaultAddress(o.page)) << o.control;
    }
}

// A page whose certificate is not trusted is refused, not shown.
TEST_F(WebWindowTest, CertificateErrorsAreNotIgnored) {
    QTemporaryDir tls;
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", tls.path() + "/key.pem",
                   "-out", tls.path() + "/cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    testutil::writeFile(tls.path() + "/server.py", R"(import http.server, ssl, sys
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        b = b"<html><head><title>Secret</title></head><body>secret</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(b)))
        self.end_headers()
        self.wfile.write(b)
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
s.socket = ctx.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)");
    QProcess server;
    server.start("/usr/bin/python3",
                 {tls.path() + "/server.py", tls.path() + "/cert.pem", tls.path() + "/key.pem"});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const QString port = QString::fromLatin1(server.readLine()).trimmed();

    ShowWebWindow(form, {}, false);
    FormBuy* w = WebWindowOf(form);
    int errors = 0;
    QObject::connect(w->WebBrowser1->page(), &QWebEnginePage::certificateError,
                     [&](const QWebEngineCertificateError&) { ++errors; });
    QSignalSpy done(w, &FormBuy::NavigateComplete);
    w->Navigate("https://127.0.0.1:" + port + "/");
    ASSERT_TRUE(testutil::waitFor([&] { return errors > 0 && !done.isEmpty(); }, 15000));
    testutil::pause(300);
    EXPECT_FALSE(done.last().at(0).toBool());
    EXPECT_NE(w->windowTitle(), "Secret");
    server.kill();
    server.waitForFinished();
}

} // namespace
