// A page long enough to be typed into with no element focused must behave as a short page does:
// the same text from the same keys, the same undo steps, selection moves and input-method text,
// and a caret the user can see that never reaches the page's markup.
#include "design_form.h"

#include "platform/design_bridge.h"
#include "platform/find_text_dialog.h"
#include "platform/profile_file.h"
#include "support/stalled_view.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <functional>

namespace {

// The part of the page the keys work on, the same in both pages.
const QString kEdited =
    "<div id=\"edit\"><p id=\"p1\">Alpha bravo charlie</p>"
    "<p id=\"p2\">Delta <b id=\"b\">echo</b> foxtrot</p><p id=\"p3\">Golf hotel india</p>"
    "<p id=\"p4\">Juliet <i id=\"i\">kilo</i></p></div>";

// A tail that takes the page past the length typed into unfocused.
QString filler() {
    QString s;
    for (int i = 0; s.size() < DHTMLEdit::kUnfocusedTypingBytes + 20000; ++i)
        s += QString("<p>Filler paragraph %1 with a few words of text to make the page long.</p>\n").arg(i);
    return s;
}

class LongPageTyping : public TypingFormTest {
  public:
    using DesignFormTest::caret;
    using DesignFormTest::caretOffset;
    void openPage(bool longPage) {
        open(longPage ? "long.htm" : "short.htm", kEdited + (longPage ? filler() : QString()));
        ASSERT_EQ(form->page().design().typesUnfocused(), longPage);
        form->page().design().SetFocus();
        settle();
    }
    QString edited() { return js("document.getElementById('edit').innerHTML").toString(); }
    bool bodyFocused() { return js("document.body.matches(':focus')").toBool(); }
    // What an input method sends for a finished character (a dead key and a letter, say).
    void commit(const QString& text) {
        const QString before = edited();
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(input(), &e);
        ASSERT_TRUE(testutil::waitFor([&] { return edited() != before; }));
    }
    // Keys as a fast typist sends them, none waiting for the page; "\b" is Backspace, "\n" Enter.
    void burst(const QString& keys) {
        const int want = keyups + int(keys.size());
        for (const QChar c : keys)
            sendKey(c);
        ASSERT_TRUE(keyHandled(want));
    }
    // The same keys, each waited for.
    void typeSlowly(const QString& keys) {
        for (const QChar c : keys) {
            const int want = keyups + 1;
            sendKey(c);
            ASSERT_TRUE(keyHandled(want));
        }
    }
    // From now on, how many frames of the page showed the text of the element with that id
    // changed (shownChanges): keys that go in together are shown together.
    void countShownChanges(const QString& id) {
        js("window.shownChanges = 0; { const e = document.getElementById('" + id + "'); let was = e.textContent;"
           " (function frame() { const t = e.textContent; if (t !== was) { was = t; ++window.shownChanges; }"
           " requestAnimationFrame(frame); })(); } true");
    }
    int shownChanges() { return js("window.shownChanges").toInt(); }
    // A shortcut key as a display delivers it to the focused view: the question whether a
    // shortcut is to have it, which something must take for itself, then the key.
    void keyFromDisplay(Qt::Key k, Qt::KeyboardModifiers m) {
        QKeyEvent over(QEvent::ShortcutOverride, k, m);
        over.ignore();
        QApplication::sendEvent(input(), &over);
        ASSERT_TRUE(over.isAccepted());
        QKeyEvent press(QEvent::KeyPress, k, m), release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(input(), &press);
        QApplication::sendEvent(input(), &release);
    }
    void sendKey(QChar c) {
        if (c == '\b')
            QTest::keyClick(input(), Qt::Key_Backspace);
        else if (c == '\n')
            QTest::keyClick(input(), Qt::Key_Return);
        else
            QTest::keyClick(input(), c.toLatin1());
    }
    // A double click as Qt delivers it to a widget: press, release, then the second press as a
    // double-click event, release.
    void doubleClick(const QPoint& p) {
        auto send = [&](QEvent::Type type, ulong ts) {
            QMouseEvent e(type, QPointF(p), QPointF(input()->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e.setTimestamp(ts);
            QApplication::sendEvent(input(), &e);
        };
        send(QEvent::MouseButtonPress, 1000000);
        send(QEvent::MouseButtonRelease, 1000005);
        send(QEvent::MouseButtonDblClick, 1000040);
        send(QEvent::MouseButtonRelease, 1000045);
    }
    // The caret the bridge draws: its left, top and height, or empty when none is drawn.
    QVariantList drawnCaret() {
        return js("var c = getComputedStyle(document.documentElement, '::after');"
                  "c.content !== 'none' ? [parseFloat(c.left) - scrollX,"
                  " parseFloat(c.top) - scrollY, parseFloat(c.height)] : []")
            .toList();
    }
    // Where the engine puts a caret at the selection, in the view.
    QVariantList selectionBox() {
        return js("var b = getSelection().getRangeAt(0).getClientRects()[0]; b ? [b.left, b.top, b.height] : "
                  "[]")
            .toList();
    }
};

struct Case {
    const char* name;
    std::function<void(LongPageTyping&)> keys;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What the keys of a case do: the text after them, the caret, then the text after each undo back
// to the start and each redo after that.
QStringList run(LongPageTyping& t, const Case& c) {
    QStringList out;
    t.caret("p1", 5);
    t.settle();
    c.keys(t);
    t.settle();
    out << t.edited() << QString::number(t.caretOffset());
    for (int i = 0; i < 12 && t.edited() != kEdited.mid(15, kEdited.size() - 21); ++i) {
        t.key(Qt::Key_Z, Qt::ControlModifier);
        t.settle();
        out << "undo: " + t.edited();
    }
    for (int i = 0; i < 12 && t.edited() != out[0]; ++i) {
        t.key(Qt::Key_Y, Qt::ControlModifier);
        t.settle();
        out << "redo: " + t.edited();
    }
    return out;
}

const Case kCases[] = {
    {"characters", [](LongPageTyping& t) { t.type(" one two"); }},
    {"enter",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Return);
         t.type("x");
         t.key(Qt::Key_Return, Qt::ShiftModifier);
         t.type("y");
     }},
    {"backspace and delete",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Backspace);
         t.key(Qt::Key_Backspace);
         t.key(Qt::Key_Delete);
         t.key(Qt::Key_Delete);
         t.type("Z");
         t.key(Qt::Key_Backspace, Qt::ControlModifier);
     }},
    {"arrows",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Right, Qt::ShiftModifier);
         t.key(Qt::Key_Right, Qt::ShiftModifier);
         t.key(Qt::Key_Right, Qt::ShiftModifier);
         t.type("Q");
         t.key(Qt::Key_Left, Qt::ShiftModifier);
         t.key(Qt::Key_Delete);
         t.key(Qt::Key_Down);
         t.type("d");
         t.key(Qt::Key_Up, Qt::ShiftModifier);
         t.type("u");
         t.key(Qt::Key_End);
         t.type("e");
         t.key(Qt::Key_Home);
         t.type("h");
         t.key(Qt::Key_Left);
         t.key(Qt::Key_Right, Qt::ControlModifier);
         t.type("w");
         t.key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
         t.type("W");
     }},
    {"input method",
     [](LongPageTyping& t) {
         t.commit(QString::fromUtf8("\xc3\xa9"));
         t.type("x");
         t.commit(QString::fromUtf8("\xc3\xb1"));
     }},
    {"composition",
     [](LongPageTyping& t) {
         QList<QInputMethodEvent::Attribute> none;
         for (const char* pre : {"k", "ka"}) {
             QInputMethodEvent e(pre, none);
             QApplication::sendEvent(t.input(), &e);
         }
         t.commit(QString::fromUtf8("\xe3\x81\x8b"));
         t.type("z");
     }},
    {"other keys",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Tab);
         t.type("t");
         t.key(Qt::Key_Home, Qt::ControlModifier);
         t.type("s");
     }},
    {"burst", [](LongPageTyping& t) { t.burst("XYZ abc\b\bde\nfg  h\bij k"); }},
    // Text going on inside a word, at a paragraph's end and at the end of a bold word.
    {"going on",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Right);
         t.key(Qt::Key_Right);
         t.type("ab");
         t.burst("cd e");
         t.key(Qt::Key_End);
         t.type("xy");
         t.burst("z w");
         t.key(Qt::Key_Backspace);
         t.type("qr");
         t.key(Qt::Key_Down);
         t.key(Qt::Key_Home);
         for (int i = 0; i < 10; ++i)
             t.key(Qt::Key_Right);
         t.type("st");
         t.burst("uv");
     }},
    // Keys other than text right after text that went on: they act where that text ended.
    {"keys after text going on",
     [](LongPageTyping& t) {
         t.type("ab");
         t.key(Qt::Key_Return);
         t.type("cd");
         t.key(Qt::Key_Left, Qt::ShiftModifier);
         t.type("XY");
         t.key(Qt::Key_Backspace);
         t.type("z");
         t.key(Qt::Key_Up);
         t.type("w");
     }},
    // Blanks typed as text goes on: inside a word, at a paragraph's end (one left there), two in a
    // row, before a blank, at the end of a bold word that text follows, in a run of keys, and at
    // the end of an italic word that ends its paragraph.
    {"blanks",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Right);
         t.key(Qt::Key_Right);
         t.type("x y");
         t.key(Qt::Key_End);
         t.type("z w ");
         t.key(Qt::Key_Down);
         t.key(Qt::Key_End);
         t.type("q  r ");
         t.key(Qt::Key_Backspace);
         t.type(" s");
         t.key(Qt::Key_Home);
         for (int i = 0; i < 5; ++i)
             t.key(Qt::Key_Right);
         t.type("a b");
         t.key(Qt::Key_Down);
         t.key(Qt::Key_End);
         t.burst("mn op q ");
         t.key(Qt::Key_Up);
         t.key(Qt::Key_Home);
         for (int i = 0; i < 10; ++i)
             t.key(Qt::Key_Right);
         t.type("c d");
         // At the end of an italic word that ends its paragraph.
         t.caret("i", 4);
         t.type("e f g ");
     }},
    {"cut and paste",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
         t.key(Qt::Key_X, Qt::ControlModifier);
         t.key(Qt::Key_Down, Qt::ShiftModifier);
         t.key(Qt::Key_Right, Qt::ShiftModifier);
         t.key(Qt::Key_X, Qt::ControlModifier);
         t.key(Qt::Key_End);
         t.key(Qt::Key_V, Qt::ControlModifier);
     }},
    {"copy and paste",
     [](LongPageTyping& t) {
         t.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
         t.key(Qt::Key_C, Qt::ControlModifier);
         t.key(Qt::Key_End);
         t.key(Qt::Key_V, Qt::ControlModifier);
         t.key(Qt::Key_Down);
         t.key(Qt::Key_V, Qt::ControlModifier);
     }},
};

