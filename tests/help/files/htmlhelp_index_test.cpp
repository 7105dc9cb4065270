// The HTML Help index file: keywords, sub-entries, references and see-also entries, and the keys
// it gives the topics.
#include "help/files/htmlhelp_index.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QStringEncoder>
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
    const QByteArray expected = testutil::readFile(testutil::fixture("help/hhk/keywords/expected.hhk"));
    EXPECT_EQ(htmlhelp::IndexFileText(p), expected);

    HelpProject back;
    back.proj = p.proj;
    back.topics.append(topic("Introduction", d + "/intro.htm"));
    back.topics.append(topic("Introduction, HTML", d + "/intro.html"));
    back.topics.append(topic("Setup", d + "/pages/setup.htm"));
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(expected));
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(expected)); // a second reading adds no key twice
    QVector<EntryRow> rows = p.index.rows();
    rows[4].refs = "SEE ALSO: Installing>"; // see-also entries come back in the reader's form,
                                            // a keyword without pages as it was
    EXPECT_EQ(back.index.rows(), rows);
    EXPECT_EQ(htmlhelp::IndexFileText(back), expected);
    EXPECT_EQ(back.topics[0].indexKeys, "Installing;Say \"hi\" > R&D;");
    EXPECT_EQ(back.topics[1].indexKeys, ""); // intro.html is not intro.htm
    EXPECT_EQ(back.topics[2].indexKeys, "Installing;Installing    :on Linux;");
}

// The forms other tools write, one case each, and the rows they give.
TEST(HtmlHelpIndex, ReadsWhatOtherWritersWrite) {
    const struct {
        const char* what;
        QStringList lines;
        QStringList rows; // "text|refs|full key"
    } cases[] = {
        {"a page before the keyword, the same keyword twice, nesting on its own lines",
         {"<UL>",
          "  <LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"a.htm\"><param name=\"Name\" "
          "value=\"Circle\"></OBJECT>",
          "  <LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"a.htm\"><param name=\"Name\" "
          "value=\"Circle\"></OBJECT>",
          "  <UL>",
          "    <LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"a.htm#r\"><param "
          "name=\"Name\" "
          "value=\"radius\"></OBJECT>",
          "  </UL>", "</UL>"},
         {"Circle|>/p/a.htm;:|Circle", "Circle|>/p/a.htm;:|Circle",
          "      radius|>/p/a.htm#r;:|Circle    :radius"}},
        {"\"Keyword\" entries, see-also entries, lists on entry lines, no frame",
         {"<UL>", "<LI> <OBJECT type=\"text/sitemap\">", "    <param name=\"Keyword\" value=\"love apple\">",
          "    <param name=\"See Also\" value=\"love apple\">", "</OBJECT>",
          "<UL> <LI> <OBJECT type=\"text/sitemap\">", "    <param name=\"Keyword\" value=\"see tomato\">",
          "    <param name=\"See Also\" value=\"see tomato\">", "</OBJECT>",
          "</UL><LI> <OBJECT type=\"text/sitemap\">",
          "    <param name=\"Keyword\" value=\"pH: acid or &quot;sour&quot; soil\">",
          "    <param name=\"Local\" value=\"a.htm#index-1\">", "</OBJECT>", "</UL>"},
         {"love apple||love apple", // a see-also of itself names no other keyword
          "      see tomato||love apple    :see tomato",
          "pH: acid or \"sour\" soil|>/p/a.htm#index-1;:|pH: acid or \"sour\" soil"}},
        {"single quotes, ends and lists on the entry lines",
         {"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"water\">",
          "<param name=\"Name\" value='Limescale \"scale\" &lt;removal&gt;'>",
          "<param name=\"Local\" value=\"a.htm#id1\">",
          "</OBJECT></LI><UL><LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"level\">",
          "<param name=\"Name\" value=\"Filling &amp; Boiling\">", "<param name=\"Local\" value=\"a.htm\">",
          "</OBJECT></LI></UL>", "</UL>"},
         {"water|Limescale \"scale\" <removal>>/p/a.htm#id1;:|water",
          "      level|Filling & Boiling>/p/a.htm;:|water    :level"}},
        {"any case, values without quotes, comments, a missing end, two lists opened at once",
         {"<ul>",
          "<!-- <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Commented\"></OBJECT> -->",
          "<li><object type=text/sitemap><PARAM NAME=name VALUE=Top>",
          "<param name=Name value=A><param name=local value=\\a.htm>", "<UL><UL>",
          "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Deep\"><!-- a",
          "comment --><param name=\"Name\" value=\"X\"><param",
          "   name=\"Local\" value=\"http://example.com/x.htm\"></OBJECT>", "</UL></UL></UL></UL>",
          "<LI> <OBJECT type=\"text/sitemap\">",
          "</OBJECT>", // no keyword and nothing else: no row, nothing lost
          "</ul>"},
         {"Top|A>/p/a.htm;:|Top", "      Deep|X>http://example.com/x.htm;:|Top    :Deep"}},
    };
    for (const auto& c : cases) {
        HelpProject p;
        p.proj = "/p/guide.hhp";
        p.topics.append(topic("A", "/p/a.htm"));
        htmlhelp::SitemapLoss loss;
        htmlhelp::ReadIndexLines(p, c.lines, &loss);
        QStringList rows;
        for (const EntryRow& r : p.index.rows())
            rows << r.text + "|" + r.refs + "|" + r.fullKey;
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_FALSE(loss.any()) << c.what << " " << loss.describe().toStdString();
        EXPECT_NE(p.topics[0].indexKeys, "") << c.what;
    }
}

