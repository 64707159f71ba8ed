// The board facts as the cards, the stored calibrations and the programs'
// texts depend on them: every model, every range and the register map.

#include "boardfacts/models.h"
#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace boardfacts;

// Each row must sit at the same index as its model in Models(), so this test also fixes the
// table's order.
TEST(BoardFacts, Models)
{
    const struct {
        uint32_t DeviceID;
        std::string Name;
        int Channels;
        std::string Suffix, Heading;
        SetupProgram ListedBy;
    } Expected[] = {
        {0x6C90, "PCI-VRX-2", 2, "2", "PCI-VRX-2 Calibration", SetupProgram::Wrenfield},
        {0x6C98, "PCI-VRX-4", 4, "4", "PCI-VRX-4 Calibration", SetupProgram::Wrenfield},
        {0x6CA0, "PCI-VRX-6", 6, "6", "PCI-VRX-6 Calibration", SetupProgram::Wrenfield},
        {0x6CA8, "PCI-VRX-8", 8, "8", "PCI-VRX-8 Calibration", SetupProgram::Larkfield},
        {0x6CA9, "PCI-VRX-8V", 8, "8V", "PCI-VRX-8V Calibration", SetupProgram::Larkfield},
        {0x6CB0, "PCI-VRX-16", 16, "16", "PCI-VRX-16 Calibration", SetupProgram::Larkfield},
        {0x6CB1, "PCI-VRX-16V", 16, "16V", "PCI-VRX-16V Calibration", SetupProgram::Larkfield},
    };
    ASSERT_EQ(Models().size(), std::size(Expected));
    for (size_t Index = 0; Index < std::size(Expected); ++Index) {
        const auto &Want = Expected[Index];
        const Model &Got = Models()[Index];
        SCOPED_TRACE(Want.Name);
        EXPECT_EQ(Got.DeviceID, Want.DeviceID);
        EXPECT_EQ(Got.Name, Want.Name);
        EXPECT_EQ(Got.Channels, Want.Channels);
        EXPECT_EQ(Got.Suffix, Want.Suffix);
        EXPECT_EQ(Got.CalibHeading, Want.Heading);
        EXPECT_EQ(Got.ListedBy, Want.ListedBy);
        // Compares addresses, so FindModel must return a pointer into the same table rather than a
        // copy.
        EXPECT_EQ(FindModel(Want.DeviceID), &Got);
    }
    // Neighbours of the models' IDs are no models.
    for (const uint32_t Other : {0u, 0x6C8Fu, 0x6C91u, 0x6CAAu, 0x6CB2u, 0x16C98u})
        EXPECT_EQ(FindModel(Other), nullptr) << std::hex << Other;
}

// Both addresses are written in upper-case hex padded to at least four digits (0x300 gives 0300
// and 0x0 gives 0000), while wider values stay whole; a null model gives an empty suffix.
TEST(BoardFacts, CardTextNamesBothAddressesAndTheModelsSuffix)
{
    EXPECT_EQ(CardText(0xE800, 0xEC00, FindModel(0x6C98)), "BASE: E800:EC00:4");
    EXPECT_EQ(CardText(0xD000, 0xD400, FindModel(0x6CB1)), "BASE: D000:D400:16V");
    EXPECT_EQ(CardText(0x300, 0x12345, FindModel(0x6C90)), "BASE: 0300:12345:2");
    EXPECT_EQ(CardText(0xFFFFFFF0, 0x0, nullptr), "BASE: FFFFFFF0:0000:");
}

// ModelsListedBy keeps only the models with the given ListedBy, in the order of the main table.
TEST(BoardFacts, EachSetupProgramListsItsOwnModelsInTableOrder)
{
    const auto IDs = [](SetupProgram Program) {
        std::vector<uint32_t> Listed;
        for (const Model &M : ModelsListedBy(Program))
            Listed.push_back(M.DeviceID);
        return Listed;
    };
    EXPECT_EQ(IDs(SetupProgram::Wrenfield), (std::vector<uint32_t>{0x6C90, 0x6C98, 0x6CA0}));
    EXPECT_EQ(IDs(SetupProgram::Larkfield),
              (std::vector<uint32_t>{0x6CA8, 0x6CA9, 0x6CB0, 0x6CB1}));
}

