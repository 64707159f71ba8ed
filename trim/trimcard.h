#pragma once
// A card's registers as the automatic trim uses them, through Calib's
// register access and so through the driver: the range bytes, the
// calibration bytes (with the card's wait of more than 10 ms before each
// access) and the D/A outputs, driven as Calib's Zero and Full Scale steps
// drive them: a zero code on a bipolar range is output 1920 above the byte,
// a full-scale code is output as it is.

#include "cardaccess/calbyte.h"

#include <cstdint>
#include <optional>

struct TTrimCodes {
    uint8_t Zero = 0;       // the zero byte, 0..255
    uint16_t FullScale = 0; // the full-scale code, 3840..4095
    bool operator==(const TTrimCodes &) const = default;
};

class TTrimCard {
public:
    TTrimCard(uint32_t CardBase, uint32_t CalBase, int Channels)
        : FCardBase(CardBase), FCalBase(CalBase), FChannels(Channels)
    {}

    int Channels() const { return FChannels; }

    // The range the channel's range byte names; nullopt for any other byte.
    std::optional<int> Range(int Channel) const;

    TTrimCodes ReadCodes(int Channel, int Range) const;
    void WriteCodes(int Channel, int Range, TTrimCodes Codes) const;
    // One stored byte: the zero byte, or the full-scale complement.
    void WriteCalByte(int Channel, int Range, TCalByte Which, uint8_t Byte) const;

    void DriveZero(int Channel, int Range, uint8_t Zero) const;
    void DriveFullScale(int Channel, uint16_t Code) const;

private:
    void Drive(int Channel, uint16_t Code) const;

    uint32_t FCardBase;
    uint32_t FCalBase;
    int FChannels;
};
