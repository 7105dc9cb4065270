/*
 * Checks that ProfileText edits sectioned key=value text without disturbing bytes it was not asked
 * to change. The tests parse raw bytes, look at values or change them, then compare serialize()
 * with the exact bytes expected. modified() is checked alongside: it stays false after a parse, a
 * refused change or a change to the value already there.
 */
#include "platform/profile_text.h"
#include "support/test_util.h"

namespace {

// Files written by other programs come back byte for byte when nothing is changed.
TEST(ProfileText, UnchangedTextSerializesToItsBytes) {
    const QByteArray inputs[] = {
        "",
        "[S]\nk=v\n",
        "[S]\r\nk=v\r\n; note\r\n",
        "[S]\nk=v",                         // no line end at the end
        "\xEF\xBB\xBF[S]\r\nk=v\r\n",       // byte-order mark
        "[S]\r\na=1\nb=2\r\n\n",            // mixed line ends, blank last line
        "[Caf\xE9]\r\nTitle=Men\xFC\r\n",   // Latin-1 (an ANSI help project)
        "  [ S ]  \n k = v \n\t\n[T]\nx\n", // blanks and a line that is not a key
        "[S]\rk=v\r\r\nx=1\r",              // lone CRs end lines too
    };
    for (const QByteArray& in : inputs) {
        const ProfileText t = ProfileText::parse(in);
        EXPECT_FALSE(t.modified()) << in.toStdString();
        // One line-end style for the whole text would not pass: "[S]\r\na=1\nb=2\r\n\n" needs each
        // line to keep its own ending.
        EXPECT_EQ(t.serialize(), in);
    }
}

TEST(ProfileText, ChangesTouchOnlyTheirLine) {
    struct Case {
        const char* name;
        QByteArray in;
        const char* section;
        const char* key;
        const char* value;
        QByteArray out;
    };
    // Lookup ignores case, but a replaced line takes the caller's spelling: "OPT" and "K" find
    // k=old under [Opt], the header stays and the line becomes K=new.
    const Case cases[] = {
        {"value replaced, its CR LF kept, Latin-1 neighbours kept",
         "[Opt]\r\nT=Men\xFC\r\nk=old\r\n; \xE9\r\n", "OPT", "K", "new",
         "[Opt]\r\nT=Men\xFC\r\nK=new\r\n; \xE9\r\n"},
        {"new key after the section's last line, before blank separators", "[A]\na=1\n\n[B]\nb=1\n", "a", "c",
         "2", "[A]\na=1\nc=2\n\n[B]\nb=1\n"},
        {"new section at the end in the text's line ends", "[A]\r\na=1\r\n", "B", "b", "",
         "[A]\r\na=1\r\n[B]\r\nb=\r\n"},
        {"unterminated last line stays unterminated", "[A]\na=1", "A", "b", "2", "[A]\na=1\nb=2"},
        {"first of two equal keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
        {"new value written as UTF-8", "[A]\nk=\xE9\n", "A", "n", "\xC3\xA9", "[A]\nk=\xE9\nn=\xC3\xA9\n"},
        {"empty text", "", "S", "k", "v", "[S]\nk=v\n"},
        {"a lone CR ends a line, so a value never holds one", "[A]\rk=old\rn=1\r", "A", "k", "new",
         "[A]\rk=new\rn=1\r"},
    };
    for (const Case& c : cases) {
        ProfileText t = ProfileText::parse(c.in);
        ASSERT_TRUE(t.setValue(c.section, c.key, QString::fromUtf8(c.value))) << c.name;
        EXPECT_TRUE(t.modified()) << c.name;
        EXPECT_EQ(t.serialize(), c.out) << c.name;
        // The fallback "-" tells a missing key from an empty value: the case that writes "b=" must
        // read back as "", not "-".
        EXPECT_EQ(ProfileText::parse(t.serialize()).value(c.section, c.key, "-"), QString::fromUtf8(c.value))
            << c.name;
    }
}

TEST(ProfileText, ReadsAndRemoves) {
    ProfileText t =
        ProfileText::parse("[Opt]\r\nTitle = \"Men\xFC\" \r\n[Files]\r\na.htm\r\n; c\r\nb=1\r\n[End]\r\nz=1");
    EXPECT_EQ(t.value("opt", "title", "-"), QString::fromUtf8("Menü"));
    EXPECT_EQ(t.value("Files", "none", "-"), "-");
    EXPECT_EQ(t.section("FILES"), QStringList({"a.htm", "b=1"}));
    EXPECT_EQ(t.sectionNames(), QStringList({"Opt", "Files", "End"}));
    // The comparison is with the decoded value, so the line keeps its quotes, blanks and Latin-1
    // byte.
    t.setValue("Opt", "Title", "Men\u00fc"); // same value: nothing to write
    EXPECT_FALSE(t.modified());
    t.removeKey("files", "B");
    t.removeSection("End");
    // The input had no final line end, and neither has the result: the CR LF after "; c" goes
    // along with the removed lines.
    EXPECT_EQ(t.serialize(), QByteArray("[Opt]\r\nTitle = \"Men\xFC\" \r\n[Files]\r\na.htm\r\n; c"));
}

TEST(ProfileText, RefusesWhatWouldAddLines) {
    ProfileText t = ProfileText::parse("[S]\nk=v\n");
    EXPECT_FALSE(t.setValue("S", "k", "a\nb"));
    // A "]" inside the name would close the header early, so the section could not be found again
    // under it.
    EXPECT_FALSE(t.setValue("S]x", "k", "v"));
    EXPECT_FALSE(t.setValue("S", "k=x", "v"));
    EXPECT_FALSE(t.setValue("S", "[T]", "v"));
    EXPECT_FALSE(t.modified());
}

} // namespace
