#pragma once
// tesscal backup CARD [FILE]: the card's whole calibration block into a
// backup file, by default in the driver's state folder.

#include "cmdline/command.h"

class TBackupCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("backup"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;
};
