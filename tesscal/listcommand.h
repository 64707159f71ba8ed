#pragma once
// tesscal list: the cards as Calib lists them.

#include "cmdline/command.h"

class TListCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("list"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override { return {}; }
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;
};
