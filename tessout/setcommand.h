#pragma once
// tessout set CARD CH VALUE: one channel to a value in volts or
// milliamperes, through the card's calibration.

#include "cmdline/command.h"

class TSetCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("set"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    bool TakesNegativeNumbers() const override { return true; }
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;
};