// The 4-20mA range is the only one whose zero is not 0, and no range uses switch pattern 3.
TEST(BoardFacts, Ranges)
{
    const struct {
        std::string Name;
        bool Bipolar;
        double Low, Zero, FullScale;
        std::string Unit;
        int SwitchPattern;
    } Expected[] = {
        {"0-5V", false, 0, 0, 5, "V", 0},        {"0-2.5V", false, 0, 0, 2.5, "V", 1},
        {"0-10V", false, 0, 0, 10, "V", 2},      {"+/-5V", true, -5, 0, 5, "V", 4},
        {"+/-2.5V", true, -2.5, 0, 2.5, "V", 5}, {"+/-10V", true, -10, 0, 10, "V", 6},
        {"4-20mA", false, 4, 4, 20, "mA", 7},
    };
    ASSERT_EQ(Ranges().size(), std::size(Expected));
    ASSERT_EQ(NumRanges, 7);
    for (int Byte = 0; Byte < NumRanges; ++Byte) {
        const auto &Want = Expected[Byte];
        const Range &Got = Ranges()[static_cast<size_t>(Byte)];
        SCOPED_TRACE(Want.Name);
        EXPECT_EQ(Got.Name, Want.Name);
        EXPECT_EQ(Got.Bipolar, Want.Bipolar);
        EXPECT_EQ(Got.Low(), Want.Low);
        EXPECT_EQ(Got.Zero, Want.Zero);
        EXPECT_EQ(Got.FullScale, Want.FullScale);
        EXPECT_EQ(UnitSymbol(Got.Unit), Want.Unit);
        EXPECT_EQ(Got.Byte, Byte) << "a range's place is its range byte";
        EXPECT_EQ(Got.SwitchPattern, Want.SwitchPattern);
        EXPECT_TRUE(IsRange(Byte));
    }
    // IsRange accepts exactly the bytes 0 to 6.
    for (const int Other : {-1, 7, 255, 256})
        EXPECT_FALSE(IsRange(Other)) << Other;
}

TEST(BoardFacts, RegisterMap)
{
    EXPECT_EQ(BaseBlockBar, 0);
    EXPECT_EQ(CalBlockBar, 3);
    EXPECT_EQ(MaxChannels, 16);
    EXPECT_EQ(MaxCode, 4095);

    // Base block: D/A words, the status reads in their order, the size.
    EXPECT_EQ(DaRegister(0), 0u);
    // The D/A words are two apart: channel n is at 2n, so channel 2 is at 4 and channel 15 at 30.
    EXPECT_EQ(DaRegister(2), 4u);
    EXPECT_EQ(DaRegister(15), 30u);
    EXPECT_EQ(FirstStatusRegister, 15u);
    EXPECT_EQ(SecondStatusRegister, 10u);
    const struct {
        int Channels;
        uint32_t Size;
    } Blocks[] = {{2, 16}, {4, 16}, {6, 16}, {8, 16}, {9, 18}, {16, 32}};
    for (const auto &Block : Blocks)
        EXPECT_EQ(BaseBlockSize(Block.Channels), Block.Size) << Block.Channels << " channels";

    // Calibration block: two bytes a channel in each range, then the range bytes.
    EXPECT_EQ(CalBlockSize, 256u);
    // Each range takes 32 bytes and each channel two within it: channel 2 in range 5 is at 5·32 +
    // 2·2 = 164, and channel 15 in range 6 is at 192 + 30 = 222. The full-scale byte sits one
    // after its zero byte.
    const struct {
        int Channel, Range;
        uint32_t Zero;
    } CalBytes[] = {{0, 0, 0}, {1, 0, 2}, {0, 2, 64}, {2, 5, 164}, {0, 6, 192}, {15, 6, 222}};
    for (const auto &At : CalBytes) {
        EXPECT_EQ(ZeroByte(At.Channel, At.Range), At.Zero) << At.Channel << "/" << At.Range;
        EXPECT_EQ(FullScaleByte(At.Channel, At.Range), At.Zero + 1)
            << At.Channel << "/" << At.Range;
    }
    // The range bytes start at 0xF0, one per channel, so channel 15 lands on 0xFF.
    EXPECT_EQ(RangeByte(0), 0xF0u);
    EXPECT_EQ(RangeByte(15), 0xFFu);

    // What the bytes stand for.
    EXPECT_EQ(BipolarZeroOffset, 1920);
    // FullScaleCode subtracts its byte from 4095 (5 gives 4090, 255 gives 3840), and
    // FullScaleComplement undoes it.
    EXPECT_EQ(FullScaleCode(0), 4095);
    EXPECT_EQ(FullScaleCode(5), 4090);
    EXPECT_EQ(FullScaleCode(255), 3840);
    EXPECT_EQ(FullScaleComplement(4095), 0);
    EXPECT_EQ(FullScaleComplement(4090), 5);
    EXPECT_EQ(FullScaleComplement(3840), 255);
}

} // namespace
