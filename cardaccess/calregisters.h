#pragma once
// Calibration's access to a card's registers (boardfacts/registermap.h), as
// absolute I/O ports from the card's two bases. The card needs more than
// 10 ms before each calibration-byte access; this class waits for it.

#include "cardaccess/calbyte.h"
#include "cardaccess/calphase.h"

#include <cstdint>
#include <optional>

class TCalRegisters {
public:
    TCalRegisters(uint32_t CardBase, uint32_t CalBase) : CardBase(CardBase), CalBase(CalBase) {}

    // Zero code or full-scale code, as the spin edit shows it in Phase: the
    // byte itself, or 4095 minus the complement in cpFullScale. Nothing is
    // read for a range outside 0..6, whose port would belong to another range
    // or to the range bytes.
    std::optional<uint16_t> ReadCalValue(int Channel, int Range, TCalPhase Phase) const;
    // The inverse; false (and nothing written) for a range outside 0..6.
    bool WriteCalValue(int Channel, int Range, TCalPhase Phase, uint16_t Value) const;

    // One calibration byte as the card holds it, with the wait before it;
    // nothing is read or written for a range outside 0..6.
    std::optional<uint8_t> ReadCalByte(int Channel, int Range, TCalByte Which) const;
    bool WriteCalByte(int Channel, int Range, TCalByte Which, uint8_t Byte) const;

    // The range byte (the low 16 bits of the read, so that a value beyond a
    // byte is no range rather than a wrapped one); no wait.
    uint16_t ReadRange(int Channel) const;
    void WriteRange(int Channel, uint8_t Range) const;

    void WriteOutput(int Channel, uint16_t Code) const;
    // The channel's D/A register as the driver reads it back: the simulated
    // cards keep it, a real board's need not.
    uint16_t ReadOutput(int Channel) const;
    // The two status reads of a card selection, in the card's order.
    void ReadStatus() const;

    // Blocks the calling thread for more than 10 ms on a monotonic clock. It
    // sleeps and processes no events, so no timer tick or input can reach the
    // card in between.
    static void Wait();

private:
    uint32_t CardBase;
    uint32_t CalBase;
};
