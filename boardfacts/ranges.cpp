/*
 * Holds the range table and derives D/A codes from it. Static_asserts check at compile time that
 * each entry's Byte equals its index, which lets Ranges()[byte] find a range, and that the
 * calibration bytes lie below the range bytes.
 */
#include "ranges.h"

#include "registermap.h"

#include <array>

namespace boardfacts {

namespace {

using enum Unit;

constexpr std::array<Range, NumRanges> RangeTable{{
    {"0-5V", false, 0.0, 5.0, Volt, 0, 0},
    {"0-2.5V", false, 0.0, 2.5, Volt, 1, 1},
    {"0-10V", false, 0.0, 10.0, Volt, 2, 2},
    {"+/-5V", true, 0.0, 5.0, Volt, 3, 4},
    {"+/-2.5V", true, 0.0, 2.5, Volt, 4, 5},
    {"+/-10V", true, 0.0, 10.0, Volt, 5, 6},
    {"4-20mA", false, 4.0, 20.0, Milliampere, 6, 7},
}};

constexpr bool IndexedByByte()
{
    for (int Index = 0; Index < NumRanges; ++Index)
        if (RangeTable[static_cast<size_t>(Index)].Byte != Index)
            return false;
    return true;
}
static_assert(IndexedByByte());

// The calibration bytes of every range lie below the range bytes.
static_assert(FullScaleByte(MaxChannels - 1, NumRanges - 1) < RangeByte(0));

} // namespace

std::span<const Range, NumRanges> Ranges() { return RangeTable; }

uint16_t ZeroCode(int Range, uint8_t Byte)
{
    // A byte outside 0..6 counts as unipolar. For example, range 3 (+/-5V) with byte 100 gives
    // 2020, while range 0 with byte 100 gives 100.
    const bool Bipolar = IsRange(Range) && Ranges()[Range].Bipolar;
    return static_cast<uint16_t>(Byte + (Bipolar ? BipolarZeroOffset : 0));
}

const char *UnitSymbol(Unit Of) { return Of == Milliampere ? "mA" : "V"; }

} // namespace boardfacts
