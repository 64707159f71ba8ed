#pragma once
// The card's registers as calibration uses them, all absolute I/O ports:
//   CardBase + 2*ch             16-bit D/A code of channel ch
//   CardBase + 15, CardBase + 10  status bytes, read once per card selection
//   CalBase + 32*r + 2*ch       zero code of channel ch in range r (0..255)
//   CalBase + 32*r + 2*ch + 1   full-scale complement: output 4095 - byte
//   CalBase + 0xF0 + ch         range index of channel ch (0..6)
// The card needs more than 10 ms before each calibration-byte access.

#include "calibration/calphase.h"

#include <cstdint>
#include <optional>

class TCalRegisters {
public:
    static constexpr int NumRanges = 7;
    static constexpr int NumChannels = 16;
    static constexpr uint16_t BipolarOffset = 1920;

    TCalRegisters(uint32_t CardBase, uint32_t CalBase) : CardBase(CardBase), CalBase(CalBase) {}

    static bool ValidRange(int Range) { return Range >= 0 && Range < NumRanges; }
    static bool Bipolar(int Range) { return Range >= 3 && Range <= 5; }

    // Zero code or full-scale code, as the spin edit shows it in Phase: the
    // byte itself, or 4095 minus the complement in cpFullScale. Nothing is
    // read for a range outside 0..6, whose port would belong to another range
    // or to the range bytes.
    std::optional<uint16_t> ReadCalValue(int Channel, int Range, TCalPhase Phase) const;
    // The inverse; false (and nothing written) for a range outside 0..6.
    bool WriteCalValue(int Channel, int Range, TCalPhase Phase, uint16_t Value) const;

    // The range byte (the low 16 bits of the read, so that a value beyond a
    // byte is no range rather than a wrapped one); no wait.
    uint16_t ReadRange(int Channel) const;
    void WriteRange(int Channel, uint8_t Range) const;

    void WriteOutput(int Channel, uint16_t Code) const;
    // The two status reads of a card selection, in the card's order.
    void ReadStatus() const;

    // Blocks the calling thread for more than 10 ms on a monotonic clock. It
    // sleeps and processes no events, so no timer tick or input can reach the
    // card in between.
    static void Wait();

private:
    uint32_t CalBytePort(int Channel, int Range) const;

    uint32_t CardBase;
    uint32_t CalBase;
};
