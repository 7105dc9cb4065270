// The topic table's order and selection.
#include "help/model/topic_table.h"

#include <gtest/gtest.h>

namespace {

QStringList titlesOf(const TopicTable& table) {
    QStringList titles;
    for (const TopicRow& r : table)
        titles << r.title;
    return titles;
}

TopicRow row(const QString& title, const QString& mapId) {
    TopicRow r;
    r.title = title;
    r.mapId = mapId;
    r.fullPath = "/p/" + title + ".htm";
    return r;
}

// Guards: rows numbered in the order they were added instead of the order shown, and a
// selection left on the wrong row after a sort or a removal.
TEST(TopicTable, KeepsTheOrderOfTheLastSortedColumn) {
    TopicTable table;
    table.append(row("beta", "ID_1"));
    table.append(row("Alpha", "ID_3"));
    table.append(row("gamma", "ID_2"));
    EXPECT_EQ(titlesOf(table), QStringList({"Alpha", "beta", "gamma"}));
    table.setSelected(0);
    table.sortBy(TopicRow::ColMapId);
    EXPECT_EQ(titlesOf(table), QStringList({"beta", "gamma", "Alpha"}));
    EXPECT_EQ(table.selected(), 2);
    EXPECT_EQ(table.append(row("delta", "ID_0")), 0);
    EXPECT_EQ(table.selected(), 3);
    EXPECT_EQ(table.setField(0, TopicRow::ColMapId, "ID_9"), 3);
    EXPECT_EQ(table.selected(), 2);
    table.removeAt(2);
    EXPECT_EQ(table.selected(), -1);
    EXPECT_EQ(table.indexOfMapId("id_2"), 1);
    EXPECT_EQ(table.data(table.index(1, TopicRow::ColFullPath)).toString(), "/p/gamma.htm");
}

} // namespace
