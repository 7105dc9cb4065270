// The HTML Help project file: what it lists read into the topic table and the window list, and
// the file made or rewritten from the project; opening a whole project with broken parts.
#include "help/files/alias_file.h"
#include "help/files/code_page_text.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

QByteArray crlf(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

TopicRow topic(const QString& title, const QString& path, const QString& mapId = {},
               const QString& number = {}) {
    TopicRow t;
    t.title = title;
    t.fullPath = path;
    t.mapId = mapId;
    t.contextNumber = number;
    return t;
}

void guideProject(HelpProject& p, const QString& d) {
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.hhcfile = d + "/guide.hhc";
    p.hhkfile = d + "/guide.hhk";
    p.project_title = "User Guide";
    p.project_def_topic = d + "/intro.htm";
    p.topics.append(topic("Introduction", d + "/intro.htm", "IDH_INTRO", "10"));
    p.topics.append(topic("Setup", d + "/pages/setup.htm", "IDH_SETUP"));
}

TEST(HtmlHelpProjectFile, MakesANewFileAndRewritesAnOldOne) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* support : {"rtex.gif", "dwnex.gif", "htmlhelp.css", "master.js"})
        testutil::writeFile(d + "/" + support, "x");
    HelpProject p;
    guideProject(p, d);
    // The file is changed by hand between the saves below: the user agrees to replace it.
    p.saveDialogue.ask = [](const QString&) { return true; };
    QString message;
    ASSERT_TRUE(htmlhelp::WriteProjectFile(p, &message)) << message.toStdString();
    EXPECT_EQ(testutil::readFile(p.proj), crlf({"[OPTIONS]",
                                                "Compatibility=1.1",
                                                "Full-text search=Yes",
                                                "Language=0x409 English (United States)",
                                                "Compiled file=guide.chm",
                                                "Contents file=guide.hhc",
                                                "Index file=guide.hhk",
                                                "Title=User Guide",
                                                "Default topic=intro.htm",
                                                "Error log file=compiler.log",
                                                "",
                                                "[FILES]",
                                                "intro.htm",
                                                ";Title=Introduction",
                                                "pages/setup.htm",
                                                ";Title=Setup",
                                                "rtex.gif",
                                                "dwnex.gif",
                                                "htmlhelp.css",
                                                "master.js",
                                                "",
                                                "[ALIAS]",
                                                "#include guide.ali",
                                                "",
                                                "[MAP]",
                                                "#include guide.h"}));
    EXPECT_EQ(p.java_map_file, d + "/guide.h");

    // An old file keeps its sections where they stand. [OPTIONS] running to the end of the file
    // gets the options it lacks at its end: the compiled file, and the fields changed since the
    // project was read (all of them here: it was not read), but no contents or index file that
    // is not there. The pop-up files are listed; the headers among them join [MAP].
    QFile::remove(d + "/master.js");
    testutil::writeFile(
        p.proj, crlf({"; made by hand", "[FILES]", "old.htm", "[OPTIONS]", "Title=Old", "Language=0x409"}));
    p.whats_files = "popups.txt,ids.h";
    ASSERT_TRUE(htmlhelp::WriteProjectFile(p, &message));
    EXPECT_EQ(testutil::readFile(p.proj), crlf({"; made by hand",
                                                "[FILES]",
                                                "intro.htm",
                                                ";Title=Introduction",
                                                "pages/setup.htm",
                                                ";Title=Setup",
                                                "rtex.gif",
                                                "dwnex.gif",
                                                "htmlhelp.css",
                                                "[OPTIONS]",
                                                "Title=User Guide",
                                                "Language=0x409",
                                                "Compiled file=guide.chm",
                                                "Default topic=intro.htm",
                                                "",
                                                "[MAP]",
                                                "#include ids.h",
                                                "",
                                                "[TEXT POPUPS]",
                                                "popups.txt",
                                                "ids.h"}));

    // A file without [OPTIONS] gets one.
    testutil::writeFile(p.proj, crlf({"[WINDOWS]", "main=\"Guide\",,,,,,,,,0x2520"}));
    p.whats_files.clear();
    ASSERT_TRUE(htmlhelp::WriteProjectFile(p, &message));
    const QString text = QString::fromUtf8(testutil::readFile(p.proj));
    EXPECT_TRUE(text.startsWith("[OPTIONS]\r\nLanguage=0x409 English (United States)\r\nCompiled "
                                "file=guide.chm\r\nTitle=User Guide\r\nDefault topic=intro.htm\r\n"
                                "[WINDOWS]\r\nmain=\"Guide\",,,,,,,,,0x2520\r\n\r\n[FILES]"))
        << text.toStdString();
    EXPECT_TRUE(QFile::exists(p.proj + ".bak"));

    // An empty language is none: the stated one takes its place, and a second save gives the
    // same text.
    testutil::writeFile(p.proj, crlf({"[OPTIONS]", "Language=", "Title=Old"}));
    ASSERT_TRUE(htmlhelp::WriteProjectFile(p, &message));
    const QByteArray once = testutil::readFile(p.proj);
    EXPECT_EQ(once.count("Language="), 1) << once.toStdString();
    EXPECT_TRUE(once.contains("Language=0x409 English (United States)"));
    EXPECT_EQ(htmlhelp::ProjectFileText(p, htmlhelp::HhpText::fromLines(htmlhelp::DecodeLines(once)), false),
              once);

    // A byte-order mark inside the file (files joined together) hides no section, and is not
    // written first, where it would read back as the file's own mark.
    testutil::writeFile(p.proj, "\r\n\xEF\xBB\xBF[OPTIONS]\r\nTitle=Joined\r\n");
    EXPECT_EQ(htmlhelp::Gethhp(p.proj, "OPTIONS", "Title", "none"), "Joined");
    htmlhelp::HhpText joined;
    ASSERT_TRUE(htmlhelp::ReadHhp(p.proj, &joined, &message));
    const QByteArray written = htmlhelp::ProjectFileText(p, joined, false);
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF")) << written.toStdString();
    EXPECT_EQ(written.count("[OPTIONS]"), 1) << written.toStdString();

    // A listed address that names no file goes, with its title.
    HelpProject listed;
    listed.proj = p.proj;
    listed.proj_path = p.proj_path;
    htmlhelp::ReadProjectFiles(listed,
                               htmlhelp::HhpText::fromLines({"[FILES]", "file://host.htm", ";Title=Gone"}));
    EXPECT_EQ(listed.topics.size(), 0);

    // A contents or index file that names no file is none: the project's own names stand in.
    testutil::writeFile(p.proj, crlf({"[OPTIONS]", "Contents file=file://hc", "Index file=file://"}));
    HelpProject unnamed;
    unnamed.proj = p.proj;
    unnamed.proj_path = p.proj_path;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(unnamed, &messages));
    EXPECT_EQ(unnamed.hhcfile, p.proj_path + "/guide.hhc");
    EXPECT_EQ(unnamed.hhkfile, p.proj_path + "/guide.hhk");

    // Pages named like a comment, a section or a supporting file, or with a blank first or last,
    // are listed so they read back.
    const QStringList oddNames = {";a.htm",   "[b]", " c.htm", "d.htm ", "sub/~e%20\u00E9.htm\u00A0",
                                  "master.js"};
    HelpProject odd;
    odd.proj = p.proj;
    odd.proj_path = p.proj_path;
    for (const QString& name : oddNames)
        odd.topics.append(topic("T " + name, p.proj_path + "/" + name));
    const QByteArray oddText = htmlhelp::ProjectFileText(odd, htmlhelp::HhpText(), false);
    HelpProject oddBack;
    oddBack.proj = p.proj;
    oddBack.proj_path = p.proj_path;
    htmlhelp::ReadProjectFiles(oddBack, htmlhelp::HhpText::fromLines(htmlhelp::DecodeLines(oddText, false)));
    ASSERT_EQ(oddBack.topics.size(), oddNames.size()) << oddText.toStdString();
    for (const QString& name : oddNames)
        EXPECT_EQ(oddBack.topics[oddBack.indexOfPath(p.proj_path + "/" + name)].title, "T " + name);

    // A map header whose name holds "<" is written in quotes and read back whole.
    listed.java_map_file = p.proj_path + "/a<b.h";
    const QByteArray quoted = htmlhelp::ProjectFileText(listed, htmlhelp::HhpText(), true);
    EXPECT_TRUE(quoted.contains("#include \"a<b.h\"")) << quoted.toStdString();
    HelpProject back;
    back.proj = listed.proj;
    back.proj_path = listed.proj_path;
    messages.clear();
    htmlhelp::ReadMapFiles(back, htmlhelp::HhpText::fromLines(htmlhelp::DecodeLines(quoted, false)),
                           &messages);
    EXPECT_EQ(back.java_map_file, listed.java_map_file);
}

