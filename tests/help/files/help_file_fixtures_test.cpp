// Every reader and writer of a help file on the cases under tests/fixtures/help/<format>/<case>/:
// input.<ext> is read into the model, the model written back into a copy of it, and the result
// must equal expected.<ext> byte for byte (input.<ext> itself when there is no expected file).
// Where a real tool reads the format, it reads the written file too.
//
// A new format is one row of formats(): its folder, extension, read and write functions and,
// optionally, the tool check (see support/help_tools.h).
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_index.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/javahelp_files.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "support/help_tools.h"
#include "support/test_util.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct Format {
    QString name; // folder under tests/fixtures/help, and the extension of its files
    // Reads the input file into the format's model and writes the model to the output path,
    // which starts as a copy of the input (for writers that keep what they do not own).
    std::function<void(const QString& input, const QString& output)> roundTrip;
    std::function<testutil::ToolRun(const QString& written)> check; // optional
};

template <class Model>
Format format(const QString& name, std::function<Model(const QString&)> read,
              std::function<void(const Model&, const QString&)> write,
              std::function<testutil::ToolRun(const QString&)> check = {}) {
    return {name, [read, write](const QString& in, const QString& out) { write(read(in), out); }, check};
}

// The project settings file is reached through the project's path, whose extension it replaces.
QString projectOf(const QString& prj) {
    return prj.chopped(4) + ".hhp";
}

using Settings = std::vector<std::pair<QString, QString>>;

// The project keys of the settings table, in the order the fixture's expected file lists them.
const std::vector<settings::Key>& projectKeys() {
    static const std::vector<settings::Key> keys = {
        settings::prjPages,        settings::prjImages,    settings::prjLastPath,  settings::prjCss,
        settings::prjContents,     settings::prjIndex,     settings::prjGlossary,  settings::preview,
        settings::exsecColour,     settings::exsecWidth,   settings::exsecIcons,   settings::exsecSetColour,
        settings::webDhtml,        settings::webLeft,      settings::webPixels,    settings::webMainPage,
        settings::webContentsPage, settings::webIndexPage, settings::webMainTitle, settings::webContentsTitle,
        settings::webIndexTitle};
    return keys;
}

Settings readProjectSettings(const QString& prj) {
    // A line break cannot be stored, so as the default it marks a key the file does not hold.
    const QString missing = QStringLiteral("\n");
    const settings::Settings file = ProjectSettings(projectOf(prj));
    Settings s;
    for (const settings::Key& key : projectKeys()) {
        const QString v = file.text(settings::Entry(key).withDefault(missing));
        if (v != missing) s.emplace_back(QString::fromUtf8(key.name), v);
    }
    return s;
}

void writeProjectSettings(const Settings& s, const QString& prj) {
    settings::Settings file = ProjectSettings(projectOf(prj));
    for (const auto& [name, value] : s) {
        const auto key = std::find_if(projectKeys().begin(), projectKeys().end(),
                                      [&](const settings::Key& k) { return name == QLatin1String(k.name); });
        ASSERT_NE(key, projectKeys().end()) << name.toStdString();
        EXPECT_TRUE(file.set(*key, value)) << name.toStdString();
    }
}

// The HTML Help files are read into a project whose file lies beside the input, so their
// relative pages resolve against the input's folder and are written back the same way.
void projectBeside(HelpProject& p, const QString& input) {
    p.proj = QFileInfo(input).path() + "/guide.hhp";
    p.proj_path = QFileInfo(input).path();
}

void roundTripContents(const QString& in, const QString& out) {
    HelpProject p;
    projectBeside(p, in);
    p.hhcfile = in;
    QString message;
    ASSERT_TRUE(htmlhelp::ReadContentsFile(p, &message)) << message.toStdString();
    // The writer's own form, as for a file the project did not read: a file read is kept.
    p.hhc_kept = KeptSitemap();
    testutil::writeFile(out, htmlhelp::ContentsFileText(p));
}

void roundTripIndex(const QString& in, const QString& out) {
    HelpProject p;
    projectBeside(p, in);
    p.hhkfile = in;
    QString message;
    ASSERT_TRUE(htmlhelp::ReadIndexFile(p, &message)) << message.toStdString();
    // The writer's own form, as for a file the project did not read: a file read is kept.
    p.hhk_kept = KeptSitemap();
    testutil::writeFile(out, htmlhelp::IndexFileText(p));
}

