/*
 * Parses a program's command line with one QCommandLineParser, whose setup depends on the command.
 * The command's name is picked out of the raw arguments first, so that its own positional
 * arguments and options can be registered before parsing. Run then answers --version and --help
 * before checking the command, so help works even with a wrong or missing command. It checks the
 * count of positional arguments against the command's TArgument list before handing them on.
 * SynopsisParts feeds both the usage error and the usage line of CommandHelp, so the two always
 * agree.
 */
#include "commandline.h"

#include "cmdline/negativenumbers.h"
#include "platform/helptext.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

const QCommandLineOption HelpOption({"h", "help"}, "Show this help.");
const QCommandLineOption VersionOption("version", "Show the program's version.");
const QCommandLineOption JsonOption("json", "Print data as JSON on standard output.");

using platform::HelpEntry;
using platform::Wrapped;
using platform::WrappedWords;

// "--meter CONN": the option's long name and, if it takes one, its value.
QString OptionText(const QCommandLineOption &Option)
{
    // names().constLast() is the long name when an option has both, so HelpOption's {"h", "help"}
    // gives "--help".
    QString Text = "--" + Option.names().constLast();
    if (!Option.valueName().isEmpty())
        Text += ' ' + Option.valueName();
    return Text;
}

// The long names of the command's options that take a value.
QStringList ValueOptions(const TCommand &Command)
{
    QStringList Names;
    for (const QCommandLineOption &Option : Command.Options())
        if (!Option.valueName().isEmpty())
            Names << Option.names();
    return Names;
}

// The first argument that is no option: the command's name.
QString CommandName(const QStringList &Arguments)
{
    // Index 0 is the program's own name. The global options take no value, so each word starting
    // with '-' is skipped on its own. After "--" the next word is the name, and a list with no
    // such word gives an empty name.
    for (qsizetype Index = 1; Index < Arguments.size(); ++Index) {
        if (Arguments[Index] == "--")
            return Arguments.value(Index + 1);
        if (!Arguments[Index].startsWith('-'))
            return Arguments[Index];
    }
    return {};
}

} // namespace

const TCommand *TCommandLine::Find(const QString &Name) const
{
    // Searched in the order of Add, so with duplicate names the first one added wins; an unknown
    // or empty name gives nullptr.
    const auto Found = std::find_if(FCommands.begin(), FCommands.end(),
                                    [&](const auto &Command) { return Command->Name() == Name; });
    return Found == FCommands.end() ? nullptr : Found->get();
}

int TCommandLine::Run(const QStringList &Arguments, TConsole &Console) const
{
    const QString Name = CommandName(Arguments);
    const TCommand *Command = Find(Name);

    QCommandLineParser Parser;
    Parser.addOptions({HelpOption, VersionOption, JsonOption});
    TNegativeNumbers Negative;
    // Parsed stays the raw list unless the command takes negative numbers; with nothing taken,
    // Restore returns its input unchanged.
    QStringList Parsed = Arguments;
    if (Command) {
        if (Command->TakesNegativeNumbers())
            Parsed = Negative.Take(Arguments, ValueOptions(*Command));
        // The command's name becomes the first positional argument, so the parser's positional
        // list starts with it and .mid(1) below drops it.
        Parser.addPositionalArgument(Command->Name(), Command->Summary());
        for (const TArgument &Argument : Command->Arguments())
            Parser.addPositionalArgument(Argument.Name, Argument.Description);
        Parser.addOptions(Command->Options());
    }
    // With an unknown command none of its options are registered, so any such option already fails
    // here.
    if (!Parser.parse(Parsed))
        return Console.UsageError(Parser.errorText());
    // Version and help come before the checks of name and argument count; help for an unknown
    // command falls back to the general help.
    if (Parser.isSet(VersionOption)) {
        Console.Print(FProgram.Name + " " + FProgram.Version);
        return esSuccess;
    }
    if (Parser.isSet(HelpOption)) {
        Console.Print(Command ? CommandHelp(*Command) : GeneralHelp());
        return esSuccess;
    }
    if (Name.isEmpty())
        return Console.UsageError("no command given");
    if (!Command)
        return Console.UsageError(QStringLiteral("'%1' is not a command").arg(Name));

    // Take counted the command's name among the positional arguments, so the taken ones go back at
    // their places before the name is dropped. Example: "tesscal offset CARD -1.5V" makes Take
    // record (2, "-1.5V"). The parser returns [offset, CARD], Restore gives [offset, CARD, -1.5V],
    // and Given is [CARD, -1.5V].
    const QStringList Given = Negative.Restore(Parser.positionalArguments()).mid(1);
    const QList<TArgument> Expected = Command->Arguments();
    const auto Required = std::count_if(
        Expected.begin(), Expected.end(),
        [](const TArgument &Argument) { return !Argument.Optional; });
    // Only the last argument's Repeated flag counts; with it, any count at or above Required
    // passes. Example: CARD and an optional FILE give Required 1, so 1 or 2 arguments pass and 0
    // or 3 fail.
    const bool Repeated = !Expected.isEmpty() && Expected.constLast().Repeated;
    if (Given.size() < Required || (!Repeated && Given.size() > Expected.size()))
        return Console.UsageError(QStringLiteral("usage: %1").arg(Synopsis(*Command)));
    // --json takes effect only for a command that actually runs.
    Console.SetJson(Parser.isSet(JsonOption));
    return Command->Run(Parser, Given, Console);
}