// A project file written in UTF-8 (by a save that did not write the code page of the language)
// has its texts written in that code page again. A text the code page cannot hold is not written
// silently: the save names each field with its characters and asks; No writes nothing, Yes
// writes the nearest characters the code page holds, and the same texts are not asked about again.
TEST(HtmlHelpProjectFile, TextsTheCodePageCannotHoldAreChangedOnlyWhenTheUserAgrees) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QByteArray hhp =
        crlf({"[OPTIONS]", "Language=0x419", "Title=Справка", "[WINDOWS]", "main=\"Окно ☃\",,,,,,,,,0x2520",
              "[FILES]", "intro.htm", ";Title=Введение"});
    testutil::writeFile(d + "/guide.hhp", hhp);
    testutil::writeFile(d + "/intro.htm", "<html><title>x</title></html>");
    HelpProject p;
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(p.topics.size(), 1);
    QStringList questions;
    bool answer = false;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return answer;
    };
    p.project_title = QString::fromUtf8("Übersicht ☃ Справка");

    QString message;
    EXPECT_FALSE(p.Save(&message));
    ASSERT_EQ(questions.size(), 1);
    for (const char* field :
         {"The project title \"Übersicht ☃ Справка\": \"Ü\", \"☃\", written \"Ubersicht ? "
          "Справка\"",
          "The window \"main\" \"main=\"Окно ☃\",,,,,,,,,0x2520\": \"☃\", written "
          "\"main=\"Окно ?\",,,,,,,,,0x2520\""})
        EXPECT_TRUE(questions[0].contains(QString::fromUtf8(field))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("windows-1251"));
    EXPECT_TRUE(message.startsWith("Nothing was saved")) << message.toStdString();
    EXPECT_EQ(QDir(d).entryList(QDir::Files, QDir::Name), QStringList({"guide.hhp", "intro.htm"}));
    EXPECT_EQ(testutil::readFile(d + "/guide.hhp"), hhp);

    answer = true;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions.size(), 2);
    QStringEncoder cp1251("windows-1251");
    const QByteArray written = testutil::readFile(d + "/guide.hhp");
    for (const char* line :
         {"Title=Ubersicht ? Справка", "main=\"Окно ?\",,,,,,,,,0x2520", ";Title=Введение"})
        EXPECT_TRUE(written.contains("\r\n" + QByteArray(cp1251(QString::fromUtf8(line))) + "\r\n"))
            << line << "\n"
            << written.toStdString();

    // The same texts again: not asked about again.
    p.topics.setField(0, TopicRow::ColContext, "10");
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions.size(), 2);

    // With nobody to ask, nothing is written.
    p.saveDialogue.ask = nullptr;
    p.project_title = QString::fromUtf8("Ω");
    EXPECT_FALSE(p.Save(&message));
    const QByteArray saved = testutil::readFile(d + "/guide.hhp");
    EXPECT_TRUE(saved.contains("Title=Ubersicht"));

    // One value set: in the code page, the other lines as they were.
    ASSERT_TRUE(htmlhelp::Sethhp(p.proj, "OPTIONS", "Title", QString::fromUtf8("Справка")));
    QByteArray expected = saved;
    expected.replace("Title=Ubersicht ? " + QByteArray(cp1251(QString::fromUtf8("Справка"))),
                     "Title=" + QByteArray(cp1251(QString::fromUtf8("Справка"))));
    EXPECT_EQ(testutil::readFile(d + "/guide.hhp"), expected);
}

