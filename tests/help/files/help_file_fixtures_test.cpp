// Every reader and writer of a help file on the cases under tests/fixtures/help/<format>/<case>/:
// input.<ext> is read into the model, the model written back into a copy of it, and the result
// must equal expected.<ext> byte for byte (input.<ext> itself when there is no expected file).
// Where a real tool reads the format, it reads the written file too.
//
// A new format is one row of formats(): its folder, extension, read and write functions and,
// optionally, the tool check (see support/help_tools.h).
#include "help/files/project_settings_file.h"
#include "support/help_tools.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

Settings readProjectSettings(const QString& prj) {
    static const char* const keys[] = {
        "html",        "images",    "last_path",  "css",           "t",
        "i",           "g",         "preview",    "exsec_clr",     "exsec_w",
        "exsec_i",     "exsec_sbk", "web_dhtml",  "web_left",      "web_pix",
        "web_mainpg",  "web_tocpg", "web_indxpg", "web_maintitle", "web_toctitle",
        "web_idxtitle"};
    // A line break cannot be stored, so it marks a key the file does not hold.
    const QString missing = QStringLiteral("\n");
    Settings s;
    for (const char* key : keys) {
        const QString v = GetProj(projectOf(prj), "Settings", key, missing);
        if (v != missing) s.emplace_back(key, v);
    }
    return s;
}

void writeProjectSettings(const Settings& s, const QString& prj) {
    for (const auto& [key, value] : s)
        EXPECT_TRUE(SetProj(projectOf(prj), "Settings", key, value)) << key.toStdString();
}

std::vector<Format> formats() {
    return {
        format<Settings>("prj", readProjectSettings, writeProjectSettings),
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
