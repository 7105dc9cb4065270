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

TEST(TopicRefs, SplitsItemsAndKeepsATailApart) {
    QString tail;
    EXPECT_EQ(topicrefs::items("A>/p/a.htm;:B>/p/b.htm#x;:SEE ALSO: Tools>", &tail),
              QStringList({"A>/p/a.htm", "B>/p/b.htm#x"}));
    EXPECT_EQ(tail, "SEE ALSO: Tools>");
    EXPECT_EQ(topicrefs::item("A", "/p/a.htm#x"), "A>/p/a.htm#x;:");
}

} // namespace
