#include "carditem.h"

#include "calibration/calregisters.h"
#include "platform/sysutils.h"

#include <array>

namespace {

struct TModel {
    uint32_t DeviceID;
    const char *Suffix;
    int Channels;
};

constexpr std::array<TModel, 7> Models{{
    {0x6C90, "2", 2},
    {0x6C98, "4", 4},
    {0x6CA0, "6", 6},
    {0x6CA8, "8", 8},
    {0x6CA9, "8V", 8},
    {0x6CB0, "16", 16},
    {0x6CB1, "16V", 16},
}};

// The window has channel rows for 16 channels: no model may need more.
constexpr bool FitsTheRows()
{
    for (const TModel &Model : Models)
        if (Model.Channels < 1 || Model.Channels > TCalRegisters::NumChannels)
            return false;
    return true;
}
static_assert(FitsTheRows());

} // namespace

std::optional<TCardItem> TCardItem::ForCard(uint32_t DeviceID, uint32_t Base, uint32_t Bar)
{
    for (const TModel &Model : Models)
        if (Model.DeviceID == DeviceID)
            return TCardItem{Base, Bar, QString::fromLatin1(Model.Suffix), Model.Channels - 1};
    return std::nullopt;
}

QString TCardItem::Text() const
{
    return "BASE: " + platform::IntToHex(CardBase, 4) + ":" + platform::IntToHex(CalBase, 4) + ":"
        + Suffix;
}

QString TCardItem::Heading() const { return "PCI-VRX-" + Suffix + " Calibration"; }
