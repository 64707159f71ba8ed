#pragma once
// One byte of a card's calibration block that changes, or that differs
// between two copies of the block: a channel's range byte, or its zero or
// full-scale byte in one range.

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "cardaccess/calbyte.h"

#include <cstdint>

struct TCalChange {
    int Channel = 0;
    bool IsRangeByte = false;
    int Range = 0;           // of a calibration byte
    TCalByte Which = cbZero; // of a calibration byte
    uint8_t OldByte = 0;
    uint8_t NewByte = 0;

    // The D/A code a calibration byte makes the channel output in its step:
    // the zero byte itself (1920 plus it on a bipolar range), 4095 minus the
    // full-scale complement.
    static uint16_t Code(int Range, TCalByte Which, uint8_t Byte)
    {
        if (Which == cbFullScale)
            return boardfacts::FullScaleCode(Byte);
        return boardfacts::ZeroCode(Range, Byte);
    }
    uint16_t OldCode() const { return Code(Range, Which, OldByte); }
    uint16_t NewCode() const { return Code(Range, Which, NewByte); }

    bool operator==(const TCalChange &) const = default;
};
