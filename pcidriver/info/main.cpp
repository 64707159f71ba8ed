// tessdrv-info: the driver's configuration, backend and cards, and the udev
// rule that grants a group access to the boards.

#include "inforeport.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The application object must exist before the parser reads its arguments and before the name
    // and version that help and version print are set.
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName("tessdrv-info");
    QCoreApplication::setApplicationVersion(QStringLiteral(TESS_VERSION));

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        "Shows the configuration file libtessdrv.so.1 reads, the backend in use and the cards "
        "it finds. Reads sysfs only; never accesses a port.\n"
        "Exit status: 0 when at least one card is usable, 1 when none is, 2 for bad arguments.");
    Parser.addHelpOption();
    Parser.addVersionOption();
    const QCommandLineOption UdevRule(
        "udev-rule", "Print the udev rule that gives GROUP read-write access to the cards.",
        "GROUP");
    Parser.addOption(UdevRule);
    // parse, unlike process, leaves the exit to this code, so an unknown option or a missing GROUP
    // gives status 2, as the description promises.
    if (!Parser.parse(App.arguments())) {
        std::fprintf(stderr, "tessdrv-info: %s\n", qPrintable(Parser.errorText()));
        return 2;
    }
    // showHelp and showVersion print and end the process, so neither returns here.
    if (Parser.isSet("help"))
        Parser.showHelp(0);
    if (Parser.isSet("version"))
        Parser.showVersion();
    // The tool takes no positional arguments; any one of them is a usage error with status 2.
    if (!Parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tessdrv-info: unexpected argument \"%s\"\n",
                     qPrintable(Parser.positionalArguments().first()));
        return 2;
    }

    QTextStream Out(stdout);
    QTextStream Err(stderr);
    // With --udev-rule only the rule is written and the report is skipped; either function's
    // result becomes the exit status.
    if (Parser.isSet(UdevRule))
        return TInfoReport::WriteUdevRule(Parser.value(UdevRule), Out, Err);
    return TInfoReport::Write(Out, Err);
}
