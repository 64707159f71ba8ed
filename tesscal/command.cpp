/*
 * Holds the steps that tesscal's sub-commands share: choosing a card from its command-line text,
 * taking its lock, reading its calibration block with a progress line, saving that block as a
 * backup, and wording cards and changed bytes as text or JSON. The helpers that can fail report
 * through TConsole and hand back the exit status through Status, so a Run method can return it
 * directly. SaveBackup only reports a message and leaves the status to its caller.
 */
#include "command.h"

#include "boardfacts/ranges.h"
#include "calibration/calhistory.h"
#include "calibration/calregisters.h"
#include "tesscal/backupfile.h"
#include "tesscal/cardselection.h"

namespace {

// Upper-case hex zero-padded to at least four digits, after a lower-case 0x: 0x3f0 gives "0x03F0".
QString Hex(uint32_t Value)
{
    return "0x" + QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

// Range must be a valid index into boardfacts::Ranges().
QString RangeText(int Range)
{
    return QStringLiteral("range %1 (%2)").arg(Range).arg(boardfacts::Ranges()[Range].Name);
}

} // namespace

std::optional<TCardLock> TCommand::LockCard(const TCardItem &Card, TCardLock::TMode Mode,
                                            TConsole &Console, int *Status)
{
    // Only an exclusive lock means the caller will write. That choice sets the wording for a busy
    // card and decides whether a failed lock stops the command.
    const bool Writer = Mode == TCardLock::lmExclusive;
    const QString Name = QStringLiteral("card %1 (%2)").arg(Card.Index).arg(Card.Text());
    TCardLock Lock;
    QString Why;
    // lrTaken returns at once and lrBusy always fails; only lrFailed falls through to the split
    // between writer and reader below.
    switch (Lock.Take(Card, Mode, QStringLiteral("tesscal"), &Why)) {
    case TCardLock::lrTaken:
        return Lock;
    case TCardLock::lrBusy:
        *Status = Console.Fail(QStringLiteral("%1 is in use by %2; %3")
                                   .arg(Name, Why,
                                        Writer ? QStringLiteral("nothing written")
                                               : QStringLiteral("try again when it is done")));
        return std::nullopt;
    case TCardLock::lrFailed:
        break;
    }
    // A writer stops here before anything is written. A reader goes on with the Lock as Take left
    // it, after saying so on the console.
    if (Writer) {
        *Status = Console.Fail(
            QStringLiteral("%1 cannot be locked against other programs: %2; nothing written")
                .arg(Name, Why));
        return std::nullopt;
    }
    Console.Message(
        QStringLiteral("%1 cannot be locked against other programs (%2); reading it anyway")
            .arg(Name, Why));
    return Lock;
}

TCalBlock TCommand::ReadCard(const TCardItem &Card, TConsole &Console)
{
    // LastChannel + 1 channels are read, because channels count from 0.
    return TCalBlock::Read(TCalRegisters(Card.CardBase, Card.CalBase), Card.LastChannel + 1,
                           Console.Progress(QStringLiteral("Reading card %1").arg(Card.Index)));
}

QJsonObject TCommand::CardJson(const TCardItem &Card)
{
    QJsonObject Json{{"index", Card.Index},
                     {"text", Card.Text()},
                     {"deviceId", Hex(Card.Model->DeviceID)},
                     {"base", Hex(Card.CardBase)},
                     {"calBase", Hex(Card.CalBase)},
                     {"model", Card.Model->Name},
                     {"channels", Card.LastChannel + 1},
                     {"simulated", Card.Simulated}};
    if (!Card.PciAddress.isEmpty())
        Json["pciAddress"] = Card.PciAddress;
    return Json;
}

QString TCommand::PlaceText(const TCalChange &Change)
{
    if (Change.IsRangeByte)
        return QStringLiteral("ch %1  range byte").arg(Change.Channel);
    return QStringLiteral("ch %1  %2  %3 byte")
        .arg(Change.Channel)
        .arg(RangeText(Change.Range), TCalHistory::ByteName(Change.Which));
}

QString TCommand::ChangeText(const TCalChange &Change)
{
    if (Change.IsRangeByte) {
        // Only bytes that boardfacts::IsRange accepts get a range name in brackets.
        const auto Name = [](uint8_t Byte) {
            return boardfacts::IsRange(Byte)
                ? QStringLiteral(" (%1)").arg(boardfacts::Ranges()[Byte].Name)
                : QString();
        };
        return QStringLiteral("%1 %2%3 -> %4%5")
            .arg(PlaceText(Change))
            .arg(Change.OldByte)
            .arg(Name(Change.OldByte))
            .arg(Change.NewByte)
            .arg(Name(Change.NewByte));
    }
    return QStringLiteral("%1 %2 -> %3 (code %4 -> %5)")
        .arg(PlaceText(Change))
        .arg(Change.OldByte)
        .arg(Change.NewByte)
        .arg(Change.OldCode())
        .arg(Change.NewCode());
}

QJsonObject TCommand::ChangeJson(const TCalChange &Change)
{
    // A range byte has no range or code, so those keys are left out.
    if (Change.IsRangeByte)
        return {{"channel", Change.Channel},
                {"byte", "range"},
                {"old", Change.OldByte},
                {"new", Change.NewByte}};
    return {{"channel", Change.Channel},
            {"range", Change.Range},
            {"byte", TCalHistory::ByteName(Change.Which)},
            {"old", Change.OldByte},
            {"new", Change.NewByte},
            {"oldCode", Change.OldCode()},
            {"newCode", Change.NewCode()}};
}

QJsonArray TCommand::ChangesJson(const QList<TCalChange> &Changes)
{
    QJsonArray Array;
    for (const TCalChange &Change : Changes)
        Array.append(ChangeJson(Change));
    return Array;
}

QString TCommand::SaveBackup(const TCardItem &Card, const TCalBlock &Block, const QString &Path,
                             TConsole &Console)
{
    // An empty Path means the default place. DefaultPath can itself come back empty when no state
    // folder can be named, and the next check reports that.
    const QString Target = Path.isEmpty() ? TBackupFile::DefaultPath(Card) : Path;
    if (Target.isEmpty()) {
        // Reported with Message rather than Fail, so no exit status is set here: the caller sees
        // the empty path and decides whether to go on.
        Console.Message(QStringLiteral(
            "no state folder can be named for the backup (set TESSDRV_STATE_DIR or HOME)"));
        return {};
    }
    QString Error;
    if (!TBackupFile::OfCard(Card, Block).Save(Target, &Error)) {
        Console.Message(Error);
        return {};
    }
    return Target;
}

std::optional<TCardItem> TCommand::SelectCard(const QString &Text, TConsole &Console, int *Status)
{
    QString Error;
    // Text that cannot be a card index or BASE:CALBASE at all is a usage error. Well-formed text
    // that matches no card is a plain failure, with the reason from Find.
    if (!TCardSelection::IsCardText(Text)) {
        *Status = Console.UsageError(
            QStringLiteral("'%1' is neither a card index nor BASE:CALBASE").arg(Text));
        return std::nullopt;
    }
    auto Card = TCardSelection::Find(Text, &Error);
    if (!Card)
        *Status = Console.Fail(Error);
    // Status is set only on failure; on success it keeps whatever the caller put there.
    return Card;
}
