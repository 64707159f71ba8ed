/*
 * Builds and checks the in-memory image of a card's state file. Factory starts from an all-zero
 * image and fills in the header, mid-scale bipolar zero codes and the card's output errors. Names
 * and NamesAsVersion1 tell whether a read image belongs to a card, and RecordErrors rewrites only
 * the version and errors, which is how a version 1 image is upgraded.
 */
#include "stateimage.h"

#include "boardfacts/ranges.h"
#include "tessbus/statefolder.h"

#include <cstring>

namespace simdriver {

namespace {

// Has no terminating zero, so it is compared over all eight bytes.
constexpr char StateMagic[8] = {'T', 'E', 'S', 'S', 'R', 'E', 'G', 'S'};

// A new card's zero byte of a bipolar range; 0 on the other ranges.
constexpr uint8_t FactoryBipolarZero = 128;

bool SameCard(const StateImage &Image, const CardInfo &Card)
{
    return Image.DeviceID == Card.DeviceID && Image.Base == Card.Base
        && Image.Bar3Base == Card.Bar3Base;
}

} // namespace

StateImage StateImage::Factory(const CardInfo &Card)
{
    // Zero-initialized so that every register not set below starts at 0.
    StateImage Image{};
    std::memcpy(Image.Magic, StateMagic, sizeof StateMagic);
    Image.Version = CurrentVersion;
    Image.DeviceID = Card.DeviceID;
    Image.Base = Card.Base;
    Image.Bar3Base = Card.Bar3Base;
    // A bipolar range's zero code sits mid-scale.
    for (const boardfacts::Range &Range : boardfacts::Ranges())
        if (Range.Bipolar)
            for (int Channel = 0; Channel < MaxChannels; ++Channel)
                Image.CalBlock[boardfacts::ZeroByte(Channel, Range.Byte)] = FactoryBipolarZero;
    Image.RecordErrors(Card);
    return Image;
}

bool StateImage::HasMagic() const { return std::memcmp(Magic, StateMagic, sizeof StateMagic) == 0; }

bool StateImage::Names(const CardInfo &Card) const
{
    return HasMagic() && Version == CurrentVersion && SameCard(*this, Card);
}

bool StateImage::NamesAsVersion1(const CardInfo &Card) const
{
    return HasMagic() && Version == 1 && SameCard(*this, Card);
}

void StateImage::RecordErrors(const CardInfo &Card)
{
    // Setting the version here is what lets an upgraded version 1 image pass Names.
    Version = CurrentVersion;
    for (int Channel = 0; Channel < MaxChannels; ++Channel)
        Errors[Channel] = OutputModel::ErrorsFor(Card, Channel);
}

bool StateImage::ErrorsInBounds() const
{
    for (const ChannelErrors &Channel : Errors)
        if (std::abs(Channel.ZeroError) > OutputModel::MaxZeroError
            || std::abs(Channel.GainPpm) > OutputModel::MaxGainPpm)
            return false;
    return true;
}

uint16_t StateImage::DaRegister(int Channel) const
{
    const uint32_t At = boardfacts::DaRegister(Channel);
    // Little-endian: bytes 0x34 at At and 0x12 at At + 1 give 0x1234.
    return static_cast<uint16_t>(BaseBlock[At] | BaseBlock[At + 1] << 8);
}

std::string StateFileName(const CardInfo &Card)
{
    return tessbus::StateFileName(Card.DeviceID, Card.Base, Card.Bar3Base);
}

} // namespace simdriver
