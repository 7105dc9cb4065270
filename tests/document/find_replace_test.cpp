#include "design_form.h"

#include "document/find_replace.h"

#include "platform/dhtml_commands.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

namespace {

class FindReplaceTest : public DesignFormTest {
  protected:
    QPair<int, int> selected() { return form->page().design().DOM().selection().createRange().offsets(); }
    QString paragraph() { return js("document.getElementById('p').textContent").toString(); }
    void setParagraph(const QString& text) {
        js("document.getElementById('p').textContent = '" + text + "'; true");
    }
    void caretAtEnd() {
        js("var p = document.getElementById('p').firstChild; var r = document.createRange();"
           " r.setStart(p, p.length); var s = getSelection(); s.removeAllRanges(); s.addRange(r); true");
    }
};

TEST_F(FindReplaceTest, FindNextWalksTheHitsAndTheMenuRepeatsTheSearch) {
    open("f.htm", "<p id=\"p\">cat dog Cat bird cat</p>");
    form->commands().run(CommandId::EditFindNext); // nothing searched yet: nothing happens
    EXPECT_TRUE(prompts.messages().isEmpty());

    caret("p", 0);
    form->commands().run(CommandId::EditFind);
    FormReplace* d = form->findChild<FormReplace*>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Find");
    EXPECT_FALSE(d->EditReplace->isVisibleTo(d));
    EXPECT_FALSE(d->OKButton->isEnabled());
    d->EditFind->setText("cat");
    EXPECT_TRUE(d->OKButton->isEnabled());

    for (const QPair<int, int>& hit : {qMakePair(0, 3), qMakePair(8, 11), qMakePair(17, 20)}) {
        d->OKButton->click();
        EXPECT_EQ(selected(), hit);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
    d->OKButton->click();
    EXPECT_EQ(prompts.messages(), QStringList{"Finished searching the document"});

    // Up, with case: from the start of the selection backwards.
    select(text("p"), 17, text("p"), 20);
    d->Option1->setChecked(true);
    d->CheckCase->setChecked(true);
    d->OKButton->click();
    EXPECT_EQ(selected(), qMakePair(0, 3));

    // The menu's Find Next repeats the last search, direction and options included.
    select(text("p"), 17, text("p"), 20);
    form->commands().run(CommandId::EditFindNext);
    EXPECT_EQ(selected(), qMakePair(0, 3));

    // An empty search is refused.
    prompts.shown.clear();
    d->EditFind->clear();
    d->OKButton->click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_NE(prompts.messages()[0], "Finished searching the document");
    EXPECT_EQ(selected(), qMakePair(0, 3));

    // Closing keeps the texts for the next opening.
    d->EditFind->setText("bird");
    d->CancelButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(form->findState().SaveFind, "bird");
    form->commands().run(CommandId::EditReplace);
    EXPECT_EQ(d->EditFind->text(), "bird");
    EXPECT_EQ(d->windowTitle(), "Replace");
    EXPECT_TRUE(d->OptionDown->isChecked());
}

TEST_F(FindReplaceTest, ReplaceMovesOnAndReplaceAllEndsInBothDirections) {
    open("f.htm", "<p id=\"p\">cat dog cat bird cat</p>");
    caret("p", 0);
    form->commands().run(CommandId::EditFind);
    FormReplace* d = form->findChild<FormReplace*>();
    d->EditFind->setText("cat");
    // Replace in the Find layout only reveals the replacement.
    d->Command2->click();
    EXPECT_EQ(d->windowTitle(), "Replace");
    EXPECT_TRUE(d->EditReplace->isVisibleTo(d));
    EXPECT_EQ(paragraph(), "cat dog cat bird cat");

    // Replace: the found text, as markup, then the next hit is selected.
    d->EditReplace->setText("<b>cow</b>");
    d->OKButton->click();
    d->Command2->click();
    EXPECT_EQ(count("b"), 1);
    EXPECT_EQ(paragraph(), "cow dog cat bird cat");
    EXPECT_EQ(selected(), qMakePair(8, 11));

    // Replacements that hold the search text are not found again, down or up.
    struct Case {
        bool down;
        const char* start;
        QString message;
    };
    for (const Case& c :
         {Case{true, "a cat", " 3 replacements made."}, Case{false, "a cat", " 3 replacements made."},
          Case{true, "one cat", "1 replacement made."}}) {
        SCOPED_TRACE(c.down ? "down" : "up");
        const bool three = QString(c.message).startsWith(' ');
        setParagraph(three ? "cat dog cat bird cat" : "one cat");
        if (c.down)
            caret("p", 0);
        else
            caretAtEnd();
        (c.down ? d->OptionDown : d->Option1)->setChecked(true);
        d->EditReplace->setText("a cat");
        prompts.shown.clear();
        d->Command1->click();
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        EXPECT_EQ(paragraph(), three ? "a cat dog a cat bird a cat" : "one a cat");
    }

    // Nothing to replace: no message.
    prompts.shown.clear();
    d->EditFind->setText("horse");
    d->Command1->click();
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Many matches over several paragraphs, some split by markup that stays, one across two nodes.
QString manyMatches() {
    QString body;
    for (int i = 0; i < 12; ++i)
        body += QString("<p id=\"p%1\">cat <b>cat</b>s cat, Cat; c<i>at</i> concat cat</p>").arg(i);
    return body;
}

TEST_F(FindReplaceTest, ReplaceAllInPassesGivesTheOnePassResultAsOneUndoStep) {
    struct Case {
        bool down;
        bool wholeWords;
        bool matchCase;
        const char* replacement;
    };
    for (const Case& c : {Case{true, false, false, "a cat"}, Case{false, false, false, "a cat"},
                          Case{true, true, true, "<i>dog</i>"}, Case{false, true, false, "cats"}}) {
        SCOPED_TRACE(QString("%1 %2 %3 %4")
                         .arg(c.down)
                         .arg(c.wholeWords)
                         .arg(c.matchCase)
                         .arg(c.replacement)
                         .toStdString());
        QString results[2];
        QString messages[2];
        QPair<int, int> carets[2];
        for (int passSize : {0, 3}) {
            open("f.htm", manyMatches());
            const QString before = body();
            if (c.down)
                caret("p0", 0);
            else
                select("document.getElementById('p11').lastChild", 6,
                       "document.getElementById('p11').lastChild", 6);
            form->commands().run(CommandId::EditReplace);
            FormReplace* d = form->findChild<FormReplace*>();
            d->pass_size = passSize;
            d->EditFind->setText("cat");
            d->EditReplace->setText(c.replacement);
            (c.down ? d->OptionDown : d->Option1)->setChecked(true);
            d->CheckWholeWords->setChecked(c.wholeWords);
            d->CheckCase->setChecked(c.matchCase);
            prompts.shown.clear();
            QSignalSpy told(&form->page().design(), &DHTMLEdit::DisplayChanged);
            // Between passes the page is not shown, its picture stands in for it.
            const auto still = [&] { return form->page().design().findChild<QLabel*>("still"); };
            bool pictured = false;
            QTimer poll;
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, d, [&] {
                if (!d->Progress || !d->Progress->isVisible()) return;
                poll.stop();
                pictured = still() && !form->page().design().page()->isVisible();
            });
            if (passSize) poll.start();
            d->Command1->click();
            EXPECT_FALSE(d->running());
            results[passSize ? 1 : 0] = body();
            messages[passSize ? 1 : 0] = prompts.messages().join('|');
            // The caret stands where the next search starts, the page is shown and the window
            // hears of the change, however many passes the run took.
            carets[passSize ? 1 : 0] = selected();
            EXPECT_TRUE(form->page().design().page()->isVisible());
            EXPECT_TRUE(testutil::waitFor([&] { return told.count() > 0 && !still(); }, 30000));
            EXPECT_EQ(pictured, passSize != 0);
            // Passes show their progress; one Undo takes the whole run back.
            if (passSize) {
                EXPECT_TRUE(d->Progress && !d->Progress->isVisible());
            }
            ASSERT_EQ(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
            form->page().design().ExecCommand(DECMD_UNDO);
            EXPECT_EQ(body(), before);
            d->CancelButton->click();
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_EQ(carets[1], carets[0]);
        EXPECT_TRUE(messages[0].endsWith("replacements made.")) << messages[0].toStdString();
    }
}

TEST_F(FindReplaceTest, ReplaceAllStopsOnCancelOrEscapeAndRefusesSaveMeanwhile) {
    const QString path = open("f.htm", manyMatches());
    const QByteArray saved = testutil::readFile(path);
    form->commands().run(CommandId::EditReplace);
    FormReplace* d = form->findChild<FormReplace*>();
    d->pass_size = 2;
    d->EditFind->setText("concat");
    d->EditReplace->setText("joined");
    const std::function<void(QProgressDialog*)> stops[] = {
        [](QProgressDialog* p) { QTest::mouseClick(p->findChild<QPushButton*>(), Qt::LeftButton); },
        [](QProgressDialog* p) { QTest::keyClick(p, Qt::Key_Escape); },
    };
    int left = 12;
    for (const auto& stop : stops) {
        caret("p0", 0);
        prompts.shown.clear();
        // Once the progress shows: Ctrl+S is refused with a word, then the run is stopped.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, d, [&] {
            if (!d->Progress || !d->Progress->isVisible()) return;
            poll.stop();
            // Ctrl+S reaches the progress window, the one window taking input meanwhile.
            for (QShortcut* key : d->Progress->findChildren<QShortcut*>())
                if (key->key() == QKeySequence::Save) emit key->activated();
            stop(d->Progress);
        });
        poll.start();
        d->Command1->click();
        EXPECT_FALSE(d->running());
        ASSERT_EQ(prompts.messages().size(), 2) << prompts.messages().join("|").toStdString();
        EXPECT_TRUE(prompts.messages()[0].startsWith("Replace All is still running."))
            << prompts.messages()[0].toStdString();
        // The count said is the count made, and some are left.
        const int now = js("document.body.textContent.split('concat').length - 1").toInt();
        EXPECT_GT(now, 0);
        EXPECT_LT(now, left);
        EXPECT_EQ(prompts.messages()[1], QString(" %1 replacements made.").arg(left - now));
        left = now;
        EXPECT_EQ(testutil::readFile(path), saved);
    }
    // Once the run is over, Ctrl+S in the dialog saves the page as the window's key does.
    for (QShortcut* key : d->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (key->key() == QKeySequence::Save) emit key->activated();
    EXPECT_TRUE(testutil::readFile(path).contains("joined"));
}

// A hand-written page of n paragraphs, each with "the", a reference, a link and a bold word, in
// upper-case markup with unquoted values and CRLF line ends.
QByteArray manyParagraphs(int n) {
    QByteArray page = "<HTML><HEAD><TITLE>Many</TITLE></HEAD>\r\n<BODY bgColor=#ffffff>\r\n";
    for (int i = 0; i < n; ++i)
        page += "<P class=x id=p" + QByteArray::number(i) + ">Item " + QByteArray::number(i) +
                " tells the reader&nbsp;about <A href=p" + QByteArray::number(i % 40) +
                ".htm>a link</A> &amp; <B>one</B> word.\r\n";
    page += "<!-- end --></BODY></HTML>\r\n";
    return page;
}

// Replace All of thousands of matches on a page kept in its source form, then Ctrl+S at once: the
// save read every change made by the run in turn against every other, so the page did not answer
// in time and the edits could not be saved at all ("The page could not be read from the design
// view"). The save writes the page as it was read with only the replaced words new.
TEST_F(FindReplaceTest, SaveRightAfterAReplaceAllOfManyMatchesWritesThePageKept) {
    const QByteArray page = manyParagraphs(24000);
    const QString path = this->page("many.htm", page);
    form->setPreserveHtml(true);
    form->page().design().setSourceCodePreservation(true);
    openPath(path);
    form->page().waitWhileBusy();
    ASSERT_EQ(form->page().filePath(), path);

    form->commands().run(CommandId::EditReplace);
    FormReplace* d = form->findChild<FormReplace*>();
    d->EditFind->setText("the");
    d->EditReplace->setText("THE");
    prompts.shown.clear();
    d->Command1->click();
    ASSERT_FALSE(d->running());
    EXPECT_EQ(prompts.messages().join('|'), " 24000 replacements made.");

    prompts.shown.clear();
    form->commands().run(CommandId::FileSave);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    EXPECT_FALSE(form->page().isModified());
    QByteArray want = page;
    want.replace("the", "THE");
    EXPECT_TRUE(testutil::readFile(path) == want);
}

using ReplaceAllTypingTest = TypingFormTest;

// A key typed right after a Replace All of thousands of matches on a page kept in its source
// form: the text kept against a display crash was read from every change of the run each time,
// in front of the key and of each read while typing on. The key lands; the kept text, brought up
// to date from the paragraphs the key and the run changed, is the page's own text with the words
// replaced and the key in it, and the save writes the same.
TEST_F(ReplaceAllTypingTest, AKeyRightAfterAReplaceAllOfManyMatchesLandsAndIsKeptAndSaved) {
    const QByteArray page = manyParagraphs(6000);
    const QString path = site.path() + "/typed.htm";
    testutil::writeFile(path, page);
    form->setPreserveHtml(true);
    form->page().design().setSourceCodePreservation(true);
    openPath(path);
    form->page().waitWhileBusy();
    ASSERT_EQ(form->page().filePath(), path);

    form->commands().run(CommandId::EditReplace);
    FormReplace* d = form->findChild<FormReplace*>();
    d->EditFind->setText("the");
    d->EditReplace->setText("THE");
    prompts.shown.clear();
    d->Command1->click();
    ASSERT_FALSE(d->running());
    EXPECT_EQ(prompts.messages().join('|'), " 6000 replacements made.");
    // In the first paragraph and the last: one read of the page's own text follows both.
    caret("p0", 0);
    type("Q");
    caret("p5999", 0);
    type("Z");
    EXPECT_TRUE(js("document.getElementById('p0').textContent").toString().startsWith("QItem 0 tells THE"));

    QByteArray want = page;
    want.replace("the", "THE");
    want.replace("id=p0>Item", "id=p0>QItem");
    want.replace("id=p5999>Item", "id=p5999>ZItem");
    DHTMLEdit& view = form->page().design();
    const qint64 changes = view.ChangeCount();
    ASSERT_TRUE(testutil::waitFor([&] { return view.KeptCount() == changes; }, 240000))
        << "the text was not kept";
    EXPECT_TRUE(view.KeptText() == QString::fromLatin1(want));

    prompts.shown.clear();
    form->commands().run(CommandId::FileSave);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
    EXPECT_FALSE(form->page().isModified());
    EXPECT_TRUE(testutil::readFile(path) == want);
}

} // namespace
