// The topic report's page and text file.
#include "help/files/status_notes.h"
#include "help/model/help_project.h"
#include "help/output/tool_commands.h"
#include "help/output/topic_report.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

class TopicReport : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    HelpProject p;
    QString css;
    void SetUp() override {
        p.proj = dir.path() + "/guide.hs";
        p.proj_path = dir.path();
        p.project_title = "A <b> & C";
        const auto topic = [&](const QString& title, const QString& file, const QString& id,
                               const QString& keys) {
            TopicRow r;
            r.title = title;
            r.fullPath = dir.path() + "/" + file;
            r.mapId = id;
            r.indexKeys = keys;
            r.contextNumber = "7";
            p.topics.append(r);
        };
        topic("A <b> & C", "a.htm", "a", "Tools    :Hammer;Print;");
        topic("Beta", "sub/b.htm", "b", "");
        topic("Gamma", "c.htm", "c", ";");
        p.index.insert({"k", {}, "k"});
        testutil::writeFile(dir.path() + "/guide.stn", "[status]\r\nb.htm= 3,line one||line two\r\n");
        css = dir.path() + "/templates/report.css";
        QDir().mkpath(dir.path() + "/templates");
        testutil::writeFile(css, "body { color: black }\n");
    }
    QString report(const QString& name) {
        return QString::fromUtf8(testutil::readFile(dir.path() + "/report/" + name));
    }
};

TEST_F(TopicReport, Keywords) {
    EXPECT_EQ(topicreport::Keywords("Tools    :Hammer;Print;"), "Tools   : Hammer, Print");
    EXPECT_EQ(topicreport::Keywords(";"), "");
    EXPECT_EQ(topicreport::Keywords("Key##anchor;"), "Key#anchor");
    EXPECT_EQ(topicreport::Keywords(""), "");
}

TEST_F(TopicReport, PageAndTextOfAJavaHelpProject) {
    QString error;
    ASSERT_TRUE(topicreport::WriteTopicReport(p, true, {dir.path() + "/none.css", css}, &error))
        << error.toStdString();
    EXPECT_EQ(p.status_file, dir.path() + "/guide.stn");
    const QByteArray bytes = testutil::readFile(dir.path() + "/report/report.htm");
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    const QStringList head{
        "<HTML>",
        "<HEAD>",
        "<TITLE>Topic Report: A &lt;b&gt; &amp; C</TITLE>",
        "<LINK REL=stylesheet TYPE=text/css HREF=report.css>",
        "</HEAD><BODY>",
        "<H1>Topic Report: A &lt;b&gt; &amp; C</H1><p>&nbsp;</p>",
        "<i>To print this report, right click and choose \"Print\" from the pop-up context menu.</i><p>",
        "<p><i> You can use the Contents, Topics, and Index tabs on the left to navigate within the "
        "report.</i>",
        "<p><i> This HTML file and also a tab-delimited text file are available in the \\report subdirectory "
        "below your project directory.</i>",
        lines[9],
        "<p><b>Total Number of Topics: </b>3",
        "<p><b>Number of Index Entries: </b>1",
        "<p>&nbsp;</p>",
    };
    EXPECT_EQ(lines.mid(0, 13), head);
    EXPECT_TRUE(lines[9].startsWith("<p>&nbsp;</p><p><b>Report Date/Time:</b> "));
    EXPECT_GT(lines[9].size(), 45);
    const QString page = QString::fromUtf8(bytes);
    EXPECT_EQ(page.count("<table "), 3);
    EXPECT_TRUE(page.contains("<b>Topic Title:</b> A &lt;b&gt; &amp; C</td>"));
    EXPECT_TRUE(page.contains("<b>MapID:</b> b</td>"));
    EXPECT_FALSE(page.contains("Context ID"));
    EXPECT_TRUE(page.contains("<a href=\"" + dir.path() + "/sub/b.htm\" target=_blank>sub/b.htm</a>"));
    EXPECT_TRUE(page.contains("<b>Status:</b> Preliminary Review<br><b>Notes: </b>line one line two</td>"));

    const QStringList text = report("report.txt").split("\r\n");
    EXPECT_EQ(text[0], "Topic Title\tMapID\tFile Path\tIndex Keywords\tStatus\tNotes");
    // Plain text: nothing escaped; six fields, the notes closed by a blank.
    EXPECT_EQ(text[1], "A <b> & C\ta\ta.htm\tTools   : Hammer, Print\tNot Specified\t ");
    EXPECT_EQ(text[2], "Beta\tb\tsub/b.htm\t\tPreliminary Review\tline one line two ");
    EXPECT_EQ(text[3], "Gamma\tc\tc.htm\t\tNot Specified\t ");
    EXPECT_EQ(text.size(), 5); // and the last line's end
}

