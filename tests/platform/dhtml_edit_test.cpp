// The design view's editing component against the real web engine (offscreen).
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

class DesignView : public ::testing::Test {
protected:
    void SetUp() override {
        edit = std::make_unique<DHTMLEdit>();
        edit->setAttribute(Qt::WA_DontShowOnScreen);
        edit->resize(800, 600);
        edit->show();
    }

    // Runs start() and waits for the document-complete event it causes.
    bool complete(const std::function<void()>& start) {
        QSignalSpy spy(edit.get(), &DHTMLEdit::DocumentComplete);
        start();
        return spy.count() > 0 || spy.wait(30000);
    }
    void put(const QString& html) { ASSERT_TRUE(complete([&] { edit->setDocumentHTML(html); })); }
    void putBody(const QString& body) { put("<html><head><title>t</title></head><body>" + body + "</body></html>"); }
    void load(const QString& path) {
        ASSERT_TRUE(complete([&] { ASSERT_TRUE(edit->LoadDocument(path)); }));
    }
    QString body() { return edit->DOM().body().innerHTML(); }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        testutil::writeFile(path, bytes);
        return path;
    }
    // Puts the caret (or a selection) at character offsets of the body.
    void selectChars(int from, int to) {
        TextRange r = edit->DOM().body().createTextRange();
        r.collapse(true);
        r.move("character", from);
        r.moveEnd("character", to - from);
        ASSERT_TRUE(r.select());
    }
    QPoint centerOf(const DomElement& e) { return e.getBoundingClientRect().center(); }
    void click(const QPoint& p) { QTest::mouseClick(edit->focusProxy(), Qt::LeftButton, {}, p); }
    // Lets queued engine events arrive.
    void settle(int ms = 150) { QTest::qWait(ms); }

    TempSettings settings;
    QTemporaryDir dir;
    std::unique_ptr<DHTMLEdit> edit;
};

TEST_F(DesignView, Smoke) {
    putBody("<p>Hello <b>world</b></p>");
    EXPECT_EQ(body(), "<p>Hello <b>world</b></p>");
    EXPECT_EQ(edit->DOM().selection().type(), "None");
    selectChars(0, 5);
    EXPECT_EQ(edit->DOM().selection().type(), "Text");
    EXPECT_EQ(edit->DOM().selection().createRange().text(), "Hello");
    EXPECT_TRUE(edit->ExecCommand(DECMD_BOLD).isValid());
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_LATCHED);
    qDebug() << edit->DocumentHTML();
}

} // namespace
