#include "support/page_fixture.h"

#include "support/web_script.h"
#include <QSignalSpy>
#include <QWebEnginePage>

void PageFixture::SetUp() {
    design = std::make_unique<DHTMLEdit>();
    design->setAttribute(Qt::WA_DontShowOnScreen);
    design->resize(800, 600);
    design->show();
    source = std::make_unique<SourceEditor>();
    doc = std::make_unique<PageDocument>(*design, *source, [this] { return view; });
}

void PageFixture::TearDown() {
    doc.reset();
    source.reset();
    design.reset();
}

QString PageFixture::open(const QString& name, const QString& html) {
    const QString path = site.path() + "/" + name;
    testutil::writeFile(path, html.toUtf8());
    QSignalSpy spy(design.get(), &DHTMLEdit::DocumentComplete);
    EXPECT_TRUE(design->LoadDocument(path));
    EXPECT_TRUE(spy.count() > 0 || spy.wait(60000));
    doc->waitWhileBusy(60000);
    doc->main_path = path;
    doc->file.LoadFile(path);
    source->setText(doc->file.Text());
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
    js(QString("var r = document.createRange(); r.setStart(%1, %2); r.setEnd(%3, %4);"
               " var s = getSelection(); s.removeAllRanges(); s.addRange(r); true")
           .arg(startNode)
           .arg(startOffset)
           .arg(endNode)
           .arg(endOffset));
}

QString PageFixture::text(const QString& id) {
    return "document.getElementById('" + id + "').firstChild";
}

void PageFixture::selectElement(const QString& id) {
    js("var r = document.createRange(); r.selectNode(document.getElementById('" + id +
       "')); var s = getSelection(); s.removeAllRanges(); s.addRange(r); true");
}

QString PageFixture::body() {
    return js("document.body.innerHTML").toString();
}
