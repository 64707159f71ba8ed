/*
 * Builds the wording and JSON that tesscal's commands print for a card and for changed calibration
 * bytes. PlaceText says where a change sits, ChangeText adds the old and new bytes to that place,
 * and ChangesJson maps ChangeJson over a list, keeping its order. The helpers in the unnamed
 * namespace format addresses and range names for them.
 */
#include "cardtext.h"

#include "boardfacts/ranges.h"
#include "cardaccess/calhistory.h"

namespace {

// Upper-case hex zero-padded to at least four digits, after a lower-case 0x: 0x3f0 gives "0x03F0",
// and a wider value keeps all its digits.
QString PrefixedHex(uint32_t Value)
{
    return "0x" + QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

// Range must be a valid index into boardfacts::Ranges(); range 2 reads "range 2 (NAME)" with that
// entry's name.
QString RangeText(int Range)
{
    return QStringLiteral("range %1 (%2)").arg(Range).arg(boardfacts::Ranges()[Range].Name);
}

} // namespace

namespace cardtext {

QString Counted(qsizetype Count, const QString &Noun)
{
    // The second arg fills %2 and %3 at once, so the suffix is empty only for exactly 1: Count 0
    // gives "0 bytes".
    return QStringLiteral("%1 %2%3").arg(Count).arg(Noun, Count == 1 ? "" : "s");
}

QJsonObject CardJson(const TCardItem &Card)
{
    // channels counts from 0 through LastChannel, so a LastChannel of 7 gives 8.
    QJsonObject Json{{"index", Card.Index},
                     {"text", QString::fromStdString(Card.Text())},
                     {"deviceId", PrefixedHex(Card.Model->DeviceID)},
                     {"base", PrefixedHex(Card.CardBase)},
                     {"calBase", PrefixedHex(Card.CalBase)},
                     {"model", Card.Model->Name},
                     {"channels", Card.LastChannel + 1},
                     {"simulated", Card.Simulated}};
    // A card without a PCI address gets no pciAddress key at all, rather than an empty one.
    if (!Card.PciAddress.empty())
        Json["pciAddress"] = QString::fromStdString(Card.PciAddress);
    return Json;
}

QString PlaceText(const TCalChange &Change)
{
    if (Change.IsRangeByte)
        return QStringLiteral("ch %1  range byte").arg(Change.Channel);
    return QStringLiteral("ch %1  %2  %3 byte")
        .arg(Change.Channel)
        .arg(RangeText(Change.Range), TCalHistory::ByteName(Change.Which));
}

QString ChangeText(const TCalChange &Change)
{
    if (Change.IsRangeByte) {
        // Only a byte that boardfacts::IsRange accepts gets its range name in brackets; any other
        // value is printed as a bare number.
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

QJsonObject ChangeJson(const TCalChange &Change)
{
    // A range byte belongs to no range and has no code, so those keys are left out.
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

QJsonArray ChangesJson(const std::vector<TCalChange> &Changes)
{
    QJsonArray Array;
    for (const TCalChange &Change : Changes)
        Array.append(ChangeJson(Change));
    return Array;
}

} // namespace cardtext
