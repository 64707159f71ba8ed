// The card item text and the wait before calibration-byte accesses.

#include "cardaccess/calregisters.h"
#include "cardaccess/carditem.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The item keeps what the driver reported, however wide; its text shows it.
TEST(CardItem, KeepsTheDriversAddressesAndTheModelsChannels)
{
    // Text shows both addresses in hex, padded to four digits but never cut, so 0x12345678 and
    // 0x10000 stay whole. A suffix follows with the model's channel count, with a V for some
    // models, and LastChannel is that count minus one.
    const struct {
        uint32_t DeviceID, Base, Bar;
        const char *Text;
        int LastChannel;
    } Cards[] = {
        {0x6CA9, 0x300, 0xEC00, "BASE: 0300:EC00:8V", 7},
        {0x6CB1, 0xD000, 0xD400, "BASE: D000:D400:16V", 15},
        {0x6C98, 0x12345678, 0x0990, "BASE: 12345678:0990:4", 3},
        {0x6C90, 0x10000, 0xFFFFFFFF, "BASE: 10000:FFFFFFFF:2", 1},
    };
    for (const auto &Card : Cards) {
        const auto Item = TCardItem::ForCard(Card.DeviceID, Card.Base, Card.Bar);
        ASSERT_TRUE(Item) << Card.Text;
        EXPECT_EQ(Item->Text(), Card.Text);
        EXPECT_EQ(Item->CardBase, Card.Base);
        EXPECT_EQ(Item->CalBase, Card.Bar);
        EXPECT_EQ(Item->LastChannel, Card.LastChannel);
    }
    // Heading depends on the device ID alone; IDs of no known model, 0x6CB2 and 0, give no item.
    EXPECT_EQ(TCardItem::ForCard(0x6CA9, 0, 0)->Heading(), "PCI-VRX-8V Calibration");
    EXPECT_FALSE(TCardItem::ForCard(0x6CB2, 0, 0));
    EXPECT_FALSE(TCardItem::ForCard(0, 0, 0));
}

TEST(CalRegisters, WaitLastsMoreThanTenMilliseconds)
{
    // A steady clock keeps a wall-clock change from altering the measured wait.
    const auto Start = std::chrono::steady_clock::now();
    TCalRegisters::Wait();
    // The wait must exceed 10 ms strictly, not merely reach it.
    EXPECT_GT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(10));
}

} // namespace
