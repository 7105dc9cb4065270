// The preview and web window browser.
#include "platform/web_browser.h"
#include "support/test_support.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace {

// A page that tries to read another local file and puts the outcome in its title.
const QByteArray kProbe =
    "<html><head><title>waiting</title><script>"
    "var x = new XMLHttpRequest();"
    "x.onload = function () { document.title = x.responseText === 'secret' ? 'read' : 'empty'; };"
    "x.onerror = function () { document.title = 'blocked'; };"
    "try { x.open('GET', 'secret.txt'); x.send(); } catch (e) { document.title = 'blocked'; }"
    "</script></head><body><p>probe</p></body></html>";

QString titleOnceSettled(QWebEngineView& view) {
    testutil::waitFor([&] { return QStringList{"read", "blocked", "empty"}.contains(view.title()); }, 10000);
    return view.title();
}

// Guards: the preview letting a local page read other local files.
TEST(WebBrowser, LocalPagesCannotReadOtherLocalFiles) {
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/secret.txt", "secret");
    testutil::writeFile(dir.path() + "/probe.htm", kProbe);

    // The probe works: a browser with the engine's defaults does read the file.
    QWebEngineView plain;
    plain.load(QUrl::fromLocalFile(dir.path() + "/probe.htm"));
    EXPECT_EQ(titleOnceSettled(plain), "read");

    WebBrowser browser;
    QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);
    browser.Navigate(dir.path() + "/probe.htm");
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_EQ(complete.at(0).at(0).toString(), QUrl::fromLocalFile(dir.path() + "/probe.htm").toString());
    EXPECT_EQ(titleOnceSettled(browser), "blocked");
}

// Guards: pages previewed without their own style sheets and pictures, or with pictures from
// outside their folder; a link of an unknown scheme handed to another program.
TEST(WebBrowser, ShowsThePageWithItsOwnFilesOnly) {
    QTemporaryDir dir;
    const QString site = dir.path() + "/site";
    testutil::writeFile(site + "/style.css", "p { color: rgb(1, 2, 3); }");
    testutil::writeFile(site + "/images/pic.png", testutil::readFile(testutil::fixture("pic.png")));
    testutil::writeFile(dir.path() + "/outside.png", testutil::readFile(testutil::fixture("pic.png")));
    testutil::writeFile(
        site + "/page.htm",
        "<html><head><title>waiting</title><link rel=\"stylesheet\" href=\"style.css\"></head>"
        "<body><p id=\"p\">text</p><img id=\"in\" src=\"images/pic.png\">"
        "<img id=\"out\" src=\"../outside.png\"><a id=\"l\" href=\"tarntest://x\">l</a>"
        "<script>window.onload = function () { document.title = "
        "getComputedStyle(document.getElementById('p')).color + '|' + "
        "(document.getElementById('in').naturalWidth > 0) + '|' + "
        "(document.getElementById('out').naturalWidth > 0); };</script></body></html>");
    struct Handler : QObject {
        QList<QUrl> opened;
        Q_INVOKABLE void open(const QUrl& u) { opened << u; }
    } handler;
    QDesktopServices::setUrlHandler("tarntest", &handler, "open");
    WebBrowser browser;
    browser.Navigate(site + "/page.htm");
    ASSERT_TRUE(testutil::waitFor(
        [&] { return browser.title() != "waiting" && browser.title().contains('|'); }, 30000));
    EXPECT_EQ(browser.title(), "rgb(1, 2, 3)|true|false");
    browser.page()->runJavaScript("document.getElementById('l').click()");
    testutil::waitFor([&] { return !handler.opened.isEmpty(); }, 3000);
    EXPECT_TRUE(handler.opened.isEmpty());
    EXPECT_EQ(browser.url(), QUrl::fromLocalFile(site + "/page.htm"));
    QDesktopServices::unsetUrlHandler("tarntest");
}

// Guards: navigation, history and the document's title.
TEST(WebBrowser, NavigatesAndGoesBackAndForward) {
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/a.htm", "<title>Page A</title><p>a</p>");
    testutil::writeFile(dir.path() + "/b.htm", "<title>Page B</title><p>b</p>");
    WebBrowser browser;
    QSignalSpy complete(&browser, &WebBrowser::NavigateComplete2);
    browser.Navigate(dir.path() + "/a.htm");
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_EQ(browser.document().title, "Page A");
    browser.Navigate(QUrl::fromLocalFile(dir.path() + "/b.htm").toString());
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_EQ(browser.document().title, "Page B");
    browser.GoBack();
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_EQ(browser.LocationURL(), QUrl::fromLocalFile(dir.path() + "/a.htm").toString());
    browser.GoForward();
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_EQ(browser.document().title, "Page B");
    browser.Refresh();
    ASSERT_TRUE(complete.wait(20000));
    browser.Stop();
}

} // namespace
