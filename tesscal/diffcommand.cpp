/*
 * Runs the diff sub-command: loads the first backup, turns the second argument into another backup
 * or into a snapshot of a card read now, and prints what differs. Both sides end up as a TSide
 * holding a TBackupFile, with a card wrapped by TBackupFile::OfCard, so one comparison serves
 * either case. It compares model, card and channel count through IdentityDifferences, then the
 * bytes through ChangesTo. The output is JSON or a diff-like listing under --- and +++ headers.
 */
#include "diffcommand.h"

#include "cardaccess/cardselection.h"
#include "tesscal/backupfile.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

const QString ExitCodeOption = QStringLiteral("exit-code");

// One side of the comparison: a backup, or a card as it is now.
struct TSide {
    // How the side is named in the headers and the JSON: the file argument as given, or "card N
    // (TEXT) now".
    QString Name;
    TBackupFile Backup;
};

QStringList IdentityDifferences(const TSide &Old, const TSide &New)
{
    QStringList Lines;
    // Adds one "WHAT: OLD -> NEW" line for each field that differs; equal fields add nothing, so
    // matching identities give an empty list.
    const auto Compare = [&](const QString &What, const QString &OldValue,
                             const QString &NewValue) {
        if (OldValue != NewValue)
            Lines << QStringLiteral("%1: %2 -> %3").arg(What, OldValue, NewValue);
    };
    Compare("model", Old.Backup.Model, New.Backup.Model);
    Compare("card", Old.Backup.CardText(), New.Backup.CardText());
    Compare("channels", QString::number(Old.Backup.Channels()),
            QString::number(New.Backup.Channels()));
    return Lines;
}

} // namespace

QString TDiffCommand::Summary() const
{
    return QStringLiteral("Show what differs between a backup and another backup or a card now.");
}

QList<TArgument> TDiffCommand::Arguments() const
{
    return {{"FILE", QStringLiteral("A backup file.")},
            {"FILE2|CARD",
             QStringLiteral(
                 "Another backup file, or a card (its index or BASE:CALBASE; a name holding a / "
                 "or ending in .json is a file); by default the card FILE was taken from."),
             true}};
}

QList<QCommandLineOption> TDiffCommand::Options() const
{
    return {QCommandLineOption(ExitCodeOption,
                               QStringLiteral("Exit with status 1 when there are differences."))};
}

bool TDiffCommand::TakenAsCard(const QString &Text, TConsole &Console)
{
    // A / or a .json ending always means a file, even when the rest would read as a card.
    if (!TCardSelection::IsCardText(Text.toStdString()) || Text.contains('/')
        || Text.endsWith(".json"))
        return false;
    // The card wins over an existing file of that name, and the message says how to reach the file
    // instead.
    if (QFileInfo::exists(Text))
        Console.Message(QStringLiteral("'%1' is taken as a card, not as the file of that name "
                                       "(write ./%1 for the file)")
                            .arg(Text));
    return true;
}

int TDiffCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                      TConsole &Console) const
{
    QString Error;
    const auto First = TBackupFile::Load(Arguments.at(0), &Error);
    if (!First)
        return Console.Fail(Error);
    const TSide Old{Arguments.at(0), *First};

    TSide New;
    const QString Second = Arguments.value(1);
    // An empty second argument skips the file branch and compares the backup with the card it was
    // taken from.
    if (!Second.isEmpty() && !TakenAsCard(Second, Console)) {
        const auto Other = TBackupFile::Load(Second, &Error);
        if (!Other)
            return Console.Fail(Error);
        New = {Second, *Other};
    } else {
        std::string Why;
        // Own finds the card by the PCI address and both addresses stored in the first backup; a
        // card given on the command line goes through Find instead.
        const auto Card = Second.isEmpty() ? TCardSelection::Own(First->PciAddress.toStdString(),
                                                                 First->Base, First->CalBase, &Why)
                                           : TCardSelection::Find(Second.toStdString(), &Why);
        if (!Card)
            return Console.Fail(QString::fromStdString(Why));
        // Starts as esFailure and goes to LockCard, which sets it when it refuses the lock.
        int Status = esFailure;
        // A shared lock is enough, as diff only reads the card.
        const auto Lock = cardsteps::LockCard(*Card, TCardLock::lmShared, Console, &Status);
        if (!Lock)
            return Status;
        cardsteps::TellInterruptedWrite(*Card, Console);
        New = {QStringLiteral("card %1 (%2) now")
                   .arg(Card->Index)
                   .arg(QString::fromStdString(Card->Text())),
               TBackupFile::OfCard(*Card, cardsteps::ReadCard(*Card, Console))};
    }

    const QStringList Identity = IdentityDifferences(Old, New);
    const std::vector<TCalChange> Changes = Old.Backup.Block.ChangesTo(New.Backup.Block);
    // As diff(1) and git diff --exit-code: 1 says that they differ.
    const int Status = Parser.isSet(ExitCodeOption) && !(Identity.isEmpty() && Changes.empty())
        ? esFailure
        : esSuccess;
    if (Console.Json()) {
        Console.PrintJson(QJsonObject{{"old", Old.Name},
                                      {"new", New.Name},
                                      {"identity", QJsonArray::fromStringList(Identity)},
                                      {"changes", cardtext::ChangesJson(Changes)}});
        return Status;
    }
    Console.Print("--- " + Old.Name);
    Console.Print("+++ " + New.Name);
    for (const QString &Line : Identity)
        Console.Print(Line);
    for (const TCalChange &Change : Changes)
        Console.Print(cardtext::ChangeText(Change));
    // With no differences, the listing still shows its two header lines and then this one.
    if (Identity.isEmpty() && Changes.empty())
        Console.Print(QStringLiteral("No differences."));
    return Status;
}
