// The card item text and the wait before calibration-byte accesses.

#include "calibration/carditem.h"
#include "calibration/calregisters.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Text and Parse round-trip: the text holds the hex card base, the hex calibration base and the
// suffix, and the suffix sets the heading and the last channel, so 8V gives 7.
TEST(CardItem, ParsesWhatItWrites)
{
    const TCardItem Item = TCardItem::Parse(TCardItem::Text(0x300, 0xEC00, "8V"));
    EXPECT_EQ(TCardItem::Text(0x300, 0xEC00, "8V"), "BASE: 0300:EC00:8V");
    EXPECT_EQ(Item.CardBase, 0x300);
    EXPECT_EQ(Item.CalBase, 0xEC00);
    EXPECT_EQ(Item.Heading, "PCI-VRX-8V Calibration");
    EXPECT_EQ(Item.LastChannel, 7);
    // A 16V suffix gives sixteen channels, so the last index is 15.
    EXPECT_EQ(TCardItem::Parse("BASE: D000:D400:16V").LastChannel, 15);
    // Neither an unlisted id nor zero yields a suffix.
    EXPECT_FALSE(TCardItem::SuffixFor(0x6CB2));
    EXPECT_FALSE(TCardItem::SuffixFor(0));
}

TEST(CalRegisters, WaitLastsMoreThanTenMilliseconds)
{
    const auto Start = std::chrono::steady_clock::now();
    TCalRegisters::Wait();
    EXPECT_GT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(10));
}

} // namespace