// Windows-1258 holds Vietnamese letters with tones only as a letter and a mark, and its files read
// back so; text typed with the letters whole (as keyboards give them) is written in those pieces
// without a question, not asked about and stripped of its tones ("Trợ" as "Tro").
TEST(HtmlHelpProjectFile, VietnameseTextsAreWrittenAsLettersAndTonesOfTheirCodePage) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp",
                        crlf({"[OPTIONS]", "Language=0x42a Vietnamese", "Title=Guide", "[WINDOWS]",
                              "main=\"Guide\",,,,,,,,,0x2520", "[FILES]", "intro.htm"}));
    testutil::writeFile(d + "/intro.htm", "<html><title>x</title></html>");
    HelpProject p;
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    QStringList questions;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return false;
    };
    const QString typed = QString::fromUtf8("Trợ giúp: Tiếng Việt, Ư");
    ASSERT_EQ(typed, typed.normalized(QString::NormalizationForm_C));
    p.project_title = typed;
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions, QStringList());

    const QString pieces =
        QString::fromUtf8("Tr\u01A1\u0323 gi\u00FAp: Ti\u00EA\u0301ng Vi\u00EA\u0323t, \u01AF");
    QStringEncoder cp1258("windows-1258");
    const QByteArray bytes = cp1258(pieces);
    ASSERT_FALSE(cp1258.hasError());
    EXPECT_TRUE(testutil::readFile(d + "/guide.hhp").contains("\r\nTitle=" + bytes + "\r\n"))
        << testutil::readFile(d + "/guide.hhp").toStdString();

    HelpProject back;
    back.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    EXPECT_EQ(back.project_title, pieces);
    EXPECT_EQ(back.project_title.normalized(QString::NormalizationForm_C), typed);
}