// What a reader cannot keep is counted with its lines, and the project says how each file was
// read, in one message after opening.
TEST(HtmlHelpIndex, NamesWhatItCouldNotRead) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    htmlhelp::SitemapLoss loss;
    htmlhelp::ReadIndexLines(
        p,
        {"<UL>", "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Kept\"></OBJECT>",
         "<LI><OBJECT type=\"text/sitemap\">",
         "<param name=\"Local\" value=\"b.htm\">", // no keyword
         "</OBJECT>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"X\"><param "
         "name=\"URL\" value=\"http://x\"><param name=\"Local\" value=\"c.htm\"></OBJECT>",
         "<param name=\"Name\" value=\"Stray\">", // outside any entry
         "</UL>"},
        &loss);
    EXPECT_EQ(p.index.size(), 2);
    EXPECT_EQ(loss.describe(),
              QString::fromUtf8("2 entries in lines 3\u20137 could not be read; 1 entry in line 6 "
                                "could not be read whole (\"URL\" left out)"));

    QTemporaryDir dir;
    const QString d = dir.path();
    HelpProject q;
    q.proj = d + "/guide.hhp";
    q.proj_path = d;
    testutil::writeFile(q.proj, "[OPTIONS]\r\nContents file=guide.hhc\r\nIndex file=guide.hhk\r\n");
    testutil::writeFile(d + "/guide.hhc",
                        "<UL>\r\n<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Local\" "
                        "value=\"nameless.htm\">\r\n</OBJECT>\r\n</UL>\r\n");
    testutil::writeFile(d + "/guide.hhk", QByteArray("\0\1binary", 8));
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(q, &messages));
    EXPECT_EQ(messages, QStringList({"Unable to read Index file " + d + "/guide.hhk: it holds binary data.",
                                     "Table of Contents file " + d +
                                         "/guide.hhc: 1 entry in lines 2\u20134 could "
                                         "not be read."}));
    EXPECT_EQ(q.files_read.value(q.proj).state, helpfiles::ReadState::Whole);
    EXPECT_EQ(q.files_read.value(d + "/guide.hhc").state, helpfiles::ReadState::WithLosses);
    EXPECT_EQ(q.files_read.value(d + "/guide.hhk").state, helpfiles::ReadState::NotRead);
}

