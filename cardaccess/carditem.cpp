/*
 * Builds card-list entries from the driver's per-index queries and keeps only device IDs that
 * boardfacts knows. It also names a card's files in the state folder. ForCard fills in the
 * addresses and the model. ListCards adds what only the driver and TBackendInUse know: the index,
 * whether register 3 answered, the PCI address, the sysfs file and whether the card is simulated.
 */
#include "carditem.h"

#include "boardfacts/registermap.h"
#include "cardaccess/backendinuse.h"
#include "driver/tessdrv.h"
#include "tessbus/statefolder.h"

#include <algorithm>
#include <cstdio>

std::optional<TCardItem> TCardItem::ForCard(uint32_t DeviceID, uint32_t Base, uint32_t Bar)
{
    const boardfacts::Model *Model = boardfacts::FindModel(DeviceID);
    if (!Model)
        return std::nullopt;
    TCardItem Item;
    Item.CardBase = Base;
    Item.CalBase = Bar;
    Item.Model = Model;
    // A model with 16 channels gives 15.
    Item.LastChannel = Model->Channels - 1;
    return Item;
}

std::vector<TCardItem> TCardItem::ListCards(int32_t MaxCards)
{
    std::vector<TCardItem> Items;
    const TBackendInUse Places = TBackendInUse::Current();
    // The cap holds even when the driver reports more cards.
    const int32_t Count = std::min<int32_t>(GetNumCards(), MaxCards);
    for (int32_t CardNum = 0; CardNum < Count; ++CardNum) {
        uint32_t DeviceID = 0, Base = 0, Bar = 0;
        QueryCardInfo(CardNum, &DeviceID, &Base, nullptr, nullptr);
        // When the query fails, Bar stays 0 and the card is still listed, with CalBlockFound
        // false.
        const bool BarFound = QueryBARBase(CardNum, boardfacts::CalBlockBar, &Bar) != 0;
        if (auto Item = ForCard(DeviceID, Base, Bar)) {
            Item->Index = CardNum;
            Item->CalBlockFound = BarFound;
            const TBackendInUse::TPlace Place = Places.Of(Base, Bar);
            Item->PciAddress = Place.Address;
            Item->CalBlockFile = Place.CalBlockFile;
            // Every item gets the same value, since it comes from the backend and not from the
            // card.
            Item->Simulated = !Places.RealBoards();
            Items.push_back(*Item);
        }
    }
    return Items;
}

std::string TCardItem::Text() const { return boardfacts::CardText(CardBase, CalBase, Model); }

std::string TCardItem::Stem() const
{
    const uint32_t DeviceID = Model ? Model->DeviceID : 0;
    // A null model gives device ID 0, written "0000". For 0x6C98 at "0000:05:00.0" the stem is
    // "6C98-pci-0000:05:00.0".
    if (PciAddress.empty())
        return tessbus::CardStem(DeviceID, CardBase, CalBase);
    char Device[16];
    std::snprintf(Device, sizeof Device, "%04X", DeviceID);
    return Device + ("-pci-" + PciAddress);
}

std::string TCardItem::Heading() const { return Model ? Model->CalibHeading : std::string(); }
