#pragma once
// The seven output ranges a channel can be set to, indexed by the value of
// its range byte, which is also their order in Calib's lists.

#include <cstdint>
#include <span>

namespace boardfacts {

enum class Unit { Volt, Milliampere };

struct Range {
    const char *Name; // as Calib lists it: "0-10V", "+/-10V", "4-20mA"
    bool Bipolar;     // symmetric about 0; its zero code lies mid-scale
    double Zero;      // the value the Zero step trims to
    double FullScale; // the value the Full Scale step trims to: the high end
    boardfacts::Unit Unit;
    uint8_t Byte;          // the channel's range byte for this range
    uint8_t SwitchPattern; // the channel's range switches, bits 4, 2, 1 from the left

    // The low end: the negative full scale of a bipolar range, else the zero.
    constexpr double Low() const { return Bipolar ? -FullScale : Zero; }
};

inline constexpr int NumRanges = 7;

// Index = range byte.
std::span<const Range, NumRanges> Ranges();

// A range byte that names a range: 0..6.
constexpr bool IsRange(int Byte) { return Byte >= 0 && Byte < NumRanges; }

// The D/A code a zero byte stands for: the byte itself, counted from
// BipolarZeroOffset on a bipolar range. Any other range byte counts from 0.
uint16_t ZeroCode(int Range, uint8_t Byte);

// "V", "mA".
const char *UnitSymbol(Unit Of);

} // namespace boardfacts
