#include "design_form.h"

#include "document/find_replace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class FindReplaceTest : public DesignFormTest {
  protected:
    QPair<int, int> selected() { return form->DHTMLEdit1->DOM().selection().createRange().offsets(); }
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
    form->DoFindNext(); // nothing searched yet: nothing happens
    EXPECT_TRUE(prompts.messages().isEmpty());

    caret("p", 0);
    form->commands().run(CommandId::EditFind);
    FormReplace* d = form->replaceDialog;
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
    form->DoFindNext();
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
    FormReplace* d = form->replaceDialog;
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

} // namespace