// A generator writes projects in other languages with Language=0x409: the titles stand in the
// pages and, as references, in the sitemaps; the project file lists the pages without ";Title="
// lines. An edit must not add title lines Windows-1252 cannot hold (asked about, then "?" in
// every title): a title that is the page's own goes without its line, as the file had it, and
// reads back from the page. A title the user gave is asked about as before.
TEST(HtmlHelpProjectFile, TitlesThePagesHoldAreLeftToThePages) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString thai = QString::fromUtf8("เริ่มต้น"), vietnamese = QString::fromUtf8("ĐỊNH_DẠNG"),
                  last = QString::fromUtf8("ฮูก");
    const auto page = [&](const QString& name, const QString& title) {
        testutil::writeFile(d + "/" + name, "<html><head><meta charset=\"utf-8\"><title>" + title.toUtf8() +
                                                "</title></head><body>x</body></html>");
    };
    page("start.htm", thai);
    page("format.htm", vietnamese);
    // After a page without its title line, a name holding ";Title=" must not read as that title.
    page("a;Title=b.htm", last);
    page("plain.htm", "Plain");
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]", "Language=0x409 English (United States)",
                                                "Title=Guide", "Contents file=guide.hhc", "[FILES]",
                                                "a;Title=b.htm", "start.htm", "format.htm", "plain.htm"}));
    const QByteArray hhc = crlf({"<HTML><HEAD><meta name=\"GENERATOR\" content=\"gen\"></HEAD><BODY><UL>",
                                 "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                                 "value=\"&#3648;&#3619;&#3636;&#3656;&#3617;&#3605;&#3657;&#3609;\">"
                                 "<param name=\"Local\" value=\"start.htm\"></OBJECT>",
                                 "</UL></BODY></HTML>"});
    testutil::writeFile(d + "/guide.hhc", hhc);
    const auto titles = [](const HelpProject& p) {
        QStringList out;
        for (const TopicRow& r : p.topics)
            out << QFileInfo(r.fullPath).fileName() + "|" + r.title;
        out.sort();
        return out;
    };
    const QStringList expected = {"a;Title=b.htm|" + last, "format.htm|" + vietnamese, "plain.htm|Plain",
                                  "start.htm|" + thai};
    HelpProject p;
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(titles(p), expected);
    ASSERT_EQ(p.contents.topLevelCount(), 1);
    EXPECT_EQ(p.contents.topLevel(0)->value.text, thai);
    QStringList questions;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return false;
    };
    p.project_title = "Guide 2";
    p.topics.setField(p.indexOfPath(d + "/plain.htm"), TopicRow::ColContext, "10");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions, QStringList());
    const QByteArray written = testutil::readFile(d + "/guide.hhp");
    EXPECT_FALSE(written.contains('?')) << written.toStdString();
    // Every page holds its own title: no title line is added (the one name holding the mark
    // stays first, where it reads as no title).
    EXPECT_EQ(written.mid(written.indexOf("[FILES]")).count(";Title="), 1) << written.toStdString();
    EXPECT_TRUE(written.contains("[FILES]\r\na;Title=b.htm\r\nstart.htm\r\nformat.htm\r\nplain.htm\r\n"))
        << written.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.hhc"), hhc);

    HelpProject back;
    back.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    EXPECT_EQ(titles(back), expected);
    EXPECT_EQ(back.project_title, "Guide 2");
    EXPECT_EQ(back.topics[back.indexOfPath(d + "/plain.htm")].contextNumber, "10");

    // A title the user gave, which the page does not hold: asked about, and No saves nothing.
    const QString given = QString::fromUtf8("สารบัญ");
    back.saveDialogue.ask = p.saveDialogue.ask;
    back.topics.setField(back.indexOfPath(d + "/start.htm"), TopicRow::ColTitle, given);
    EXPECT_FALSE(back.Save(&message));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("The title of the topic start.htm \"" + given + "\""))
        << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains(vietnamese)) << questions[0].toStdString();
    EXPECT_EQ(testutil::readFile(d + "/guide.hhp"), written);
}

