/*
 * Tests for the spelling check from the word scanner up to the dialog. Most tests put a text in a
 * source, queue answers in a scripted prompt and run a session over both; they then compare the
 * words asked about, the text left behind, the outcome and the messages shown. The answers must be
 * queued before the run, because the session asks for them while it runs. The fixture's speller
 * lives for a whole test, so words ignored or added in one run still count in the next run of that
 * test. The dialog tests need no dictionary: they feed made-up questions to the widget and read
 * its answer back.
 */
#include "document/spell_check.h"
#include "document/spell_dialog.h"
#include "platform/speller.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <deque>

namespace {

// Looked up once, when the program's globals are set up. An empty path means no dictionary was
// found, which SetUp reports as a failure.
const QString kEnUs = SpellLanguages::installedDictionary(0);

// Answers from a queue and notes every question with the text selected when it came.
class ScriptedSpellPrompt : public SpellPrompt {
  public:
    // The source is not owned and must outlive the prompt. Without one, questions are still noted
    // but selected stays empty.
    explicit ScriptedSpellPrompt(PlainTextSpellSource* source = nullptr) : m_source(source) {}
    void then(SpellAction a, const QString& replacement = {}) { m_answers.push_back({a, replacement}); }
    SpellAnswer ask(const SpellQuestion& q) override {
        // Noted before the queue is looked at, so that a question nobody expected also shows up in
        // words().
        questions.push_back(q);
        if (m_source)
            selected << m_source->text().mid(m_source->selectionStart(), m_source->selectionLength());
        // An unexpected question fails the test but still needs an answer. Cancel ends the run,
        // where Ignore could lead to one unexpected question after another.
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question about " << q.word.text.toStdString();
            return {SpellAction::Cancel, {}};
        }
        SpellAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    std::vector<SpellQuestion> questions;
    // One entry for each question, read from the source while the question is open. It shows that
    // the session selects a word before it asks about it.
    QStringList selected;
    QStringList words() const {
        QStringList out;
        for (const auto& q : questions)
            out << q.word.text;
        return out;
    }

  private:
    PlainTextSpellSource* m_source;
    std::deque<SpellAnswer> m_answers;
};

class SpellCheckTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so no test works with a speller that
    // has no dictionary. The custom dictionary's file does not exist yet in the new folder, and
    // opening it must succeed all the same.
    void SetUp() override {
        ASSERT_FALSE(kEnUs.isEmpty()) << "hunspell-en-us is not installed";
        ASSERT_TRUE(speller.openMain(kEnUs));
        ASSERT_TRUE(speller.openCustom(dir.path() + "/custom.dic"));
    }
    // Runs one session to its end. The session is gone on return, so its count of replacements is
    // copied to the fixture first; a second call overwrites it.
    SpellCheckSession::Outcome check(SpellTextSource& source, ScriptedSpellPrompt& prompt) {
        SpellCheckSession session(speller, source, prompt);
        const auto o = session.run();
        replacements = session.replacements();
        return o;
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it, while the folder with its custom dictionary
    // still exists.
    Speller speller;
    int replacements = 0;
};

TEST(WordScannerTest, WordsOfAText) {
    struct Case {
        const char* text;
        QStringList words;
    };
    // The rules these rows fix: an apostrophe inside a word belongs to it, quotes around a word do
    // not, and a hyphen splits. A run of letters touching a digit is dropped whole, so "abc123 2nd
    // fine" gives just "fine". Web and mail addresses are passed over without losing the words
    // beside them. A letter followed by a combining accent stays in one word, and a no-break space
    // separates words as a blank does.
    const Case cases[] = {
        {"Teh cat's toy.", {"Teh", "cat's", "toy"}},
        {"don’t stop", {QString::fromUtf8("don’t"), "stop"}},
        {"'quoted' word", {"quoted", "word"}},
        {"abc123 2nd fine", {"fine"}},
        {"see https://x.org/teh or me@teh.org, (www.teh.com) ok", {"see", "or", "ok"}},
        {"well-known", {"well", "known"}},
        {"nai\xCC\x88ve caf\xC3\xA9", {QString::fromUtf8("nai\xCC\x88ve"), QString::fromUtf8("caf\xC3\xA9")}},
        {"line\r\nbreak\tand\xC2\xA0nbsp", {"line", "break", "and", "nbsp"}},
        {" ... ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WordScanner s(QString::fromUtf8(c.text));
        QStringList got;
        while (auto w = s.next()) {
            // Positions count QString's UTF-16 units, not the bytes of the UTF-8 literal, so
            // cutting the text at the position must give the word back.
            EXPECT_EQ(s.text().mid(w->position, w->text.size()), w->text) << c.text;
            got << w->text;
        }
        EXPECT_EQ(got, c.words) << c.text;
    }
}

TEST(WordScannerTest, ContextStaysOnTheWordsLineAndFollowsReplacements) {
    WordScanner s("First line.\r\nI saw teh cat.\nLast");
    auto w = s.next();
    w = s.next();
    w = s.next();
    w = s.next();
    w = s.next();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text, "teh");
    EXPECT_EQ(w->context, "I saw teh cat.");
    // The second line starts at 13, after eleven characters and the two of the line break. "teh"
    // is at 19 in the text and so at 6 in its context, which leaves the line breaks out.
    EXPECT_EQ(w->contextStart, 6);
    // The scanner must hear of a replacement before it is asked for the next word, since it goes
    // on in its own copy of the text. Here both words have three letters, so "cat" stays at 23.
    s.replaced(*w, "the");
    EXPECT_EQ(s.text(), "First line.\r\nI saw the cat.\nLast");
    auto next = s.next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text, "cat");
    EXPECT_EQ(next->position, 23);
}

