// tarnwillow-validate: adds field validation to the forms of a page the editor hands over
// ("tw-" and the page's full path) and tells the editor through its settings file when done.
#include "forms/field_validation.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarnwillow");
    const QStringList args = app.arguments();
    const forms::ValidationRun run =
        args.size() == 2
            ? forms::ValidateArgument(args[1])
            : forms::ValidationRun{forms::ValidationRun::Failed,
                                   "Expected one argument: tw- followed by the page's full path."};
    if (run.code != forms::ValidationRun::Done) QTextStream(stderr) << run.message << '\n';
    return int(run.code);
}
