// The preview and web window browser.
#include "platform/web_browser.h"
#include "support/test_support.h"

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