TEST_F(SpellCheckTest, ChangeReplacesTheSelectedWordAndSaysComplete) {
    PlainTextSpellSource source("I saw teh cat sitting.");
    ScriptedSpellPrompt prompt(&source);
    prompt.then(SpellAction::Change, "the");
    EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::Completed);
    // An ASSERT, because the lines below read questions[0], which must exist.
    ASSERT_EQ(prompt.words(), QStringList{"teh"});
    EXPECT_EQ(prompt.selected, QStringList{"teh"}); // shown selected while asked
    EXPECT_TRUE(prompt.questions[0].suggestions.contains("the"));
    EXPECT_EQ(prompt.questions[0].word.context, "I saw teh cat sitting.");
    EXPECT_TRUE(prompt.questions[0].canAdd);
    EXPECT_EQ(source.text(), "I saw the cat sitting.");
    EXPECT_TRUE(source.changed());
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(prompts.messages(), QStringList{"The spelling check is complete."});
}

TEST_F(SpellCheckTest, OnlyTheSelectionIsChecked) {
    const QString text = "teh one and teh two";
    // Start 12 and length 7 cover the end of the text. The same misspelling at 0 lies outside and
    // must be neither asked about nor changed.
    PlainTextSpellSource source(text, 12, 7); // "teh two"
    ScriptedSpellPrompt prompt(&source);
    prompt.then(SpellAction::Change, "the");
    EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::Completed);
    EXPECT_EQ(prompt.words(), QStringList{"teh"});
    EXPECT_EQ(source.text(), "teh one and the two");
    EXPECT_EQ(prompts.messages(), QStringList{"The spelling check is complete."});
}

TEST_F(SpellCheckTest, CancelEndsWithoutMessageOrChange) {
    PlainTextSpellSource source("teh and wrod");
    ScriptedSpellPrompt prompt(&source);
    // Just one answer is queued: had the check gone on to "wrod", the prompt would report an
    // unexpected question.
    prompt.then(SpellAction::Cancel);
    EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::Cancelled);
    EXPECT_EQ(prompt.words(), QStringList{"teh"});
    EXPECT_EQ(source.text(), "teh and wrod");
    EXPECT_FALSE(source.changed());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(SpellCheckTest, NothingToCheckSaysNothing) {
    for (const QString& text : {QString(), QString("  \r\n ")}) {
        PlainTextSpellSource source(text);
        ScriptedSpellPrompt prompt;
        EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::NothingToCheck);
    }
    // With no dictionary to be found either: an empty page still says nothing.
    PlainTextSpellSource empty("");
    ScriptedSpellPrompt prompt;
    Speller fresh;
    // The dictionary path leads nowhere, yet the outcome is not Failed: whether there is text is
    // settled before a missing dictionary is reported. With text in the page the same kind of path
    // does fail, as RunSpellCheckOpensTheDictionariesItIsGiven shows.
    EXPECT_EQ(RunSpellCheck(fresh, dir.path() + "/none.dic", {}, empty, prompt),
              SpellCheckSession::Outcome::NothingToCheck);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Each answer moves the check on to the right place, also after replacements of
