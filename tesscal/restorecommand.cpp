#include "restorecommand.h"

#include "calibration/calhistory.h"
#include "calibration/calregisters.h"
#include "calibration/statefolder.h"
#include "tesscal/backupfile.h"
#include "tesscal/cardselection.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString DryRunOption = QStringLiteral("dry-run");

QString Hex(uint32_t Value)
{
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

bool SamePlace(const TCalChange &One, const TCalChange &Other)
{
    return One.Channel == Other.Channel && One.IsRangeByte == Other.IsRangeByte
        && (One.IsRangeByte || (One.Range == Other.Range && One.Which == Other.Which));
}

} // namespace

QString TRestoreCommand::Summary() const
{
    return QStringLiteral("Write a backup back onto its card, saving what it overwrites first.");
}

QList<TArgument> TRestoreCommand::Arguments() const
{
    return {{"FILE", QStringLiteral("The backup file to restore.")},
            {"CARD",
             QStringLiteral(
                 "The card to restore onto, its index or BASE:CALBASE; needed when it is not the "
                 "card the backup was taken from (same model only)."),
             true}};
}

QList<QCommandLineOption> TRestoreCommand::Options() const
{
    return {
        QCommandLineOption(DryRunOption, QStringLiteral("List what would change; write nothing."))};
}

int TRestoreCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                         TConsole &Console) const
{
    const QString File = Arguments.at(0);
    const QString CardText = Arguments.value(1);
    if (!CardText.isEmpty() && !TCardSelection::IsCardText(CardText))
        return Console.UsageError(
            QStringLiteral("'%1' is neither a card index nor BASE:CALBASE").arg(CardText));
    QString Error;
    // The whole file is checked before the driver is asked anything.
    const auto Backup = TBackupFile::Load(File, &Error);
    if (!Backup)
        return Console.Fail(Error);
    const auto Card = Target(*Backup, File, CardText, Console, &Error);
    if (!Card)
        return Console.Fail(Error);

    // Held from the first read to the end: nothing else writes the card in
    // between.
    const bool DryRunOnly = Parser.isSet(DryRunOption);
    int Status = esFailure;
    const auto Lock = LockCard(*Card, DryRunOnly ? TCardLock::lmShared : TCardLock::lmExclusive,
                               Console, &Status);
    if (!Lock)
        return Status;
    const TCalBlock Current = ReadCard(*Card, Console);
    if (DryRunOnly)
        return DryRun(Current.ChangesTo(Backup->Block), Console);
    return Restore(*Backup, File, *Card, Current, Console);
}

std::optional<TCardItem> TRestoreCommand::OwnCard(const TBackupFile &Backup, const QString &File,
                                                  TConsole &Console, QString *Error)
{
    auto Card = TCardSelection::Own(Backup.PciAddress, Backup.Base, Backup.CalBase, Error);
    const QString Place = Backup.PciAddress.isEmpty()
        ? QStringLiteral("%1:%2").arg(Hex(Backup.Base), Hex(Backup.CalBase))
        : QStringLiteral("PCI address %1").arg(Backup.PciAddress);
    if (!Card)
        *Error = QStringLiteral("%1 is a backup of the card at %2: %3; name the target CARD to "
                                "restore it onto another card")
                     .arg(File, Place, *Error);
    else if (Card->CardBase != Backup.Base || Card->CalBase != Backup.CalBase)
        Console.Message(QStringLiteral("%1 is a backup of the card at %2, whose addresses changed "
                                       "since: %3:%4 then, %5:%6 now")
                            .arg(File, Place, Hex(Backup.Base), Hex(Backup.CalBase),
                                 Hex(Card->CardBase), Hex(Card->CalBase)));
    return Card;
}

