#pragma once
// A copy of the part of a card's calibration block that holds its settings:
// the zero and full-scale bytes of ranges 0..6 for each of the card's
// channels, and each channel's range byte.

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "cardaccess/calbyte.h"
#include "cardaccess/calchange.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TCalRegisters;

class TCalBlock {
public:
    // Done and total calibration bytes, after each one.
    using TProgress = std::function<void(int Done, int Total)>;

    // Channels 1..16; factory-fresh zeros.
    explicit TCalBlock(int Channels);

    int Channels() const { return FChannels; }
    // Calibration bytes: two a channel in each range, each with a wait.
    int CalByteCount() const { return FChannels * boardfacts::NumRanges * 2; }

    uint8_t RangeByte(int Channel) const { return FRanges.at(Channel); }
    void SetRangeByte(int Channel, uint8_t Byte) { FRanges.at(Channel) = Byte; }
    uint8_t Byte(int Channel, int Range, TCalByte Which) const
    {
        return FBytes.at(Range).at(Channel).at(Which);
    }
    void SetByte(int Channel, int Range, TCalByte Which, uint8_t Byte)
    {
        FBytes.at(Range).at(Channel).at(Which) = Byte;
    }

    // Reads every byte from the card, in the order of their ports: the
    // calibration bytes range by range, then the range bytes.
    static TCalBlock Read(const TCalRegisters &Card, int Channels, const TProgress &Progress = {});

    // Writes the bytes that differ from Current (what the card holds now),
    // in the order of their ports; calibration bytes with their waits.
    void WriteOver(const TCalBlock &Current, const TCalRegisters &Card,
                   const TProgress &Progress = {}) const;

    // The bytes of the same channels whose values differ, Old from this
    // block and New from Other, in the order of their ports.
    std::vector<TCalChange> ChangesTo(const TCalBlock &Other) const;

    bool operator==(const TCalBlock &) const = default;

private:
    int FChannels;
    std::array<uint8_t, boardfacts::MaxChannels> FRanges{};
    std::array<std::array<std::array<uint8_t, 2>, boardfacts::MaxChannels>, boardfacts::NumRanges>
        FBytes{};
};