// A see-also entry names no page, and a reference cannot name a page whose name holds ">": what
// the index could not keep is named.
TEST(HtmlHelpIndex, LeavesOutWhatItCannotKeep) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    p.topics.setRows({topic("A", "/p/a.htm")});
    htmlhelp::SitemapLoss loss;
    htmlhelp::ReadIndexLines(
        p,
        {"<UL>", "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Top\"></OBJECT>", "<UL>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Sub\"></OBJECT>", "<UL>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Deep\"></OBJECT>", "</UL></UL>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"See\"><param name=\"See Also\" "
         "value=\"Top\"><param name=\"Local\" value=\"a.htm\"></OBJECT>",
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Odd\"><param name=\"Local\" "
         "value=\"a&gt;b.htm\"></OBJECT>",
         // A see-also of blanks names no keyword.
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Blank\"><param name=\"See Also\" "
         "value=\"   \"></OBJECT>",
         // A page naming no file is passed over, as an empty one.
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Nowhere\"><param name=\"Local\" "
         "value=\"file://\"></OBJECT>",
         // A see-also after the page drops the page, and the key it gave the topic.
         "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Late\"><param name=\"Local\" "
         "value=\"a.htm\"><param name=\"See Also\" value=\"Top\"></OBJECT>",
         "</UL>"},
        &loss);
    QStringList rows;
    for (const EntryRow& r : p.index.rows())
        rows << r.text + "|" + r.refs + "|" + r.fullKey;
    EXPECT_EQ(rows, QStringList({"Blank||Blank", "Late|SEE ALSO: Top>|Late", "Nowhere||Nowhere", "Odd||Odd",
                                 "See|SEE ALSO: Top>|See", "Top||Top", "      Sub||Top    :Sub",
                                 "         Deep||Top    :Sub    :Deep"}));
    EXPECT_EQ(p.topics.rows()[0].indexKeys, QString());
    EXPECT_EQ(loss.part, 3);
    EXPECT_EQ(loss.partParams, QStringList({"Local"}));
    HelpProject back;
    back.proj = p.proj;
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(htmlhelp::IndexFileText(p)));
    EXPECT_EQ(back.index.rows(), p.index.rows());
}

// The keywords of a written index in file order, a "." for each level below the top.
QStringList writtenTree(const QByteArray& written) {
    QStringList out;
    int level = 0;
    for (const QString& line : htmlhelp::DecodeLines(written)) {
        if (line.contains("<LI><OBJECT")) {
            level = int(line.indexOf("<LI>")) / 5;
            continue;
        }
        const qsizetype at = line.indexOf("<param name=\"Name\" value=\"");
        if (at < 0 || level == 0) continue;
        out << QString(level - 1, u'.') + line.mid(at + 26).section('"', 0, 0);
        level = 0;
    }
    return out;
}