// Letters typed as a letter and its marks (as input methods and converters give them) are the
// letters the code page holds: written in its own form, neither asked about nor given a "?".
TEST(HtmlHelpProjectFile, LettersTypedInPiecesAreWrittenWhole) {
    struct Row {
        const char* codePage;
        QString typed;
        QString written; // as it reads back
    };
    const Row rows[] = {
        {"windows-1258", QString::fromUtf8("Trợ giúp: Tiện"), QString::fromUtf8("Trợ giúp: Tiện")},
        {"windows-1258", QString::fromUtf8("ợ"), QString::fromUtf8("ợ")},
        {"windows-1252", QString::fromUtf8("Café Ärger"), QString::fromUtf8("Café Ärger")},
        {"windows-1250", QString::fromUtf8("Český"), QString::fromUtf8("Český")},
        {"windows-1254", QString::fromUtf8("Şablon İçerik"), QString::fromUtf8("Şablon İçerik")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.codePage);
        EXPECT_EQ(htmlhelp::Unheld(r.typed, r.codePage), "");
        EXPECT_EQ(htmlhelp::AsWritten(r.typed, r.codePage), r.written);
        QStringEncoder encoder(r.codePage);
        EXPECT_EQ(htmlhelp::CodePageBytes(r.typed, r.codePage), QByteArray(encoder(r.written)));
    }
    // A mark on a letter that has no whole form with it is still what the code page lacks.
    EXPECT_EQ(htmlhelp::Unheld(QString::fromUtf8("q́"), "windows-1252"), QString::fromUtf8("́"));
}

// An alias file read as UTF-16 gives no bytes to write back: its own lines go into the code page
// too, and one the code page cannot hold is asked about like any other text.
TEST(HtmlHelpProjectFile, AnAliasLineReadAsUtf16IsAskedAboutToo) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]", "Language=0x419", "Title=Guide", "[FILES]",
                                                "intro.htm", "[ALIAS]", "#include guide.ali"}));
    testutil::writeFile(d + "/intro.htm", "<html><title>x</title></html>");
    QStringEncoder utf16("UTF-16LE", QStringEncoder::Flag::WriteBom);
    testutil::writeFile(d + "/guide.ali", utf16(QString::fromUtf8("IDH_GONE=gone☃.htm\r\n")));
    HelpProject p;
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(p.own_alias.lines, QStringList({QString::fromUtf8("IDH_GONE=gone☃.htm")}));
    QStringList questions;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return false;
    };
    p.project_title = "Guide 2";
    QString message;
    EXPECT_FALSE(p.Save(&message));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(
        questions[0].contains(QString::fromUtf8("A line of the alias file \"IDH_GONE=gone☃.htm\": \"☃\"")))
        << questions[0].toStdString();
}

// Pictures, styles and scripts another tool listed stay listed; a page taken out of the
// project does not come back.
TEST(HtmlHelpProjectFile, KeepsTheListedFilesThatAreNoPages) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/intro.htm", "<html><head><title>Intro</title></head><body></body></html>");
    testutil::writeFile(d + "/gone.htm", "<html><head><title>Gone</title></head><body></body></html>");
    testutil::writeFile(d + "/_static/look.css", "body { color: black }");
    testutil::writeFile(d + "/logo.png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]", "Title=T", "[FILES]", "intro.htm", "gone.htm",
                                                "_static\\look.css", "logo.png", "missing.png"}));
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages));
    ASSERT_EQ(p.topics.size(), 2);
    p.RemoveTopic(p.indexOfPath(d + "/gone.htm"));
    ASSERT_TRUE(htmlhelp::WriteProjectFile(p, nullptr));
    const QString text = QString::fromUtf8(testutil::readFile(p.proj));
    EXPECT_TRUE(text.endsWith("[FILES]\r\nintro.htm\r\n_static\\look.css\r\nlogo.png\r\n"))
        << text.toStdString();
}

