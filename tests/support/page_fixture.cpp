/*
 * Builds a design view, a source view and a page document for each test and drives them without a
 * window. open() goes through a file on disk and brings document and source view in line with it,
 * while put() changes the design view alone. The selection helpers build scripts and run them
 * through js().
 */
#include "support/page_fixture.h"

#include "support/web_script.h"
#include <QSignalSpy>
#include <QWebEnginePage>

void PageFixture::SetUp() {
    design = testutil::offscreenDesignView();
    source = std::make_unique<SourceEditor>();
    // The lambda reads the fixture's view at each call, so a test may change it later.
    doc = std::make_unique<PageDocument>(*design, *source, [this] { return view; });
}

void PageFixture::TearDown() {
    // The document was built on the two views, so it goes before them.
    doc.reset();
    source.reset();
    design.reset();
}

QString PageFixture::open(const QString& name, const QString& html) {
    const QString path = site.path() + "/" + name;
    testutil::writeFile(path, html.toUtf8());
    // Set up before the load, so a signal sent during LoadDocument() is counted and the wait is
    // skipped.
    QSignalSpy spy(design.get(), &DHTMLEdit::DocumentComplete);
    EXPECT_TRUE(design->LoadDocument(path));
    EXPECT_TRUE(spy.count() > 0 || spy.wait(60000));
    doc->waitWhileBusy(60000);
    PageTextFile file;
    file.LoadFile(path);
    doc->adopt(path, file);
    source->setText(doc->file().Text());
    source->ResetChanged();
    return path;
}

void PageFixture::put(const QString& html) {
    QSignalSpy spy(design.get(), &DHTMLEdit::DocumentComplete);
    design->setDocumentHTML(html);
    EXPECT_TRUE(spy.count() > 0 || spy.wait(60000));
    doc->waitWhileBusy(60000);
}

QString PageFixture::page(const QString& body) {
    return "<html><head><title>T</title></head><body>" + body + "</body></html>\n";
}

QVariant PageFixture::js(const QString& script) {
    return testutil::runScript(*design->page(), script);
}

void PageFixture::select(const QString& startNode, int startOffset, const QString& endNode, int endOffset) {
    js(testutil::selectRangeScript(startNode, startOffset, endNode, endOffset));
}

QString PageFixture::text(const QString& id) {
    return testutil::firstTextOf(id);
}

void PageFixture::selectElement(const QString& id) {
    js(testutil::selectElementScript(id));
}

QString PageFixture::body() {
    return js("document.body.innerHTML").toString();
}
