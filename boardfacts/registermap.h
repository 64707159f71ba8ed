#pragma once
// The registers of a board, as offsets into its two I/O blocks.
//
// Base block (PCI base address register 0):
//   2*ch               16-bit D/A code of channel ch, 12 bits used
//   15, then 10        status bytes, read in this order when a card is chosen
// Calibration block (PCI base address register 3):
//   32*r + 2*ch        zero byte of channel ch in range r: its zero code,
//                      counted from 1920 on the bipolar ranges
//   32*r + 2*ch + 1    full-scale complement: the full-scale code is 4095
//                      minus this byte
//   0xF0 + ch          range byte of channel ch
// The board needs more than 10 ms before each access to a zero byte or a
// full-scale complement.

#include <algorithm>
#include <cstdint>

namespace boardfacts {

// No model has more channels: the calibration block holds two bytes a
// channel in each range and one range byte a channel for 16.
inline constexpr int MaxChannels = 16;

// The 12-bit converter's highest code.
inline constexpr uint16_t MaxCode = 4095;

inline constexpr int BaseBlockBar = 0;
inline constexpr int CalBlockBar = 3;

inline constexpr uint32_t DaRegister(int Channel) { return 2u * static_cast<uint32_t>(Channel); }

// The status bytes, in the order a card selection reads them.
inline constexpr uint32_t FirstStatusRegister = 15;
inline constexpr uint32_t SecondStatusRegister = 10;

// A D/A word a channel, but at least up to the status byte at 15.
inline constexpr uint32_t BaseBlockSize(int Channels)
{
    return std::max({DaRegister(Channels), FirstStatusRegister + 1, SecondStatusRegister + 1});
}

inline constexpr uint32_t CalBlockSize = 256;
inline constexpr uint32_t CalBytesPerRange = 32;

inline constexpr uint32_t ZeroByte(int Channel, int Range)
{
    return CalBytesPerRange * static_cast<uint32_t>(Range) + 2u * static_cast<uint32_t>(Channel);
}

inline constexpr uint32_t FullScaleByte(int Channel, int Range)
{
    return ZeroByte(Channel, Range) + 1;
}

inline constexpr uint32_t RangeByte(int Channel) { return 0xF0 + static_cast<uint32_t>(Channel); }

// What a zero byte counts from on a bipolar range: its zero point lies
// mid-scale.
inline constexpr uint16_t BipolarZeroOffset = 1920;

// The full-scale code a complement byte stands for, and back.
inline constexpr uint16_t FullScaleCode(uint8_t Complement)
{
    return static_cast<uint16_t>(MaxCode - Complement);
}

// The lowest full-scale code a complement byte can stand for.
inline constexpr uint16_t LowestFullScaleCode = FullScaleCode(255);

inline constexpr uint8_t FullScaleComplement(uint16_t Code)
{
    return static_cast<uint8_t>((MaxCode - Code) & 0xFF);
}

static_assert(BaseBlockSize(MaxChannels) == 32);
static_assert(RangeByte(MaxChannels - 1) < CalBlockSize);

} // namespace boardfacts