// another length.
TEST_F(SpellCheckTest, AnswersAndWhereTheCheckGoesOn) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<SpellAnswer> answers;
        // The words asked about, in order. Fewer than the misspellings in the text where one
        // answer covers several.
        QStringList asked;
        const char* result;
    };
    // In "xq xq xq" the words start at 0, 3 and 6; each replacement is six letters longer, so the
    // later ones have moved to 9 and 18 when their turn comes. Deleting "teh" from "a teh b"
    // leaves both blanks. After "qqq teh" is put in, the check goes on behind it, so neither of
    // its words is asked about.
    const Case cases[] = {
        {"change each",
         "teh wrod teh",
         {{SpellAction::Change, "the"}, {SpellAction::Change, "word"}, {SpellAction::Change, "then"}},
         {"teh", "wrod", "teh"},
         "the word then"},
        {"change all", "teh a teh b teh.", {{SpellAction::ChangeAll, "the"}}, {"teh"}, "the a the b the."},
        {"change all to a longer word",
         "xq xq xq",
         {{SpellAction::ChangeAll, "quixotic"}},
         {"xq"},
         "quixotic quixotic quixotic"},
        {"change all to the same word",
         "zorp x zorp",
         {{SpellAction::ChangeAll, "zorp"}},
         {"zorp"},
         "zorp x zorp"},
        {"ignore asks again",
         "zorp x zorp",
         {{SpellAction::Ignore, {}}, {SpellAction::Ignore, {}}},
         {"zorp", "zorp"},
         "zorp x zorp"},
        {"empty replacement deletes", "a teh b", {{SpellAction::Change, ""}}, {"teh"}, "a  b"},
        {"replacement holding an unknown word is not asked again",
         "teh end",
         {{SpellAction::Change, "qqq teh"}},
         {"teh"},
         "qqq teh end"},
    };
    // All cases share the fixture's speller. "zorp" is asked about again right after the case that
    // answered it with Change All, so such an answer must end with its session and not stay in the
    // speller.
    for (const Case& c : cases) {
        PlainTextSpellSource source(c.text);
        ScriptedSpellPrompt prompt(&source);
        for (const SpellAnswer& a : c.answers)
            prompt.then(a.action, a.replacement);
        EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::Completed) << c.name;
        EXPECT_EQ(prompt.words(), c.asked) << c.name;
        EXPECT_EQ(source.text(), c.result) << c.name;
    }
}

// The text holds each unknown word twice, and the second pair must pass without a question. Ignore
// All is kept in the speller's memory, while Add also writes the word to the custom dictionary's
// file, one word to a line.
TEST_F(SpellCheckTest, IgnoreAllLastsForTheRunAndAddForGood) {
    PlainTextSpellSource first("zorp and Tarnwillowz, zorp and Tarnwillowz");
    ScriptedSpellPrompt prompt(&first);
    prompt.then(SpellAction::IgnoreAll);
    prompt.then(SpellAction::Add);
    EXPECT_EQ(check(first, prompt), SpellCheckSession::Outcome::Completed);
    EXPECT_EQ(prompt.words(), (QStringList{"zorp", "Tarnwillowz"}));
    EXPECT_EQ(testutil::readFile(dir.path() + "/custom.dic"), "Tarnwillowz\n");

    PlainTextSpellSource second("zorp Tarnwillowz");
    // Has no answers queued, so any question in this second run fails the test.
    ScriptedSpellPrompt none;
    EXPECT_EQ(check(second, none), SpellCheckSession::Outcome::Completed);

    // A later run of the program knows the added word, not the ignored one.
    Speller later;
    ASSERT_TRUE(later.openMain(kEnUs));
    ASSERT_TRUE(later.openCustom(dir.path() + "/custom.dic"));
    EXPECT_TRUE(later.check("Tarnwillowz"));
    EXPECT_FALSE(later.check("zorp"));
}

TEST_F(SpellCheckTest, AddThatCannotBeSavedSaysSoAndGoesOn) {
    // A plain file stands where the path needs a folder, so the dictionary can't be written.
    // Opening it still succeeds, and the trouble shows only when a word is added.
    testutil::writeFile(dir.path() + "/file", "x");
    ASSERT_TRUE(speller.openCustom(dir.path() + "/file/custom.dic"));
    PlainTextSpellSource source("zorp zorp wrod");
    ScriptedSpellPrompt prompt(&source);
    prompt.then(SpellAction::Add);
    prompt.then(SpellAction::Change, "word");
    EXPECT_EQ(check(source, prompt), SpellCheckSession::Outcome::Completed);
    // The second "zorp" is not asked about: the word counts as known for this run although saving
    // it failed.
    EXPECT_EQ(prompt.words(), (QStringList{"zorp", "wrod"}));
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(prompts.messages()[0].contains("custom.dic"));
    EXPECT_EQ(prompts.messages()[1], "The spelling check is complete.");
}