// Pages a compiled help file cannot hold side by side are named in pairs.
TEST(HtmlHelpProjectFile, NamesPagesThatDifferOnlyInCase) {
    const auto clashes = htmlhelp::CaseClashes(
        {"/p/Intro.htm", "/p/a.htm", "/p/intro.htm", "/p/sub/A.htm", "/p/INTRO.htm", "/p/a.htm"});
    EXPECT_EQ(clashes, (QVector<QPair<QString, QString>>{{"/p/Intro.htm", "/p/intro.htm"},
                                                         {"/p/Intro.htm", "/p/INTRO.htm"}}));
    EXPECT_EQ(htmlhelp::CaseClashMessage(clashes.mid(0, 1), "/p/guide.hhp", "Compile cannot run."),
              "These pages differ only in letter case, and a compiled help file cannot hold both:\n\n"
              "Intro.htm and intro.htm\n\nCompile cannot run.");
    EXPECT_EQ(htmlhelp::CaseClashMessage({}, "/p/guide.hhp", "x"), "");
}

TEST(HtmlHelpProjectFile, ReadsTheListedPagesAndTheirTitles) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/intro.htm", "<html><head><title>Ignored</title></head></html>");
    testutil::writeFile(d + "/pages/setup.htm",
                        "<html><head>\n<TITLE>Setup\nGuide</TITLE>\n</head><body></body></html>");
    testutil::writeFile(d + "/pages/bare.htm", "<html>\n<body>\nNo title</body></html>");
    testutil::writeFile(d + "/pages/none.htm", "just text");
    testutil::writeFile(d + "/[draft].htm", "<title>Draft &amp; notes</title>");
    QDir().mkpath(d + "/folder.htm");
    testutil::writeFile(d + "/guide.hhp", crlf({"[OPTIONS]",
                                                "Title=Guide",
                                                "[WINDOWS]",
                                                "main=\"Guide [1]\",\"guide.hhc\"",
                                                "second =x",
                                                "[FILES]",
                                                "intro.htm",
                                                ";Title=Introduction",
                                                "",
                                                "pages\\setup.htm",
                                                "; a comment",
                                                "pages/bare.htm",
                                                "pages/none.htm",
                                                "missing.htm",
                                                "folder.htm",
                                                "[draft].htm",
                                                "rtex.gif",
                                                "dwnex.gif",
                                                "[ALIAS]",
                                                "after.htm"}));
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    htmlhelp::HhpText hhp;
    ASSERT_TRUE(htmlhelp::ReadHhp(p.proj, &hhp, nullptr));
    htmlhelp::GethhpWins(p, hhp);
    EXPECT_EQ(p.ListPresents, QStringList({"main=\"Guide [1]\",\"guide.hhc\"", "second =x"}));
    htmlhelp::ReadProjectFiles(p, hhp);
    QStringList titles, paths;
    for (const TopicRow& r : p.topics)
        titles << r.title, paths << r.location;
    EXPECT_EQ(titles, QStringList({"bare.htm", "Draft & notes", "Introduction", "Setup Guide"}));
    EXPECT_EQ(paths, QStringList({"/pages/bare.htm", "/[draft].htm", "/intro.htm", "/pages/setup.htm"}));
    EXPECT_EQ(p.project_def_topic, "intro.htm");
    EXPECT_EQ(htmlhelp::Gethhp(p.proj, "options", "TITLE", "-"), "Guide");
    EXPECT_EQ(htmlhelp::Gethhp(p.proj, "options", "Default Topic", "-"), "-");
}

