#pragma once
// A program's command line: "PROGRAM [OPTIONS] COMMAND [ARGUMENTS]". Finds
// the command, parses its options and arguments, answers --help and --version,
// reports usage errors (exit status 2) and runs the command.

#include "cmdline/command.h"
#include "cmdline/console.h"
#include "cmdline/programinfo.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TCommandLine {
public:
    explicit TCommandLine(TProgramInfo Program) : FProgram(std::move(Program)) {}

    void Add(std::unique_ptr<TCommand> Command) { FCommands.push_back(std::move(Command)); }

    // Arguments as the program got them, its own name first.
    int Run(const QStringList &Arguments, TConsole &Console) const;

private:
    const TCommand *Find(const QString &Name) const;
    QString GeneralHelp() const;
    QString CommandHelp(const TCommand &Command) const;
    // "tesscal auto", then each option and argument as one part.
    QStringList SynopsisParts(const TCommand &Command) const;
    QString Synopsis(const TCommand &Command) const;

    TProgramInfo FProgram;
    std::vector<std::unique_ptr<TCommand>> FCommands;
};
