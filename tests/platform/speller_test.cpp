#include "platform/speller.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace {

const QString kEnUs = SpellLanguages::installedDictionary(0);

// Writes name.aff / name.dic in folder with the given SET encoding; returns the .dic path.
QString writeDictionary(const QString& folder, const QString& name, const char* encoding,
                        const QStringList& words) {
    QStringEncoder enc(QString(encoding).replace("microsoft-cp", "windows-").toLatin1().constData());
    QByteArray aff = QByteArray("SET ") + encoding + "\nTRY " + enc(words.join("")) + "\n";
    QByteArray dic = QByteArray::number(words.size()) + "\n";
    for (const QString& w : words)
        dic += enc(w) + "\n";
    testutil::writeFile(folder + "/" + name + ".aff", aff);
    testutil::writeFile(folder + "/" + name + ".dic", dic);
    return folder + "/" + name + ".dic";
}

TEST(SpellerTest, InstalledEnglishDictionaryChecksAndSuggests) {
    ASSERT_FALSE(kEnUs.isEmpty()) << "hunspell-en-us is not installed";
    Speller s;
    ASSERT_TRUE(s.openMain(kEnUs)) << s.errorString().toStdString();
    EXPECT_EQ(s.encoding(), "UTF-8");
    EXPECT_TRUE(s.check("the"));
    EXPECT_TRUE(s.check("The"));
    EXPECT_TRUE(s.check("don't"));
    EXPECT_TRUE(s.check(QString::fromUtf8("don’t"))); // typographic apostrophe
    EXPECT_FALSE(s.check("teh"));
    EXPECT_TRUE(s.suggest("teh").contains("the"));
}

TEST(SpellerTest, MissingOrHalfDictionaryIsNotOpened) {
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/xx.dic", "1\nword\n"); // no .aff beside it
    for (const QString& path : {dir.path() + "/none.dic", dir.path() + "/xx.dic", QString()}) {
        Speller s;
        EXPECT_FALSE(s.openMain(path)) << path.toStdString();
        EXPECT_FALSE(s.hasMain());
        EXPECT_FALSE(s.errorString().isEmpty());
        EXPECT_FALSE(s.check("word"));
    }
}