std::optional<TCardItem> TRestoreCommand::Target(const TBackupFile &Backup, const QString &File,
                                                 const QString &CardText, TConsole &Console,
                                                 QString *Error)
{
    const std::optional<TCardItem> Card = CardText.isEmpty()
        ? OwnCard(Backup, File, Console, Error)
        : TCardSelection::Find(CardText, Error);
    if (!Card)
        return std::nullopt;
    const int Channels = Card->LastChannel + 1;
    if (Backup.Channels() != Channels) {
        *Error = QStringLiteral("%1 holds %2 channels, but card %3 (%4) has %5; nothing written")
                     .arg(File)
                     .arg(Backup.Channels())
                     .arg(Card->Index)
                     .arg(Card->Text())
                     .arg(Channels);
        return std::nullopt;
    }
    if (Backup.DeviceID != Card->Model->DeviceID) {
        *Error
            = QStringLiteral(
                  "%1 is a backup of a %2 (device ID 0x%3), but card %4 is a %5 (0x%6); nothing written")
                  .arg(File, Backup.Model, Hex(Backup.DeviceID))
                  .arg(Card->Index)
                  .arg(QString::fromLatin1(Card->Model->Name), Hex(Card->Model->DeviceID));
        return std::nullopt;
    }
    return Card;
}

int TRestoreCommand::DryRun(const QList<TCalChange> &Changes, TConsole &Console)
{
    if (Console.Json()) {
        Console.PrintJson(QJsonObject{{"dryRun", true}, {"changes", ChangesJson(Changes)}});
        return esSuccess;
    }
    if (Changes.isEmpty())
        Console.Print(QStringLiteral("Nothing would change: the card holds the backup's values."));
    for (const TCalChange &Change : Changes)
        Console.Print(ChangeText(Change));
    return esSuccess;
}

int TRestoreCommand::Restore(const TBackupFile &Backup, const QString &File, const TCardItem &Card,
                             const TCalBlock &Current, TConsole &Console)
{
    const QList<TCalChange> Changes = Current.ChangesTo(Backup.Block);
    QString Saved;
    if (!Changes.isEmpty()) {
        // What is overwritten is saved first, so that this restore can be undone.
        Saved = SaveBackup(Card, Current, QString(), Console);
        if (Saved.isEmpty())
            return Console.Fail(
                QStringLiteral("nothing written, as what the card holds could not be saved first"));
        const TCalRegisters Registers(Card.CardBase, Card.CalBase);
        Backup.Block.WriteOver(Current, Registers,
                               Console.Progress(QStringLiteral("Writing card %1").arg(Card.Index)));
    }
    const TCalBlock After = ReadCard(Card, Console);
    const QList<TCalChange> Wrong = After.ChangesTo(Backup.Block);

    // The history keeps what reached the card.
    QList<TCalChange> Written;
    for (const TCalChange &Change : Changes)
        if (std::none_of(Wrong.begin(), Wrong.end(),
                         [&](const TCalChange &Other) { return SamePlace(Change, Other); }))
            Written.append(Change);
    QString Error;
    if (!TCalHistory(TStateFolder::Path(), Card).Append(Written, QStringLiteral("tesscal"), &Error))
        Console.Message(
            QStringLiteral("the calibration history could not be written: %1").arg(Error));

    if (Console.Json())
        Console.PrintJson(
            QJsonObject{{"card", CardJson(Card)},
                        {"file", File},
                        {"savedBefore", Saved.isEmpty() ? QJsonValue() : QJsonValue(Saved)},
                        {"changes", ChangesJson(Changes)},
                        {"notReadBack", ChangesJson(Wrong)}});
    else if (Changes.isEmpty())
        Console.Print(QStringLiteral("Card %1 (%2) already holds %3; nothing written.")
                          .arg(Card.Index)
                          .arg(Card.Text(), File));
    else
        Console.Print(QStringLiteral(
                          "Restored %1 bytes of card %2 (%3) from %4; what it held before is in %5")
                          .arg(Changes.size())
                          .arg(Card.Index)
                          .arg(Card.Text(), File, Saved));
    for (const TCalChange &Change : Wrong)
        Console.Message(QStringLiteral("%1: wrote %2, reads back %3")
                            .arg(PlaceText(Change))
                            .arg(Change.NewByte)
                            .arg(Change.OldByte));
    if (!Wrong.isEmpty())
        return Console.Fail(QStringLiteral("%1 byte%2 of card %3 did not read back as written")
                                .arg(Wrong.size())
                                .arg(Wrong.size() == 1 ? "" : "s")
                                .arg(Card.Index));
    return esSuccess;
}
