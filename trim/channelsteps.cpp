#include "channelsteps.h"

#include "trim/rangescale.h"
#include "trim/trimcheck.h"

#include "boardfacts/registermap.h"

#include <algorithm>

TChannelSteps::TChannelSteps(int Channel, int Range, TTrimCodes Old)
    : FZeroSearch(0, 255, TRangeScale(Range).Zero()),
      FFullSearch(boardfacts::LowestFullScaleCode, boardfacts::MaxCode,
                  TRangeScale(Range).FullScale())
{
    FTrim.Channel = Channel;
    FTrim.Range = Range;
    FTrim.Old = Old;
}

const char *TChannelSteps::PointName() const { return FullScale() ? "full scale" : "zero"; }

// Only before Done: a search stage moves on as soon as its search needs no
// more readings, so while it lasts the search names a code.
uint16_t TChannelSteps::Code() const
{
    if (FStage == TStage::ZeroAgain)
        return FTrim.Zero.Code;
    if (FStage == TStage::FullScaleAgain)
        return FTrim.FullScale.Code;
    return *Search().Next();
}

void TChannelSteps::Drive(const TTrimCard &Card) const
{
    if (FullScale())
        Card.DriveFullScale(FTrim.Channel, Code());
    else
        Card.DriveZero(FTrim.Channel, FTrim.Range, static_cast<uint8_t>(Code()));
}

void TChannelSteps::Take(TMeterReading Reading)
{
    if (FStage == TStage::Zero || FStage == TStage::FullScale) {
        const uint16_t At = Code();
        Search().Take(At, Reading.Mean);
        FSpread[At] = Reading.Spread;
        Searched();
    } else {
        ReadAgain(Reading);
    }
}

void TChannelSteps::Searched()
{
    if (Search().Next())
        return;
    Point() = Search().Point();
    FStage = FStage == TStage::Zero ? TStage::ZeroAgain : TStage::FullScaleAgain;
}

// A reading that moved since the search is not the output the search drove.
void TChannelSteps::ReadAgain(TMeterReading Reading)
{
    TTrimPoint &Found = Point();
    Found.Again = Reading.Mean;
    Found.Noise = std::max(FSpread[Found.Code], Reading.Spread);
    FSpread.clear();
    if (FStage == TStage::ZeroAgain) {
        FStage = TStage::FullScale;
        return;
    }
    FTrim.New = {static_cast<uint8_t>(FTrim.Zero.Code), FTrim.FullScale.Code};
    FTrim.Problem = TTrimCheck::Problem(FTrim);
    FStage = TStage::Done;
}
