/*
 * Implements the backup command. Run selects the card named by the first argument, takes its
 * shared lock and reads the whole calibration block. It then either prints the backup JSON on
 * standard output or saves it with cardsteps::SaveBackup and reports the path it wrote. Lock stays
 * in scope until Run returns, so both the read and the save happen while it is held.
 */
#include "backupcommand.h"

#include "cardaccess/cardselection.h"
#include "tesscal/backupfile.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"

QString TBackupCommand::Summary() const
{
    return QStringLiteral("Save a card's calibration to a backup file.");
}

QList<TArgument> TBackupCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")},
            {"FILE",
             QStringLiteral(
                 "The backup file to write, or - for standard output; by default "
                 "backups/<DEVICE>-<BASE>-<BAR3>-<UTC time>.json in the driver's state folder."),
             true}};
}

int TBackupCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                        TConsole &Console) const
{
    // SelectCard or LockCard overwrite this with the exit status of the problem they report.
    int Status = esFailure;
    const auto Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    const auto Lock = cardsteps::LockCard(*Card, TCardLock::lmShared, Console, &Status);
    if (!Lock)
        return Status;
    // Arguments.value(1) is empty when FILE is left out, and SaveBackup then picks the default
    // path in the state folder.
    if (Arguments.value(1) == "-") {
        // The backup itself is the output, so nothing else goes there.
        Console.Print(QString::fromUtf8(
                          TBackupFile::OfCard(*Card, cardsteps::ReadCard(*Card, Console)).ToJson())
                          .trimmed());
        return esSuccess;
    }
    const QString Path = cardsteps::SaveBackup(*Card, cardsteps::ReadCard(*Card, Console),
                                               Arguments.value(1), Console);
    if (Path.isEmpty())
        return esFailure;
    if (Console.Json())
        Console.PrintJson(QJsonObject{{"card", cardtext::CardJson(*Card)}, {"file", Path}});
    else
        Console.Print(QStringLiteral("Saved the calibration of card %1 (%2) to %3")
                          .arg(Card->Index)
                          .arg(QString::fromStdString(Card->Text()), Path));
    return esSuccess;
}