void roundTripProject(const QString& in, const QString& out) {
    HelpProject p;
    projectBeside(p, in);
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages)) << messages.join('\n').toStdString();
    htmlhelp::HhpText old;
    ASSERT_TRUE(htmlhelp::ReadHhp(in, &old, nullptr));
    testutil::writeFile(out, htmlhelp::ProjectFileText(p, old, false));
}

std::vector<Format> formats() {
    return {
        format<Settings>("prj", readProjectSettings, writeProjectSettings),
        {"hhc", roundTripContents, {}},
        {"hhk", roundTripIndex, {}},
        {"hhp", roundTripProject, {}},
    };
}

class HelpFileFixtures : public ::testing::TestWithParam<Format> {};

TEST_P(HelpFileFixtures, RoundTripsEveryCase) {
    const Format& f = GetParam();
    const QDir cases(testutil::fixture("help/" + f.name));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << "no cases in " << cases.path().toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString input = cases.filePath(name + "/input." + f.name);
        const QString expectedPath = cases.filePath(name + "/expected." + f.name);
        const QByteArray expected =
            testutil::readFile(QFileInfo::exists(expectedPath) ? expectedPath : input);
        QTemporaryDir work;
        const QString in = work.filePath("in/guide." + f.name);
        const QString out = work.filePath("guide." + f.name);
        testutil::writeFile(in, testutil::readFile(input));
        testutil::writeFile(out, testutil::readFile(input));
        f.roundTrip(in, out);
        EXPECT_EQ(testutil::readFile(out), expected);
        if (f.check) {
            EXPECT_EQ(f.check(out).error, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HelpFileFixtures, ::testing::ValuesIn(formats()),
                         [](const ::testing::TestParamInfo<Format>& i) {
                             return i.param.name.toStdString();
                         });

// ---- Projects other tools wrote (tests/fixtures/help/generated/<tool>/project/): each is opened
// through the project's own open function and must give what the help compiler and chmls read
// from the same files; one topic's keys then change, the project is saved and compiled again,
// and every other entry must still be there, in the model read back and in the compiled file.
namespace generated {

using testutil::runIn;

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        testutil::writeFile(to + "/" + QDir(from).relativeFilePath(file), testutil::readFile(file));
    }
}

// The files of a folder tree, each with its time and bytes; their times set an hour back first
// when `age`, so a file written again shows.
QStringList filesWithTimes(const QString& root, bool age = false) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (age) {
            QFile f(file);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
        out << QDir(root).relativeFilePath(file) + " " +
                   QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()) + " " +
                   QString::fromLatin1(testutil::readFile(file).toHex());
    }
    out.sort();
    return out;
}

// A text as compared with the tools' output: references decoded, and each character past
// ASCII a "?" (the compiler's index and chmls keep only some of them).
QString plain(const QString& text) {
    QString t = markup::DecodeReferences(text);
    for (QChar& c : t)
        if (c.unicode() > 126) c = u'?';
    return t;
}

// One entry of a sitemap that chmls wrote: its depth, first name and pages.
struct DumpEntry {
    int depth = 0;
    QString name;
    QStringList locals;
};

