#pragma once
// tesscal history CARD: every calibration byte Calib or tesscal changed on
// the card, oldest first.

#include "cmdline/command.h"

class THistoryCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("history"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;
};