class LongPageKeys : public LongPageTyping, public ::testing::WithParamInterface<Case> {};

TEST_P(LongPageKeys, GiveWhatTheyGiveOnAShortPage) {
    openPage(false);
    const QStringList shortPage = run(*this, GetParam());
    openPage(true);
    const QStringList longPage = run(*this, GetParam());
    EXPECT_EQ(longPage, shortPage);
    EXPECT_NE(shortPage.value(0), kEdited.mid(15, kEdited.size() - 21));
    // The long page was typed into with its body left unfocused.
    EXPECT_FALSE(bodyFocused());
}

INSTANTIATE_TEST_SUITE_P(Keys, LongPageKeys, ::testing::ValuesIn(kCases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(' ', '_');
    return name.toStdString();
});

// Keys that come while the page is still taking the keyboard wait for it, and then each does
// what it does once: a selection by Shift+Right grows by one character per key.
TEST_F(LongPageTyping, KeysTypedWhileThePageTakesTheFocusActOnce) {
    for (const bool longPage : {false, true}) {
        SCOPED_TRACE(longPage ? "long page" : "short page");
        openPage(longPage);
        caret("p1", 5);
        settle();
        const int want = keyups + 3;
        // No event runs between the focus asked for and the keys: they are held until it is in.
        form->page().design().SetFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(input(), Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(keyHandled(want));
        type("Q");
        settle();
        EXPECT_EQ(js("document.getElementById('p1').textContent").toString(), "AlphaQavo charlie");
    }
}

// Keys typed faster than a long page takes them all arrive, in order, Backspace and Enter among
// them; the text that waited for the page is shown a few keys at a time, not key by key, and the
// saved page is the one the same keys give typed one at a time.
TEST_F(LongPageTyping, ABurstOfKeysArrivesWholeAndInOrder) {
    const QString keys = "Quick brown\b\bwn fox \n jumps  over\b\b\ber the lazy dog.";
    const auto typed = [&](bool fast) {
        openPage(true);
        caret("p1", 19);
        settle();
        countShownChanges("edit");
        if (fast) {
            // All of them while the page's display stands still (as one busy drawing a long page
            // does): they come faster than the page takes them however fast the machine draws.
            const int want = keyups + int(keys.size());
            {
                StalledView stalled(form->page().design(), form->page().design().bridge()->timeoutMs());
                for (const QChar c : keys)
                    sendKey(c);
            }
            EXPECT_TRUE(keyHandled(want));
        } else {
            typeSlowly(keys);
        }
        settle();
        const int shown = shownChanges();
        EXPECT_TRUE(form->page().save(form->page().filePath()));
        return std::make_pair(shown, QString::fromUtf8(testutil::readFile(form->page().filePath())));
    };
    const QString slow = typed(false).second;
    const auto [fastShown, fast] = typed(true);
    EXPECT_TRUE(slow.contains("<p id=\"p1\">Alpha bravo charlieQuick brown fox"))
        << slow.left(300).toStdString();
    EXPECT_TRUE(slow.contains("er the lazy dog.</p>")) << slow.left(300).toStdString();
    EXPECT_EQ(fast, slow);
    EXPECT_GT(fastShown, 0);
    EXPECT_LT(fastShown * 3, int(keys.size())) << fastShown;
}

// A click puts the caret where it lands and a double click selects the word, and the keys that
// follow go there, with a caret drawn where the engine would put its own.
TEST_F(LongPageTyping, ClicksPlaceTheCaretAndItIsDrawnButNeverSaved) {
    openPage(true);
    const QString original = form->page().design().DocumentHTML();
    QTest::mouseClick(input(), Qt::LeftButton, {}, centreOf("b"));
    type("k");
    settle();
    EXPECT_FALSE(bodyFocused());
    EXPECT_TRUE(js("document.getElementById('b').textContent").toString().contains("k"));
    const QVariantList drawn = drawnCaret(), engine = selectionBox();
    ASSERT_EQ(drawn.size(), 3);
    ASSERT_EQ(engine.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(drawn[i].toDouble(), engine[i].toDouble(), 1.5) << i;

    // A double click selects the word under it; a selection has no caret.
    const QVariantList w =
        js("var r = document.createRange(); var t = document.getElementById('p3').firstChild;"
           "r.setStart(t, 5); r.setEnd(t, 10); var b = r.getBoundingClientRect();"
           "[b.left + b.width / 2, b.top + b.height / 2]")
            .toList();
    ASSERT_EQ(w.size(), 2);
    const QPoint p(int(w[0].toDouble()), int(w[1].toDouble()));
    doubleClick(p);
    settle();
    EXPECT_TRUE(testutil::waitFor(
        [&] { return js("getSelection().getRangeAt(0).toString().trim()").toString() == "hotel"; }));
    EXPECT_TRUE(drawnCaret().isEmpty());
    type("X");
    EXPECT_EQ(js("document.getElementById('p3').textContent").toString(), "Golf X india");

    // Page Down moves the caret by most of a view and the view with it; Page Up comes back.
    const int top = js("scrollY").toInt(), height = js("innerHeight").toInt();
    const QVariantList before = drawnCaret();
    key(Qt::Key_PageDown);
    settle();
    EXPECT_GT(js("scrollY").toInt(), top + height / 2);
    const QVariantList after = drawnCaret();
    ASSERT_EQ(after.size(), 3);
    EXPECT_NEAR(after[1].toDouble(), before.value(1).toDouble(), 30);
    EXPECT_TRUE(js("getSelection().anchorNode.parentNode.textContent").toString().startsWith("Filler"));
    key(Qt::Key_PageUp);
    settle();
    EXPECT_TRUE(js("document.getElementById('p3').contains(getSelection().anchorNode)").toBool());
    EXPECT_EQ(js("scrollY").toInt(), top);

    // Nothing of the caret is in the page: taking the typing back gives the page read.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(form->page().design().DocumentHTML(), original);
}

// Page Down then Page Up brings the caret back to where it was, and the view with it, whatever
// the lines it passed on the way and however wide the window is.
TEST_F(LongPageTyping, PageDownThenUpComesBack) {
    openPage(true);
    for (const int width : {420, 1100}) {
        SCOPED_TRACE(width);
        form->setWindowState(Qt::WindowNoState);
        form->resize(width, 600);
        ASSERT_TRUE(testutil::waitFor([&] { return std::abs(js("innerWidth").toInt() - width) < 400; }));
        const int wide = js("innerWidth").toInt();
        ASSERT_TRUE(testutil::waitFor([&] {
            QApplication::processEvents();
            return js("innerWidth").toInt() == wide;
        }));
        // From the start of a paragraph, the middle of a bold word and the end of the first long
        // paragraph, each after a scroll to the page's top.
        const QStringList places = {"document.getElementById('p3').firstChild, 0",
                                    "document.getElementById('b').firstChild, 2",
                                    "document.querySelector('#edit ~ p').firstChild, 20"};
        for (const QString& place : places) {
            SCOPED_TRACE(place.toStdString());
            js("scrollTo(0, 0); getSelection().collapse(" + place + "); true");
            settle();
            const int start = caretOffset(), top = js("scrollY").toInt();
            for (const Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown})
                key(k);
            settle();
            EXPECT_GT(caretOffset(), start);
            for (const Qt::Key k : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp})
                key(k);
            settle();
            EXPECT_EQ(caretOffset(), start);
            EXPECT_EQ(js("scrollY").toInt(), top);
        }
    }
}