// chmls's sitemap, read by lines as it writes them (one tag a line).
QVector<DumpEntry> readDump(const QString& file) {
    static const QRegularExpression param(R"re(<param name="([^"]*)" value="(.*)">\s*$)re");
    QVector<DumpEntry> out;
    int depth = 0;
    for (const QString& line : htmlhelp::DecodeLines(testutil::readFile(file))) {
        if (line.contains("</UL>"))
            --depth;
        else if (line.contains("<UL>"))
            ++depth;
        if (line.contains("<LI>")) out.append({depth, {}, {}});
        const auto m = param.match(line);
        if (!m.hasMatch() || out.isEmpty()) continue;
        if (m.captured(1) == "Name" && out.last().name.isEmpty()) out.last().name = plain(m.captured(2));
        if (m.captured(1) == "Local") out.last().locals << m.captured(2);
    }
    return out;
}

struct Compiled {
    int indexItems = -1; // as the compiler counts them: the top-level index entries
    QStringList contents, index, files;
};

// Compiles the project in `folder` and reads back what went in.
Compiled compile(const QString& folder, const QString& hhp) {
    Compiled c;
    const testutil::ToolExit run = runIn(folder, "chmcmd", {hhp});
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    static const QRegularExpression items("Index items:\\s*(\\d+)");
    if (const auto m = items.match(run.out); m.hasMatch()) c.indexItems = m.captured(1).toInt();
    const QString chm = QDir(folder).entryList({"*.chm"}).value(0);
    EXPECT_FALSE(chm.isEmpty()) << run.out.toStdString();
    runIn(folder, "chmls", {"extracttoc", chm, folder + "/toc.dump"});
    runIn(folder, "chmls", {"extractindex", chm, folder + "/index.dump"});
    for (const DumpEntry& e : readDump(folder + "/toc.dump"))
        c.contents << QString::number(e.depth) + "|" + e.name + "|" + e.locals.join(',');
    QString parent;
    for (const DumpEntry& e : readDump(folder + "/index.dump")) {
        if (e.depth == 1) parent = e.name;
        c.index << QString::number(e.depth) + "|" + (e.depth > 1 ? parent + "/" : QString()) + e.name + "|" +
                       e.locals.join(',');
    }
    c.index.sort();
    static const QRegularExpression listed(R"(\s(/[^#$:\s][^\s]*)\s*$)");
    for (const QString& line : runIn(folder, "chmls", {"list", chm}).out.split('\n'))
        if (const auto m = listed.match(line); m.hasMatch()) c.files << m.captured(1);
    return c;
}

// The same views of the model (with the texts as typed when not `asTools`).
QStringList contentsOf(const HelpProject& p, bool asTools = true) {
    QStringList out;
    std::function<void(const ContentsTree::Node*, int)> walk = [&](const ContentsTree::Node* n, int depth) {
        out << QString::number(depth) + "|" + (asTools ? plain(n->value.text) : n->value.text) + "|" +
                   MakeRelPathRel(n->value.tag.location, p.proj);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < p.contents.topLevelCount(); ++i)
        walk(p.contents.topLevel(i), 1);
    return out;
}

QStringList indexOf(const HelpProject& p) {
    QStringList out;
    for (const EntryRow& row : p.index.rows()) {
        const bool sub = row.text.startsWith("  ");
        QStringList locals;
        for (const QString& item : topicrefs::items(row.refs))
            if (!item.contains("SEE ALSO:")) locals << MakeRelPathRel(topicrefs::path(item), p.proj);
        const QString key = sub ? plain(row.fullKey.left(row.fullKey.indexOf(kLevelSeparator))) + "/" +
                                      plain(markup::WithoutLeadingBlanks(row.text))
                                : plain(row.text);
        out << QString(sub ? "2" : "1") + "|" + key + "|" + locals.join(',');
    }
    out.sort();
    return out;
}

int topLevelRows(const HelpProject& p) {
    int n = 0;
    for (const EntryRow& row : p.index.rows())
        n += row.text.startsWith("  ") ? 0 : 1;
    return n;
}

// Opens a project as the main window does.
void open(HelpProject& p, const QString& hhp, QStringList& messages) {
    p.Open(hhp, [&](HelpProject& project) { ReadHtmlHelpProject(project, &messages); });
}

struct Row {
    const char* tool;
    const char* hhp;
};

class OtherToolsProjects : public ::testing::TestWithParam<Row> {};

TEST_P(OtherToolsProjects, OpenEditSaveCompileKeepsEveryEntry) {
    const Row& row = GetParam();
    TempSettings settings; // the project settings file goes beside the project, nothing else
    QTemporaryDir work;
    const QString original = work.filePath("original"), edited = work.filePath("edited");
    const QString source = testutil::fixture(QStringLiteral("help/generated/%1/project").arg(row.tool));
    copyTree(source, original);
    copyTree(source, edited);
    const Compiled before = compile(original, row.hhp);

    HelpProject p;
    QStringList messages;
    open(p, edited + "/" + row.hhp, messages);
    EXPECT_EQ(messages, QStringList());
    for (auto read = p.files_read.cbegin(); read != p.files_read.cend(); ++read)
        EXPECT_TRUE(read->whole()) << read.key().toStdString() << ": " << read->loss.toStdString();
    ASSERT_GT(p.contents.count(), 0);
    ASSERT_GT(p.index.size(), 0);
    // What was read is what the tools read.
    EXPECT_EQ(contentsOf(p), before.contents);
    EXPECT_EQ(indexOf(p), before.index);
    EXPECT_EQ(topLevelRows(p), before.indexItems);
    const QVector<ContentsNode> contents = p.contents.nodes();
    const QVector<TopicRow> topics = p.topics.rows();

    // One topic's keys change: a keyword with a ":" is added, and one of its keys whose
    // reference names the page itself goes.
    const TopicRow& topic = topics.first();
    p.AddToIndex(topic.title, topic.fullPath, "Edited: a new key;");
    for (const EntryRow& r : p.index.rows()) {
        const QStringList items = topicrefs::items(r.refs);
        if (items.size() == 1 && topicrefs::path(items[0]) == topics.last().fullPath) {
            p.DeleteKeyFromIndex(QString(r.fullKey).replace(kLevelSeparator, ":"), topics.last().fullPath);
            break;
        }
    }
    p.toc_dirty = true; // the contents are written again too
    QVector<EntryRow> rows = p.index.rows();
    const QStringList untouched = filesWithTimes(edited, true);
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    // Every file but the index and the contents is left as it was, to the byte and its time.
    const auto others = [&](QStringList files) {
        files.removeIf([&](const QString& f) {
            return f.startsWith(QDir(edited).relativeFilePath(p.hhkfile) + " ") ||
                   f.startsWith(QDir(edited).relativeFilePath(p.hhcfile) + " ") || f.contains(".bak ");
        });
        return files;
    };
    QStringList rewritten;
    const QStringList kept = others(untouched);
    for (const QString& file : others(filesWithTimes(edited)))
        if (!kept.contains(file)) rewritten << file.section(u' ', 0, 0);
    EXPECT_EQ(rewritten, QStringList());

    HelpProject back;
    open(back, edited + "/" + row.hhp, messages);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(back.index.rows(), rows);
    EXPECT_EQ(back.contents.nodes(), contents);
    const auto pages = [](const QVector<TopicRow>& rows) {
        QStringList out;
        for (const TopicRow& t : rows)
            out << t.title + "|" + t.fullPath;
        return out;
    };
    EXPECT_EQ(pages(back.topics.rows()), pages(topics));

    const Compiled after = compile(edited, row.hhp);
    EXPECT_EQ(after.contents, before.contents);
    EXPECT_EQ(after.index, indexOf(p));
    EXPECT_EQ(after.indexItems, topLevelRows(p));
    for (const QString& file : before.files)
        EXPECT_TRUE(after.files.contains(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Generators, OtherToolsProjects,
                         ::testing::Values(Row{"doxygen", "index.hhp"}, Row{"sphinx", "garden.hhp"},
                                           Row{"docbook", "htmlhelp.hhp"}),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.tool); });

} // namespace generated

// ---- Projects in the code page of their language (tests/fixtures/help/codepages/<case>/), with
// no charset in their files: opened, every text reads as typed and the index keeps its tree
// (three levels, a keyword repeated with a sub-entry under each copy); saved unchanged, no byte
// changes; edited and saved, the compiler takes every title and keyword as typed, each entry at
// its depth under its parent.
namespace codepages {

using testutil::runIn;

// A sitemap's entries in file order: depth, first name (or keyword) and pages. Read here by
// lines, as the fixtures and the writers write them.
QStringList sitemapTree(const QByteArray& bytes, const QString& codePage = {}) {
    static const QRegularExpression param(R"re(<param name="([^"]*)" value="([^"]*)">)re");
    QStringList out;
    int depth = 0;
    QString name;
    QStringList locals;
    bool open = false;
    const auto finish = [&] {
        if (open) out << QString::number(depth) + "|" + name + "|" + locals.join(',');
        open = false;
    };
    int entryDepth = 0;
    for (const QString& line : htmlhelp::DecodeLines(bytes, true, codePage)) {
        if (line.contains("<OBJECT type=\"text/sitemap\"", Qt::CaseInsensitive)) {
            finish();
            open = true;
            entryDepth = depth;
            name.clear();
            locals.clear();
        }
        for (auto m = param.globalMatch(line); m.hasNext();) {
            const auto p = m.next();
            if ((p.captured(1) == "Name" || p.captured(1) == "Keyword") && name.isEmpty())
                name = markup::DecodeReferences(p.captured(2));
            else if (p.captured(1) == "Local")
                locals << p.captured(2);
        }
        if (line.contains("</OBJECT>")) {
            const int d = depth;
            depth = entryDepth;
            finish();
            depth = d;
        }
        depth += int(line.count("<UL>")) - int(line.count("</UL>"));
    }
    finish();
    return out;
}

QStringList topicsOf(const HelpProject& p) {
    QStringList out;
    for (const TopicRow& t : p.topics.rows())
        out << t.title + "|" + MakeRelPathRel(t.fullPath, p.proj);
    return out;
}

// The full paths of the index entries as the compiler stores them in its keyword tree: levels
// joined by ", ".
QStringList keywordPaths(const QStringList& tree) {
    QStringList out, levels;
    for (const QString& entry : tree) {
        const int depth = entry.section('|', 0, 0).toInt();
        levels.resize(depth - 1);
        levels << entry.section('|', 1, 1);
        out << levels.join(", ");
    }
    return out;
}

QStringList filesOf(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        out << name + " " + QString::fromLatin1(testutil::readFile(folder + "/" + name).toHex());
    return out;
}

struct Case {
    const char* folder;
    const char* hhp;
    const char* codePage; // of the project's language
    QString title, caption;
    QStringList topics, contents, index;
    QString newKey;         // added to the first topic in the edit, "main:sub"
    QStringList newEntries; // what it adds to the index
    int newAt = -1;         // where the language's order puts them; -1 at the end
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.folder;
}

std::vector<Case> cases() {
    return {
        {"cp1251",
         "spravka.hhp",
         "windows-1251",
         "Справка: векторы",
         "Справка — окно",
         {"Вектор|vector.html", "Перемещение|move.html"},
         {"1|Векторы|vector.html", "2|Перемещение «строк»|move.html"},
         {"1|атрибут|vector.html", "2|_xmlID|vector.html", "1|атрибут|move.html", "2|_xmlRef|move.html",
          "1|Перемещение|move.html", "2|семантика|move.html", "3|Строка|vector.html"},
         "Ёмкость:вложенная",
         {"1|Ёмкость|", "2|вложенная|vector.html"},
         4},
        {"cp932",
         "herupu.hhp",
         "cp932",
         "ヘルプ：ベクトル",
         "ヘルプ：表示ソフト",
         {"ベクトル|vector.html", "移動|move.html"},
         {"1|ベクトル|vector.html", "2|表示|move.html"},
         // In Japanese order: 移動 (i), 属性 (zoku); the new 索引 (saku) goes between them.
         {"1|移動|move.html", "2|ソース|move.html", "3|文字列|vector.html", "1|属性|vector.html",
          "2|_xmlID|vector.html", "1|属性|move.html", "2|_xmlRef|move.html"},
         "索引:項目",
         {"1|索引|", "2|項目|vector.html"},
         3},
        {"cp1252",
         "hilfe.hhp",
         "windows-1252",
         "Übersicht: Größen",
         "Übersicht – Fenster",
         {"Vektor|vector.html", "Verschieben|move.html"},
         {"1|Vektoren|vector.html", "2|Verschieben „Zeilen“|move.html"},
         {"1|Attribut|vector.html", "2|_xmlID|vector.html", "1|Attribut|move.html", "2|_xmlRef|move.html",
          "1|Verschieben|move.html", "2|Semantik|move.html", "3|Zeichenkette äöü|vector.html"},
         "Zoll:Maß",
         {"1|Zoll|", "2|Maß|vector.html"}},
        {"cp1253",
         "voithia.hhp",
         "windows-1253",
         "Βοήθεια: διανύσματα",
         "Βοήθεια – παράθυρο",
         {"Διάνυσμα|vector.html", "Μετακίνηση|move.html"},
         {"1|Διανύσματα|vector.html", "2|Μετακίνηση «γραμμών»|move.html"},
         {"1|Ιδιότητα|vector.html", "2|_xmlID|vector.html", "1|Ιδιότητα|move.html", "2|_xmlRef|move.html",
          "1|Μετακίνηση|move.html", "2|Σημασιολογία|move.html", "3|Συμβολοσειρά άέή|vector.html"},
         "Χωρητικότητα:ένθετη",
         {"1|Χωρητικότητα|", "2|ένθετη|vector.html"}},
        // Hebrew, written right to left, with vowel points (marks after their letter).
        {"cp1255",
         "ezra.hhp",
         "windows-1255",
         "עזרה: וקטורים",
         "עזרה – חלון",
         {"הזזה|move.html", "וקטור|vector.html"},
         {"1|וקטורים|vector.html", "2|הזזת „שורות”|move.html"},
         {"1|הזזה|move.html", "2|סמנטיקה|move.html", "3|מחרוזת ש\u05B8\u05C1לו\u05B9ם|vector.html",
          "1|תכונה|vector.html", "2|_xmlID|vector.html", "1|תכונה|move.html", "2|_xmlRef|move.html"},
         "תשלום:מקונן",
         {"1|תשלום|", "2|מקונן|move.html"}},
        // Vietnamese: the code page holds a letter with a tone as the letter and a mark after it,
        // and that is how the files read; the new key is typed with whole letters.
        {"cp1258",
         "trogiup.hhp",
         "windows-1258",
         "Trơ\u0323 giúp: vectơ",
         "Trơ\u0323 giúp – cư\u0309a sô\u0309",
         {"Di chuyê\u0309n|move.html", "Vectơ|vector.html"},
         {"1|Các vectơ|vector.html", "2|Di chuyê\u0309n „do\u0300ng“|move.html"},
         {"1|Di chuyê\u0309n|move.html", "2|Ngư\u0303 nghi\u0303a|move.html",
          "3|Chuô\u0303i ky\u0301 tư\u0323 ơư|vector.html", "1|Thuô\u0323c tính|vector.html",
          "2|_xmlID|vector.html", "1|Thuô\u0323c tính|move.html", "2|_xmlRef|move.html"},
         "Xếp hạng:lồng nhau",
         {"1|Xếp hạng|", "2|lồng nhau|move.html"}},
        // Vietnamese keywords beginning with letters beyond ASCII (Ả, Đ, Ô, Ư), in the
        // alphabet's order; the new key goes among them.
        {"cp1258_keys",
         "chimuc.hhp",
         "windows-1258",
         "Chi\u0309 mu\u0323c: Đươ\u0300ng dâ\u0303n",
         "Chi\u0309 mu\u0323c – cư\u0309a sô\u0309",
         {"A\u0309nh|move.html", "Đươ\u0300ng dâ\u0303n|vector.html"},
         {"1|Các đươ\u0300ng dâ\u0303n|vector.html", "2|A\u0309nh “nê\u0300n”|move.html"},
         {"1|A\u0309nh|move.html", "2|â\u0309n|move.html", "1|Dư\u0303 liê\u0323u|vector.html",
          "1|Đươ\u0300ng dâ\u0303n|vector.html", "2|tương đô\u0301i|vector.html", "3|Ô nhơ\u0301|move.html",
          "1|Đươ\u0300ng dâ\u0303n|move.html", "2|_xmlRef|move.html", "1|Ưu tiên|vector.html"},
         "Ô nhớ:ảo",
         {"1|Ô nhớ|", "2|ảo|move.html"},
         8},
        // Thai: a word that begins with a vowel sign written before its consonant ("เก็บ")
        // sorts by that consonant.
        {"cp874",
         "withichai.hhp",
         "windows-874",
         "วิธีใช้: เวกเตอร์",
         "วิธีใช้ – หน้าต่าง",
         {"การย้าย|move.html", "เวกเตอร์|vector.html"},
         {"1|เวกเตอร์ทั้งหมด|vector.html", "2|การย้าย “บรรทัด”|move.html"},
         {"1|การย้าย|move.html", "2|ความหมาย|move.html", "3|สตริง|vector.html", "1|เก็บ|vector.html",
          "1|คุณสมบัติ|vector.html", "2|_xmlID|vector.html", "1|คุณสมบัติ|move.html", "2|_xmlRef|move.html"},
         "ขนาด:ซ้อน",
         {"1|ขนาด|", "2|ซ้อน|move.html"},
         4},
        // Turkish: keywords beginning with "Ç", "I", "İ", "Ö" and "Ş" in the alphabet's order.
        {"cp1254",
         "yardim.hhp",
         "windows-1254",
         "Yardım: Vektörler",
         "Yardım – Pencere",
         {"Taşıma|move.html", "Vektör|vector.html"},
         {"1|Vektörler|vector.html", "2|Satırları “taşıma”|move.html"},
         {"1|Çizim|vector.html", "2|_xmlID|vector.html", "1|Çizim|move.html", "2|_xmlRef|move.html",
          "1|Işık|move.html", "1|İçerik|vector.html", "1|Öznitelik|vector.html", "2|anlam|move.html",
          "3|Şablon|vector.html", "1|Taşıma|move.html", "2|çizgi|move.html", "2|Özet|move.html"},
         "Şerit:ölçü",
         {"1|Şerit|", "2|ölçü|move.html"},
         9},
        // Arabic, written right to left.
        {"cp1256",
         "taalimat.hhp",
         "windows-1256",
         "تعليمات: المتجهات",
         "تعليمات – نافذة",
         {"متجه|vector.html", "نقل|move.html"},
         {"1|المتجهات|vector.html", "2|نقل «الأسطر»|move.html"},
         {"1|خاصية|vector.html", "2|_xmlID|vector.html", "1|خاصية|move.html", "2|_xmlRef|move.html",
          "1|نقل|move.html", "2|دلالة|move.html", "3|سلسلة نصية|vector.html"},
         "سعة:متداخلة",
         {"1|سعة|", "2|متداخلة|vector.html"},
         4},
    };
}

QStringList contentsOf(const HelpProject& p) {
    return generated::contentsOf(p, false);
}

void open(HelpProject& p, const QString& hhp, QStringList& messages) {
    messages.clear();
    generated::open(p, hhp, messages);
}

class CodePageProjects : public ::testing::TestWithParam<Case> {};

TEST_P(CodePageProjects, ReadAsTypedSavedUnchangedAndCompiledAfterAnEdit) {
    const Case& c = GetParam();
    TempSettings settings;
    QTemporaryDir work;
    const QString d = work.path();
    generated::copyTree(testutil::fixture(QStringLiteral("help/codepages/%1").arg(c.folder)), d);
    const QStringList original = filesOf(d);

    HelpProject p;
    QStringList messages;
    open(p, d + "/" + c.hhp, messages);
    EXPECT_EQ(messages, QStringList());
    for (auto read = p.files_read.cbegin(); read != p.files_read.cend(); ++read)
        EXPECT_TRUE(read->whole()) << read.key().toStdString() << ": " << read->loss.toStdString();
    EXPECT_EQ(p.project_title, c.title);
    EXPECT_EQ(topicsOf(p), c.topics);
    EXPECT_EQ(contentsOf(p), c.contents);
    EXPECT_EQ(p.index.size(), c.index.size());
    EXPECT_EQ(sitemapTree(htmlhelp::IndexFileText(p)), c.index);

    // Saved unchanged: every file as it was.
    QString message;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    EXPECT_EQ(filesOf(d), original);

    // One topic gets a context number (the project file, alias file and map header are written)
    // and a new two-level key; the contents are written again too.
    p.topics.setField(0, TopicRow::ColContext, "10");
    p.AddToIndex(p.topics[0].title, p.topics[0].fullPath,
                 QString(c.newKey).replace(':', kLevelSeparator) + ";");
    p.toc_dirty = true;
    ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    QStringList index = c.index;
    for (qsizetype i = 0; i < c.newEntries.size(); ++i)
        index.insert(c.newAt < 0 ? index.size() : c.newAt + i, c.newEntries[i]);

    HelpProject back;
    open(back, d + "/" + c.hhp, messages);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(back.project_title, c.title);
    EXPECT_EQ(topicsOf(back), c.topics);
    EXPECT_EQ(contentsOf(back), c.contents);
    EXPECT_EQ(sitemapTree(testutil::readFile(back.hhkfile)), index);
    EXPECT_EQ(back.topics[0].contextNumber, "10");

    const testutil::ToolExit run = runIn(d, "chmcmd", {c.hhp});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    const QString chm = QFileInfo(c.hhp).completeBaseName() + ".chm";
    const testutil::ToolExit extracted = runIn(d, "extract_chmLib", {chm, d + "/out"});
    ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
    // The contents stay in the code page they were written in.
    EXPECT_EQ(sitemapTree(testutil::readFile(d + "/out/" + QFileInfo(back.hhcfile).fileName()), c.codePage),
              c.contents);
    EXPECT_EQ(sitemapTree(testutil::readFile(d + "/out/" + QFileInfo(back.hhkfile).fileName())), index);
    // The index the viewers show: every keyword in UTF-16 under its parents, as typed.
    const QByteArray btree = testutil::readFile(d + "/out/$WWKeywordLinks/BTree");
    for (const QString& path : keywordPaths(index)) {
        const QByteArray utf16(reinterpret_cast<const char*>(path.utf16()), path.size() * 2);
        EXPECT_TRUE(btree.contains(utf16)) << path.toStdString();
    }
    // The compiler copies the title and the window's caption as the project file holds them, and
    // the viewers read them in the code page of the language.
    const auto inCodePage = [&](const QString& text) {
        QStringEncoder encoder(c.codePage);
        return QByteArray(encoder(text));
    };
    EXPECT_TRUE(testutil::readFile(d + "/out/#SYSTEM").contains(inCodePage(c.title)));
    EXPECT_TRUE(testutil::readFile(d + "/out/#STRINGS").contains(inCodePage(c.caption)));
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageProjects, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.folder); });

} // namespace codepages

