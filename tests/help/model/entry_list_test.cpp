// The index and glossary rows: display order on the full key and the look-ups the filing uses.
#include "help/model/entry_list.h"

#include <gtest/gtest.h>

namespace {

QStringList keysOf(const EntryList& list) {
    QStringList keys;
    for (int i = 0; i < list.size(); ++i)
        keys << list[i].fullKey;
    return keys;
}

// Guards: locale collation or a plain string order that lets "Tools!" or "Tools  x" slip
// between a parent and its sub-entries, and a case order that splits equal keys.
TEST(EntryList, SubEntriesFollowTheirParentAndCaseOnlyBreaksTies) {
    EntryList list;
    for (const char* key : {"tools", "Tools    :Saw", "Tools!", "Tools  x", "Tools", "Tools    :Hammer",
                            "apple", "Zebra", "\xC3\xA9t\xC3\xA9", "Tools    :Hammer    :Claw"})
        list.insert({QString::fromUtf8(key), {}, QString::fromUtf8(key)});
    EXPECT_EQ(keysOf(list), QStringList({"apple", "Tools", "tools", "Tools    :Hammer",
                                         "Tools    :Hammer    :Claw", "Tools    :Saw", "Tools  x", "Tools!",
                                         "Zebra", QString::fromUtf8("\xC3\xA9t\xC3\xA9")}));
    EXPECT_EQ(list.lastWithKey("tools"), 2);
    EXPECT_EQ(list.lastWithKey("TOOLS"), -1);
    EXPECT_EQ(list.firstWithKeyIgnoringCase("TOOLS"), 1);
    EXPECT_EQ(list.firstWithKeyIgnoringCase("tools    :saw"), 5);
    EXPECT_EQ(list.firstWithKeyIgnoringCase("Tool"), -1);
}

TEST(EntryList, EqualKeysKeepTheirOrderAndTheSelectionFollowsItsRow) {
    EntryList list;
    list.insert({"a", "1;:", "a"});
    list.insert({"a", "2;:", "a"});
    EXPECT_EQ(list.lastWithKey("a"), 1);
    EXPECT_EQ(list[1].refs, "2;:");
    list.setSelected(1);
    list.insert({"0", {}, "0"});
    EXPECT_EQ(list.selected(), 2);
    list.removeAt(0);
    EXPECT_EQ(list.selected(), 1);
    list.removeAt(1);
    EXPECT_EQ(list.selected(), -1);
    list.setRows({{"c", {}, "c"}, {"b", "x;:", "b"}, {"b", "y;:", "b"}});
    EXPECT_EQ(keysOf(list), QStringList({"b", "b", "c"}));
    EXPECT_EQ(list[1].refs, "y;:");
}

// A list in its language's order, as the viewers and their readers sort an index. By character
// code, keys beginning with letters beyond ASCII (Turkish "Ç", "İ", "Ö", "Ş"; Vietnamese "Đ",
// "Ư", "Ả") went after "Z". A key's sub-entries still follow it, before "Key!", and a key
// told from another only by letter case is found as before, also where the language sorts the
// two apart (Turkish "Işık" goes with "ı", "işık" with "i").
TEST(EntryList, KeepsTheOrderOfItsLanguage) {
    struct Row {
        const char* language;
        QStringList ordered;
    };
    const Row rows[] = {
        {"tr",
         {"a\u011f", "\u00c7izim", "\u00c7izim    :anlam", "\u00c7izim    :\u00d6zet", "\u00c7izim!", "Hata",
          "\u0131l\u0131k", "I\u015f\u0131k", "\u0130\u00e7erik", "\u00d6znitelik", "Sayfa", "\u015eablon",
          "Zaman"}},
        {"vi",
         {"\u1ea2nh", "D\u1eef li\u1ec7u", "\u0110\u01b0\u1eddng d\u1eabn",
          "\u0110\u01b0\u1eddng d\u1eabn    :\u1ea8n",
          "\u0110\u01b0\u1eddng d\u1eabn    :t\u01b0\u01a1ng \u0111\u1ed1i", "\u00d4 nh\u1edb", "U\u1ed1ng",
          "\u01afu ti\u00ean", "X\u1ebfp h\u1ea1ng"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language);
        // Inserted one by one, in reverse.
        EntryList list;
        list.setCollation(QLocale(QString::fromLatin1(r.language)));
        for (qsizetype i = r.ordered.size() - 1; i >= 0; --i)
            list.insert({r.ordered[i], {}, r.ordered[i]});
        EXPECT_EQ(keysOf(list), r.ordered);
        for (int i = 0; i < r.ordered.size(); ++i)
            EXPECT_EQ(list.lastWithKey(r.ordered[i]), i) << r.ordered[i].toStdString();
        // Set whole by character code, then given the language: the rows move, the selection
        // with its row.
        EntryList later;
        QVector<EntryRow> all;
        for (const QString& key : r.ordered)
            all.append({key, {}, key});
        later.setRows(all);
        later.setSelected(int(later.rows().indexOf(all.back())));
        later.setModified(false);
        later.setCollation(QLocale(QString::fromLatin1(r.language)));
        EXPECT_EQ(keysOf(later), r.ordered);
        EXPECT_EQ(later.selected(), r.ordered.size() - 1);
        EXPECT_FALSE(later.isModified());
    }
    EntryList turkish;
    turkish.setCollation(QLocale(QLocale::Turkish));
    for (const char* key : {"I\u015f\u0131k", "\u0130\u00e7erik", "\u0131l\u0131k", "Zaman", "i\u015fte"})
        turkish.insert({QString::fromUtf8(key), {}, QString::fromUtf8(key)});
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase(QString::fromUtf8("i\u015f\u0131k")), 1);
    EXPECT_EQ(turkish.rowsWithKeyIgnoringCase(QString::fromUtf8("I\u015eTE")), QVector<int>({3}));
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase(QString::fromUtf8("zaman")), 4);
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase("Zama"), -1);
    // Rows that go, or change their key, are no longer found under the old one.
    turkish.removeAt(1);
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase(QString::fromUtf8("i\u015f\u0131k")), -1);
    turkish.setRow(turkish.firstWithKeyIgnoringCase("zaman"), {"Yaz", {}, "Yaz"});
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase("zaman"), -1);
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase("YAZ"), 3);
    turkish.clear();
    EXPECT_EQ(turkish.firstWithKeyIgnoringCase("YAZ"), -1);
}

TEST(TopicRefs, SplitsItemsAndKeepsATailApart) {
    QString tail;
    EXPECT_EQ(topicrefs::items("A>/p/a.htm;:B>/p/b.htm#x;:SEE ALSO: Tools>", &tail),
              QStringList({"A>/p/a.htm", "B>/p/b.htm#x"}));
    EXPECT_EQ(tail, "SEE ALSO: Tools>");
    EXPECT_EQ(topicrefs::item("A", "/p/a.htm#x"), "A>/p/a.htm#x;:");
}

} // namespace
