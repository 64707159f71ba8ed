#pragma once
// tesscal show CARD: each channel's range byte and, for every range, its
// zero and full-scale bytes with the D/A codes they give.

#include "cardaccess/calblock.h"
#include "cardaccess/carditem.h"
#include "cmdline/command.h"

class TShowCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("show"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    static void PrintTable(const TCardItem &Card, const TCalBlock &Block, TConsole &Console);
    static void PrintJson(const TCardItem &Card, const TCalBlock &Block, TConsole &Console);
};
