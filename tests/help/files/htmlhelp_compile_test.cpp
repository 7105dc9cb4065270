// A saved HTML Help project goes through the real compiler and comes back out of the compiled
// file: topics, contents, index and the context numbers of the alias file and map header.
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "platform/file_name.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

using testutil::runIn;
using ToolResult = testutil::ToolExit;

QByteArray page(const QString& title, const QString& body) {
    return ("<html><head><title>" + title + "</title></head><body>" + body + "</body></html>\r\n").toUtf8();
}

TopicRow topic(const QString& title, const QString& path, const QString& mapId, const QString& number) {
    TopicRow t;
    t.title = title;
    t.fullPath = path;
    t.location = path;
    t.mapId = mapId;
    t.contextNumber = number;
    return t;
}

TEST(HtmlHelpCompile, ASavedProjectCompilesAndReadsBack) {
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/intro.htm", page("Introduction", "<a name=\"start\"></a>Welcome"));
    testutil::writeFile(d + "/faq.htm", page("Questions", "<a name=\"q1\"></a>Q1"));
    testutil::writeFile(d + "/pages/setup.htm", page("Setup", "<a name=\"linux\"></a>Linux"));
    testutil::writeFile(d + "/pages/tools.htm", page("Tools &amp; more", "Tools"));

    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.project_title = "User Guide";
    p.project_def_topic = d + "/intro.htm";
    p.topics.setRows({topic("Introduction", d + "/intro.htm", "IDH_INTRO", "10"),
                      topic("Questions", d + "/faq.htm", "IDH_FAQ", "20"),
                      topic("Setup", d + "/pages/setup.htm", "IDH_SETUP", "250"),
                      topic("Tools & more", d + "/pages/tools.htm", "IDH_TOOLS", "30")});
    ContentsTree& t = p.contents;
    auto* book = t.addAtEnd({"Getting Started", NodeTag{d + "/intro.htm", "IDH_INTRO", "1,,,0,"}, 1, 1});
    t.add(book, ContentsTree::Relation::LastChild,
          {"Welcome", NodeTag{d + "/intro.htm#start", "", ""}, 3, 3});
    auto* sub = t.add(book, ContentsTree::Relation::LastChild,
                      {"Setup & \"Install\"", NodeTag{d + "/pages/setup.htm", "IDH_SETUP", ""}, 1, 1});
    t.add(sub, ContentsTree::Relation::LastChild,
          {"On Linux", NodeTag{d + "/pages/setup.htm#linux", "", ""}, 3, 3});
    t.addAtEnd({"Questions", NodeTag{d + "/faq.htm#q1", "IDH_FAQ", ""}, 3, 3});
    t.addAtEnd({"Tools", NodeTag{d + "/pages/tools.htm", "IDH_TOOLS", ""}, 3, 3});
    p.index.insert(
        {"Installing", "Setup>" + d + "/pages/setup.htm;:Introduction>" + d + "/intro.htm;:", "Installing"});
    p.index.insert({"      on Linux", "Setup>" + d + "/pages/setup.htm#linux;:", "Installing    :on Linux"});
    p.index.insert({"Setting up", "Setting up>SEE ALSO: Installing>;:", "Setting up"});
    p.index.insert({"Questions", "Questions>" + d + "/faq.htm#q1;:", "Questions"});
    p.toc_dirty = true;
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();

    const ToolResult compiled = runIn(d, "chmcmd", {"guide.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    // Anchors of pages in the project folder are checked; the compiler wrongly calls anchors of
    // pages in subfolders undefined, so those count by the exit status alone.
    for (const QString& line : compiled.out.split('\n'))
        if (line.contains("Error:")) {
            EXPECT_TRUE(line.contains("pages/")) << line.toStdString();
        }
    ASSERT_TRUE(QFile::exists(d + "/guide.chm")) << compiled.out.toStdString();

    const ToolResult extracted = runIn(d, "extract_chmLib", {"guide.chm", d + "/out"});
    EXPECT_EQ(extracted.code, 0) << extracted.out.toStdString();
    for (const char* name : {"intro.htm", "faq.htm", "pages/setup.htm", "pages/tools.htm"})
        EXPECT_EQ(testutil::readFile(d + "/out/" + name), testutil::readFile(d + "/" + name)) << name;

    const ToolResult toc = runIn(d, "chmls", {"extracttoc", "guide.chm", d + "/toc.txt"});
    EXPECT_EQ(toc.code, 0) << toc.out.toStdString();
    const QString tocText = QString::fromUtf8(testutil::readFile(d + "/toc.txt"));
    for (const char* s : {"Getting Started", "Welcome", "On Linux", "pages/setup.htm#linux", "faq.htm#q1"})
        EXPECT_TRUE(tocText.contains(s)) << s << "\n" << tocText.toStdString();
    const ToolResult index = runIn(d, "chmls", {"extractindex", "guide.chm", d + "/index.txt"});
    EXPECT_EQ(index.code, 0) << index.out.toStdString();
    const QString indexText = QString::fromUtf8(testutil::readFile(d + "/index.txt"));
    for (const char* s : {"Installing", "on Linux", "Setting up", "faq.htm#q1"})
        EXPECT_TRUE(indexText.contains(s)) << s << "\n" << indexText.toStdString();

    // Each context number and its page, read from a copy: the tool writes guide.ali and guide.h
    // beside the compiled file it reads.
    QDir().mkpath(d + "/copy");
    ASSERT_TRUE(QFile::copy(d + "/guide.chm", d + "/copy/guide.chm"));
    const ToolResult alias = runIn(d + "/copy", "chmls", {"extractalias", "guide.chm"});
    EXPECT_EQ(alias.code, 0) << alias.out.toStdString();
    const QString ali = QString::fromUtf8(testutil::readFile(d + "/copy/guide.ali"));
    for (const TopicRow& row : p.topics) {
        const QString line = "helpid" + row.contextNumber + "=" + row.fullPath;
        EXPECT_TRUE(ali.contains(line + "\n") || ali.endsWith(line)) << line.toStdString() << "\n"
                                                                     << ali.toStdString();
    }
}

// The texts of a saved project as typed, in the files and in what the compiler made of them:
// quotes, ampersands and a ":" in the index the compiler keeps as it stores them, the contents
// with their charset said, "é" and "€" as written, and the language stated in the project file.
TEST(HtmlHelpCompile, TextsComeOutAsTyped) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString title = QString::fromUtf8("Caf\u00e9 \u20ac > Options");
    testutil::writeFile(d + "/intro.htm", page(title, "x"));
    HelpProject p;
    p.proj = d + "/guide.hhp";
    p.proj_path = d;
    p.project_title = QString::fromUtf8("Guide \u00e9 \u20ac");
    p.topics.setRows({topic(title, d + "/intro.htm", "IDH_INTRO", "10")});
    const QStringList keywords = {"Say \"hi\"", "Tools & more", "10. DHAT: a dynamic heap analysis tool",
                                  QString::fromUtf8("Caf\u00e9 \u20ac")};
    p.AddToIndex(title, d + "/intro.htm", keywords.join(';') + ';');
    const QStringList texts = {QString::fromUtf8("Caf\u00e9 \u20ac"), "Setup \"Install\" & more", "A > B",
                               "&lt;p&gt; element", "50%22 off"};
    for (const QString& text : texts)
        p.contents.addAtEnd({text, NodeTag{d + "/intro.htm", "", ""}, 3, 3});
    p.toc_dirty = true;
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_TRUE(testutil::readFile(p.proj).contains("\r\nLanguage=0x409 English (United States)\r\n"));

    HelpProject back;
    back.proj = p.proj;
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(back, &messages));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(back.index.rows(), p.index.rows());
    QStringList read;
    for (int i = 0; i < back.contents.topLevelCount(); ++i)
        read << back.contents.topLevel(i)->value.text;
    EXPECT_EQ(read, texts);
    EXPECT_EQ(back.topics[0].title, title);

    const ToolResult compiled = runIn(d, "chmcmd", {"guide.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const ToolResult extracted = runIn(d, "extract_chmLib", {"guide.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    // The index the viewers show: the keywords in UTF-16, as typed.
    const QByteArray btree = testutil::readFile(d + "/out/$WWKeywordLinks/BTree");
    for (const QString& keyword : keywords) {
        const QByteArray utf16(reinterpret_cast<const char*>(keyword.utf16()), keyword.size() * 2);
        EXPECT_TRUE(btree.contains(utf16)) << keyword.toStdString();
    }
    // The contents go in as written, saying they are UTF-8; the title in the code page of the
    // stated language, in which the viewers read it.
    const QByteArray hhc = testutil::readFile(d + "/out/guide.hhc");
    EXPECT_EQ(hhc, testutil::readFile(p.hhcfile));
    EXPECT_TRUE(hhc.contains("charset=UTF-8"));
    EXPECT_TRUE(hhc.contains(QString::fromUtf8("value=\"Caf\u00e9 \u20ac\"").toUtf8()));
    EXPECT_TRUE(testutil::readFile(d + "/out/#SYSTEM").contains("Guide \xE9 \x80"));
}

// File names go into the project file as the bytes that name the files on disk, whatever the
// code page its texts are in: a page of a project unpacked with its names in the code page (so
// its name is those bytes on disk and in the project file) and a page named in UTF-8 added in an
// edit are both listed so the compiler finds them, and the first keeps its bytes as read.
TEST(HtmlHelpCompile, FileNamesKeepTheBytesThatNameThemOnDisk) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto cp1251 = [](const QString& text) {
        QStringEncoder encoder("windows-1251");
        return QByteArray(encoder(text));
    };
    const QByteArray unpacked = cp1251(QString::fromUtf8("Вектор.html"));
    const QString unpackedPath = d + "/" + filename::FromBytes(unpacked);
    // Qt leaves a name that is not UTF-8 behind: removed by its bytes.
    struct RemovedAtEnd {
        QStringList paths;
        ~RemovedAtEnd() {
            for (const QString& path : paths)
                filename::Remove(path);
        }
    } removed{{unpackedPath, d + "/out/" + filename::FromBytes(unpacked)}};
    QFile f;
    ASSERT_TRUE(filename::Open(f, unpackedPath, QIODevice::WriteOnly));
    f.write(page("Vector", "v"));
    f.close();
    const QString added = QString::fromUtf8("Перемещение.html");
    testutil::writeFile(d + "/" + added, page("Move", "m"));
    testutil::writeFile(d + "/guide.hhp",
                        "[OPTIONS]\r\nLanguage=0x419\r\nTitle=" + cp1251(QString::fromUtf8("Справка")) +
                            "\r\n\r\n[FILES]\r\n" + unpacked +
                            "\r\n;Title=" + cp1251(QString::fromUtf8("Вектор")) + "\r\n");

    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    ASSERT_EQ(p.topics.size(), 1);
    EXPECT_EQ(p.topics[0].fullPath, unpackedPath);
    p.topics.append(topic(QString::fromUtf8("Перемещение"), d + "/" + added, "IDH_MOVE", "20"));
    p.project_title = QString::fromUtf8("Справка: векторы");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();

    const QByteArray hhp = testutil::readFile(d + "/guide.hhp");
    EXPECT_TRUE(hhp.contains("\r\nTitle=" + cp1251(p.project_title) + "\r\n")) << hhp.toStdString();
    EXPECT_TRUE(
        hhp.contains("\r\n" + unpacked + "\r\n;Title=" + cp1251(QString::fromUtf8("Вектор")) + "\r\n"))
        << hhp.toStdString();
    EXPECT_TRUE(hhp.contains("\r\n" + added.toUtf8() +
                             "\r\n;Title=" + cp1251(QString::fromUtf8("Перемещение")) + "\r\n"))
        << hhp.toStdString();
    EXPECT_TRUE(testutil::readFile(d + "/guide.ali").contains("IDH_MOVE=" + added.toUtf8() + "\r\n"));

    HelpProject back;
    back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    ASSERT_EQ(back.topics.size(), 2);
    EXPECT_EQ(back.topics[0].fullPath, unpackedPath);
    EXPECT_EQ(back.topics[1].fullPath, d + "/" + added);
    EXPECT_EQ(back.topics[1].mapId, "IDH_MOVE");
    EXPECT_EQ(back.project_title, p.project_title);

    const ToolResult compiled = runIn(d, "chmcmd", {"guide.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const ToolResult extracted = runIn(d, "extract_chmLib", {"guide.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    EXPECT_EQ(testutil::readFile(d + "/out/" + added), page("Move", "m"));
    QFile in;
    ASSERT_TRUE(filename::Open(in, d + "/out/" + filename::FromBytes(unpacked), QIODevice::ReadOnly))
        << compiled.out.toStdString();
    EXPECT_EQ(in.readAll(), page("Vector", "v"));
}

} // namespace

// A Vietnamese title typed as letters and separate marks (o, horn, dot below), as input methods
// and converters give it, was refused as text Windows-1258 cannot hold. It is written in the code
// page's own form (each letter, then its tone), and what the compiler made of it reads back as
// the title typed.
TEST(HtmlHelpCompile, AVietnameseTitleTypedInPiecesComesOutWhole) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString typed = QString::fromUtf8("Tro\u031b\u0323 giu\u0301p: Tie\u0302\u0301ng Vie\u0302\u0323t");
    testutil::writeFile(d + "/intro.htm", page("Intro", "x"));
    testutil::writeFile(d + "/guide.hhp", "[OPTIONS]\r\nLanguage=0x42a Vietnamese\r\nTitle=Guide\r\n"
                                          "[FILES]\r\nintro.htm\r\n;Title=Intro\r\n");
    HelpProject p;
    p.Open(d + "/guide.hhp", [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    ASSERT_EQ(p.topics.size(), 1);
    QStringList questions;
    p.saveDialogue.ask = [&](const QString& q) {
        questions << q;
        return false;
    };
    p.project_title = typed;
    p.topics.setField(0, TopicRow::ColTitle, typed);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(questions, QStringList());
    QStringDecoder cp1258("windows-1258");
    const QString hhp = cp1258(testutil::readFile(p.proj));
    EXPECT_FALSE(hhp.contains('?')) << hhp.toStdString();
    HelpProject back;
    back.Open(p.proj, [](HelpProject& hp) { ReadHtmlHelpProject(hp, nullptr); });
    EXPECT_EQ(back.project_title.normalized(QString::NormalizationForm_C),
              typed.normalized(QString::NormalizationForm_C));
    EXPECT_EQ(back.topics[0].title.normalized(QString::NormalizationForm_C),
              typed.normalized(QString::NormalizationForm_C));

    const ToolResult compiled = runIn(d, "chmcmd", {"guide.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    const ToolResult extracted = runIn(d, "extract_chmLib", {"guide.chm", d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    // The title as the viewers read it: in the language's code page, the letters composed.
    const QString system = QStringDecoder("windows-1258")(testutil::readFile(d + "/out/#SYSTEM"));
    EXPECT_TRUE(system.normalized(QString::NormalizationForm_C)
                    .contains(typed.normalized(QString::NormalizationForm_C)))
        << system.toStdString();
}

namespace {

// The files of a fixture folder copied into `to`.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

// The context numbers of a compiled file, each with the file name of its page, sorted.
QStringList contextNumbers(const QString& folder, const QString& chm) {
    const QString copy = folder + "/numbers";
    QDir().mkpath(copy);
    QFile::remove(copy + "/" + chm);
    if (!QFile::copy(folder + "/" + chm, copy + "/" + chm)) return {"not copied"};
    runIn(copy, "chmls", {"extractalias", chm});
    QStringList out;
    for (const QString& line :
         QString::fromUtf8(testutil::readFile(copy + "/" + QString(chm).replace(".chm", ".ali")))
             .split('\n', Qt::SkipEmptyParts))
        out << line.left(line.indexOf('=') + 1) + line.mid(line.lastIndexOf('/') + 1).trimmed();
    out.sort();
    return out;
}

} // namespace

// A project whose aliases and numbers come through included files, included files of those,
// inline lines, a missing header and comments of both styles: each topic shows the ID and number
// the files give it. A topic added in an edit goes into the project's own alias file and map
// header, which [ALIAS] and [MAP] then include after their own lines; every line the author wrote
// stays where it stands, every header byte for byte, and the compiler gives every number before
// and after the edit.
TEST(HtmlHelpCompile, IncludedAliasesAndNumbersSurviveAnEdit) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString fixture = testutil::fixture("help/includes");
    copyFolder(fixture, d);
    ASSERT_EQ(runIn(d, "chmcmd", {"guide.hhp"}).code, 0);
    const QStringList before = contextNumbers(d, "guide.chm");
    EXPECT_EQ(before, QStringList({"helpid100=p000.htm", "helpid101=p001.htm", "helpid102=p002.htm",
                                   "helpid103=p003.htm", "helpid104=p004.htm", "helpid768=p005.htm"}));

    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    const auto given = [&](const HelpProject& project) {
        QStringList out;
        for (const TopicRow& row : project.topics)
            out << QFileInfo(row.fullPath).fileName() + " " + row.mapId + " " + row.contextNumber;
        out.sort();
        return out;
    };
    ASSERT_EQ(p.topics.size(), 7);
    QStringList read = given(p);
    EXPECT_EQ(read.mid(0, 6),
              QStringList({"p000.htm IDH_P000 100", "p001.htm IDH_P001 0x65", "p002.htm IDH_P002 102",
                           "p003.htm IDH_P003 103", "p004.htm IDH_INLINE 104", "p005.htm IDH_INMAP 0x300"}));
    EXPECT_EQ(p.next_integer, 768);

    p.topics.append(topic("Neue Seite", d + "/p007.htm", "IDH_P007", "107"));
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();

    for (const char* name : {"alias_a.h", "alias_b.h", "alias_c.h", "map_a.h", "map_b.h", "map_c.h"})
        EXPECT_EQ(testutil::readFile(d + "/" + name), testutil::readFile(fixture + "/" + name)) << name;
    QByteArray hhp = testutil::readFile(fixture + "/guide.hhp");
    hhp.replace("p006.htm\r\n", "p006.htm\r\np007.htm\r\n;Title=Neue Seite\r\n");
    hhp.replace("#include alias_c.h\r\n", "#include alias_c.h\r\n#include guide.ali\r\n");
    hhp.replace("#include map_c.h\r\n", "#include map_c.h\r\n#include guide.h\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.hhp"), hhp);
    // p006.htm's ID is one the program made: no alias for it.
    EXPECT_EQ(testutil::readFile(d + "/guide.ali"), "IDH_P007=p007.htm\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_P007 107\r\n");

    HelpProject back;
    back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    read << "p007.htm IDH_P007 107";
    read.sort();
    EXPECT_EQ(given(back), read);

    QFile::remove(d + "/guide.chm");
    ASSERT_EQ(runIn(d, "chmcmd", {"guide.hhp"}).code, 0);
    QStringList after = before;
    after << "helpid107=p007.htm";
    after.sort();
    EXPECT_EQ(contextNumbers(d, "guide.chm"), after);
}

// The author's own header comes before one of the application's that numbers the same ID, and
// an old header is commented out in [MAP]. What the program reads is what the compiler takes
// (the commented-out header was read, so 5000 stood for 30); a number changed in the program
// reaches the compiled file (it went into the own header, which the compiler read first, so the
// application's 20 won and the edit was lost); and the compiled file keeps the author's name and
// log (they became the project's name and "compiler.log", so the file the author ships went
// stale).
TEST(HtmlHelpCompile, AChangedNumberReachesTheCompiledFile) {
    TempSettings settings;
    QTemporaryDir dir;
    const QString d = dir.path();
    testutil::writeFile(d + "/a.htm", page("Seite A", "a"));
    testutil::writeFile(d + "/b.htm", page("Seite B", "b"));
    const QByteArray hhp =
        "[OPTIONS]\r\nCompiled file=Handbuch-Ausgabe.chm\r\nError log file=Fehler.log\r\n"
        "Default topic=a.htm\r\nLanguage=0x407 Deutsch (Deutschland)\r\nTitle=Handbuch\r\n\r\n"
        "[FILES]\r\na.htm\r\nb.htm\r\n\r\n[ALIAS]\r\nIDH_A=a.htm\r\nIDH_B=b.htm\r\n\r\n"
        "[MAP]\r\n#include guide.h\r\n#include author.h\r\n;#include old.h\r\n";
    testutil::writeFile(d + "/guide.hhp", hhp);
    testutil::writeFile(d + "/guide.h", "#define IDH_A 10\r\n");
    testutil::writeFile(d + "/author.h", "#define IDH_A 20\r\n#define IDH_B 30\r\n");
    testutil::writeFile(d + "/old.h", "#define IDH_B 5000\r\n");
    ASSERT_EQ(runIn(d, "chmcmd", {"guide.hhp"}).code, 0);
    ASSERT_EQ(contextNumbers(d, "Handbuch-Ausgabe.chm"), QStringList({"helpid20=a.htm", "helpid30=b.htm"}));
    QFile::remove(d + "/Handbuch-Ausgabe.chm");

    const auto numbers = [&](const HelpProject& project) {
        QStringList out;
        for (const TopicRow& row : project.topics)
            out << row.mapId + " " + row.contextNumber;
        return out;
    };
    HelpProject p;
    QStringList messages;
    p.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(numbers(p), QStringList({"IDH_A 20", "IDH_B 30"}));
    p.topics.setField(p.indexOfPath(d + "/a.htm"), TopicRow::ColContext, "25");
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();

    QByteArray expected = hhp;
    expected.replace("#include guide.h\r\n#include author.h\r\n;#include old.h\r\n",
                     "#include author.h\r\n;#include old.h\r\n#include guide.h\r\n");
    EXPECT_EQ(testutil::readFile(d + "/guide.hhp"), expected);
    EXPECT_EQ(testutil::readFile(d + "/guide.h"), "#define IDH_A 25\r\n");
    const ToolResult compiled = runIn(d, "chmcmd", {"guide.hhp"});
    ASSERT_EQ(compiled.code, 0) << compiled.out.toStdString();
    EXPECT_EQ(QDir(d).entryList({"*.chm"}), QStringList({"Handbuch-Ausgabe.chm"}));
    EXPECT_EQ(contextNumbers(d, "Handbuch-Ausgabe.chm"), QStringList({"helpid25=a.htm", "helpid30=b.htm"}));

    HelpProject back;
    back.Open(d + "/guide.hhp", [&](HelpProject& hp) { ReadHtmlHelpProject(hp, &messages); });
    EXPECT_EQ(numbers(back), QStringList({"IDH_A 25", "IDH_B 30"}));
}
