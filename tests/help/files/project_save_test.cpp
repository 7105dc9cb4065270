// A save writes only what changed, and never replaces a file the project did not read whole or
// that someone changed on disk since, unless the user agrees to a question that says so.
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/model/help_project.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QByteArray crlf(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// Every file of a folder with its bytes and its time to the nanosecond.
QStringList Snapshot(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        struct stat st {};
        ::stat(QFile::encodeName(folder + "/" + name).constData(), &st);
        out << QStringLiteral("%1 %2.%3 %4")
                   .arg(name)
                   .arg(st.st_mtim.tv_sec)
                   .arg(st.st_mtim.tv_nsec)
                   .arg(QString::fromLatin1(testutil::readFile(folder + "/" + name).toHex()));
    }
    return out;
}

// Sets a file's time back, so a save that rewrites it shows even within the same tick.
void Age(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

struct Dialogue {
    bool answer = false;
    QStringList questions;
    void attach(HelpProject& p) {
        p.saveDialogue.ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
        p.saveDialogue.tell = [](const QString&) {};
    }
};

const QByteArray kWholeIndex =
    crlf({"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"Old key\">",
          "<param name=\"Local\" value=\"intro.htm\">", "</OBJECT>", "</UL>"});

// An HTML Help project in `d` whose index file holds `index`; its files aged.
void MakeProject(const QString& d, const QByteArray& index) {
    testutil::writeFile(
        d + "/guide.hhp",
        crlf({"[OPTIONS]", "Contents file=guide.hhc", "Index file=guide.hhk", "Title=Guide", "[FILES]",
              "intro.htm", ";Title=Intro", "[ALIAS]", "#include guide.ali", "[MAP]", "#include guide.h"}));
    testutil::writeFile(d + "/intro.htm", "<html><head><title>Intro</title></head><body>x</body></html>");
    testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\n");
    testutil::writeFile(d + "/guide.h", "#define IDH_INTRO 10\r\n");
    testutil::writeFile(d + "/guide.hhk", index);
    for (const QString& name : QDir(d).entryList(QDir::Files))
        Age(d + "/" + name);
}

void OpenHtmlHelp(HelpProject& p, const QString& hhp) {
    p.Open(hhp, [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
}

TEST(ProjectSave, ASaveWithoutEditsRewritesNothing) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path();
    MakeProject(d, kWholeIndex);
    HelpProject p;
    Dialogue dialogue;
    dialogue.attach(p);
    OpenHtmlHelp(p, d + "/guide.hhp");
    const QStringList before = Snapshot(d);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(Snapshot(d), before);
    EXPECT_TRUE(dialogue.questions.isEmpty());
    // An edit of the index rewrites the index alone.
    p.AddToIndex("Intro", d + "/intro.htm", "New key;");
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_TRUE(testutil::readFile(d + "/guide.hhk").contains("New key"));
    EXPECT_EQ(testutil::readFile(d + "/guide.hhk.bak"), kWholeIndex);
    QStringList after = Snapshot(d);
    after.removeIf([](const QString& line) { return line.startsWith("guide.hhk"); });
    QStringList kept = before;
    kept.removeIf([](const QString& line) { return line.startsWith("guide.hhk"); });
    EXPECT_EQ(after, kept);
    EXPECT_TRUE(dialogue.questions.isEmpty());
}

// A project another tool wrote, which names no index file and gives its map IDs through
// included files (tests/fixtures/help/includes): a save without an edit writes no file, not
// even an empty index; retitling a topic changes the line of its title and leaves the others,
// in [OPTIONS] and [FILES] alike, as they stand and in their order.
TEST(ProjectSave, AnUneditedSaveWritesNoFileAndAnEditOnlyItsLines) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString fixture = testutil::fixture("help/includes");
    for (const QString& name : QDir(fixture).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(fixture + "/" + name, d + "/" + name));
        Age(d + "/" + name);
    }
    HelpProject p;
    Dialogue dialogue;
    dialogue.attach(p);
    OpenHtmlHelp(p, d + "/guide.hhp");
    const QStringList before = Snapshot(d);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(Snapshot(d), before);

    const int row = p.indexOfPath(d + "/p002.htm");
    ASSERT_GE(row, 0);
    p.topics.setField(row, TopicRow::ColTitle, "Menüs und Leisten");
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    const QByteArray hhp = testutil::readFile(d + "/guide.hhp");
    EXPECT_TRUE(
        hhp.startsWith(testutil::readFile(fixture + "/guide.hhp")
                           .left(testutil::readFile(fixture + "/guide.hhp").indexOf("p002.htm\r\n") + 10)))
        << hhp.toStdString();
    EXPECT_TRUE(hhp.contains("p002.htm\r\n;Title=Men\xFCs und Leisten\r\np003.htm\r\n")) << hhp.toStdString();
    EXPECT_FALSE(hhp.contains("Index file=")) << hhp.toStdString();
    EXPECT_FALSE(hhp.contains("Error log file=")) << hhp.toStdString();
    EXPECT_FALSE(QFile::exists(d + "/guide.hhk"));
    EXPECT_TRUE(dialogue.questions.isEmpty());
}