// Entries nested in entries are read back at their depth and under their parent, as deep as the
// model goes (31 levels); deeper ones join the deepest level. Lists opened one after the other
// with no entry between them nest one level.
TEST(HtmlHelpIndex, EveryDepthReadsBackUnderItsParent) {
    const auto entry = [](const QString& name) {
        return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name + "\"></OBJECT>";
    };
    const auto chain = [&](int n) {
        QStringList lines{"<UL>"};
        for (int i = 1; i <= n; ++i)
            lines << entry("L" + QString::number(i)) << "<UL>";
        for (int i = 1; i <= n; ++i)
            lines << "</UL>";
        return lines << "</UL>";
    };
    const auto key = [](const QList<int>& levels) {
        QStringList l;
        for (const int i : levels)
            l << "L" + QString::number(i);
        return l.join(kLevelSeparator);
    };
    QList<int> first30;
    for (int i = 1; i <= 30; ++i)
        first30 << i;
    struct Case {
        const char* name;
        QStringList lines;
        QString deepestKey; // of the last entry of the file
        int rows;
    };
    const Case cases[] = {
        {"the three levels of a generator",
         {"<UL>", entry("Move"), "<UL>", entry("semantics"), "<UL>", entry("String"), "</UL></UL>", "</UL>"},
         "Move    :semantics    :String",
         3},
        {"three levels, lists opened together",
         {"<UL>", entry("A"), "<UL><UL>", entry("B"), "<UL>", entry("C")},
         "A    :B    :C",
         3},
        {"31 levels", chain(31), key(first30 + QList<int>{31}), 31},
        {"40 levels", chain(40), key(first30 + QList<int>{40}), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpProject p;
        p.proj = "/p/guide.hhp";
        htmlhelp::ReadIndexLines(p, c.lines);
        ASSERT_EQ(p.index.size(), c.rows);
        const QStringList levels = c.deepestKey.split(kLevelSeparator);
        const int last = p.index.lastWithKey(c.deepestKey);
        ASSERT_GE(last, 0);
        EXPECT_EQ(p.index[last].text,
                  QString(levels.size() > 1 ? 3 * levels.size() : 0, u' ') + levels.last());
        const QByteArray written = htmlhelp::IndexFileText(p);
        EXPECT_EQ(writtenTree(written).last(), QString(levels.size() - 1, u'.') + levels.last());
        HelpProject back;
        back.proj = p.proj;
        htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(written));
        EXPECT_EQ(back.index.rows(), p.index.rows());
        EXPECT_EQ(htmlhelp::IndexFileText(back), written);
    }
}

// A keyword written several times keeps, after an edit, each sub-entry under the copy it was
// written under; a sub-entry an edit adds goes under the first copy.
TEST(HtmlHelpIndex, ARepeatedKeywordKeepsItsOwnSubEntries) {
    const auto entry = [](const QString& name, const QString& page) {
        return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
               "\"><param name=\"Local\" value=\"" + page + "\"></OBJECT>";
    };
    HelpProject p;
    p.proj = "/p/guide.hhp";
    htmlhelp::ReadIndexLines(p, {"<UL>", entry("attr", "a.htm"), "<UL>", entry("_xmlID", "a.htm"), "<UL>",
                                 entry("deep", "a.htm"), "</UL>", "</UL>", entry("attr", "b.htm"), "<UL>",
                                 entry("_xmlRef", "b.htm"), entry("_xmlID", "b.htm"), "<UL>",
                                 entry("deep", "b.htm"), "</UL>", "</UL>", "</UL>"});
    const QStringList read = writtenTree(htmlhelp::IndexFileText(p));
    EXPECT_EQ(read, QStringList({"attr", "._xmlID", "..deep", "attr", "._xmlID", "..deep", "._xmlRef"}));
    // An edit: a new keyword, and a new sub-entry of the repeated one.
    p.AddToIndex("A", "/p/a.htm", "zebra;attr    :new;");
    const QByteArray written = htmlhelp::IndexFileText(p);
    EXPECT_EQ(writtenTree(written), QStringList({"attr", "._xmlID", "..deep", ".new", "attr", "._xmlID",
                                                 "..deep", "._xmlRef", "zebra"}));
    HelpProject back;
    back.proj = p.proj;
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(written));
    EXPECT_EQ(back.index.rows(), p.index.rows());
}

