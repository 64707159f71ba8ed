#pragma once
// One sub-command of a command-line program: its name, its one-line
// summary, its arguments and options for the command line and its help, and
// what it does.

#include "cmdline/console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

struct TArgument {
    QString Name; // "CARD", "FILE"
    QString Description;
    bool Optional = false;
    // The last argument only: it may be given any number of times.
    bool Repeated = false;
};

class TCommand {
public:
    virtual ~TCommand() = default;

    virtual QString Name() const = 0;
    virtual QString Summary() const = 0;
    // Paragraphs more about the command, for its own help only.
    virtual QStringList Details() const { return {}; }
    virtual QList<TArgument> Arguments() const = 0;
    virtual QList<QCommandLineOption> Options() const { return {}; }
    // The options among Options() that must be given: their synopsis has no
    // brackets.
    virtual QStringList RequiredOptions() const { return {}; }
    // Whether arguments such as "-1.5V" are values of this command rather
    // than options.
    virtual bool TakesNegativeNumbers() const { return false; }

    // Runs with the command's arguments (the command's name taken off),
    // whose count is already checked; returns the exit status.
    virtual int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                    TConsole &Console) const = 0;
};
