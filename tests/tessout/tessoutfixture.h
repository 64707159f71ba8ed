#pragma once
// tessout run as a program on a private set of simulated cards, beside
// tesscal (the fixture it extends). The 4-channel card at E800:EC00 is
// set up with a channel in each kind of range and one whose range byte
// names none, with calibration bytes whose codes are easy to work out.

#include "../tesscal/tesscalfixture.h"

#include <QProcess>

#include <cstdint>

class TessOutTest : public TessCalTest {
protected:
    // The channels of the 4-channel card.
    static constexpr int Volts = 0;   // 0-10V: 0 V at code 100, 10 V at 4000
    static constexpr int Current = 1; // 4-20mA: 4 mA at code 128, 20 mA at 4000
    static constexpr int Bipolar = 2; // +/-5V: 0 V at code 2048, 5 V at 4000
    static constexpr int NoRange = 3; // range byte 9

    void SetUp() override;

    TRun RunOut(const QStringList &Arguments) const;
    // tessout started and left running, its output kept apart.
    void StartOut(QProcess &Program, const QStringList &Arguments) const;

    // The D/A register of a channel of the 4-channel card, from its state file.
    uint16_t Code(int Channel) const;
    static void SetCode(int Channel, uint16_t Code);
    // The codes the driver wrote to the channel's D/A register, from the trace.
    QList<uint16_t> CodesWritten(int Channel) const;
};
