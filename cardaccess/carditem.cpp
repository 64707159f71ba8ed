#include "carditem.h"

#include "boardfacts/registermap.h"
#include "calibration/backendinuse.h"
#include "calibration/statefolder.h"
#include "driver/tessdrv.h"

#include <algorithm>

std::optional<TCardItem> TCardItem::ForCard(uint32_t DeviceID, uint32_t Base, uint32_t Bar)
{
    const boardfacts::Model *Model = boardfacts::FindModel(DeviceID);
    if (!Model)
        return std::nullopt;
    TCardItem Item;
    Item.CardBase = Base;
    Item.CalBase = Bar;
    Item.Model = Model;
    Item.LastChannel = Model->Channels - 1;
    return Item;
}

QList<TCardItem> TCardItem::ListCards(int32_t MaxCards)
{
    QList<TCardItem> Items;
    const TBackendInUse Places = TBackendInUse::Current();
    const int32_t Count = std::min<int32_t>(GetNumCards(), MaxCards);
    for (int32_t CardNum = 0; CardNum < Count; ++CardNum) {
        uint32_t DeviceID = 0, Base = 0, Bar = 0;
        QueryCardInfo(CardNum, &DeviceID, &Base, nullptr, nullptr);
        const bool BarFound = QueryBARBase(CardNum, boardfacts::CalBlockBar, &Bar) != 0;
        if (auto Item = ForCard(DeviceID, Base, Bar)) {
            Item->Index = CardNum;
            Item->CalBlockFound = BarFound;
            const TBackendInUse::TPlace Place = Places.Of(Base, Bar);
            Item->PciAddress = Place.Address;
            Item->CalBlockFile = Place.CalBlockFile;
            Item->Simulated = !Places.RealBoards();
            Items.append(*Item);
        }
    }
    return Items;
}

QString TCardItem::Text() const
{
    return QString::fromStdString(boardfacts::CardText(CardBase, CalBase, Model));
}

QString TCardItem::Stem() const
{
    const uint32_t DeviceID = Model ? Model->DeviceID : 0;
    if (PciAddress.isEmpty())
        return TStateFolder::CardStem(DeviceID, CardBase, CalBase);
    const QString Device = QStringLiteral("%1").arg(DeviceID, 4, 16, QLatin1Char('0')).toUpper();
    return Device + "-pci-" + PciAddress;
}

QString TCardItem::Heading() const
{
    return Model ? QString::fromLatin1(Model->CalibHeading) : QString();
}
