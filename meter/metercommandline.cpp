/*
 * Parses Meter's command line and builds its help from one option table, so each option shows up
 * in both. Parse walks the words after the program name and records "--name=value" or "--name
 * value" under the name. It steps over Qt's own options and stops at the first usage error, with
 * Error filled in. Value then returns a recorded option, or an empty string when it was not given.
 */
#include "metercommandline.h"

#include "platform/helptext.h"

#include <array>

namespace {

struct TOption {
    const char *Name;
    const char *Value;
    const char *Text;
};

// Every option in the table takes a value; -h, --help and --version are the only flags, and Parse
// handles them itself.
const std::array<TOption, 5> Options{{
    {"card", "N", "Choose the card at position N of the card list (from 0)."},
    {"scpi", "PORT",
     "Answer as a SCPI meter on TCP port PORT (5025 is the usual one; 0 picks a free port, "
     "printed on standard output)."},
    {"scpi-listen", "ADDR",
     "Listen on ADDR instead of 127.0.0.1 (anyone who reaches the port can read the simulated "
     "outputs and move the probe: use only on a trusted network)."},
    {"scpi-idle", "S",
     "Close a SCPI client that sends nothing and takes no answer for S seconds (default 300; 0 "
     "never)."},
    {"noise", "DIGITS",
     "Noise of the SCPI readings in digits of the last place, each way (default 1; 0 for none)."},
}};

// Qt's own options that take a value, which QApplication reads and removes.
bool IsQtOptionWithValue(const QString &Word)
{
    static const QStringList Names{
        "-platform",        "-display",      "-style",       "-stylesheet",
        "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-platformpluginpath",
        "-platformtheme",   "-plugin",       "-session"};
    return Names.contains(Word);
}

const TOption *Find(const QString &Name)
{
    for (const TOption &Option : Options)
        if (Name == QLatin1String(Option.Name))
            return &Option;
    return nullptr;
}

} // namespace

QString TMeterCommandLine::Value(const QString &Name) const
{
    const auto Found = Values.find(Name);
    return Found == Values.end() ? QString() : Found->second;
}

QString TMeterCommandLine::UsageError(const QString &Problem)
{
    return QStringLiteral("Meter: %1\nTry 'Meter --help' for more information.").arg(Problem);
}

QString TMeterCommandLine::HelpText()
{
    QString Text = QStringLiteral(
        "Usage: Meter [--card N] [--scpi PORT [--scpi-listen ADDR] [--scpi-idle S]\n"
        "             [--noise DIGITS]]\n"
        "The virtual bench: the simulated cards' outputs, and with --scpi a SCPI meter.\n"
        "\n"
        "Options:\n");
    // Each entry is shown as "--name VALUE" followed by its text, in table order.
    for (const TOption &Option : Options)
        Text += platform::HelpEntry(QStringLiteral("--%1 %2").arg(Option.Name, Option.Value),
                                    QString::fromLatin1(Option.Text));
    Text += platform::HelpEntry(QStringLiteral("-h, --help"), QStringLiteral("Show this help."));
    Text += platform::HelpEntry(QStringLiteral("--version"),
                                QStringLiteral("Show the program's version."));
    Text += "\nExit status: 2 on a usage error; otherwise 0 when the window is closed.\n";
    return Text;
}

TMeterCommandLine TMeterCommandLine::Parse(const QStringList &Words)
{
    TMeterCommandLine Line;
    // Index starts at 1 to skip the program name.
    for (qsizetype Index = 1; Index < Words.size(); ++Index) {
        const QString &Word = Words[Index];
        if (Word == "-h" || Word == "--help") {
            Line.Help = true;
        } else if (Word == "--version") {
            Line.Version = true;
        } else if (IsQtOptionWithValue(Word)) {
            // Skips the Qt option's value as well, so "-style fusion" is not taken as an
            // unexpected argument.
            ++Index;
        } else if (Word.startsWith("--")) {
            // The name ends at the first '=': "--scpi=5025" gives "scpi".
            const QString Name = Word.mid(2).section('=', 0, 0);
            const TOption *Option = Find(Name);
            if (!Option) {
                Line.Error = UsageError(QStringLiteral("unknown option '%1'").arg(Word));
                return Line;
            }
            if (Word.contains('=')) {
                // Everything after the first '=' is the value, so "--noise=" records an empty
                // value; a repeated option keeps its last value.
                Line.Values[Name] = Word.section('=', 1);
            } else if (Index + 1 < Words.size()) {
                // The next word is taken whatever it is: "--card --noise" gives card the value
                // "--noise".
                Line.Values[Name] = Words[++Index];
            } else {
                Line.Error = UsageError(QStringLiteral("--%1 needs a %2")
                                            .arg(Name, QString::fromLatin1(Option->Value)));
                return Line;
            }
        } else if (!Word.startsWith('-')) {
            Line.Error = UsageError(QStringLiteral("unexpected argument '%1'").arg(Word));
            return Line;
        }
        // Other words with one dash are Qt's own switches (-reverse, -sync).
    }
    return Line;
}