// Guards: a key that came while typed text was on its way to the page waited for a frame of the
// whole page of its own, so a typist's steady keys fell further and further behind. Keys that
// come while text is on its way are shown together.
TEST_F(LongPageTyping, KeysThatComeWhileTextIsOnItsWayGoInTogether) {
    openPage(true);
    caret("p1", 5);
    settle();
    countShownChanges("p1");
    const QString keys = "abcdefghijklmnopqrstuvwxyzabcd";
    const int want = keyups + int(keys.size());
    {
        // The page's display stands still while the keys come (as one busy drawing a long page
        // does), so that the first key's text is on its way for all of them however fast the
        // machine draws.
        StalledView stalled(form->page().design(), form->page().design().bridge()->timeoutMs());
        for (const QChar c : keys) {
            // Keys 5 ms apart, the program's events running between them.
            sendKey(c);
            QElapsedTimer gap;
            gap.start();
            while (gap.elapsed() < 5)
                QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    ASSERT_TRUE(keyHandled(want));
    settle();
    EXPECT_TRUE(edited().contains("<p id=\"p1\">Alpha" + keys + " bravo charlie</p>"))
        << edited().toStdString();
    EXPECT_LT(shownChanges() * 3, int(keys.size()));
}

// Words typed on a long page each followed at once by Ctrl+S, the program started with the page
// as from its command line: each save holds its word, and nothing is left waiting for the page
// after it, so the next word goes straight in and the next save does not wait (both modes).
// Guards: the save's key counted as one on its way to the page (the view's widget watched by the
// view before the window), whose notice never came: every key after the save waited for it until
// the bridge's deadline (15 s), the next save behind them.
TEST_F(LongPageTyping, WordsTypedAfterASaveGoStraightIn) {
    // About 1 MB in windows-1252, with characters the charset lacks written as references.
    QByteArray bytes = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1252\"><title>T</title></head><body>" +
                       kEdited.toLatin1() + "\n";
    for (int i = 0; bytes.size() < (1 << 20); ++i)
        bytes += "<p>Paragraph " + QByteArray::number(i) + " caf\xe9 &#955; &#8594; na\xefve text.</p>\n";
    bytes += "</body></html>\n";
    const QString path = site.path() + "/legacy.htm";
    for (const bool preserve : {false, true}) {
        SCOPED_TRACE(preserve ? "page kept in its source form" : "default");
        testutil::writeFile(path, bytes);
        prompts.answer(Msg::No);
        form->close();
        ProfileFile::WriteString("Settings", "preserveHTML", preserve ? "1" : "0", settings.iniPath());
        start("nosplash-" + path);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().filePath(), path);
        ASSERT_TRUE(form->page().design().typesUnfocused());
        QObject::connect(&form->page().design(), &DHTMLEdit::onkeyup, [this](const DHTMLEvent& e) {
            if (e.keyCode != kShift && e.keyCode != kControl && e.keyCode != kAlt) ++keyups;
        });
        // The view's own watch on its widget ahead of any other, as when the engine makes that
        // widget anew once the window is built (as it does on a real display).
        input()->installEventFilter(&form->page().design());
        form->page().design().SetFocus();
        settle();
        for (const QString word : {" one", " two", " three"}) {
            SCOPED_TRACE(word.toStdString());
            caret("p1", int(js("document.getElementById('p1').firstChild.length").toInt()));
            settle();
            // The word's keys and Ctrl+S as a typist sends them, none waiting for the page.
            for (const QChar c : word)
                sendKey(c);
            keyFromDisplay(Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(testutil::waitFor([&] { return testutil::readFile(path).contains(word.toLatin1() + "</p>"); }));
            settle();
            EXPECT_FALSE(form->page().design().KeysInFlight());
        }
        const QByteArray saved = testutil::readFile(path);
        EXPECT_TRUE(saved.contains("<p id=\"p1\">Alpha bravo charlie one two three</p>")) << saved.left(400).toStdString();
        EXPECT_TRUE(saved.contains("Paragraph 7 caf\xe9 &#955; &#8594; na\xefve text.")) << saved.left(400).toStdString();
        EXPECT_FALSE(form->page().isModified());
    }
}

// The program around the view works as on any page: the changed state, the formatting toolbar,
// a dialog's change to the page text and Find.
TEST_F(LongPageTyping, TheProgramFollowsTheTyping) {
    auto observe = [this](bool longPage) {
        QStringList seen;
        openPage(longPage);
        select("document.getElementById('b').firstChild", 2, "document.getElementById('b').firstChild", 2);
        settle();
        seen << QString::number(form->page().isModified());
        type("zz");
        settle();
        seen << QString::number(form->page().isModified())
             << QString::number(form->commands().action(CommandId::FormatBold)->isChecked());
        key(Qt::Key_End);
        key(Qt::Key_Down);
        settle();
        seen << QString::number(form->commands().action(CommandId::FormatBold)->isChecked());

        // A dialog's round trip through the page text, then typing goes on.
        if (!form->page().roundTrip().GetSelection()) return seen << "no selection";
        form->page().roundTrip().selection().docbuf.replace("<p id=\"p3\">", "<p id=\"p3\" class=\"c\">");
        if (!form->page().roundTrip().WriteBackDocbuf()) return seen << "not written back";
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        type("q");
        settle();
        seen << edited();

        if (!form->page().design().ExecCommand(DECMD_FINDTEXT, OLECMDEXECOPT_PROMPTUSER).isValid())
            return seen << "no find";
        FindTextDialog* find = form->page().design().FindDialog();
        caret("p1", 0);
        find->findEdit()->setText("bravo");
        seen << QString::number(find->findNext());
        find->close();
        form->page().design().SetFocus();
        type("B");
        settle();
        return seen << edited();
    };
    const QStringList shortPage = observe(false);
    EXPECT_EQ(shortPage.mid(0, 4), QStringList({"0", "1", "1", "0"}));
    EXPECT_TRUE(shortPage.value(4).contains("class=\"c\""));
    EXPECT_TRUE(shortPage.value(6).contains("Alpha B charlie"));
    EXPECT_EQ(observe(true), shortPage);
}

// With an accessibility client active the long page is typed into through the focused body, so
// a screen reader follows it.
TEST_F(LongPageTyping, AScreenReaderGetsTheFocusedPage) {
    QAccessible::setActive(true);
    open("long.htm", kEdited + filler());
    EXPECT_FALSE(form->page().design().typesUnfocused());
    form->page().design().SetFocus();
    caret("p1", 5);
    settle();
    type("s");
    settle();
    EXPECT_TRUE(bodyFocused());
    EXPECT_TRUE(edited().contains("Alphas"));
    QAccessible::setActive(false);
    settle();
    EXPECT_TRUE(form->page().design().typesUnfocused());
    type("t");
    settle();
    EXPECT_FALSE(bodyFocused());
    EXPECT_TRUE(edited().contains("Alphast"));
}

// A long page whose display stops answering while keys wait for it: the window says so, and
// Ctrl+S writes at once the text kept of the page against the loss of its display, saying what it
// may lack; the page stays changed. Guards: the save asked the stuck page, waited out its
// deadline and wrote nothing.
TEST_F(LongPageTyping, SaveOfAPageThatStoppedAnsweringWritesTheKeptText) {
    openPage(true);
    caret("p1", 5);
    type("Q");
    ASSERT_TRUE(form->page().keptText().keepText());
    DHTMLEdit& view = form->page().design();
    view.SetNotAnsweringMs(500);
    {
        StalledView stalled(view, 300);
        sendKey('Z');
        ASSERT_TRUE(testutil::waitFor([&] { return view.NotAnswering(); }));
        EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("The design view is not answering."))
            << form->statusBar()->currentMessage().toStdString();
        QTest::keyClick(input(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(testutil::waitFor(
            [&] { return testutil::readFile(form->page().filePath()).contains("AlphaQ bravo"); }));
        ASSERT_FALSE(prompts.messages().isEmpty());
        EXPECT_TRUE(prompts.messages().last().startsWith(
            "The design view is not answering, so the page was saved as it was kept "))
            << prompts.messages().last().toStdString();
        EXPECT_TRUE(form->page().isModified());
    }
    // Once the page answers again, a save asks it as before: the page is unchanged after it.
    const qsizetype said = prompts.messages().size();
    ASSERT_TRUE(testutil::waitFor([&] { return !view.KeysInFlight() && !view.NotAnswering(); }));
    EXPECT_TRUE(form->page().save(form->page().filePath()));
    EXPECT_EQ(prompts.messages().size(), said);
    EXPECT_FALSE(form->page().isModified());
}

} // namespace