// Words travel in the dictionary's own encoding both ways; a wrong conversion would
// reject the accented words or garble the suggestions.
TEST(SpellerTest, DictionaryEncodingsFromTheSetLine) {
    struct Case {
        const char* encoding;
        QStringList words;
        QString misspelt;
        QString expected;
    };
    const Case cases[] = {
        {"ISO8859-1",
         {QString::fromUtf8("café"), QString::fromUtf8("naïve")},
         "cafe",
         QString::fromUtf8("café")},
        {"ISO8859-15", {QString::fromUtf8("œuvre"), "open"}, "ouvre", QString::fromUtf8("œuvre")},
        {"UTF-8", {QString::fromUtf8("straße"), "road"}, "strase", QString::fromUtf8("straße")},
        {"microsoft-cp1251",
         {QString::fromUtf8("привет"), QString::fromUtf8("мир")},
         QString::fromUtf8("привт"),
         QString::fromUtf8("привет")},
        {"KOI8-R", {QString::fromUtf8("слово")}, QString::fromUtf8("слов"), QString::fromUtf8("слово")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString dic = writeDictionary(dir.path(), "xx_XX", c.encoding, c.words);
        Speller s;
        ASSERT_TRUE(s.openMain(dic)) << c.encoding << " " << s.errorString().toStdString();
        EXPECT_EQ(s.encoding(), c.encoding);
        for (const QString& w : c.words)
            EXPECT_TRUE(s.check(w)) << c.encoding << " " << w.toStdString();
        EXPECT_FALSE(s.check(c.misspelt)) << c.encoding;
        EXPECT_TRUE(s.suggest(c.misspelt).contains(c.expected)) << c.encoding;
    }
    // A word the 8-bit character set cannot hold is simply unknown.
    QTemporaryDir dir;
    Speller s;
    ASSERT_TRUE(s.openMain(writeDictionary(dir.path(), "l1", "ISO8859-1", {"word"})));
    EXPECT_FALSE(s.check(QString::fromUtf8("wordш")));
    EXPECT_TRUE(s.suggest(QString::fromUtf8("wordш")).isEmpty());
}

// Adding a word keeps the list's own form: its byte-order mark, encoding and line ends.
TEST(SpellerTest, AddWordKeepsTheListsForm) {
    auto utf16 = [](const QString& s) {
        QStringEncoder e(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(e(s));
    };
    struct Case {
        const char* name;
        QByteArray before; // empty: no file yet
        QByteArray after;
    };
    const Case cases[] = {
        {"new file", {}, "zork\n"},
        {"LF list", "alpha\n", "alpha\nzork\n"},
        {"no final line end", "alpha", "alpha\nzork\n"},
        {"UTF-8 mark and CR LF",
         "\xEF\xBB\xBF"
         "alpha\r\nbeta\r\n",
         "\xEF\xBB\xBF"
         "alpha\r\nbeta\r\nzork\r\n"},
        {"UTF-16 list", utf16("alpha\r\n"), utf16("alpha\r\nzork\r\n")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/sub/custom.dic";
        if (!c.before.isEmpty()) testutil::writeFile(path, c.before);
        Speller s;
        ASSERT_TRUE(s.openCustom(path)) << c.name;
        if (!c.before.isEmpty()) {
            EXPECT_TRUE(s.check("alpha")) << c.name;
        }
        EXPECT_FALSE(s.check("zork")) << c.name;
        EXPECT_TRUE(s.addWord("zork")) << c.name << " " << s.errorString().toStdString();
        EXPECT_TRUE(s.addWord("zork")) << c.name; // already there: not written twice
        EXPECT_TRUE(s.check("zork")) << c.name;
        EXPECT_EQ(testutil::readFile(path), c.after) << c.name;

        Speller again;
        ASSERT_TRUE(again.openCustom(path));
        EXPECT_TRUE(again.check("zork")) << c.name;
    }
}

TEST(SpellerTest, CustomWordsJoinTheMainDictionaryWithTheirCaseForms) {
    ASSERT_FALSE(kEnUs.isEmpty());
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/custom.dic", "tarnwillow\nteh\nthe\n");
    Speller s;
    ASSERT_TRUE(s.openCustom(dir.path() + "/custom.dic"));
    ASSERT_TRUE(s.openMain(kEnUs)); // custom words opened first still count
    EXPECT_TRUE(s.check("tarnwillow"));
    EXPECT_TRUE(s.check("Tarnwillow"));
    EXPECT_TRUE(s.check("teh"));
    // Closing the list forgets its words, but not the main dictionary's copy of "the".
    s.closeCustom();
    EXPECT_FALSE(s.check("teh"));
    EXPECT_FALSE(s.check("tarnwillow"));
    EXPECT_TRUE(s.check("the"));
    EXPECT_TRUE(s.hasMain());
}

TEST(SpellerTest, AddThatCannotBeWrittenSaysSoButKnowsTheWord) {
    QTemporaryDir dir;
    testutil::writeFile(dir.path() + "/file", "x");
    Speller s;
    ASSERT_TRUE(s.openCustom(dir.path() + "/file/custom.dic")); // its folder is a file
    EXPECT_FALSE(s.addWord("zork"));
    EXPECT_TRUE(s.errorString().contains(dir.path() + "/file/custom.dic"));
    EXPECT_TRUE(s.check("zork"));

    Speller none;
    EXPECT_FALSE(none.hasCustom());
    EXPECT_FALSE(none.addWord("zork"));
    EXPECT_TRUE(none.check("zork"));
}

TEST(SpellerTest, IgnoredWordsOutliveReopeningTheDictionaries) {
    ASSERT_FALSE(kEnUs.isEmpty());
    Speller s;
    ASSERT_TRUE(s.openMain(kEnUs));
    s.ignoreAll("zorp");
    EXPECT_TRUE(s.check("zorp"));
    EXPECT_FALSE(s.check("Zorp")); // ignored as written
    s.closeMain();
    ASSERT_TRUE(s.openMain(kEnUs));
    EXPECT_TRUE(s.check("zorp"));
}

TEST(SpellerTest, LanguagesAndTheirDictionaries) {
    const QStringList names = SpellLanguages::names();
    EXPECT_EQ(names,
              (QStringList{"U.S. English", "British English", "Dutch", "French", "German", "Italian"}));
    struct Case {
        const char* path;
        int language;
    };
    const Case cases[] = {
        {"/usr/share/hunspell/en_US.dic", 0},
        {"/usr/share/hunspell/en_GB.dic", 1},
        {"/usr/share/hunspell/nl.dic", 2},
        {"/usr/share/hunspell/nl_NL.dic", 2},
        {"/usr/share/hunspell/fr_FR.dic", 3},
        {"/usr/share/hunspell/de_DE_frami.dic", 4},
        {"/x/de-AT.dic", 4},
        {"/usr/share/hunspell/it_IT.dic", 5},
        {"/x/german/en_US.dic", 0},
        {"/x/german.dic", 4},
        {"/x/custom.dic", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpellLanguages::languageOfDictionary(c.path), c.language) << c.path;

    // Only complete pairs count as installed; the first folder holding one wins.
    QTemporaryDir a, b;
    writeDictionary(a.path(), "de_DE", "UTF-8", {"Wort"});
    writeDictionary(b.path(), "de_DE", "UTF-8", {"Wort"});
    writeDictionary(b.path(), "en_GB", "UTF-8", {"colour"});
    testutil::writeFile(b.path() + "/fr_FR.dic", "1\nmot\n");
    const QStringList folders{a.path(), b.path()};
    EXPECT_EQ(SpellLanguages::installed(folders), (QList<int>{1, 4}));
    EXPECT_EQ(SpellLanguages::installedDictionary(4, folders), a.path() + "/de_DE.dic");
    EXPECT_EQ(SpellLanguages::installedDictionary(3, folders), "");
    EXPECT_TRUE(SpellLanguages::installed().contains(0)); // hunspell-en-us
}

} // namespace
