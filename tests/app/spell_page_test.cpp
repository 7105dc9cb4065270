#include "app/main_form.h"
#include "document/page_document.h"
#include "document/spell_check.h"
#include "platform/dhtml_edit.h"
#include "platform/speller.h"
#include "support/started_form.h"

#include <QFileInfo>

namespace {

// Answers from a list and remembers what it was asked, with what the page had selected.
class ScriptedSpeller : public SpellPrompt {
  public:
    explicit ScriptedSpeller(DHTMLEdit& view) : m_view(view) {}
    std::deque<SpellAnswer> answers;
    QStringList asked;
    QStringList selectedWhenAsked;
    SpellAnswer ask(const SpellQuestion& q) override {
        asked << q.word.text;
        selectedWhenAsked << m_view.DOM().selection().createRange().text();
        if (answers.empty()) return {SpellAction::Ignore, {}};
        SpellAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

  private:
    DHTMLEdit& m_view;
};

class SpellPageTest : public StartedForm {
  protected:
    void SetUp() override {
        if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "no en_US dictionary";
        const QString page = site.path() + "/p.htm";
        testutil::writeFile(page, "<html><head><title>S</title></head><body><p>This is teh first line.</p>"
                                  "<p>Second zorblax line.</p></body></html>");
        start("nosplash-" + page);
        Speller::instance().closeMain();
        Speller::instance().closeCustom();
    }
};

TEST_F(SpellPageTest, ChangeAddAndTheClosingMessage) {
    ScriptedSpeller speller(form->page().design());
    speller.answers = {{SpellAction::Change, "the"}, {SpellAction::Add, {}}};
    form->SpellCheckPage(&speller);
    EXPECT_EQ(speller.asked, QStringList({"teh", "zorblax"}));
    EXPECT_EQ(speller.selectedWhenAsked.value(0), "teh"); // the word is selected in the page
    const QString html = form->page().design().DocumentHTML();
    EXPECT_TRUE(html.contains("This is the first line.")) << html.toStdString();
    // The design view tells the page of the change through the event loop.
    EXPECT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
    EXPECT_TRUE(prompts.sawMessage("The spelling check is complete."));

    // The added word is known from now on; Cancel ends without a message.
    ScriptedSpeller again(form->page().design());
    form->SpellCheckPage(&again);
    EXPECT_TRUE(again.asked.isEmpty());
    EXPECT_TRUE(testutil::readFile(form->customDictionary()).contains("zorblax"));

    form->page().design().setDocumentHTML("<html><body><p>Wrnog and baad.</p></body></html>");
    form->page().waitWhileBusy();
    ScriptedSpeller cancel(form->page().design());
    cancel.answers = {{SpellAction::Cancel, {}}};
    const size_t shown = prompts.messages().size();
    form->SpellCheckPage(&cancel);
    EXPECT_EQ(cancel.asked, QStringList{"Wrnog"});
    EXPECT_EQ(prompts.messages().size(), shown);
}

TEST_F(SpellPageTest, OnlyTheSelectionIsChecked) {
    TextRange r = form->page().design().DOM().body().createTextRange();
    ASSERT_TRUE(r.findText("Second zorblax line"));
    ASSERT_TRUE(r.select());
    ScriptedSpeller speller(form->page().design());
    form->SpellCheckPage(&speller);
    EXPECT_EQ(speller.asked, QStringList{"zorblax"});
}

} // namespace
