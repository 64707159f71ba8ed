/*
 * Restores a backup onto a card. Run loads and checks the whole backup file, then picks the target
 * through Target, which uses OwnCard when no CARD is given. It locks the card and reads what it
 * holds. It then either lists the differences through DryRun or hands over to Restore. Restore
 * saves the current contents to a new backup file and places a write marker. It writes the changed
 * bytes through Write, which appends each one to the calibration history, then reads the card back
 * and compares it with the backup. Every refusal before Write returns without writing a byte.
 */
#include "restorecommand.h"

#include "cardaccess/calhistory.h"
#include "cardaccess/calregisters.h"
#include "cardaccess/cardselection.h"
#include "cardaccess/writemarker.h"
#include "cmdline/interruptwatcher.h"
#include "tesscal/backupfile.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"

#include <QJsonArray>

namespace {

const QString DryRunOption = QStringLiteral("dry-run");

// Pads to at least four upper-case hex digits: 0x2c0 gives "02C0", and a value above 0xFFFF keeps
// all of its digits.
QString AddressHex(uint32_t Value)
{
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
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
    // CARD is optional. value(1) gives an empty string when it is absent, and empty means the card
    // the backup was taken from.
    const QString CardText = Arguments.value(1);
    // A CARD that does not parse is a usage error, reported before the backup file is opened.
    if (!CardText.isEmpty() && !TCardSelection::IsCardText(CardText.toStdString()))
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
    const bool WritesNothing = Parser.isSet(DryRunOption);
    // Run returns this status when the lock is not had; LockCard is given it to fill.
    int Status = esFailure;
    // A dry run only reads, so the lock is shared; a real restore takes it exclusively.
    const auto Lock = cardsteps::LockCard(
        *Card, WritesNothing ? TCardLock::lmShared : TCardLock::lmExclusive, Console, &Status);
    if (!Lock)
        return Status;
    cardsteps::TellInterruptedWrite(*Card, Console);
    // Write permission is checked before anything is saved or written, and only when something is
    // to be written.
    if (!WritesNothing && !cardsteps::CanWrite(*Card, &Error))
        return Console.Fail(QStringLiteral("card %1 (%2) cannot be written by this user (%3); "
                                           "nothing written")
                                .arg(Card->Index)
                                .arg(QString::fromStdString(Card->Text()), Error));
    // The contents are read once, under the lock. Both the dry-run list and the restore's save and
    // change list come from this one read.
    const TCalBlock Current = cardsteps::ReadCard(*Card, Console);
    if (WritesNothing)
        return DryRun(Current.ChangesTo(Backup->Block), Console);
    return Restore(*Backup, File, *Card, Current, Console);
}

// Finding no card becomes an error that asks for CARD. A card found at other addresses than the
// backup records is only reported, and it is still returned.
std::optional<TCardItem> TRestoreCommand::OwnCard(const TBackupFile &Backup, const QString &File,
                                                  TConsole &Console, QString *Error)
{
    std::string Why;
    auto Card = TCardSelection::Own(Backup.PciAddress.toStdString(), Backup.Base, Backup.CalBase,
                                    &Why);
    // Names where the backup came from: by PCI address when the backup has one, else as
    // BASE:CALBASE. For example, Base 0x300 and CalBase 0x310 give "0300:0310".
    const QString Place = Backup.PciAddress.isEmpty()
        ? QStringLiteral("%1:%2").arg(AddressHex(Backup.Base), AddressHex(Backup.CalBase))
        : QStringLiteral("PCI address %1").arg(Backup.PciAddress);
    if (!Card)
        *Error = QStringLiteral("%1 is a backup of the card at %2: %3; name the target CARD to "
                                "restore it onto another card")
                     .arg(File, Place, QString::fromStdString(Why));
    else if (Card->CardBase != Backup.Base || Card->CalBase != Backup.CalBase)
        Console.Message(QStringLiteral("%1 is a backup of the card at %2, whose addresses changed "
                                       "since: %3:%4 then, %5:%6 now")
                            .arg(File, Place, AddressHex(Backup.Base), AddressHex(Backup.CalBase),
                                 AddressHex(Card->CardBase), AddressHex(Card->CalBase)));
    return Card;
}

// Both checks are needed before any write: the channel count must match, and so must the device
// ID. A mismatch in either one yields an error and no card.
std::optional<TCardItem> TRestoreCommand::Target(const TBackupFile &Backup, const QString &File,
                                                 const QString &CardText, TConsole &Console,
                                                 QString *Error)
{
    std::string Why;
    const std::optional<TCardItem> Card = CardText.isEmpty()
        ? OwnCard(Backup, File, Console, Error)
        : TCardSelection::Find(CardText.toStdString(), &Why);
    if (!Card) {
        // OwnCard has already filled Error; only Find's reason, held in Why, still has to be
        // copied over.
        if (!CardText.isEmpty())
            *Error = QString::fromStdString(Why);
        return std::nullopt;
    }
    // LastChannel is an index, so a card whose last channel is 7 has 8 channels.
    const int Channels = Card->LastChannel + 1;
    if (Backup.Channels() != Channels) {
        *Error = QStringLiteral("%1 holds %2 channels, but card %3 (%4) has %5; nothing written")
                     .arg(File)
                     .arg(Backup.Channels())
                     .arg(Card->Index)
                     .arg(QString::fromStdString(Card->Text()))
                     .arg(Channels);
        return std::nullopt;
    }
    if (Backup.DeviceID != Card->Model->DeviceID) {
        *Error
            = QStringLiteral(
                  "%1 is a backup of a %2 (device ID 0x%3), but card %4 is a %5 (0x%6); nothing written")
                  .arg(File, Backup.Model, AddressHex(Backup.DeviceID))
                  .arg(Card->Index)
                  .arg(QString::fromLatin1(Card->Model->Name), AddressHex(Card->Model->DeviceID));
        return std::nullopt;
    }
    return Card;
}

int TRestoreCommand::DryRun(const std::vector<TCalChange> &Changes, TConsole &Console)
{
    // In JSON mode an empty change list still prints dryRun true with an empty changes array.
    // Every path succeeds, since nothing is written.
    if (Console.Json()) {
        Console.PrintJson(
            QJsonObject{{"dryRun", true}, {"changes", cardtext::ChangesJson(Changes)}});
        return esSuccess;
    }
    if (Changes.empty())
        Console.Print(QStringLiteral("Nothing would change: the card holds the backup's values."));
    for (const TCalChange &Change : Changes)
        Console.Print(cardtext::ChangeText(Change));
    return esSuccess;
}

int TRestoreCommand::Restore(const TBackupFile &Backup, const QString &File, const TCardItem &Card,
                             const TCalBlock &Current, TConsole &Console)
{
    // Computed from the same Current and Block as in a dry run, so a restore writes exactly what a
    // dry run lists.
    const std::vector<TCalChange> Changes = Current.ChangesTo(Backup.Block);
    // When the card already matches, nothing is saved or written. The JSON keeps the keys of a
    // real restore, with savedBefore null and both arrays empty.
    if (Changes.empty()) {
        if (Console.Json())
            Console.PrintJson(QJsonObject{{"card", cardtext::CardJson(Card)},
                                          {"file", File},
                                          {"savedBefore", QJsonValue()},
                                          {"changes", QJsonArray()},
                                          {"notReadBack", QJsonArray()}});
        else
            Console.Print(QStringLiteral("Card %1 (%2) already holds %3; nothing written.")
                              .arg(Card.Index)
                              .arg(QString::fromStdString(Card.Text()), File));
        return esSuccess;
    }
    // What is overwritten is saved first, so that this restore can be undone,
    // and named before the first write, so that an interrupted one can be.
    const QString Saved = cardsteps::SaveBackup(Card, Current, QString(), Console);
    // An empty path means the save failed. The restore stops here, before the marker is placed or
    // any byte is written.
    if (Saved.isEmpty())
        return Console.Fail(
            QStringLiteral("nothing written, as what the card holds could not be saved first"));
    Console.Message(QStringLiteral("what card %1 holds is saved in %2; 'tesscal restore %2' puts "
                                   "it back")
                        .arg(Card.Index)
                        .arg(Saved));

    // From the first write to the end of the read-back, Ctrl+C, SIGTERM and
    // SIGHUP wait.
    TInterruptWatcher Watcher;
    const TCalHistory History = cardsteps::History(Card);
    // The marker carries the saved file's path. It is placed before the first write and removed
    // after the read-back, so a marker left behind means a run stopped in between.
    const TWriteMarker Marker(History.MarkerPath().toStdString());
    std::string Error;
    // A marker that cannot be placed is only reported; the write still goes ahead.
    if (!Marker.Place(TWriteMarker::Now("tesscal", Saved.toStdString()), &Error))
        Console.Message(QStringLiteral("the write could not be marked, so an interruption would "
                                       "go unnoticed: %1")
                            .arg(QString::fromStdString(Error)));
    Write(Backup.Block, Current, Changes, Card, History, Console);
    const TCalBlock After = cardsteps::ReadCard(Card, Console);
    // The marker is removed once the read-back is done, whether or not every byte matched.
    if (!Marker.Remove(&Error))
        Console.Message(QString::fromStdString(Error));
    // The card is compared again, read-back against backup. OldByte is what reads back and NewByte
    // is the backup's value: a byte written as 128 that reads 127 gives Old 127, New 128.
    const std::vector<TCalChange> Wrong = After.ChangesTo(Backup.Block);

    // JSON mode prints the result even when bytes did not read back; the failure status then comes
    // from the check below.
    if (Console.Json())
        Console.PrintJson(QJsonObject{{"card", cardtext::CardJson(Card)},
                                      {"file", File},
                                      {"savedBefore", Saved},
                                      {"changes", cardtext::ChangesJson(Changes)},
                                      {"notReadBack", cardtext::ChangesJson(Wrong)}});
    else if (Wrong.empty())
        Console.Print(
            QStringLiteral("Restored %1 of card %2 (%3) from %4; what it held before is in %5")
                .arg(cardtext::Counted(Changes.size(), "byte"))
                .arg(Card.Index)
                .arg(QString::fromStdString(Card.Text()), File, Saved));
    for (const TCalChange &Change : Wrong)
        Console.Message(QStringLiteral("%1: wrote %2, reads back %3")
                            .arg(cardtext::PlaceText(Change))
                            .arg(Change.NewByte)
                            .arg(Change.OldByte));
    if (!Wrong.empty())
        return Console.Fail(QStringLiteral("%1 byte%2 of card %3 did not read back as written; "
                                           "what it held before is in %4")
                                .arg(Wrong.size())
                                .arg(Wrong.size() == 1 ? "" : "s")
                                .arg(Card.Index)
                                .arg(Saved));
    // An interrupt during the write and read-back waited until here. The restore is complete, yet
    // the run still exits with the watcher's status.
    if (Watcher.Poll()) {
        Console.Message(QStringLiteral("stopped after the write and its read-back had finished"));
        return Watcher.ExitStatus();
    }
    return esSuccess;
}

void TRestoreCommand::Write(const TCalBlock &Block, const TCalBlock &Current,
                            const std::vector<TCalChange> &Changes, const TCardItem &Card,
                            const TCalHistory &History, TConsole &Console)
{
    // Progress may be empty, so it is tested before each call.
    const auto Progress = Console.Progress(QStringLiteral("Writing card %1").arg(Card.Index));
    // Keeps a failing history to one message, however many bytes are written.
    bool Told = false;
    Block.WriteOver(Current, TCalRegisters(Card.CardBase, Card.CalBase), [&](int Done, int Total) {
        // WriteOver writes Changes in their order: the
        // Done-th has just reached the card.
        QString Error;
        // Done counts from 1, so Changes.at(Done - 1) is the byte just written. For example, the
        // callback with Done 3 records Changes[2].
        if (!History.Append({Changes.at(Done - 1)}, QStringLiteral("tesscal"), &Error) && !Told) {
            Told = true;
            Console.Message(
                QStringLiteral("the calibration history could not be written: %1").arg(Error));
        }
        if (Progress)
            Progress(Done, Total);
    });
}
