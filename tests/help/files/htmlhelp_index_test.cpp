// The HTML Help index file: keywords, sub-entries, references and see-also entries, and the keys
// it gives the topics.
#include "help/files/htmlhelp_index.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/project/help_project.h"
#include "support/test_util.h"

#include <QTemporaryDir>

namespace {

void addRow(HelpProject& p, const QString& text, const QString& fullKey, const QString& refs) {
    p.index.insert({text, refs, fullKey});
}

TopicRow topic(const QString& title, const QString& path) {
    TopicRow t;
    t.title = title;
    t.fullPath = path;
    return t;
}

TEST(HtmlHelpIndex, WritesEntriesByteForByteAndReadsThemBack) {
    QTemporaryDir dir;
    const QString d = dir.path();
    HelpProject p;
    p.proj = d + "/guide.hhp";
    addRow(p, "Installing", "Installing",
           "Setup>" + d + "/pages/setup.htm;:Introduction>" + d + "/intro.htm#start;:");
    addRow(p, "      on Linux", "Installing    :on Linux", "Setup>" + d + "/pages/setup.htm;:");
    addRow(p, "Orphan", "Orphan", ""); // no reference
    addRow(p, "Setting up", "Setting up",
           "Setting up>SEE ALSO: Installing>;:"); // as the see-also dialog makes it
    addRow(p, "Say \"hi\" > R&D", "Say \"hi\" > R&D", "Introduction>" + d + "/intro.htm;:");
    const QByteArray expected = testutil::readFile(testutil::fixture("help/hhk/keywords/input.hhk"));
    EXPECT_EQ(htmlhelp::IndexFileText(p), expected);

    HelpProject back;
    back.proj = p.proj;
    back.topics.append(topic("Introduction", d + "/intro.htm"));
    back.topics.append(topic("Introduction, HTML", d + "/intro.html"));
    back.topics.append(topic("Setup", d + "/pages/setup.htm"));
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(expected));
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(expected)); // a second reading adds no key twice
    QVector<EntryRow> rows = p.index.rows();
    rows[2].refs = "SEE ALSO: Orphan>"; // see-also entries come back in the reader's form
    rows[4].refs = "SEE ALSO: Installing>";
    EXPECT_EQ(back.index.rows(), rows);
    EXPECT_EQ(htmlhelp::IndexFileText(back), expected);
    EXPECT_EQ(back.topics[0].indexKeys, "Installing;Say \"hi\" > R&D;");
    EXPECT_EQ(back.topics[1].indexKeys, ""); // intro.html is not intro.htm
    EXPECT_EQ(back.topics[2].indexKeys, "Installing;Installing    :on Linux;");
}

TEST(HtmlHelpIndex, ReadsWhatOtherWritersWrite) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    p.topics.append(topic("A", "/p/a.htm"));
    const QStringList lines = {
        "<UL>",
        "<LI> <OBJECT type=\"text/sitemap\">",
        "<param name=\"Local\" value=\"ignored.htm\">", // before the keyword: not a reference
        "<param name=\"Name\" value=\"Top\">",
        "<param name=\"Name\" value=\"A\">",
        "<param name=\"Local\" value=\"\\a.htm\">",
        "</OBJECT>",
        "<UL><UL>", // two lists opened at once
        "<LI> <OBJECT type=\"text/sitemap\">",
        "<param name=\"Name\" value=\"Deep\">",
        "<param name=\"Name\" value=\"X\">",
        "<param name=\"Local\" value=\"http://example.com/x.htm\">",
        "</OBJECT>",
        "</UL></UL></UL></UL>",
        "<LI> <OBJECT type=\"text/sitemap\">",
        "</OBJECT>", // no keyword: no row
        "</UL>",
    };
    htmlhelp::ReadIndexLines(p, lines);
    ASSERT_EQ(p.index.size(), 2);
    EXPECT_EQ(p.index[0], (EntryRow{"Top", "A>/p/a.htm;:", "Top"}));
    EXPECT_EQ(p.index[1], (EntryRow{"      Deep", "X>http://example.com/x.htm;:", "Top    :Deep"}));
    EXPECT_EQ(p.topics[0].indexKeys, "Top;");
}

} // namespace