// The report names the statuses its own way ("Completed!"); an index the list does not have,
// from a damaged file, names none; an entry without one is "Not Specified".
TEST_F(TopicReport, StatusNamesOfStoredIndexes) {
    const struct {
        const char* stored;
        const char* status;
        const char* notes;
    } cases[] = {
        {" 6,done", "Completed!", "done"}, {" 0,x", "Not Specified", "x"}, {" 5,", "Final Review", ""},
        {" 7,beyond", "", "beyond"},       {"-1,below", "", "below"},      {"two,words", "", "words"},
        {"no comma", "Not Specified", ""}, {",ab", "Not Specified", "ab"}, {"", "Not Specified", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        testutil::writeFile(dir.path() + "/guide.stn", QByteArray("[status]\r\nb.htm=") + c.stored + "\r\n");
        topicreport::Options options;
        options.statusFile = dir.path() + "/guide.stn";
        EXPECT_EQ(topicreport::ReportText(p, options).split("\r\n")[2],
                  QString("Beta\tb\tsub/b.htm\t\t%1\t%2 ").arg(c.status, c.notes));
        EXPECT_TRUE(
            topicreport::ReportPage(p, options)
                .contains(QString("<b>Status:</b> %1<br><b>Notes: </b>%2</td>").arg(c.status, c.notes)));
    }
    // The status box keeps its own list and shows an index it does not have as the first.
    EXPECT_EQ(statusnotes::StatusItems().last(), "Completed");
    EXPECT_EQ(statusnotes::ParseNote(" 7,beyond").status, 0);
}

TEST_F(TopicReport, HtmlHelpColumnsAndAStyleSheetTheUserEdited) {
    QDir().mkpath(dir.path() + "/report");
    testutil::writeFile(dir.path() + "/report/report.css", "edited");
    testutil::writeFile(dir.path() + "/report/report.txt", "old");
    ASSERT_TRUE(topicreport::WriteTopicReport(p, false, {css}, nullptr));
    EXPECT_EQ(report("report.css"), "edited");
    const QStringList text = report("report.txt").split("\r\n");
    EXPECT_EQ(text[0], "Topic Title\tAlias\tFile Path\tContext Integer\tIndex Keywords\tStatus\tNotes");
    EXPECT_EQ(text[2].split('\t').size(), 7);
    const QString page = report("report.htm");
    EXPECT_TRUE(page.contains("<b>Alias:</b> a</td>"));
    EXPECT_EQ(page.count("<b>Context ID:</b> 7</td>"), 3);
}

// A notes file that cannot be read (a FIFO here, which would never let the read return) writes
// no report that would show every page as "Not Specified": the user hears which file it was.
TEST_F(TopicReport, UnreadableNotesFileWritesNoReport) {
    QFile::remove(dir.path() + "/guide.stn");
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.path() + "/guide.stn").constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(topicreport::WriteTopicReport(p, true, {css}, &error));
    EXPECT_EQ(error, "Unable to read status notes file " + dir.path() + "/guide.stn: it is not a file.");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/report/report.htm"));
}

// The report's files and the indexer's list are written through a link that leads outside the
// project only when the user agrees to the question naming where it lands.
TEST_F(TopicReport, GeneratedFilesLeadingOutsideTheProjectAreWrittenOnlyWithTheUsersWord) {
    QTemporaryDir outside;
    QDir().mkpath(dir.path() + "/report");
    struct Case {
        const char* link;   // in the project folder
        const char* target; // in the outside folder
        std::function<bool(QString*)> write;
    };
    const Case cases[] = {
        {"report/report.htm", "victim.htm",
         [&](QString* e) { return topicreport::WriteTopicReport(p, true, {css}, e); }},
        {"report/report.txt", "victim.txt",
         [&](QString* e) { return topicreport::WriteTopicReport(p, true, {css}, e); }},
        {"indexer.cfg", "victim.cfg",
         [&](QString* e) { return helptools::WriteIndexerConfig(p, nullptr, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = dir.path() + "/" + c.link, target = outside.path() + "/" + c.target;
        for (const char* name : {"report/report.htm", "report/report.txt", "indexer.cfg"})
            QFile::remove(dir.path() + "/" + name);
        testutil::writeFile(target, "the user's own");
        ASSERT_TRUE(QFile::link(target, link));
        QStringList questions;
        bool yes = false;
        p.saveDialogue.given.clear();
        p.saveDialogue.ask = [&](const QString& q) {
            questions << q;
            return yes;
        };
        QString error;
        EXPECT_FALSE(c.write(&error));
        EXPECT_EQ(testutil::readFile(target), "the user's own");
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains("outside its folder:\n\n" + target)) << questions[0].toStdString();
        EXPECT_TRUE(error.contains("left as it is")) << error.toStdString();

        yes = true;
        p.saveDialogue.given.clear();
        EXPECT_TRUE(c.write(&error)) << error.toStdString();
        EXPECT_NE(testutil::readFile(target), "the user's own");
    }

    // A report folder that is itself a link outside counts where it leads.
    QDir(dir.path() + "/report").removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), dir.path() + "/report"));
    p.saveDialogue.given.clear();
    p.saveDialogue.ask = [](const QString&) { return false; };
    QString error;
    EXPECT_FALSE(topicreport::WriteTopicReport(p, true, {css}, &error));
    for (const char* name : {"report.htm", "report.txt", "report.css"})
        EXPECT_FALSE(QFileInfo::exists(outside.path() + "/" + name)) << name;
}

} // namespace
