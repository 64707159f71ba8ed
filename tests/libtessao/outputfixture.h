#pragma once
// The outputs library on a private set of simulated cards: the 4-channel
// card at E800:EC00 (card 0) and the 16-channel one at D000:D400 (card 1).
// The test process reaches the registers through the driver itself, so a
// case can set a channel's range and calibration bytes and read back the
// code the library wrote.

#include "support/simdriverenv.h"

#include <tessao.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class OutputTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Channel's range byte and that range's two calibration bytes on card 0.
    static void SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte);
    static void SetRangeByte(int Channel, uint8_t Byte);
    // The code in channel's D/A register of card 0.
    static unsigned Register(int Channel);
    static void SetRegister(int Channel, unsigned Code);

    // Card 0 opened (a failure fails the case).
    tessao_card *Open();

    std::unique_ptr<SimDriverEnv> Env;
    tessao_card *Card = nullptr;
};
