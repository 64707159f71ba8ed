// tessdrv-info: the driver's configuration, backend and cards, and the udev
// rule that grants a group access to the boards.

#include "inforeport.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

// The exit statuses listed match main: 2 after a failed Parse, 0 for help and version, otherwise
// the report's status.
const char *const Help
    = "Usage: tessdrv-info [--udev-rule GROUP]\n"
      "Show the configuration file libtessdrv.so.1 reads, the backend in use and the cards it\n"
      "finds. Reads sysfs only; never accesses a port.\n"
      "\n"
      "Options:\n"
      "  --udev-rule GROUP   Print the udev rule that gives GROUP read-write access to the\n"
      "                      cards, for the configured vendors.\n"
      "  -h, --help          Show this help.\n"
      "  --version           Show the program's version.\n"
      "\n"
      "Exit status: 0 when at least one card is usable, 1 when none is, 2 on a usage error.\n";

// Several flags may be set together. main gives help precedence over version, and version over the
// udev rule.
struct TArguments {
    bool Help = false;
    bool Version = false;
    std::optional<QString> UdevGroup;
};

// The command line, or nullopt after the usage error is reported.
std::optional<TArguments> Parse(const QStringList &Words, QTextStream &Err)
{
    // Usage writes the problem and the hint to Err. Its nullopt becomes an empty
    // optional<TArguments> at each return.
    const auto Usage = [&Err](const QString &Problem) {
        Err << "tessdrv-info: " << Problem << "\nTry 'tessdrv-info --help' for more information.\n";
        return std::nullopt;
    };
    TArguments Arguments;
    // Index 1 skips the program name. Only the first unusable word is reported, since Usage
    // returns at once.
    for (qsizetype Index = 1; Index < Words.size(); ++Index) {
        const QString &Word = Words[Index];
        if (Word == "-h" || Word == "--help")
            Arguments.Help = true;
        else if (Word == "--version")
            Arguments.Version = true;
        else if (Word.startsWith("--udev-rule="))
            Arguments.UdevGroup = Word.section('=', 1);
        else if (Word == "--udev-rule" && Index + 1 < Words.size())
            Arguments.UdevGroup = Words[++Index];
        else if (Word == "--udev-rule")
            return Usage(QStringLiteral("--udev-rule needs a GROUP"));
        else if (Word.startsWith('-') && Word != "-")
            return Usage(QStringLiteral("unknown option '%1'").arg(Word));
        else
            return Usage(QStringLiteral("unexpected argument '%1'").arg(Word));
    }
    return Arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    QTextStream Out(stdout);
    QTextStream Err(stderr);
    const std::optional<TArguments> Arguments = Parse(App.arguments(), Err);
    if (!Arguments)
        return 2;
    if (Arguments->Help) {
        Out << Help;
        return 0;
    }
    if (Arguments->Version) {
        Out << "tessdrv-info " << TESS_VERSION << "\n";
        return 0;
    }
    if (Arguments->UdevGroup)
        return TInfoReport::WriteUdevRule(*Arguments->UdevGroup, Out, Err);
    return TInfoReport::Write(Out, Err);
}
