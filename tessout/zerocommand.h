#pragma once
// tessout zero CARD: every channel with a range to its zero point, the
// safe state; a channel whose range byte names no range is named and left
// alone (exit status 1).

#include "cmdline/command.h"

class TZeroCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("zero"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;
};