// Sub-entries under a keyword far longer than their own lines would hold the keyword again each:
// past what the file's size allows, the file is refused with a message naming it, not read.
TEST(HtmlHelpIndex, RefusesSubEntriesRepeatingAHugeKeyword) {
    QTemporaryDir dir;
    HelpProject p;
    p.proj = dir.path() + "/guide.hhp";
    p.hhkfile = dir.path() + "/guide.hhk";
    QByteArray b = "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" +
                   QByteArray(2 << 20, 'k') + "\"></OBJECT>\n<UL>\n";
    for (int i = 0; i < 20; ++i)
        b += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"s" + QByteArray::number(i) +
             "\"></OBJECT>\n";
    testutil::writeFile(p.hhkfile, b + "</UL></UL>\n");
    QString message;
    EXPECT_FALSE(htmlhelp::ReadIndexFile(p, &message));
    EXPECT_EQ(message, "Unable to read Index file " + p.hhkfile +
                           ": its sub-entries repeat keywords too long to be held.");
    EXPECT_TRUE(p.index.isEmpty());
    EXPECT_EQ(p.files_read.value(p.hhkfile).state, helpfiles::ReadState::NotRead);
}

// A file names a sub-entry's keyword by its place only: each goes after its own keyword, also
// when another keyword differs from it only in case.
TEST(HtmlHelpIndex, SubEntriesStayWithTheirKeyword) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    p.AddToIndex("T", "/p/a.htm", "newPage;newpage;newPage    :A;newpage    :B;Orphan    :C;");
    p.index.removeAt(p.index.lastWithKey("Orphan")); // a sub-entry whose keyword has no row
    HelpProject back;
    back.proj = p.proj;
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(htmlhelp::IndexFileText(p)));
    QStringList keys;
    for (const EntryRow& r : back.index.rows())
        keys << r.fullKey;
    EXPECT_EQ(keys, QStringList(
                        {"newPage", "newpage", "newPage    :A", "newpage    :B", "Orphan", "Orphan    :C"}));
}

// Keywords and titles read back as typed: a ":" is no level, a ">" of a title is no page, a
// text that looks like a reference stays one.
TEST(HtmlHelpIndex, TextsComeBackAsTyped) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString title = "Tools > Options; a: b & \"c\" <d>";
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.topics.append(topic(title, d + "/opts.htm"));
    p.AddToIndex(title, d + "/opts.htm",
                 "10. DHAT: a dynamic heap analysis tool;Tools    :Hammer: heavy;" +
                     QString::fromUtf8("caf\u00e9 \u20ac;"));
    // A key holding ";" cannot be filed through a key list; the index pane adds it as it stands.
    p.index.insert({"&lt;p&gt; element", topicrefs::item(title, d + "/opts.htm"), "&lt;p&gt; element"});
    // A keyword without pages, and a see-also target, holding ">".
    p.index.insert({"a > b", {}, "a > b"});
    p.index.insert({"c", "SEE ALSO: d > e>", "c"});
    EXPECT_EQ(p.index[p.index.lastWithKey("10. DHAT: a dynamic heap analysis tool")].text,
              "10. DHAT: a dynamic heap analysis tool");
    EXPECT_EQ(p.index[p.index.lastWithKey("Tools    :Hammer: heavy")].text, "      Hammer: heavy");
    const QByteArray written = htmlhelp::IndexFileText(p);
    EXPECT_TRUE(written.contains("value=\"opts.htm\""))
        << written.toStdString(); // relative: the path is whole

    HelpProject back;
    back.proj = p.proj;
    back.topics.append(topic(title, d + "/opts.htm"));
    htmlhelp::ReadIndexLines(back, htmlhelp::DecodeLines(written));
    EXPECT_EQ(back.index.rows(), p.index.rows());
    EXPECT_EQ(htmlhelp::IndexFileText(back), written);
    // The topic's keys name the rows again, so taking one out finds it.
    back.DeleteKeyFromIndex("10. DHAT: a dynamic heap analysis tool", d + "/opts.htm");
    EXPECT_EQ(back.index.lastWithKey("10. DHAT: a dynamic heap analysis tool"), -1);
}

