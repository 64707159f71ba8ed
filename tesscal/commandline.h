#pragma once
// tesscal's command line: "tesscal [OPTIONS] COMMAND [ARGUMENTS]". Finds the
// command, parses its options and arguments, answers --help and --version,
// reports usage errors (exit status 2) and runs the command.

#include "tesscal/command.h"
#include "tesscal/console.h"

#include <QStringList>

#include <memory>
#include <vector>

class TCommandLine {
public:
    void Add(std::unique_ptr<TCommand> Command) { FCommands.push_back(std::move(Command)); }

    // Arguments as the program got them, its own name first.
    int Run(const QStringList &Arguments, TConsole &Console) const;

private:
    const TCommand *Find(const QString &Name) const;
    QString GeneralHelp() const;
    static QString CommandHelp(const TCommand &Command);
    // "tesscal auto", then each option and argument as one part.
    static QStringList SynopsisParts(const TCommand &Command);
    static QString Synopsis(const TCommand &Command);

    std::vector<std::unique_ptr<TCommand>> FCommands;
};
