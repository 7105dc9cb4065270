#include "app/command_line.h"
#include "platform/file_name.h"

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
        // Desktops hand files over as addresses.
        {"file address", {"tw", "file:///w/my%20page.htm"}, false, false, true, {"/w/my page.htm"}},
        {"file address on localhost", {"tw", "file://localhost/w/a.htm"}, false, false, true, {"/w/a.htm"}},
        {"file address after nosplash-",
         {"tw", "nosplash-file:///w/a.htm"},
         false,
         false,
         false,
         {"/w/a.htm"}},
        {"file address of a name that is not UTF-8",
         {"tw", "file:///w/caf%E9.htm"},
         false,
         false,
         true,
         {filename::FromBytes("/w/caf\xE9.htm")}},
        {"file address written with its letters",
         {"tw", "file:///w/café.htm"},
         false,
         false,
         true,
         {"/w/café.htm"}},
        {"a path is no address", {"tw", "/w/file:a.htm"}, false, false, true, {"/w/file:a.htm"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.help, c.help) << c.what;
        EXPECT_EQ(line.version, c.version) << c.what;
        EXPECT_EQ(line.showSplash, c.splash) << c.what;
        EXPECT_EQ(line.pages, c.pages) << c.what;
    }
}

// Options that are neither ours nor the engine's are named as written (the toolkit has taken its
// own out before the program reads the rest).
TEST(CommandLineTest, NamesUnknownOptions) {
    const struct {
        QStringList arguments;
        QStringList unknown;
        QStringList pages;
    } cases[] = {
        {{"tw", "--bogus", "a.htm"}, {"--bogus"}, {"a.htm"}},
        {{"tw", "-bogus"}, {"-bogus"}, {}},
        {{"tw", "-x", "--size=3"}, {"-x", "--size=3"}, {}},
        {{"tw", "a.htm", "--help"}, {}, {"a.htm"}},
        {{"tw", "--", "--bogus"}, {}, {"--bogus"}},
        {{"tw", "a.htm", "--webEngineArgs", "--enable-logging", "-v=1"}, {}, {"a.htm"}},
        {{"tw", "--remote-debugging-port=9222"}, {}, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.unknownOptions, c.unknown) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.pages, c.pages) << c.arguments.join(' ').toStdString();
    }
}

} // namespace