// Pages the map files leave without an ID get one once the project is read; titles come from
// the pages' own scan (the file name for a page whose body comes first).
TEST(HtmlHelpProjectFile, PagesWithoutAMapIdGetOne) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/guide.hhp",
                        crlf({"[OPTIONS]", "Title=Guide", "[FILES]", "intro.htm", "my page.htm", "[ALIAS]",
                              "#include guide.ali", "[MAP]", "#include guide.h"}));
    testutil::writeFile(d + "/intro.htm", "<html><head><title>Intro</title></head><body></body></html>");
    testutil::writeFile(d + "/my page.htm", "<html><body>no title</body></html>");
    testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\n");
    testutil::writeFile(d + "/guide.h", "#define IDH_INTRO 1\r\n");
    HelpProject p;
    p.proj = d + "/guide.hhp";
    ASSERT_TRUE(ReadHtmlHelpProject(p, nullptr));
    ASSERT_EQ(p.topics.size(), 2);
    EXPECT_EQ(p.topics[p.indexOfPath(d + "/intro.htm")].mapId, "IDH_INTRO");
    EXPECT_EQ(p.topics[p.indexOfPath(d + "/intro.htm")].title, "Intro");
    EXPECT_EQ(p.topics[p.indexOfPath(d + "/my page.htm")].mapId, "my_page");
    EXPECT_EQ(p.topics[p.indexOfPath(d + "/my page.htm")].title, "my page.htm");
}

TEST(HtmlHelpProjectFile, OpensAProjectWhosePartsAreBroken) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(
        d + "/guide.hhp",
        crlf({"[OPTIONS]", "Contents file=guide.hhc", "Index file=sub/guide.hhk", "Title=Guide",
              "Default topic=" + d + "/intro.htm", "[FILES]", "intro.htm", ";Title=Introduction", "[ALIAS]",
              "#include guide.ali", "[MAP]", "#include guide.h"}));
    testutil::writeFile(d + "/guide.hhc", QByteArray("<UL>\r\n<LI>\0\0\0", 11));
    testutil::writeFile(
        d + "/sub/guide.hhk",
        crlf({"<UL>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Name\" value=\"Whole\">",
              "</OBJECT>", "<LI><OBJECT type=\"text/sitemap\">", "<param name=\"Na"}));
    testutil::writeFile(d + "/guide.ali", "IDH_INTRO=intro.htm\r\n");
    {
        QFile big(d + "/guide.h");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(65) * 1024 * 1024));
    }
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.toc_dirty = p.index_dirty = true;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages));
    EXPECT_EQ(messages,
              QStringList({"Unable to read Map file " + d + "/guide.h: it is larger than 64 MiB.",
                           "Unable to read Table of Contents file " + d + "/guide.hhc: it holds binary data.",
                           "Index file " + d + "/sub/guide.hhk: 1 entry in line 6 could not be read."}));
    EXPECT_EQ(p.project_title, "Guide");
    EXPECT_EQ(p.project_def_topic, "intro.htm"); // a full path named as the writer names it
    ASSERT_EQ(p.topics.size(), 1);
    EXPECT_EQ(p.topics[0].mapId, "IDH_INTRO");
    EXPECT_TRUE(p.contents.isEmpty());
    ASSERT_EQ(p.index.size(), 1);
    EXPECT_EQ(p.index[0].fullKey, "Whole");
    EXPECT_EQ(p.hhkfile, d + "/sub/guide.hhk");
    EXPECT_FALSE(p.toc_dirty || p.index_dirty);

    HelpProject missing;
    missing.proj = d + "/nothing.hhp";
    messages.clear();
    EXPECT_FALSE(ReadHtmlHelpProject(missing, &messages));
    EXPECT_EQ(messages, QStringList({"Unable to read Project file " + d + "/nothing.hhp: File not found."}));

    // A contents file that is a link to itself is said, as a save says it, not read as empty.
    ASSERT_TRUE(QFile::remove(d + "/guide.hhc"));
    ASSERT_TRUE(QFile::link("guide.hhc", d + "/guide.hhc"));
    HelpProject looping;
    looping.proj = d + "/guide.hhp";
    messages.clear();
    ASSERT_TRUE(ReadHtmlHelpProject(looping, &messages));
    EXPECT_TRUE(messages.contains("Unable to read Table of Contents file " + d +
                                  "/guide.hhc: it is a symbolic link that leads round in a circle."))
        << messages.join('\n').toStdString();
}