// A source that fails on replacing, as a design view that went away would.
class FailingSource : public PlainTextSpellSource {
  public:
    using PlainTextSpellSource::PlainTextSpellSource;

  protected:
    // The session shows the text left in m_error to the user as it stands.
    bool replaceAt(int, int, const QString&, const QString&) override {
        m_error = "The page is no longer open.";
        return false;
    }
};

// A source that hands back the same word for ever.
class StuckSource : public SpellTextSource {
  public:
    bool hasText() override { return true; }
    std::optional<SpellWord> nextWord() override {
        // Counted so that the test can tell how soon the session notices that it is not getting
        // on.
        ++calls;
        return SpellWord{"teh", 4, "the teh", 4};
    }
    bool selectWord(const SpellWord&) override { return true; }
    bool replaceWord(const SpellWord&, const QString&) override { return true; }
    int calls = 0;
};

TEST_F(SpellCheckTest, AnErrorEndsTheCheckWithOneMessage) {
    FailingSource failing("teh wrod teh");
    ScriptedSpellPrompt prompt;
    prompt.then(SpellAction::Change, "the");
    EXPECT_EQ(check(failing, prompt), SpellCheckSession::Outcome::Failed);
    EXPECT_EQ(prompt.words(), QStringList{"teh"});
    EXPECT_EQ(prompts.messages(), QStringList{"The page is no longer open."});

    // Drops the first half's message, so that the count below is the second half's own.
    prompts.shown.clear();
    StuckSource stuck;
    ScriptedSpellPrompt again;
    again.then(SpellAction::Ignore);
    EXPECT_EQ(check(stuck, again), SpellCheckSession::Outcome::Failed);
    // The first call brings the question that is ignored. The second brings the same word at the
    // same position, and the session gives up there without asking again.
    EXPECT_EQ(stuck.calls, 2);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains("teh"));
}

TEST_F(SpellCheckTest, RunSpellCheckOpensTheDictionariesItIsGiven) {
    QTemporaryDir dicts;
    // Hunspell wants the .aff and .dic files side by side. The first line of a .dic is its number
    // of words, here 2: "the" and the one spelling that tells the two dictionaries apart.
    auto write = [&](const QString& name, const QByteArray& word) {
        testutil::writeFile(dicts.path() + "/" + name + ".aff", "SET UTF-8\n");
        testutil::writeFile(dicts.path() + "/" + name + ".dic", "2\nthe\n" + word + "\n");
        return dicts.path() + "/" + name + ".dic";
    };
    const QString us = write("en_US", "color");
    const QString gb = write("en_GB", "colour");
    Speller s;
    {
        PlainTextSpellSource page("the colour");
        ScriptedSpellPrompt prompt;
        prompt.then(SpellAction::Ignore);
        RunSpellCheck(s, us, dir.path() + "/custom.dic", page, prompt);
        EXPECT_EQ(prompt.words(), QStringList{"colour"});
    }
    {
        PlainTextSpellSource page("the colour");
        ScriptedSpellPrompt prompt;
        // The same Speller, still holding the US dictionary from the run before, has to change
        // over to the one named now. "colour" is then known, and no question comes.
        EXPECT_EQ(RunSpellCheck(s, gb, dir.path() + "/custom.dic", page, prompt),
                  SpellCheckSession::Outcome::Completed);
        EXPECT_TRUE(prompt.questions.empty());
        EXPECT_EQ(s.mainPath(), gb);
    }
    // The two runs before have shown messages of their own, which would spoil the count below.
    prompts.shown.clear();
    PlainTextSpellSource page("the colour");
    ScriptedSpellPrompt prompt;
    Speller fresh;
    EXPECT_EQ(RunSpellCheck(fresh, dicts.path() + "/missing.dic", {}, page, prompt),
              SpellCheckSession::Outcome::Failed);
    EXPECT_TRUE(prompt.questions.empty());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains("missing.dic"));
}

// ---- The dialog ----

SpellQuestion question(const QStringList& suggestions, bool canAdd = true) {
    SpellQuestion q;
    // "teh" is at 6 both in the text and in its context, as the context is the whole text here.
    q.word = {"teh", 6, "I saw teh cat.", 6};
    q.suggestions = suggestions;
    q.canAdd = canAdd;
    return q;
}

