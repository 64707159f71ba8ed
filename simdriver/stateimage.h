#pragma once
// The layout of a card's state file, shared by the driver, which maps it,
// and by Meter, which reads it: a header that names the card, the base
// block, the calibration block and the channels' recorded output errors.
//
// Version 1 files end after the calibration block. The driver upgrades such
// a file when it first maps it: it appends the errors the card's identity
// gives and leaves every register byte as it was.

#include "simdriver/cardlist.h"
#include "simdriver/outputmodel.h"

#include "boardfacts/registermap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace simdriver {

struct StateImage {
    // Room for the largest base block, whatever the card's model.
    static constexpr size_t BaseBlockSpace = boardfacts::BaseBlockSize(boardfacts::MaxChannels);
    static constexpr int MaxChannels = boardfacts::MaxChannels;

    char Magic[8];
    uint32_t Version;
    uint32_t DeviceID;
    uint32_t Base;
    uint32_t Bar3Base;
    uint8_t BaseBlock[BaseBlockSpace];
    uint8_t CalBlock[boardfacts::CalBlockSize];
    ChannelErrors Errors[MaxChannels];

    static constexpr uint32_t CurrentVersion = 2;
    // A version 1 file: everything up to the errors.
    static const size_t Version1Size;

    // A fresh image for Card: the header, the factory registers (zero codes
    // 0 for the unipolar ranges and 4-20 mA, 128 for the bipolar ranges,
    // full-scale complements 0, ranges 0) and the card's errors.
    static StateImage Factory(const CardInfo &Card);

    bool HasMagic() const;
    // Magic, current version and Card's identity.
    bool Names(const CardInfo &Card) const;
    // Magic, version 1 and Card's identity, in the first Version1Size bytes.
    bool NamesAsVersion1(const CardInfo &Card) const;
    // Records Card's errors and the current version; the registers stay as
    // they are, so a version 1 image is upgraded by it.
    void RecordErrors(const CardInfo &Card);
    // Every recorded error lies within the output model's bounds; a file
    // recording others is damaged.
    bool ErrorsInBounds() const;

    uint16_t DaRegister(int Channel) const;
    uint8_t RangeByte(int Channel) const { return CalBlock[boardfacts::RangeByte(Channel)]; }
};

inline constexpr size_t StateImage::Version1Size = offsetof(StateImage, Errors);

static_assert(sizeof(ChannelErrors) == 4 && alignof(StateImage) == 4);
// Files on disk have this layout: the board facts it is built from must not move it.
static_assert(StateImage::Version1Size == 312 && sizeof(StateImage) == 376);
static_assert(offsetof(StateImage, BaseBlock) % 4 == 0 && offsetof(StateImage, CalBlock) % 4 == 0);

// The state file's name for a card, e.g. "6C98-E800-EC00.regs".
std::string StateFileName(const CardInfo &Card);

} // namespace simdriver
