#pragma once
// tesscal restore FILE [CARD]: writes a backup back onto its card (or onto
// CARD, a card of the same model), after saving what it overwrites, and
// checks every byte by reading it back.

#include "cardaccess/calblock.h"
#include "cardaccess/calchange.h"
#include "cardaccess/calhistory.h"
#include "cardaccess/carditem.h"
#include "cmdline/command.h"

class TBackupFile;

class TRestoreCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("restore"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    static std::optional<TCardItem> Target(const TBackupFile &Backup, const QString &File,
                                           const QString &CardText, TConsole &Console,
                                           QString *Error);
    // The card the backup was taken from: a real card by its PCI slot, whose
    // I/O addresses the firmware may have moved since, else by addresses.
    static std::optional<TCardItem> OwnCard(const TBackupFile &Backup, const QString &File,
                                            TConsole &Console, QString *Error);
    static int DryRun(const std::vector<TCalChange> &Changes, TConsole &Console);
    static int Restore(const TBackupFile &Backup, const QString &File, const TCardItem &Card,
                       const TCalBlock &Current, TConsole &Console);
    // Writes the changes from Current to Block, each calibration byte
    // recorded in the history as soon as it is written, so that an
    // interrupted write leaves a history of what reached the card.
    static void Write(const TCalBlock &Block, const TCalBlock &Current,
                      const std::vector<TCalChange> &Changes, const TCardItem &Card,
                      const TCalHistory &History, TConsole &Console);
};