// An index refused by the reader, read with losses or changed on disk after opening: a save that
// has an index edit to write asks first, naming the file and what would be lost. No keeps the
// file and the edit (still unsaved); Yes writes it with the version before as its backup.
TEST(ProjectSave, AFileNotReadWholeOrChangedOnDiskIsReplacedOnlyWhenTheUserAgrees) {
    struct Case {
        const char* name;
        QByteArray index;
        QByteArray changedTo;   // written after opening, when not empty
        const char* said;       // empty: nothing to ask
        bool keepsTime = false; // written as cp -p or a checkout does: its size and time put back
    } cases[] = {
        {"refused",
         QByteArray("<UL>\r\n<LI>\0\r\n", 12),
         {},
         "could not be read when the project was opened (it holds binary data), so everything it holds"},
        {"read with losses",
         crlf({"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"Whole\">",
               "</OBJECT>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Na"}),
         {},
         "(1 entry in line 6 could not be read); that part would be lost"},
        {"changed on disk", kWholeIndex,
         kWholeIndex + crlf({"<LI><OBJECT type=\"text/sitemap\">",
                             "<param name=\"Name\" value=\"Added outside\">", "</OBJECT>"}),
         "It was changed on disk after the project read it"},
        {"touched on disk only", kWholeIndex, kWholeIndex, ""},
        {"changed keeping its size and time", kWholeIndex,
         QByteArray(kWholeIndex).replace("Old key", "Odd key"),
         "It was changed on disk after the project read it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings settings;
        QTemporaryDir dir;
        const QString d = dir.path(), hhk = d + "/guide.hhk";
        MakeProject(d, c.index);
        HelpProject p;
        Dialogue dialogue;
        dialogue.attach(p);
        OpenHtmlHelp(p, d + "/guide.hhp");
        if (c.keepsTime)
            testutil::writeKeepingTime(hhk, c.changedTo);
        else if (!c.changedTo.isEmpty())
            testutil::writeFile(hhk, c.changedTo); // its time moves on
        const QByteArray onDisk = testutil::readFile(hhk);
        QString message;
        // Nothing of the index to write: nothing is asked, the file stays.
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_TRUE(dialogue.questions.isEmpty());
        EXPECT_EQ(testutil::readFile(hhk), onDisk);

        p.AddToIndex("Intro", d + "/intro.htm", "New key;");
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        if (!*c.said) {
            EXPECT_TRUE(dialogue.questions.isEmpty()) << dialogue.questions.join("\n").toStdString();
            EXPECT_TRUE(testutil::readFile(hhk).contains("New key"));
            continue;
        }
        ASSERT_EQ(dialogue.questions.size(), 1);
        EXPECT_TRUE(dialogue.questions[0].contains("The Index file\n\n" + hhk + "\n\n"))
            << dialogue.questions[0].toStdString();
        EXPECT_TRUE(dialogue.questions[0].contains(c.said)) << dialogue.questions[0].toStdString();
        EXPECT_EQ(testutil::readFile(hhk), onDisk);
        EXPECT_FALSE(QFileInfo::exists(hhk + ".bak"));
        EXPECT_TRUE(p.index.isModified());
        EXPECT_TRUE(p.isModified());
        EXPECT_TRUE(testutil::readFile(d + "/guide.hhp").contains("Index file=guide.hhk"));

        dialogue.answer = true; // asked again: the edit is still there to save
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_EQ(dialogue.questions.size(), 2);
        EXPECT_TRUE(testutil::readFile(hhk).contains("New key"));
        EXPECT_EQ(testutil::readFile(hhk + ".bak"), onDisk);
        EXPECT_FALSE(p.isModified());
        // What the save wrote is what the project now knows: the next edit asks nothing.
        p.AddToIndex("Intro", d + "/intro.htm", "Third key;");
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
        EXPECT_EQ(dialogue.questions.size(), 2);
    }
}

// The project file changed outside (a page added to [FILES] by another editor) is not replaced
// by a save of a topic edit without asking.
TEST(ProjectSave, AProjectFileChangedOutsideIsNotReplacedUnasked) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path(), hhp = d + "/guide.hhp";
    MakeProject(d, kWholeIndex);
    HelpProject p;
    Dialogue no;
    no.attach(p);
    OpenHtmlHelp(p, hhp);
    const QByteArray outside =
        testutil::readFile(hhp).replace("[ALIAS]", "other.htm\r\n;Title=Other\r\n[ALIAS]");
    testutil::writeFile(hhp, outside);
    p.topics.setField(0, TopicRow::ColTitle, "Introduction");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].startsWith("The Project file\n\n" + hhp)) << no.questions[0].toStdString();
    EXPECT_EQ(testutil::readFile(hhp), outside);
    EXPECT_TRUE(p.topics.isModified());
}