// An index file as old authoring tools wrote it: Windows-1252 without a charset of its own (the
// project's language says German), "<LI> <OBJECT" without "</LI>", tabs, a generator line, the
// keyword written again as its page's title. After an edit of three entries every other line
// stays as read (an edit rewrote every line). The file goes to UTF-8, as the compiler reads it
// to make the viewers' index: in the code page each keyword beyond ASCII lost its letters there.
TEST(HtmlHelpIndex, AnEditKeepsTheAuthorsLines) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* page : {"a", "b", "c"})
        testutil::writeFile(d + "/" + page + ".htm", QByteArray("<html><head><title>") + page +
                                                         "</title></head><body>x</body></html>");
    testutil::writeFile(d + "/hilfe.hhp",
                        "[OPTIONS]\r\nCompiled file=hilfe.chm\r\nIndex file=Stichwort.hhk\r\n"
                        "Default topic=a.htm\r\nLanguage=0x407 Deutsch (Deutschland)\r\n\r\n"
                        "[FILES]\r\na.htm\r\nb.htm\r\nc.htm\r\n");
    const QStringList head = {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
                              "<HTML>",
                              "<HEAD>",
                              "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">",
                              "<!-- Sitemap 1.0 -->",
                              "</HEAD><BODY>",
                              "<OBJECT type=\"text/site properties\">",
                              "\t<param name=\"FrameName\" value=\"rechts\">",
                              "</OBJECT>",
                              "<UL>"};
    const QStringList first = {
        QString::fromUtf8("\t<LI> <OBJECT type=\"text/sitemap\">"),
        QString::fromUtf8("\t\t<param name=\"Name\" value=\"Gr\u00f6\u00dfen\">"),
        QString::fromUtf8("\t\t<param name=\"Name\" value=\"Gr\u00f6\u00dfen\">"),
        "\t\t<param name=\"Local\" value=\"a.htm\">",
        "\t\t</OBJECT>",
        "\t<UL>",
        "\t\t<LI> <OBJECT type=\"text/sitemap\">",
        QString::fromUtf8("\t\t\t<param name=\"Name\" value=\"Ma\u00dfe \u201emetrisch\u201c\">"),
        QString::fromUtf8("\t\t\t<param name=\"Name\" value=\"Ma\u00dfe\">"),
        "\t\t\t<param name=\"Local\" value=\"b.htm#m\">",
        "\t\t\t</OBJECT>"};
    const QStringList rest = {"\t</UL>",
                              "\t<LI> <OBJECT type=\"text/sitemap\">",
                              "\t\t<param name=\"Name\" value=\"Register\">",
                              QString::fromUtf8("\t\t<param name=\"See Also\" value=\"Gr\u00f6\u00dfen\">"),
                              "\t\t</OBJECT>",
                              "\t<LI> <OBJECT type=\"text/sitemap\">",
                              QString::fromUtf8("\t\t<param name=\"Name\" value=\"Zubeh\u00f6r\">"),
                              "\t\t<param name=\"Name\" value=\"Anhang\">",
                              "\t\t<param name=\"Local\" value=\"c.htm\">",
                              "\t\t</OBJECT>",
                              "</UL>",
                              "</BODY></HTML>"};
    QStringEncoder cp1252("windows-1252");
    testutil::writeFile(d + "/Stichwort.hhk",
                        QByteArray(cp1252((head + first + rest).join("\r\n") + "\r\n")));
    const auto utf8 = [](const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); };

    HelpProject p;
    p.proj = d + "/hilfe.hhp";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages)) << messages.join('\n').toStdString();
    ASSERT_EQ(p.index.size(), 4);
    EXPECT_EQ(p.index[1].fullKey, QString::fromUtf8("Gr\u00f6\u00dfen    :Ma\u00dfe \u201emetrisch\u201c"));
    p.index_dirty = true;
    QString message;
    ASSERT_TRUE(htmlhelp::WriteIndexFile(p, &message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/Stichwort.hhk"), utf8(head + first + rest));

    // Three entries change: one added, one renamed, one taken out.
    p.index.insert({QString::fromUtf8("Neu \u2713"), topicrefs::item("Anhang", d + "/c.htm"),
                    QString::fromUtf8("Neu \u2713")});
    const int renamed = p.index.lastWithKey(QString::fromUtf8("Zubeh\u00f6r"));
    ASSERT_GE(renamed, 0);
    EntryRow row = p.index[renamed];
    row.text = row.fullKey = QString::fromUtf8("Zubeh\u00f6r \u201ealt\u201c");
    p.index.setRow(renamed, row);
    p.index.removeAt(p.index.lastWithKey("Register"));
    p.index_dirty = true;
    ASSERT_TRUE(htmlhelp::WriteIndexFile(p, &message)) << message.toStdString();
    const QByteArray written = testutil::readFile(d + "/Stichwort.hhk");
    // Every line up to the new entry stays as read, and so does the frame's end.
    EXPECT_TRUE(written.startsWith(utf8(head + first))) << written.toStdString();
    EXPECT_TRUE(written.endsWith("</UL>\r\n</BODY></HTML>\r\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("charset"));
    EXPECT_TRUE(written.contains(QString::fromUtf8("Zubeh\u00f6r \u201ealt\u201c").toUtf8()))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QString::fromUtf8("Neu \u2713").toUtf8())) << written.toStdString();
    EXPECT_FALSE(written.contains("Register"));

    HelpProject back;
    back.proj = p.proj;
    back.proj_path = d;
    ASSERT_TRUE(ReadHtmlHelpProject(back, &messages)) << messages.join('\n').toStdString();
    EXPECT_EQ(back.index.rows(), p.index.rows());

    // The viewers' index holds each keyword as typed.
    const testutil::ToolExit compiled = testutil::runIn(d, "chmcmd", {"hilfe.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const testutil::ToolExit extracted = testutil::runIn(d, "extract_chmLib", {"hilfe.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    const QByteArray btree = testutil::readFile(d + "/out/$WWKeywordLinks/BTree");
    for (const QString& keyword :
         {QString::fromUtf8("Gr\u00f6\u00dfen"), QString::fromUtf8("Zubeh\u00f6r \u201ealt\u201c")}) {
        const QByteArray utf16(reinterpret_cast<const char*>(keyword.utf16()), keyword.size() * 2);
        EXPECT_TRUE(btree.contains(utf16)) << keyword.toStdString();
    }
}

// A file that declares its code page is written anew in UTF-8 on an edit, saying so: the author's
// lines under its declaration would read as the code page.
TEST(HtmlHelpIndex, AFileDeclaringACodePageIsWrittenAnew) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/a.htm", "<html><head><title>a</title></head><body>x</body></html>");
    testutil::writeFile(d + "/h.hhp", "[OPTIONS]\r\nIndex file=h.hhk\r\n\r\n[FILES]\r\na.htm\r\n");
    testutil::writeFile(d + "/h.hhk",
                        "<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=windows-1252\"></HEAD><BODY>\r\n<UL>\r\n"
                        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Gr\xf6\xdf"
                        "en\">\r\n<param name=\"Local\" value=\"a.htm\">\r\n</OBJECT>\r\n</UL>\r\n"
                        "</BODY></HTML>\r\n");
    HelpProject p;
    p.proj = d + "/h.hhp";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages)) << messages.join('\n').toStdString();
    p.index.insert(
        {QString::fromUtf8("Ma\u00dfe"), topicrefs::item("a", d + "/a.htm"), QString::fromUtf8("Ma\u00dfe")});
    p.index_dirty = true;
    QString message;
    ASSERT_TRUE(htmlhelp::WriteIndexFile(p, &message)) << message.toStdString();
    HelpProject back;
    back.proj = p.proj;
    back.proj_path = d;
    ASSERT_TRUE(ReadHtmlHelpProject(back, &messages)) << messages.join('\n').toStdString();
    EXPECT_EQ(back.index.rows(), p.index.rows());
}

} // namespace
