#pragma once
// A started main window with a page of a temporary site open in the design view, and small
// helpers that reach the page the way the editor's own script does.
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "support/started_form.h"
#include "support/web_script.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

class DesignFormTest : public StartedForm {
  protected:
    void SetUp() override { start(); }
    // Writes a page with that body and opens it.
    QString open(const QString& name, const QString& body) {
        const QString path = site.path() + "/" + name;
        testutil::writeFile(
            path, ("<html><head><title>T</title></head><body>" + body + "</body></html>\n").toUtf8());
        openPath(path);
        form->page().waitWhileBusy();
        return path;
    }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
    // Selects from (start node, offset) to (end node, offset); nodes are script expressions.
    void select(const QString& startNode, int startOffset, const QString& endNode, int endOffset) {
        js(testutil::selectRangeScript(startNode, startOffset, endNode, endOffset));
    }
    // The first text node inside the element with that id, as a script expression.
    static QString text(const QString& id) { return testutil::firstTextOf(id); }
    void caret(const QString& id, int offset) { select(text(id), offset, text(id), offset); }
    void selectElement(const QString& id) { js(testutil::selectElementScript(id)); }
    QString body() { return js("document.body.innerHTML").toString(); }
    int count(const QString& selector) {
        return js("document.querySelectorAll('" + selector + "').length").toInt();
    }
    // The middle of the element with that id, in the design view's coordinates.
    QPoint centreOf(const QString& id) {
        const QVariantList r = js("var b = document.getElementById('" + id +
                                  "').getBoundingClientRect(); [b.left + b.width / 2, b.top + b.height / 2]")
                                   .toList();
        return r.size() == 2 ? QPoint(int(r[0].toDouble()), int(r[1].toDouble())) : QPoint();
    }
    // The caret's place in the design view's character counting.
    int caretOffset() { return form->page().design().DOM().selection().createRange().offsets().first; }
};

// The same, typed into through the view: keys as the keyboard sends them, each waited for until
// the page has had it.
class TypingFormTest : public DesignFormTest {
  protected:
    void SetUp() override {
        DesignFormTest::SetUp();
        // One key-up for each key sent: the modifiers' own come later and would stand in for the
        // next key's.
        QObject::connect(&form->page().design(), &DHTMLEdit::onkeyup, [this](const DHTMLEvent& e) {
            if (e.keyCode != kShift && e.keyCode != kControl && e.keyCode != kAlt) ++keyups;
        });
    }

  public:
    QWidget* input() { return form->page().design().focusProxy(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        const int want = keyups + 1;
        QTest::keyClick(input(), k, m);
        ASSERT_TRUE(keyHandled(want)) << "key " << k;
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            const int want = keyups + 1;
            QTest::keyClick(input(), c.toLatin1());
            ASSERT_TRUE(keyHandled(want)) << "key " << c.toLatin1();
        }
    }
    // Waits for the key-up of the key sent. On a busy machine a key on a long page, with the
    // program's calls to the page that follow it, can take longer than any fixed deadline: the
    // wait gives up only once the page has had no call for a while.
    bool keyHandled(int want) {
        const DesignBridge* bridge = form->page().design().bridge();
        const auto calls = [bridge] {
            qint64 n = bridge->callDepth();
            for (const int c : bridge->callCounts())
                n += c;
            return n;
        };
        QDeadlineTimer overall(kKeyMaxMs);
        for (;;) {
            const qint64 seen = calls();
            if (!testutil::waitFor([&] { return keyups >= want || calls() != seen; }, kKeyQuietMs))
                return false; // the page was left alone all that time and the key-up never came
            if (keyups >= want) return true;
            if (overall.hasExpired()) return false;
        }
    }
    static constexpr int kShift = 16, kControl = 17, kAlt = 18;
    static constexpr int kKeyQuietMs = 30000, kKeyMaxMs = 240000;
    // The program has handled every display change so far.
    void settle() {
        ASSERT_TRUE(testutil::waitFor([&] {
            QApplication::processEvents();
            return !form->formatRefreshTimer().isActive() && form->page().design().bridge()->callDepth() == 0;
        }));
    }
    int keyups = 0;
};
