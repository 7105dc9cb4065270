#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QStringList arguments;
    bool help, version, splash;
    QStringList pages;
};

TEST(CommandLineTest, ReadsPagesAndOptions) {
    const Case cases[] = {
        {"nothing", {"tw"}, false, false, true, {}},
        {"a page with the splash", {"tw", "/w/a.htm"}, false, false, true, {"/w/a.htm"}},
        {"nosplash- before the page", {"tw", "nosplash-/w/a.htm"}, false, false, false, {"/w/a.htm"}},
        {"nosplash- alone", {"tw", "nosplash-"}, false, false, false, {}},
        {"nosplash- as its own word", {"tw", "nosplash-", "a.htm"}, false, false, false, {"a.htm"}},
        {"nosplash- inside a name",
         {"tw", "/w/nosplash-x/a.htm"},
         false,
         false,
         true,
         {"/w/nosplash-x/a.htm"}},
        {"quoted name", {"tw", "nosplash-\"/w/my page.htm\""}, false, false, false, {"/w/my page.htm"}},
        {"two pages stay two",
         {"tw", "FAQ.html", "index.html"},
         false,
         false,
         true,
         {"FAQ.html", "index.html"}},
        {"help", {"tw", "--help"}, true, false, true, {}},
        {"short help", {"tw", "-h"}, true, false, true, {}},
        {"version", {"tw", "--version"}, false, true, true, {}},
        // Toolkit and engine options are theirs: not pages, not errors.
        {"engine option", {"tw", "--remote-debugging-port=9222", "a.htm"}, false, false, true, {"a.htm"}},
        {"after --, a name like an option", {"tw", "--", "--help"}, false, false, true, {"--help"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.help, c.help) << c.what;
        EXPECT_EQ(line.version, c.version) << c.what;
        EXPECT_EQ(line.showSplash, c.splash) << c.what;
        EXPECT_EQ(line.pages, c.pages) << c.what;
    }
}

} // namespace
