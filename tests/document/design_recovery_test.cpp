// The design view's page display dying under an open page: the user is told, the page comes back
// from the text kept for it as a changed page, and nothing of it is lost on saving or closing. The
// text is kept fresh in idle time, so that only the last moment's edits can be missing.
#include "dialogs/bookmark_dialog.h"
#include "dialogs/insert_table_dlg.h"
#include "document/design_form.h"
#include "document/find_replace.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <csignal>
#include <functional>
#include <sys/types.h>

namespace {

const QRegularExpression kStopped(
    "^The design view stopped unexpectedly and has been started again\\. The page is shown as it was "
    "(\\d+) seconds? before it stopped; changes made after that may be missing\\. Check the page "
    "before saving it\\.$");

class DesignRecoveryTest : public DesignFormTest {
  protected:
    void SetUp() override {
        DesignFormTest::SetUp();
        QObject::connect(&form->page().design(), &DHTMLEdit::onkeyup, [this] { ++keyups; });
    }
    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // Keys as the keyboard sends them, each one handled by the page before the next.
    void type(const QString& text) {
        for (const QChar c : text) {
            const int want = keyups + 1;
            QTest::keyClick(form->page().design().focusProxy(), c.toLatin1());
            ASSERT_TRUE(testutil::waitFor([&] { return keyups >= want; })) << "key " << c.toLatin1();
        }
    }
    // The shown message that says the display was restarted.
    QString stoppedMessage() {
        for (const QString& m : prompts.messages())
            if (m.startsWith("The design view stopped")) return m;
        return {};
    }
    // Kills the page display and waits until the page is back; the message's age in seconds.
    int killDisplay(const QString& mustShow) {
        const qint64 pid = form->page().design().page()->renderProcessPid();
        EXPECT_GT(pid, 0);
        prompts.shown.clear();
        EXPECT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        EXPECT_TRUE(testutil::waitFor([&] { return !stoppedMessage().isEmpty(); }, 60000))
            << prompts.messages().join('|').toStdString();
        EXPECT_TRUE(testutil::waitFor(
            [&] {
                return !form->page().design().Busy() && form->page().design().bridge()->ready() &&
                       body().contains(mustShow);
            },
            60000))
            << body().toStdString();
        EXPECT_NE(form->page().design().page()->renderProcessPid(), pid);
        EXPECT_TRUE(form->page().isModified());
        const auto m = kStopped.match(stoppedMessage());
        EXPECT_TRUE(m.hasMatch()) << stoppedMessage().toStdString();
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    int keyups = 0;
};

// Guards: a grey view and no word; the page then counting as unchanged, so that closing asked
// nothing and the edits were gone; Save waiting out its deadlines and refusing a text without body.
TEST_F(DesignRecoveryTest, AKilledDisplayComesBackWithTheEditsAsAChangedPage) {
    const QString path = open("k.htm", "<p id=\"p\">Hello</p>");
    js("document.getElementById('p').textContent = 'Edited'; true");
    ASSERT_TRUE(form->page().design().DocumentHTML().contains("Edited")); // read, as a dialog or save does
    killDisplay("Edited");
    EXPECT_FALSE(testutil::readFile(path).contains("Edited"));

    // Editing goes on in the new display; closing asks and Yes writes everything.
    js("document.getElementById('p').textContent += ' again'; true");
    prompts.shown.clear();
    prompts.answer(Msg::Yes);
    form->close();
    EXPECT_EQ(prompts.messages(), QStringList{"Save changes to " + path + "?"});
    EXPECT_TRUE(testutil::readFile(path).contains("<p id=\"p\">Edited again</p>"))
        << testutil::readFile(path).toStdString();
    form.reset();
}

struct KeptCase {
    const char* name;
    bool longPage; // typed into unfocused
    bool preserve; // saved in its source form
};
void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}
class KeptTextTest : public DesignRecoveryTest, public ::testing::WithParamInterface<KeptCase> {};

// A page long enough to be typed into unfocused, written in its own style.
QString longTail() {
    QString s;
    for (int i = 0; s.size() < DHTMLEdit::kUnfocusedTypingBytes + 20000; ++i)
        s += QString("<P class=f>Filler paragraph %1 with a few words to make the page long.\n").arg(i);
    return s;
}

// Guards: the text a restarted display showed was the one last read by a dialog or a save, so
// keys typed since (and a command run since) were gone once the page was saved.
TEST_P(KeptTextTest, KeysTypedBeforeAPauseSurviveAKilledDisplay) {
    const KeptCase& c = GetParam();
    setPreserve(c.preserve);
    const QString tail = c.longPage ? longTail() : QString();
    const QString path = open("k.htm", "<p id=\"p\">Hello world</p>\n" + tail);
    ASSERT_EQ(form->page().design().typesUnfocused(), c.longPage);
    const QByteArray original = testutil::readFile(path);
    form->page().design().SetFocus();
    caret("p", 11);
    type(" CRASH5");
    QElapsedTimer sinceTyped;
    sinceTyped.start();
    ASSERT_TRUE(body().contains("Hello world CRASH5")) << body().left(200).toStdString();

    // Once the keys pause the text is kept, without anything else reading the page; the message
    // tells its age, which is less than the time since the last key.
    ASSERT_TRUE(
        testutil::waitFor([&] { return form->page().design().KeptText().contains("CRASH5"); }, 60000));
    const int age = killDisplay("CRASH5");
    EXPECT_LE(age, sinceTyped.elapsed() / 1000 + 1);

    ASSERT_TRUE(form->FileSave_Click());
    const QByteArray saved = testutil::readFile(path);
    if (c.preserve) {
        // Written as it was read but for the paragraph typed into.
        QByteArray want = original;
        want.replace("Hello world</p>", "Hello world CRASH5</p>");
        EXPECT_EQ(saved, want);
    } else {
        EXPECT_TRUE(saved.contains("<p id=\"p\">Hello world CRASH5</p>")) << saved.left(300).toStdString();
        EXPECT_EQ(saved.count("Filler paragraph"), original.count("Filler paragraph"));
    }
    EXPECT_FALSE(form->page().isModified());
}

// The kept text is brought up to date by what changed rather than read whole: after every kind of
// edit it must be the page's text exactly, or a restarted display would show a page the user never
// made. Guards: spans placed at the wrong offset, a join or an undo not followed.
TEST_P(KeptTextTest, TheKeptTextFollowsEveryEditExactly) {
    const KeptCase& c = GetParam();
    setPreserve(c.preserve);
    open("k.htm",
         "<h2 id=\"h\">Title</h2>\n<p id=\"p\">Hello world</p>\n<p id=\"q\">Second &amp; last</p>\n" +
             (c.longPage ? longTail() : QString()));
    form->page().design().SetFocus();
    QWidget* input = form->page().design().focusProxy();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        const int want = keyups + 1;
        QTest::keyClick(input, k, m);
        ASSERT_TRUE(testutil::waitFor([&] { return keyups >= want; })) << "key " << k;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"typing",
         [&] {
             caret("p", 5);
             type(" there");
         }},
        {"a paragraph split",
         [&] {
             key(Qt::Key_Return);
             type("x");
         }},
        {"a join of two blocks",
         [&] {
             key(Qt::Key_Home);
             key(Qt::Key_Backspace);
         }},
        {"a join with the heading",
         [&] {
             caret("p", 0);
             key(Qt::Key_Backspace);
         }},
        {"bold typing",
         [&] {
             caret("q", 6);
             key(Qt::Key_B, Qt::ControlModifier);
             type("bo");
         }},
        {"a selection deleted",
         [&] {
             select(text("q"), 0, text("q"), 3);
             key(Qt::Key_Delete);
         }},
        {"a command", [&] { form->page().design().ExecCommand(DECMD_ORDERLIST); }},
        {"undo",
         [&] {
             key(Qt::Key_Z, Qt::ControlModifier);
             key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"redo", [&] { key(Qt::Key_Y, Qt::ControlModifier); }},
    };
    for (const Step& step : steps) {
        step.run();
        ASSERT_TRUE(form->page().keptText().keepText()) << step.what;
        const QString kept = form->page().design().KeptText();
        EXPECT_EQ(kept, form->page().design().DocumentHTML()) << step.what;
    }
}

