#include "cardselection.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QRegularExpression>

namespace {

const QRegularExpression IndexPattern(QStringLiteral("^\\d{1,9}$"));
const QRegularExpression PairPattern(
    QStringLiteral("^(?:BASE:\\s*)?(?:0x)?([0-9A-F]{1,8}):(?:0x)?([0-9A-F]{1,8})(?::\\w+)?$"),
    QRegularExpression::CaseInsensitiveOption);

QString Hex(uint32_t Value)
{
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

bool TCardSelection::IsCardText(const QString &Text)
{
    return IndexPattern.match(Text).hasMatch() || PairPattern.match(Text.trimmed()).hasMatch();
}

QList<TCardItem> TCardSelection::Cards(QString *Error)
{
    const QList<TCardItem> Items = TCardItem::ListCards(TCardItem::MaxCards);
    if (Items.isEmpty())
        *Error = GetNumCards() > 0
            ? QStringLiteral("the driver reports no card of a supported model")
            : QStringLiteral("the driver reports no cards");
    return Items;
}

std::optional<TCardItem> TCardSelection::Find(const QString &Text, QString *Error)
{
    if (const auto Pair = PairPattern.match(Text.trimmed()); Pair.hasMatch())
        return AtAddresses(Pair.captured(1).toUInt(nullptr, 16),
                           Pair.captured(2).toUInt(nullptr, 16), Error);
    if (!IndexPattern.match(Text).hasMatch()) {
        *Error = QStringLiteral("'%1' is neither a card index nor BASE:CALBASE").arg(Text);
        return std::nullopt;
    }
    const int Index = Text.toInt();
    const QList<TCardItem> Items = Cards(Error);
    if (Items.isEmpty())
        return std::nullopt;
    for (const TCardItem &Item : Items)
        if (Item.Index == Index)
            return WithCalBlock(Item, Error);
    const int32_t Count = GetNumCards();
    if (Index >= Count) {
        *Error = QStringLiteral(
                     "there is no card %1: the driver reports %2 card%3 (see 'tesscal list')")
                     .arg(Index)
                     .arg(Count)
                     .arg(Count == 1 ? "" : "s");
        return std::nullopt;
    }
    uint32_t DeviceID = 0, Base = 0;
    QueryCardInfo(Index, &DeviceID, &Base, nullptr, nullptr);
    *Error = QStringLiteral("card %1 (device ID 0x%2) is not a supported model")
                 .arg(Index)
                 .arg(Hex(DeviceID));
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::AtAddresses(uint32_t Base, uint32_t CalBase,
                                                     QString *Error)
{
    const QList<TCardItem> Items = Cards(Error);
    if (Items.isEmpty())
        return std::nullopt;
    for (const TCardItem &Item : Items)
        if (Item.CardBase == Base && Item.CalBase == CalBase)
            return WithCalBlock(Item, Error);
    *Error = QStringLiteral("there is no card at %1:%2 (see 'tesscal list')")
                 .arg(Hex(Base), Hex(CalBase));
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::AtPciAddress(const QString &Address, QString *Error)
{
    const QList<TCardItem> Items = Cards(Error);
    for (const TCardItem &Item : Items)
        if (Item.PciAddress == Address)
            return WithCalBlock(Item, Error);
    if (!Items.isEmpty())
        *Error = QStringLiteral("there is no card at PCI address %1 (see 'tesscal list')")
                     .arg(Address);
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::Own(const QString &PciAddress, uint32_t Base,
                                             uint32_t CalBase, QString *Error)
{
    return PciAddress.isEmpty() ? AtAddresses(Base, CalBase, Error)
                                : AtPciAddress(PciAddress, Error);
}

std::optional<TCardItem> TCardSelection::WithCalBlock(const TCardItem &Item, QString *Error)
{
    if (Item.CalBlockFound && Item.CalBase != 0)
        return Item;
    *Error = QStringLiteral("card %1 (%2) has no calibration block: the driver gives no base "
                            "address register %3")
                 .arg(Item.Index)
                 .arg(Item.Text())
                 .arg(boardfacts::CalBlockBar);
    return std::nullopt;
}
