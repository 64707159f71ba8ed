/*
 * Shows a card's calibration block. Run selects the card, takes a shared lock, reads the block
 * once and passes it to PrintTable or PrintJson, according to the console's mode. Both printers
 * walk the block's channels and every range. For each range they give the zero and full-scale
 * bytes, with the code TCalChange::Code derives from each.
 */
#include "showcommand.h"

#include "boardfacts/ranges.h"
#include "cardaccess/cardselection.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"

#include <QJsonArray>

namespace {

// Ranges() is indexed only with a byte that boardfacts::IsRange accepts; any other byte is printed
// with "(no range)".
QString RangeByteText(uint8_t Byte)
{
    return boardfacts::IsRange(Byte)
        ? QStringLiteral("%1 (%2)").arg(Byte).arg(boardfacts::Ranges()[Byte].Name)
        : QStringLiteral("%1 (no range)").arg(Byte);
}

} // namespace

QString TShowCommand::Summary() const
{
    return QStringLiteral("Show a card's range bytes and its zero and full-scale codes.");
}

QList<TArgument> TShowCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")}};
}

int TShowCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                      TConsole &Console) const
{
    int Status = esFailure;
    const auto Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    // Shared, since show only reads the card.
    const auto Lock = cardsteps::LockCard(*Card, TCardLock::lmShared, Console, &Status);
    if (!Lock)
        return Status;
    // Every value printed, table or JSON, comes from this single read.
    const TCalBlock Block = cardsteps::ReadCard(*Card, Console);
    if (Console.Json())
        PrintJson(*Card, Block, Console);
    else
        PrintTable(*Card, Block, Console);
    return esSuccess;
}

void TShowCommand::PrintTable(const TCardItem &Card, const TCalBlock &Block, TConsole &Console)
{
    Console.Print(
        QStringLiteral("Card %1: %2, %3, %4 channels")
            .arg(Card.Index)
            .arg(QString::fromStdString(Card.Text()), QString::fromLatin1(Card.Model->Name))
            .arg(Card.LastChannel + 1));
    for (int Channel = 0; Channel < Block.Channels(); ++Channel) {
        // An empty line separates one channel's block from the next.
        Console.Print(QString());
        Console.Print(QStringLiteral("Channel %1: range byte %2")
                          .arg(Channel)
                          .arg(RangeByteText(Block.RangeByte(Channel))));
        Console.Print(
            QStringLiteral("  range     zero byte  zero code  full-scale byte  full-scale code"));
        for (int Range = 0; Range < boardfacts::NumRanges; ++Range) {
            const uint8_t Zero = Block.Byte(Channel, Range, cbZero);
            const uint8_t FullScale = Block.Byte(Channel, Range, cbFullScale);
            // The widths line up with the heading. The name is left-aligned in 8 columns, since a
            // negative width pads on the right. Bytes and codes are right-aligned in 9 or 15
            // columns.
            Console.Print(QStringLiteral("  %1 %2  %3  %4  %5")
                              .arg(QString::fromLatin1(boardfacts::Ranges()[Range].Name), -8)
                              .arg(Zero, 9)
                              .arg(TCalChange::Code(Range, cbZero, Zero), 9)
                              .arg(FullScale, 15)
                              .arg(TCalChange::Code(Range, cbFullScale, FullScale), 15));
        }
    }
}

// Carries the same values as the table, in one object: each channel has its range byte and an
// array holding an entry per range, with the range's index and its name.
void TShowCommand::PrintJson(const TCardItem &Card, const TCalBlock &Block, TConsole &Console)
{
    QJsonArray Channels;
    for (int Channel = 0; Channel < Block.Channels(); ++Channel) {
        QJsonArray Ranges;
        for (int Range = 0; Range < boardfacts::NumRanges; ++Range) {
            const uint8_t Zero = Block.Byte(Channel, Range, cbZero);
            const uint8_t FullScale = Block.Byte(Channel, Range, cbFullScale);
            Ranges.append(
                QJsonObject{{"range", Range},
                            {"name", boardfacts::Ranges()[Range].Name},
                            {"zeroByte", Zero},
                            {"zeroCode", TCalChange::Code(Range, cbZero, Zero)},
                            {"fullScaleByte", FullScale},
                            {"fullScaleCode", TCalChange::Code(Range, cbFullScale, FullScale)}});
        }
        Channels.append(QJsonObject{
            {"channel", Channel}, {"rangeByte", Block.RangeByte(Channel)}, {"ranges", Ranges}});
    }
    Console.PrintJson(QJsonObject{{"card", cardtext::CardJson(Card)}, {"channels", Channels}});
}
