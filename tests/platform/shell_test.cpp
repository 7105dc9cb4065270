// Programs started with file names that are not valid UTF-8.
#include "platform/file_name.h"
#include "platform/shell.h"
#include "support/test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second editor window on a page named in Latin-1 bytes ("caf\xE9.htm") once got the name
// with U+FFFD in their place, and could not find the page.
TEST(ShellTest, ArgumentsAndFolderReachTheProgramAsTheirBytes) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray folder = base + "/d\xE9p\xF4t";
    if (::mkdir(folder.constData(), 0755) != 0) GTEST_SKIP() << "no name that is not valid UTF-8 here";
    const QString out = dir.path() + "/seen";
    const QString page = filename::FromBytes(base + "/caf\xE9 \xC3\xA9|1.htm");
    ASSERT_TRUE(
        Shell::Start("sh",
                     {"-c", "printf '%s\\n%s' \"$1\" \"$(pwd)\" > \"$2.part\" && mv \"$2.part\" \"$2\"", "sh",
                      "nosplash-" + page, out},
                     filename::FromBytes(folder), Shell::WindowState::Normal));
    ASSERT_TRUE(testutil::waitFor([&] { return QFile::exists(out); }, 20000));
    EXPECT_EQ(testutil::readFile(out), "nosplash-" + base + "/caf\xE9 \xC3\xA9|1.htm\n" + folder);
    ::rmdir(folder.constData());

    // A start that cannot happen says so, as one without such bytes does.
    EXPECT_FALSE(Shell::Start(dir.path() + "/no-such-program", {page}));
    EXPECT_FALSE(Shell::Start("sh", {"-c", "true", page}, filename::FromBytes(base + "/gone\xE9"),
                              Shell::WindowState::Normal));
    EXPECT_TRUE(Shell::Start("sh", {"-c", "true", page}));
}

} // namespace
