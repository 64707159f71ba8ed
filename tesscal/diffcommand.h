#pragma once
// tesscal diff FILE [FILE2 | CARD]: what differs between a backup and
// another backup, or the card now (by default the card it was taken from).

#include "cmdline/command.h"

class TDiffCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("diff"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    // Whether the second argument names a card: a card index or addresses
    // win over a file of that name (said when one exists), unless the
    // argument holds a / or ends in .json.
    static bool TakenAsCard(const QString &Text, TConsole &Console);
};
