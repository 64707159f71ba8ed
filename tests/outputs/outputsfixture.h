#pragma once
// The outputs window on a private set of simulated cards: the 4-channel
// card at E800:EC00 (card 0, listed first, so the window opens it) and the
// 16-channel one at D000:D400 (card 1). The test process reaches the
// registers through the driver itself.

#include "outputs/outputsform.h"
#include "support/simdriverenv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class OutputsTest : public testing::Test {
protected:
    void SetUp() override;

    // Channel's range byte and that range's two calibration bytes on card 0.
    static void SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte);
    static void SetRangeByte(int Channel, uint8_t Byte);
    // The code in channel's D/A register of card 0.
    static unsigned Register(int Channel);
    static void SetRegister(int Channel, unsigned Code);

    // The window, shown, once its card is open (a failure fails the case).
    std::unique_ptr<TOutputsForm> OpenForm();
    // Runs the event loop until the window's open ends.
    static bool WaitForOpen(TOutputsForm &Form);

    std::unique_ptr<SimDriverEnv> Env;
};
