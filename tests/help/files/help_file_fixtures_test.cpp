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
#include "help/files/project_settings_file.h"
#include "help/project/help_project.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    testutil::writeFile(out, htmlhelp::ContentsFileText(p));
}

void roundTripIndex(const QString& in, const QString& out) {
    HelpProject p;
    projectBeside(p, in);
    p.hhkfile = in;
    QString message;
    ASSERT_TRUE(htmlhelp::ReadIndexFile(p, &message)) << message.toStdString();
    testutil::writeFile(out, htmlhelp::IndexFileText(p));
}

void roundTripProject(const QString& in, const QString& out) {
    HelpProject p;
    projectBeside(p, in);
    QStringList messages;
    ASSERT_TRUE(ReadHtmlHelpProject(p, &messages)) << messages.join('\n').toStdString();
    htmlhelp::HhpText old;
    ASSERT_TRUE(htmlhelp::ReadHhp(in, &old, nullptr));
    testutil::writeFile(out, htmlhelp::ProjectFileText(p, old.lines(), false));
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

} // namespace