TEST(SpellDialogTest, ShowsTheWordInContextAndAnswers) {
    SpellDialog d;
    d.setQuestion(question({"the", "ten", "tech"}));
    EXPECT_EQ(d.TextContext->toPlainText(), "I saw teh cat.");
    // The word is set off by its own character format, which Qt writes as a span ending right
    // after it.
    EXPECT_TRUE(d.TextContext->toHtml().contains("teh</span>"));
    EXPECT_EQ(d.ListSuggestions->count(), 3);
    EXPECT_EQ(d.EditChangeTo->text(), "the");
    EXPECT_TRUE(d.CommandChange->isDefault());

    d.ListSuggestions->setCurrentRow(2);
    EXPECT_EQ(d.EditChangeTo->text(), "tech");
    d.CommandChange->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.answer().action, SpellAction::Change);
    EXPECT_EQ(d.answer().replacement, "tech");

    d.setQuestion(question({"the"}));
    d.EditChangeTo->setText("typed");
    d.CommandChangeAll->click();
    EXPECT_EQ(d.answer().action, SpellAction::ChangeAll);
    EXPECT_EQ(d.answer().replacement, "typed");

    d.setQuestion(question({}, false));
    // With no suggestions the list holds one disabled row in their place, the field offers the
    // word itself, and Ignore takes over as the default button from Change.
    EXPECT_EQ(d.ListSuggestions->count(), 1);
    EXPECT_FALSE(d.ListSuggestions->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(d.EditChangeTo->text(), "teh");
    EXPECT_FALSE(d.CommandAdd->isEnabled());
    EXPECT_TRUE(d.CommandIgnore->isDefault());
    d.CommandCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.answer().action, SpellAction::Cancel);

    const std::pair<QPushButton*, SpellAction> buttons[] = {{d.CommandIgnore, SpellAction::Ignore},
                                                            {d.CommandIgnoreAll, SpellAction::IgnoreAll},
                                                            {d.CommandAdd, SpellAction::Add}};
    for (auto [button, action] : buttons) {
        d.setQuestion(question({"the"}));
        button->click();
        EXPECT_EQ(d.answer().action, action);
        // The field holds "the" from the suggestion, but these three answers must not carry it
        // along.
        EXPECT_EQ(d.answer().replacement, "");
    }
}

TEST(SpellDialogTest, PromptRunsTheDialogModally) {
    ScriptedPrompts prompts;
    DialogSpellPrompt prompt;
    // Stands in for the user in the first ask below, pressing Change while the dialog is open. The
    // second ask finds no such handler.
    prompts.modal([](QDialog& d) {
        auto& s = static_cast<SpellDialog&>(d);
        s.CommandChange->click();
        return s.result();
    });
    const SpellAnswer a = prompt.ask(question({"the"}));
    EXPECT_EQ(a.action, SpellAction::Change);
    EXPECT_EQ(a.replacement, "the");
    // Closed without a button (Escape, the frame): Cancel.
    EXPECT_EQ(prompt.ask(question({"the"})).action, SpellAction::Cancel);
}

TEST(SpellDialogTest, PlacedOffTheWord) {
    const QRect screen(0, 0, 1000, 800);
    const QSize dialog(400, 300);
    struct Case {
        const char* name;
        QRect word;
        QPoint expected;
    };
    // The dialog keeps 8 pixels from the word. Below the first word that is 100 + 16 + 8 = 124.
    // For the low word 724 + 300 would pass 800, so it goes above, at 700 - 8 - 300 = 392. The
    // tall word leaves no room either way, 558 + 300 being too low and 300 - 308 negative, so the
    // dialog goes to its right at 100 + 40 + 8 = 148. At the right edge x is held at 1000 - 400 =
    // 600.
    const Case cases[] = {
        {"room below", {100, 100, 40, 16}, {100, 124}},
        {"low word: above", {100, 700, 40, 16}, {100, 392}},
        {"right edge: kept on the screen", {900, 100, 40, 16}, {600, 124}},
        {"no room above or below: beside", {100, 300, 40, 250}, {148, 300}},
        {"unknown place: centred", {}, {300, 250}},
    };
    for (const Case& c : cases) {
        const QPoint p = SpellDialog::placeAvoiding(dialog, c.word, screen);
        EXPECT_EQ(p, c.expected) << c.name;
        const QRect placed(p, dialog);
        EXPECT_TRUE(screen.contains(placed)) << c.name;
        // An empty rectangle stands for an unknown place, where there is no word to keep clear of.
        if (!c.word.isEmpty()) {
            EXPECT_FALSE(placed.intersects(c.word)) << c.name;
        }
    }
}

} // namespace
