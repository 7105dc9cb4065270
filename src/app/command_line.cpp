#include "app/command_line.h"

#include "platform/file_name.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

namespace {
// Everything after it is the web engine's (its switches for the browser engine).
const QString kEngineArguments = QStringLiteral("--webEngineArgs");

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription("Tarnwillow HTML Editor: edit web pages in a design view or as HTML "
                                     "source, preview them, check their links and publish them by FTP.");
    parser.addOption(QCommandLineOption({"h", "help"}, "Displays this help."));
    parser.addVersionOption();
    parser.addPositionalArgument("page",
                                 "The page to open, as a path or a file: address. \"nosplash-\" before "
                                 "it opens it without the splash window.",
                                 "[page]");
}

QString withoutQuotes(const QString& name) {
    // One enclosing pair of quotes belongs to the command line; quotes inside are the name's.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) return name.mid(1, name.size() - 2);
    return name;
}

// A "file:" address as the path it names, its bytes kept; any other name as it stands.
QString pathOf(const QString& name) {
    if (!name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return name;
    // An address typed with blanks or letters beyond ASCII has them escaped here; escapes it
    // holds (the bytes of a name that is not UTF-8 among them) stay as they are.
    QByteArray encoded;
    for (const char c : filename::ToBytes(name)) {
        if (uchar(c) > 0x20 && uchar(c) < 0x7F)
            encoded += c;
        else
            encoded += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) return name;
    // "file://localhost/..." is the same file as "file:///...".
    QUrl local = url;
    if (local.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) local.setHost(QString());
    const QString path = filename::FromUrl(local);
    return path.isEmpty() ? name : path;
}

// The web engine's own switches that may come before kEngineArguments.
bool isEngineOption(const QString& arg) {
    return arg.startsWith(QLatin1String("--remote-debugging-port"));
}
} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QStringList ours = arguments;
    if (const qsizetype engine = ours.indexOf(kEngineArguments); engine > 0) ours = ours.mid(0, engine);
    QStringList kept;
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (i == 0 || !isEngineOption(ours[i])) kept << ours[i];
    QCommandLineParser parser;
    // "-help" and "-x" are one option each, not letters run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    describe(parser);
    parser.parse(kept);
    line.help = parser.isSet("help");
    line.version = parser.isSet("version");
    // Named as they were written.
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& arg : kept.mid(1)) {
        if (arg == QLatin1String("--")) break;
        if (arg.size() < 2 || !arg.startsWith(u'-')) continue;
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        name = name.section(u'=', 0, 0);
        if (unknown.contains(name) && !line.unknownOptions.contains(arg)) line.unknownOptions << arg;
    }
    const QStringList positional = parser.positionalArguments();
    for (int i = 0; i < positional.size(); ++i) {
        QString name = positional[i];
        if (i == 0 && name.startsWith("nosplash-")) {
            line.showSplash = false;
            name = name.mid(9);
            if (name.isEmpty()) continue;
        }
        name = pathOf(withoutQuotes(name));
        if (!name.isEmpty()) line.pages << name;
    }
    return line;
}

QString CommandLineHelp() {
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

bool IsToolkitOption(const QString& option) {
    // The toolkit's own options (its application objects and the X11 platform's).
    static const QStringList kToolkit = {"platform",      "platformpluginpath",
                                         "platformtheme", "plugin",
                                         "qmljsdebugger", "qwindowgeometry",
                                         "qwindowicon",   "qwindowtitle",
                                         "reverse",       "session",
                                         "testability",   "display",
                                         "geometry",      "title",
                                         "icon",          "name",
                                         "style",         "stylesheet",
                                         "widgetcount",   "nograb",
                                         "dograb",        "sync",
                                         "visual"};
    QString name = option.mid(option.startsWith(QLatin1String("--")) ? 2 : 1);
    return kToolkit.contains(name.section(u'=', 0, 0));
}

QString UnknownOptionText(const QStringList& options) {
    const QString program = QCoreApplication::applicationName();
    QString text;
    for (const QString& option : options)
        text += program + ": unknown option '" + option + "'\n";
    return text + "\n" + CommandLineHelp();
}
