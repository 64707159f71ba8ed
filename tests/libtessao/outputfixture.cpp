/*
 * Each case gets a fresh simulated driver with two cards, card 0 and card 1 in that order. The
 * channel and register helpers act on card 0's ports, Open reopens card 0, and TearDown closes
 * whatever card the case left open.
 */
#include "outputfixture.h"

#include "support/cardports.h"

namespace {

// Card 0, the 4-channel card.
constexpr TCardPorts Card0Ports{0xE800, 0xEC00};

} // namespace

void OutputTest::SetUp()
{
    // The order of the lines gives the cards their indexes, 0 and 1.
    Env = std::make_unique<SimDriverEnv>(
        QStringList{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
}

void OutputTest::TearDown()
{
    tessao_close(Card);
    Card = nullptr;
}

void OutputTest::SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte)
{
    Card0Ports.SetChannel(Channel, Range, ZeroByte, FullScaleByte);
}

void OutputTest::SetRangeByte(int Channel, uint8_t Byte) { Card0Ports.SetRangeByte(Channel, Byte); }

unsigned OutputTest::Register(int Channel) { return Card0Ports.Register(Channel); }

void OutputTest::SetRegister(int Channel, unsigned Code) { Card0Ports.SetRegister(Channel, Code); }

tessao_card *OutputTest::Open()
{
    // Any card already open is closed first, so a case can call Open again.
    tessao_close(Card);
    Card = nullptr;
    EXPECT_EQ(tessao_open("0", &Card), TESSAO_OK) << tessao_error_message(nullptr);
    return Card;
}
