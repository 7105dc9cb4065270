// The design view and its toolbar as a screen reader meets them: the program on the tests' own
// desktop, its accessibility served on the session's accessibility bus, and a listener there
// (support/accessibility_listener.h) hearing what a screen reader hears while real keys move.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "support/accessibility_listener.h"
#include "support/real_keys.h"
#include "support/started_form.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QTest>

namespace {

// As with a screen reader running: the toolkit serves the bus from its start, whatever the
// desktop's setting says.
const bool kAccessibilityOn = [] {
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return true;
}();

class ScreenReaderDesktopTest : public StartedForm {
  protected:
    testutil::RealKeys keys;
    testutil::AccessibilityListener ear;

    void SetUp() override {
        ASSERT_TRUE(kAccessibilityOn);
        ASSERT_TRUE(keys.ok()) << "no X server with the test extension";
        QString error;
        ASSERT_TRUE(ear.start(&error)) << error.toStdString();
        start();
        openPath(page("r.htm", "<html><head><title>R</title></head><body><h1 id=\"h\">Head line</h1>"
                               "<p id=\"p\">Plain words here <font size=\"5\" id=\"big\">big</font></p>"
                               "</body></html>\n"));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    DHTMLEdit& design() { return form->page().design(); }
    bool inPage(const QWidget* w) { return w && (w == &design() || design().isAncestorOf(w)); }
    void caretAt(const QString& id, int offset) {
        testutil::designScript(*form,
                               QString("var r = document.createRange(); r.setStart(document.getElementById"
                                       "('%1').firstChild, %2); r.collapse(true); getSelection()."
                                       "removeAllRanges(); getSelection().addRange(r);")
                                   .arg(id)
                                   .arg(offset));
    }
    int caretOffset() { return testutil::designScript(*form, "getSelection().focusOffset").toInt(); }
    static bool fromBox(const QJsonObject& e) {
        const QString name = e.value("name").toString();
        return e.value("type").toString().startsWith("object:text-changed") &&
               (name == "Font" || name == "Font size");
    }
};

// Focus coming into the page lands on an object its parent lists: one that is not, a screen
// reader drops as gone, and stays on the control the user left.
TEST_F(ScreenReaderDesktopTest, FocusIntoThePageLandsOnAListedObject) {
    auto* box = testutil::child<QComboBox>(*form, "ComboStyle");
    ASSERT_TRUE(testutil::waitFor([&] { return box->isEnabled(); }));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testutil::waitFor([&] { return box->hasFocus(); }));
    ear.waitForEvent([](const QJsonObject& e) { return e.value("name").toString() == "Paragraph style"; },
                     20000);
    ear.clear();
    keys.press("ctrl+Tab");
    ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    const auto focusIn = [](const QJsonObject& e) {
        return e.value("type").toString() == "object:state-changed:focused" &&
               e.value("detail1").toInt() == 1;
    };
    ASSERT_FALSE(ear.waitForEvent(focusIn).isEmpty()) << "no focus event";
    // The last focus event is where the screen reader stays.
    const QJsonObject listed =
        ear.waitForEvent([&](const QJsonObject& e) { return focusIn(e) && e.value("listed").toBool(); });
    EXPECT_FALSE(listed.isEmpty());
    QJsonObject last;
    for (const QJsonObject& e : ear.events())
        if (focusIn(e)) last = e;
    EXPECT_TRUE(last.value("listed").toBool()) << QJsonDocument(last).toJson().constData();
}

// A caret move that keeps the font says nothing from the Font and Size boxes (each move once sent
// six to nine text events); a move into other text says the new size. A screen reader's queries
// of the boxes' text at every boundary are answered, at once (one froze the program).
TEST_F(ScreenReaderDesktopTest, FontBoxesStayQuietAndAnswerEveryQuery) {
    auto* size = testutil::child<QComboBox>(*form, "FontSizeCombo");
    auto* style = testutil::child<QComboBox>(*form, "ComboStyle");
    design().SetFocus();
    ASSERT_TRUE(testutil::waitFor([&] { return inPage(QApplication::focusWidget()); }));
    ASSERT_TRUE(testutil::waitFor([&] { return style->count() > 3; }));
    // Settled: the box went to 5 and back to 3, and the listener heard both (the events of the
    // page's loading are behind it then).
    const auto heardSize = [&](const QString& value, qsizetype after) {
        qsizetype at = -1;
        testutil::waitFor([&] {
            const QList<QJsonObject>& events = ear.events();
            for (qsizetype i = after + 1; i < events.size(); ++i)
                if (fromBox(events[i]) && events[i].value("name").toString() == "Font size" &&
                    events[i].value("type").toString() == "object:text-changed:insert" &&
                    events[i].value("text").toString() == value)
                    at = i;
            return at >= 0;
        });
        return at;
    };
    caretAt("big", 1);
    ASSERT_TRUE(testutil::waitFor([&] { return size->isEnabled() && size->currentText() == "5"; }));
    const qsizetype five = heardSize("5", -1);
    ASSERT_GE(five, 0);
    caretAt("p", 1);
    ASSERT_TRUE(testutil::waitFor([&] { return size->currentText() == "3"; }));
    ASSERT_GE(heardSize("3", five), 0);
    ear.clear();
    for (int i = 0; i < 4; ++i) {
        keys.press("Right");
        ASSERT_TRUE(testutil::waitFor([&] { return caretOffset() == 2 + i; }));
    }
    // The move into the bigger text is heard from the Size box; what the moves before it sent has
    // come in by then.
    caretAt("big", 1);
    ASSERT_TRUE(testutil::waitFor([&] { return size->currentText() == "5"; }));
    const QJsonObject told = ear.waitForEvent([&](const QJsonObject& e) {
        return fromBox(e) && e.value("name").toString() == "Font size" &&
               e.value("text").toString().contains("5");
    });
    EXPECT_FALSE(told.isEmpty()) << "the size box's change was not heard";
    int quiet = 0;
    const QList<QJsonObject> events = ear.events();
    for (qsizetype i = 0; i < events.size() && events[i] != told; ++i) {
        const QJsonObject& e = events[i];
        // The 3 that the 5 replaces goes out just before it.
        if (i + 1 < events.size() && events[i + 1] == told && e.value("name") == told.value("name") &&
            e.value("type").toString() == "object:text-changed:delete")
            continue;
        if (fromBox(e)) {
            ++quiet;
            ADD_FAILURE() << QJsonDocument(e).toJson(QJsonDocument::Compact).constData();
        }
    }
    EXPECT_EQ(quiet, 0);
    for (const QString name : {"Font", "Font size"}) {
        const QJsonObject answer = ear.askBoundaries(name);
        ASSERT_FALSE(answer.isEmpty()) << name.toStdString() << ": no answer";
        EXPECT_TRUE(answer.value("found").toBool()) << name.toStdString();
        EXPECT_GT(answer.value("calls").toInt(), 0) << name.toStdString();
        EXPECT_EQ(answer.value("failed").toInt(), 0)
            << name.toStdString() << ": " << answer.value("error").toString().toStdString();
    }
    // Still answering keys.
    caretAt("p", 0);
    keys.press("Right");
    EXPECT_TRUE(testutil::waitFor([&] { return caretOffset() == 1; }));
}

} // namespace