// ---- A JavaHelp project (tests/fixtures/help/javahelp/project/): opened through the project's
// own reader, it must give what the JavaHelp classes read from the same files; each file's text
// from the model, and a save of the unchanged project, must give the files back byte for byte.
namespace javahelpproject {

// The model as the dump of the JavaHelp classes shows it (see support/java/JavaHelpDump.java).
QStringList dumpOf(const HelpProject& p) {
    QStringList out{"title: " + p.project_title, "home: " + p.project_def_topic};
    QStringList map;
    QHash<QString, QString> idOfPage;
    for (const TopicRow& t : p.topics.rows()) {
        map << "map: " + t.mapId + " = " + QFileInfo(t.fullPath).fileName();
        if (!idOfPage.contains(t.fullPath)) idOfPage.insert(t.fullPath, t.mapId);
    }
    for (const AliasRow& a : p.aliases.rows()) {
        map << "map: " + a.mapId + " = " + a.target.section(u'/', -1);
        if (!idOfPage.contains(a.target)) idOfPage.insert(a.target, a.mapId);
    }
    map.sort();
    out << map;
    out << "view: TOC";
    std::function<void(const ContentsTree::Node*, int)> walk = [&](const ContentsTree::Node* n, int depth) {
        out << QString(2 * depth, u' ') + n->value.text + " -> " + n->value.tag.mapId;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < p.contents.topLevelCount(); ++i)
        walk(p.contents.topLevel(i), 1);
    const auto entries = [&](const EntryList& list) {
        for (const EntryRow& row : list.rows()) {
            const QString indent(2 * (row.fullKey.count(kLevelSeparator) + 1), u' ');
            const QString text = markup::WithoutLeadingBlanks(row.text);
            const QStringList items = topicrefs::items(row.refs);
            if (items.isEmpty()) out << indent + text + " -> ";
            for (int k = 0; k < items.size(); ++k)
                out << indent + text + (k > 0 ? QStringLiteral(" (%1)").arg(k + 1) : QString()) + " -> " +
                           idOfPage.value(topicrefs::path(items[k]));
        }
    };
    out << "view: Index";
    entries(p.index);
    out << "view: glossary";
    entries(p.glossary);
    out << "view: favorites";
    return out;
}

const QStringList kFiles = {"guide.hs", "guide.jhm", "guideTOC.xml", "guideIndex.xml", "guideGlossary.xml"};

TEST(JavaHelpProjectFixture, OpensAsTheJavaHelpClassesReadItAndSavesUnchanged) {
    QTemporaryDir work;
    generated::copyTree(testutil::fixture("help/javahelp/project"), work.path());
    const testutil::ToolRun dump = testutil::javaHelpDump(work.filePath("guide.hs"));
    ASSERT_EQ(dump.error, "");

    HelpProject p;
    p.proj = work.filePath("guide.hs");
    p.proj_path = work.path();
    QStringList messages;
    ASSERT_TRUE(ReadJavaHelpProject(p, &messages));
    EXPECT_EQ(messages, QStringList());
    for (auto read = p.files_read.cbegin(); read != p.files_read.cend(); ++read)
        EXPECT_TRUE(read->whole()) << read.key().toStdString() << ": " << read->loss.toStdString();
    EXPECT_EQ(dumpOf(p), dump.out.split('\n'));

    QMap<QString, QByteArray> original;
    for (const QString& f : kFiles)
        original[f] = testutil::readFile(work.filePath(f));
    EXPECT_EQ(javahelp::HelpSetText(p), original["guide.hs"]);
    EXPECT_EQ(javahelp::MapText(p), original["guide.jhm"]);
    EXPECT_EQ(javahelp::TocText(p), original["guideTOC.xml"]);
    EXPECT_EQ(javahelp::IndexText(p), original["guideIndex.xml"]);
    EXPECT_EQ(javahelp::GlossaryText(p), original["guideGlossary.xml"]);

    p.toc_dirty = p.index_dirty = p.gloss_dirty = true;
    QString message;
    ASSERT_TRUE(SaveJavaHelp(p, &message)) << message.toStdString();
    for (const QString& f : kFiles)
        EXPECT_EQ(testutil::readFile(work.filePath(f)), original[f]) << f.toStdString();
}

} // namespace javahelpproject

} // namespace