INSTANTIATE_TEST_SUITE_P(TypingPathsAndSaveModes, KeptTextTest,
                         ::testing::Values(KeptCase{"short page", false, false},
                                           KeptCase{"short page kept in its source form", false, true},
                                           KeptCase{"long page", true, false},
                                           KeptCase{"long page kept in its source form", true, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Guards: a bookmark inserted through its dialog a moment before the display died was gone.
TEST_F(DesignRecoveryTest, ADialogsChangeSurvivesAKilledDisplay) {
    for (const bool preserve : {false, true}) {
        SCOPED_TRACE(preserve ? "kept in its source form" : "written anew");
        setPreserve(preserve);
        const QString path = open(preserve ? "b.htm" : "a.htm", "<p id=\"p\">Hello world</p>\n");
        caret("p", 5);
        prompts.modal([](QDialog& dialog) {
            auto& d = static_cast<FormBookmark&>(dialog);
            d.EditBookmark->setText("here");
            d.OkCmd_Click();
            return dialog.result();
        });
        form->commands().run(CommandId::DialogBookmark);
        ASSERT_TRUE(body().contains("<a name=\"here\"></a>")) << body().toStdString();
        ASSERT_TRUE(
            testutil::waitFor([&] { return form->page().design().KeptText().contains("\"here\""); }, 60000));
        killDisplay("\"here\"");
        ASSERT_TRUE(form->FileSave_Click());
        EXPECT_TRUE(testutil::readFile(path).contains("<p id=\"p\">Hello<a name=\"here\"></a> world</p>"))
            << testutil::readFile(path).toStdString();
    }
}

// Guards: OK in Insert Table after the display died put the table at the top of the body, above
// the paragraph the caret was in (the caret went with the display). The dialog closes, and the one
// message the user gets is the one that says the display stopped.
TEST_F(DesignRecoveryTest, InsertTableOpenWhenTheDisplayDiesClosesWithTheMessage) {
    open("t.htm", "<p id=\"nav\">Navigation</p>\n<p id=\"p\">Hello world</p>\n");
    caret("p", 5);
    bool openAfter = true;
    prompts.modal([&](QDialog& dialog) {
        killDisplay("Hello world");
        openAfter = dialog.isVisible();
        if (openAfter) static_cast<InsertTableDlg&>(dialog).OkCmd->click();
        return dialog.result();
    });
    form->commands().run(CommandId::TableInsert);
    EXPECT_FALSE(openAfter);
    const QStringList said = prompts.messages();
    ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_TRUE(kStopped.match(said[0]).hasMatch()) << said[0].toStdString();
    const QString now = body();
    const qsizetype table = now.indexOf("<table");
    EXPECT_TRUE(table < 0 || table > now.indexOf("Hello")) << now.toStdString();
}

// Guards: a display that died during Replace All came back with the page as it was before the run,
// the run still said it had made its replacements, and Yes to the closing question wrote the old
// text back.
TEST_F(DesignRecoveryTest, AKilledDisplayDuringReplaceAllKeepsTheReplacementsMade) {
    QString paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs += QString("<p id=\"p%1\">cat and cat</p>\n").arg(i);
    const QString path = open("r.htm", paragraphs);
    form->commands().run(CommandId::EditReplace);
    auto* d = form->findChild<FormReplace*>();
    ASSERT_NE(d, nullptr);
    d->pass_size = 4;
    d->EditFind->setText("cat");
    d->EditReplace->setText("dog");
    caret("p0", 0);
    prompts.shown.clear();
    const qint64 pid = form->page().design().page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    // Killed once the run is well under way, between two of its passes.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, d, [&] {
        if (!d->Progress || d->Progress->value() < 40) return;
        poll.stop();
        ::kill(pid_t(pid), SIGKILL);
    });
    poll.start();
    d->Command1->click();
    EXPECT_FALSE(d->running());
    ASSERT_TRUE(testutil::waitFor([&] { return !stoppedMessage().isEmpty(); }, 60000))
        << prompts.messages().join('|').toStdString();
    ASSERT_TRUE(testutil::waitFor(
        [&] { return !form->page().design().Busy() && form->page().design().bridge()->ready(); }, 60000));
    ASSERT_NE(form->page().design().page()->renderProcessPid(), pid);

    // The page is back with the replacements of the passes kept before the kill, and the run says
    // as many (on a busy machine the kept copy may trail the progress bar by several passes).
    const int dogs = int(body().count("dog"));
    EXPECT_GE(dogs, d->pass_size);
    EXPECT_LT(dogs, 160);
    EXPECT_EQ(dogs + int(body().count("cat")), 160);
    QStringList counts;
    for (const QString& m : prompts.messages())
        if (m.endsWith("replacements made.")) counts << m;
    EXPECT_EQ(counts, QStringList{QString(" %1 replacements made.").arg(dogs)});

    // Yes to the closing question writes them.
    prompts.answer(Msg::Yes);
    form->close();
    const QByteArray saved = testutil::readFile(path);
    EXPECT_EQ(saved.count("dog"), dogs) << saved.toStdString();
    form.reset();
}

// Guards: the text was kept only once the keys paused, so a display that died during steady typing
// lost all of it; keys typed while the display started again landed at the start of the page; the
// caret came back at the start; the message could be closed unread by the next blank.
TEST_F(DesignRecoveryTest, SteadyTypingSurvivesAKilledDisplayAndKeysDuringTheRestartGoNowhere) {
    for (const KeptCase& c :
         {KeptCase{"short page", false, false}, KeptCase{"long page kept in its source form", true, true}}) {
        SCOPED_TRACE(c.name);
        setPreserve(c.preserve);
        open(c.longPage ? "l.htm" : "s.htm",
             "<p id=\"p\">Hello world</p>\n<p id=\"q\">Second</p>\n" + (c.longPage ? longTail() : QString()));
        form->page().design().SetFocus();
        caret("p", 11);
        // Keys without a pause, for well over the time the kept text may lag behind.
        QString typed;
        QList<qint64> at; // when each key was typed
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            const QChar ch = QChar(char16_t('a' + typed.size() % 10));
            type(QString(ch));
            typed += ch;
            at << t.elapsed();
        }
        qsizetype old = 0; // keys typed 3 seconds or more before the display died
        while (old < at.size() && at[old] <= t.elapsed() - 3000)
            ++old;
        ASSERT_GT(old, 0);

        const qint64 pid = form->page().design().page()->renderProcessPid();
        prompts.shown.clear();
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        // Typing goes on while the display starts again.
        // A display just killed has no process (pid 0) before the engine reports its end: not back yet.
        const auto back = [&] {
            const qint64 now = form->page().design().page()->renderProcessPid();
            return now > 0 && now != pid && !form->page().design().Busy() &&
                   form->page().design().bridge()->ready() && !stoppedMessage().isEmpty();
        };
        QElapsedTimer restart;
        restart.start();
        while (!back() && restart.elapsed() < 60000) {
            QTest::keyClick(form->page().design().focusProxy(), 'z');
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(back());
        ASSERT_FALSE(stoppedMessage().isEmpty());
        for (const auto& shown : prompts.shown) {
            if (shown.text == stoppedMessage()) {
                EXPECT_TRUE(shown.style & Msg::NotClosedByTyping);
            }
        }

        const QString p = js("document.getElementById('p').textContent").toString();
        EXPECT_TRUE(p.startsWith("Hello world" + typed.left(old))) << p.toStdString();
        EXPECT_TRUE(typed.startsWith(p.mid(11))) << p.toStdString();
        EXPECT_FALSE(body().contains('z')) << body().left(300).toStdString();
        // The caret is where the typing was, at the end of what of it came back.
        const int caretBack = caretOffset();
        caret("p", int(p.size()));
        EXPECT_EQ(caretBack, caretOffset());
    }
}

} // namespace
