#include "carditem.h"

#include "platform/sysutils.h"

#include <array>
#include <utility>

std::optional<QString> TCardItem::SuffixFor(uint32_t DeviceID)
{
    static const std::array<std::pair<uint32_t, const char *>, 7> Models{{
        {0x6C90, "2"},
        {0x6C98, "4"},
        {0x6CA0, "6"},
        {0x6CA8, "8"},
        {0x6CA9, "8V"},
        {0x6CB0, "16"},
        {0x6CB1, "16V"},
    }};
    for (const auto &[Id, Suffix] : Models)
        if (Id == DeviceID)
            return QString::fromLatin1(Suffix);
    return std::nullopt;
}

QString TCardItem::Text(uint32_t Base, uint32_t Bar, const QString &Suffix)
{
    return "BASE: " + platform::IntToHex(Base, 4) + ":" + platform::IntToHex(Bar, 4) + ":" + Suffix;
}

TCardItem TCardItem::Parse(const QString &Text)
{
    TCardItem Item;
    Item.CardBase = static_cast<uint16_t>(Text.mid(6, 4).toUInt(nullptr, 16));
    Item.CalBase = static_cast<uint16_t>(Text.mid(11, 4).toUInt(nullptr, 16));
    Item.Heading = "PCI-VRX-" + Text.mid(16, 3) + " Calibration";
    QString Count = Text.mid(16, 2);
    if (Count.endsWith(QLatin1Char('V')))
        Count.chop(1);
    Item.LastChannel = Count.toInt() - 1;
    return Item;
}