// A JavaHelp map refused by the reader is not emptied: a save without map edits leaves it, one
// with them asks.
TEST(ProjectSave, ARefusedJavaHelpMapIsNotEmptied) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path(), jhm = d + "/guide.jhm";
    testutil::writeFile(d + "/guide.hs", crlf({"<?xml version='1.0' encoding='ISO-8859-1' ?>",
                                               "<helpset version=\"2.0\">", "<title>Guide</title>", "<maps>",
                                               "<mapref location=\"guide.jhm\"/>", "</maps>", "</helpset>"}));
    const QByteArray map("<map version=\"1.0\">\r\n<mapID target=\"IDH_A\" url=\"a.htm\"/>\0\r\n</map>\r\n",
                         67);
    testutil::writeFile(jhm, map);
    HelpProject p;
    Dialogue no;
    no.attach(p);
    p.Open(d + "/guide.hs", [](HelpProject& hp) { ReadJavaHelpProject(hp, nullptr); });
    ASSERT_EQ(p.java_map_file, jhm);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(jhm), map);
    EXPECT_TRUE(no.questions.isEmpty());
    p.aliases.append({"IDH_B", d + "/b.gif"});
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].contains("The Map file\n\n" + jhm)) << no.questions[0].toStdString();
    EXPECT_EQ(testutil::readFile(jhm), map);
    EXPECT_FALSE(QFileInfo::exists(jhm + ".bak"));
}

// A JavaHelp file the chosen encoding cannot hold in a form the viewer reads (a character above
// U+FFFF, which it reads in no reference) is written in UTF-8, and the save says so once.
TEST(ProjectSave, TellsOnceWhichJavaHelpFilesWereWrittenInUtf8) {
    QTemporaryDir dir;
    HelpProject p;
    QStringList told;
    p.saveDialogue.tell = [&told](const QString& t) { told << t; };
    p.help_mode = 1;
    p.proj = dir.filePath("guide.hs");
    p.proj_path = dir.path();
    p.project_title = QString::fromUtf8("Price in \U0001F4B6");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("written in UTF-8") && told[0].contains("guide.hs"))
        << told[0].toStdString();
    EXPECT_TRUE(testutil::readFile(p.proj).startsWith("<?xml version='1.0' encoding='UTF-8'"));
    p.project_title = QString::fromUtf8("Prices in \U0001F4B6");
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(told.size(), 1);
}

// A TOC whose declaration names an encoding its ASCII bytes are not in is read as the bytes are.
TEST(ProjectSave, ATocDeclaringAWrongEncodingIsStillRead) {
    for (const char* encoding : {"UTF-16", "IBM037", "UTF-32"}) {
        SCOPED_TRACE(encoding);
        QTemporaryDir dir;
        HelpProject p;
        p.proj_path = dir.path();
        p.hhcfile = dir.filePath("TOC.xml");
        testutil::writeFile(p.hhcfile,
                            crlf({QStringLiteral("<?xml version='1.0' encoding='%1' ?>").arg(encoding),
                                  "<toc version=\"2.0\">", "<tocitem text=\"First\"/>",
                                  "<tocitem text=\"Second\"/>", "</toc>"}));
        ReadJavaTOC(p, nullptr);
        EXPECT_EQ(p.contents.count(), 2);
    }
}

} // namespace
