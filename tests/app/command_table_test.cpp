// The command table's rows: what a menu, toolbar or test looks a command up by must be unique.
#include "app/command_table.h"

#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Guards: a row out of step with its id (an action answering for another command), two
// commands under one object name, and two commands on one shortcut (Qt then runs neither).
TEST(CommandTableTest, IdsNamesAndShortcutsAreUnique) {
    const auto rows = CommandRows();
    ASSERT_EQ(rows.size(), size_t(CommandId::Count) - 1);
    QSet<QString> names;
    QSet<QString> shortcuts;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CommandInfo& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(int(row.id), int(i) + 1);
        ASSERT_NE(row.name, nullptr);
        EXPECT_FALSE(names.contains(row.name));
        names << row.name;
        if (!row.shortcut) continue;
        const QKeySequence key(QString::fromLatin1(row.shortcut));
        ASSERT_FALSE(key.isEmpty());
        EXPECT_FALSE(shortcuts.contains(key.toString()));
        shortcuts << key.toString();
    }
}

} // namespace
