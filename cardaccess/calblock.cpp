/*
 * Copies a card's settings in and out through TCalRegisters: Read fills a block, ChangesTo
 * compares two blocks byte by byte, and WriteOver writes only ChangesTo's differences from the
 * card's current copy. The loops run range, then channel, then zero before full-scale, with the
 * range bytes last.
 */
#include "calblock.h"

#include "cardaccess/calregisters.h"

#include <algorithm>

namespace {

constexpr TCalByte BothBytes[] = {cbZero, cbFullScale};

} // namespace

// Out-of-range counts are clamped: 0 gives one channel, 20 gives 16.
TCalBlock::TCalBlock(int Channels) : FChannels(std::clamp(Channels, 1, boardfacts::MaxChannels)) {}

TCalBlock TCalBlock::Read(const TCalRegisters &Card, int Channels, const TProgress &Progress)
{
    TCalBlock Block(Channels);
    int Done = 0;
    for (int Range = 0; Range < boardfacts::NumRanges; ++Range)
        for (int Channel = 0; Channel < Block.FChannels; ++Channel)
            for (const TCalByte Which : BothBytes) {
                Block.SetByte(Channel, Range, Which,
                              Card.ReadCalByte(Channel, Range, Which).value_or(0));
                if (Progress)
                    Progress(++Done, Block.CalByteCount());
            }
    for (int Channel = 0; Channel < Block.FChannels; ++Channel)
        Block.SetRangeByte(Channel, static_cast<uint8_t>(Card.ReadRange(Channel) & 0xFF));
    return Block;
}

void TCalBlock::WriteOver(const TCalBlock &Current, const TCalRegisters &Card,
                          const TProgress &Progress) const
{
    // Nothing is written when the blocks agree; Progress counts only the changed bytes, e.g. 1 of
    // 3, 2 of 3, 3 of 3.
    const std::vector<TCalChange> Changes = Current.ChangesTo(*this);
    int Done = 0;
    for (const TCalChange &Change : Changes) {
        if (Change.IsRangeByte)
            Card.WriteRange(Change.Channel, Change.NewByte);
        else
            Card.WriteCalByte(Change.Channel, Change.Range, Change.Which, Change.NewByte);
        if (Progress)
            Progress(++Done, static_cast<int>(Changes.size()));
    }
}

std::vector<TCalChange> TCalBlock::ChangesTo(const TCalBlock &Other) const
{
    std::vector<TCalChange> Changes;
    // Channels beyond the smaller block are not compared.
    const int Channels = std::min(FChannels, Other.FChannels);
    for (int Range = 0; Range < boardfacts::NumRanges; ++Range)
        for (int Channel = 0; Channel < Channels; ++Channel)
            for (const TCalByte Which : BothBytes) {
                const uint8_t Old = Byte(Channel, Range, Which);
                const uint8_t New = Other.Byte(Channel, Range, Which);
                if (Old != New)
                    Changes.push_back({Channel, false, Range, Which, Old, New});
            }
    for (int Channel = 0; Channel < Channels; ++Channel)
        if (RangeByte(Channel) != Other.RangeByte(Channel))
            Changes.push_back(
                {Channel, true, 0, cbZero, RangeByte(Channel), Other.RangeByte(Channel)});
    return Changes;
}