TEST(HtmlHelpProjectFile, SaveStopsAtTheFirstFileThatFails) {
    QTemporaryDir dir;
    const QString d = dir.path();
    HelpProject p;
    guideProject(p, d);
    p.contents.addAtEnd({"Intro", NodeTag{d + "/intro.htm", "", ""}, 3, 3});
    p.toc_dirty = p.index_dirty = true;
    QDir().mkpath(d + "/guide.h"); // a folder where the map header goes
    QString message;
    EXPECT_FALSE(p.Save(&message));
    EXPECT_TRUE(message.startsWith("Unable to write Map file. Is the file read-only?"))
        << message.toStdString();
    EXPECT_TRUE(QFile::exists(d + "/guide.ali"));
    for (const char* later : {"guide.hhc", "guide.hhk", "guide.hhp"})
        EXPECT_FALSE(QFile::exists(d + "/" + later)) << later;
    EXPECT_TRUE(p.toc_dirty && p.index_dirty);

    QDir(d + "/guide.h").removeRecursively();
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_FALSE(p.toc_dirty || p.index_dirty);
    EXPECT_TRUE(htmlhelp::Sethhp(p.proj, "options", "Language", "0x407"));
    EXPECT_EQ(htmlhelp::Gethhp(p.proj, "OPTIONS", "language", "-"), "0x407");
    EXPECT_EQ(htmlhelp::Gethhp(p.proj, "OPTIONS", "Title", "-"), "User Guide");

    // The same model as a JavaHelp project goes to the JavaHelp writers.
    p.help_mode = 1;
    p.proj = d + "/guide.hs";
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_TRUE(QFile::exists(p.proj));
}

} // namespace

namespace {

// The pass that decides what becomes of each line of an old project file. Each row is a line
// and its fate; the faults these guard: the author's compiled file and error log replaced by
// names made from the project's (the compiler then builds a file of another name), a second
// title line kept beside the first, the own map header left before a file that undoes the
// number the user changed in it, a commented-out include taken for a live one.
TEST(HtmlHelpProjectFile, DecidesWhichLinesAreKept) {
    using F = htmlhelp::LineFate;
    const QString d = "/help";
    const std::vector<std::pair<QString, F>> rows = {
        {"; made by hand", F::KeptAsText},
        {"[OPTIONS]", F::Header},
        {"Compiled file=Handbuch-Ausgabe.chm", F::Kept},
        {"Error log file=Fehler.log", F::Kept},
        {"Title=Handbuch", F::KeptAsText},
        {"Contents file=alt.hhc", F::Owned},
        {"Title=Zweiter Titel", F::Dropped},
        {"Binary TOC=Yes", F::KeptAsText},
        {"Language=0x407 Deutsch (Deutschland)", F::KeptAsText},
        {"", F::KeptAsText},
        {"[WINDOWS]", F::Header},
        {"main=\"Hilfe\",\"Inhalt.hhc\",,,,,,,,0x2520,,0x3006,,,,,,,,0", F::KeptAsText},
        {"[FILES]", F::Header},
        {"a.htm", F::Listed},
        {";Title=A", F::Listed},
        {"", F::Kept},
        {"[MAP]", F::Header},
        {"#include guide.h", F::Dropped},
        {"#include author.h", F::Kept},
        {";#include old.h", F::Kept},
        {"[TEXT POPUPS]", F::Dropped},
        {"popups.txt", F::Listed},
        {"[INFOTYPES]", F::Header},
        {"Kategorie:Basis", F::KeptAsText},
    };
    QStringList lines;
    QVector<F> expected;
    for (const auto& [line, fate] : rows) {
        lines << line;
        expected << fate;
    }
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.project_title = "Handbuch";
    p.hhcfile = d + "/Inhalt.hhc";
    p.topics.append(topic("A", d + "/a.htm", "IDH_A", "25"));
    // The own header numbers IDH_A, and author.h, read after it, numbers it again.
    p.own_header = ProjectMapFile{d + "/guide.h", {"#define IDH_A 10"}, {"#define IDH_A 10"}, {d + "/a.htm"}};
    p.map_given.numbers.insert("idh_a", "20");
    p.map_given.afterOwnHeader.insert("idh_a");
    p.markUnchanged();
    const QVector<F> fates = htmlhelp::DecideProjectLines(p, htmlhelp::HhpText::fromLines(lines), false);
    ASSERT_EQ(fates.size(), expected.size());
    for (qsizetype i = 0; i < fates.size(); ++i)
        EXPECT_EQ(int(fates[i]), int(expected[i])) << lines[i].toStdString();
}

} // namespace
