#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription("Tarnwillow HTML Editor: edit web pages in a design view or as HTML "
                                     "source, preview them, check their links and publish them by FTP.");
    parser.addOption(QCommandLineOption({"h", "help"}, "Displays this help."));
    parser.addVersionOption();
    parser.addPositionalArgument("page",
                                 "The page to open. \"nosplash-\" before it opens it without the "
                                 "splash window.",
                                 "[page]");
}

QString withoutQuotes(const QString& name) {
    // One enclosing pair of quotes belongs to the command line; quotes inside are the name's.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) return name.mid(1, name.size() - 2);
    return name;
}
} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QCommandLineParser parser;
    describe(parser);
    // Unknown options belong to the toolkit or the web engine: parse() says so, and the rest
    // is read all the same.
    parser.parse(arguments);
    line.help = parser.isSet("help");
    line.version = parser.isSet("version");
    const QStringList positional = parser.positionalArguments();
    for (int i = 0; i < positional.size(); ++i) {
        QString name = positional[i];
        if (i == 0 && name.startsWith("nosplash-")) {
            line.showSplash = false;
            name = name.mid(9);
            if (name.isEmpty()) continue;
        }
        name = withoutQuotes(name);
        if (!name.isEmpty()) line.pages << name;
    }
    return line;
}

QString CommandLineHelp() {
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}