QStringList TCommandLine::SynopsisParts(const TCommand &Command) const
{
    // The parts run as PROGRAM COMMAND, then the options in the order of Options(), then [--json],
    // then the arguments, with "..." after a repeated one.
    QStringList Parts{FProgram.Name + " " + Command.Name()};
    const QStringList Required = Command.RequiredOptions();
    for (const QCommandLineOption &Option : Command.Options())
        Parts << (Required.contains(Option.names().first()) ? OptionText(Option)
                                                            : "[" + OptionText(Option) + "]");
    Parts << "[--json]";
    for (const TArgument &Argument : Command.Arguments()) {
        const QString Name = Argument.Repeated ? Argument.Name + "..." : Argument.Name;
        Parts << (Argument.Optional ? "[" + Name + "]" : Name);
    }
    return Parts;
}

QString TCommandLine::Synopsis(const TCommand &Command) const
{
    return SynopsisParts(Command).join(' ');
}

QString TCommandLine::GeneralHelp() const
{
    QString Text = "Usage: " + FProgram.Name + " [--json] COMMAND [ARGUMENTS]\n" + FProgram.Purpose
        + "\n\nCommands:\n";
    for (const auto &Command : FCommands)
        Text += HelpEntry(Command->Name(), Command->Summary());
    Text += "\nOptions:\n";
    for (const QCommandLineOption &Option : {HelpOption, VersionOption, JsonOption})
        Text += HelpEntry((Option.names().size() > 1 ? "-h, --" : "--")
                              + Option.names().constLast(),
                          Option.description());
    Text += "\n" + Wrapped(FProgram.Notes, 0, 0) + "\nRun '" + FProgram.Name
        + " COMMAND --help' for a command's arguments.\nExit status: 0 on success, 1 on a failure "
        + FProgram.Name + " reports, 2 on a usage error.";
    return Text;
}

QString TCommandLine::CommandHelp(const TCommand &Command) const
{
    const QString Usage = "Usage: ";
    // The synopsis parts wrap as whole words, and continuation lines are indented by the width of
    // "Usage: ".
    QString Text = Usage + WrappedWords(SynopsisParts(Command), Usage.size(), Usage.size()) + "\n"
        + Wrapped(Command.Summary(), 0, 0) + "\n";
    for (const QString &Paragraph : Command.Details())
        Text += "\n" + Wrapped(Paragraph, 0, 0) + "\n";
    if (!Command.Arguments().isEmpty()) {
        Text += "\nArguments:\n";
        for (const TArgument &Argument : Command.Arguments())
            Text += HelpEntry(Argument.Name, Argument.Description);
    }
    Text += "\nOptions:\n";
    for (const QCommandLineOption &Option : Command.Options())
        Text += HelpEntry(OptionText(Option), Option.description());
    Text += HelpEntry("--json", JsonOption.description());
    Text += HelpEntry("-h, --help", HelpOption.description());
    Text.chop(1);
    return Text;
}
