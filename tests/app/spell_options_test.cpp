#include "app/commands/spell_settings_commands.h"
#include "app/main_form.h"
#include "document/spell_check.h"
#include "document/spell_options_dialog.h"
#include "platform/profile_file.h"
#include "platform/speller.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SpellOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        us = dictionary("en_US", "color");
        gb = dictionary("en_GB", "colour");
        de = dictionary("de_DE", "Farbe");
        form.setDictionaries(us, settings.configDir() + "custom.dic");
    }
    QString dictionary(const QString& name, const QByteArray& word) {
        testutil::writeFile(folder.path() + "/" + name + ".aff", "SET UTF-8\n");
        testutil::writeFile(folder.path() + "/" + name + ".dic", "2\nthe\n" + word + "\n");
        return folder.path() + "/" + name + ".dic";
    }
    QString ini(const QString& key) {
        return ProfileFile::GetString("Locations", key, "<missing>", settings.iniPath());
    }
    // Answers the settings dialog: pick a language, set the custom box, press a button.
    void answer(const QString& language, const QString& custom, bool ok = true) {
        prompts.modal([=](QDialog& d) {
            auto& o = static_cast<FormSpellOptions&>(d);
            if (!language.isEmpty()) o.ComboMain->setCurrentText(language);
            if (!custom.isNull()) o.EditCustom->setText(custom);
            (ok ? o.OKButton : o.CancelButton)->click();
            return o.result();
        });
    }
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    MainForm form;
    QString us, gb, de;
};

TEST_F(SpellOptionsTest, OffersInstalledLanguagesAndOpensOnTheStoredOne) {
    struct Case {
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {us, "U.S. English"},
        {de, "German"},
        {"/usr/share/hunspell/de_AT.dic", "German"},
        {"/usr/share/hunspell/it_IT.dic", "U.S. English"}, // not installed here: the first offered
        {"", "U.S. English"},
    };
    for (const Case& c : cases) {
        FormSpellOptions d(c.stored, "/x/custom.dic", "https://dictionaries.example/", nullptr,
                           {folder.path()});
        QStringList offered;
        for (int i = 0; i < d.ComboMain->count(); ++i)
            offered << d.ComboMain->itemText(i);
        EXPECT_EQ(offered, (QStringList{"U.S. English", "British English", "German"}));
        EXPECT_EQ(d.ComboMain->currentText(), c.shown) << c.stored.toStdString();
        EXPECT_EQ(d.EditCustom->text(), "/x/custom.dic");
        EXPECT_TRUE(d.LabelNote->text().contains("https://dictionaries.example/"));
    }
}

TEST_F(SpellOptionsTest, ChosenLanguageIsStoredAndUsedByTheNextCheck) {
    Speller speller;
    struct Asker : SpellPrompt {
        QStringList asked;
        SpellAnswer ask(const SpellQuestion& q) override {
            asked << q.word.text;
            return {SpellAction::Ignore, {}};
        }
    };
    {
        PlainTextSpellSource page("the colour");
        Asker asker;
        RunSpellCheck(speller, form.mainDictionary(), form.customDictionary(), page, asker);
        EXPECT_EQ(asker.asked, QStringList{"colour"});
    }

    answer("British English", "");
    ASSERT_TRUE(spellcksettings_Click(form, speller, {folder.path()}));
    EXPECT_EQ(form.mainDictionary(), gb);
    EXPECT_EQ(ini("main dictionary"), gb);
    // An empty custom box is stored empty.
    EXPECT_EQ(form.customDictionary(), "");
    EXPECT_EQ(ini("custom dictionary"), "");
    EXPECT_FALSE(speller.hasMain());

    PlainTextSpellSource page("the colour");
    Asker asker;
    EXPECT_EQ(RunSpellCheck(speller, form.mainDictionary(), form.customDictionary(), page, asker),
              SpellCheckSession::Outcome::Completed);
    EXPECT_TRUE(asker.asked.isEmpty());
    EXPECT_EQ(speller.mainPath(), gb);
}

TEST_F(SpellOptionsTest, SameLanguageKeepsTheDictionaryInUseAndCancelChangesNothing) {
    const QString own = dictionary("en_US_own", "colour"); // a U.S. dictionary of the user's
    form.setDictionaries(own, form.customDictionary());
    answer({}, "/x/words.dic");
    ASSERT_TRUE(spellcksettings_Click(form, Speller::instance(), {folder.path()}));
    EXPECT_EQ(form.mainDictionary(), own);
    EXPECT_EQ(form.customDictionary(), "/x/words.dic"); // as typed, not tested for existence

    answer("German", "/y/other.dic", false);
    EXPECT_FALSE(spellcksettings_Click(form, Speller::instance(), {folder.path()}));
    EXPECT_EQ(form.mainDictionary(), own);
    EXPECT_EQ(ini("custom dictionary"), "/x/words.dic");
}

TEST_F(SpellOptionsTest, BrowseFillsTheCustomBox) {
    FormSpellOptions d(us, "/x/custom.dic", {}, nullptr, {folder.path()});
    prompts.file(folder.path() + "/mine.dic");
    d.Command1->click();
    EXPECT_EQ(d.EditCustom->text(), folder.path() + "/mine.dic");
    d.Command1->click(); // cancelled: the box keeps its text
    EXPECT_EQ(d.EditCustom->text(), folder.path() + "/mine.dic");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].kind, "open");
    EXPECT_EQ(prompts.shown[0].text, "Open Custom Dictionary");
}

} // namespace
