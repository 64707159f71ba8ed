// The search for one trim point against the output model: on every range,
// for the demo cards' channels and the extreme errors, it ends at the code
// a scan of all candidates picks, within eight readings.

#include "bestcodes.h"

#include "trim/trimsearch.h"

#include "boardfacts/ranges.h"
#include "simdriver/cardlist.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using simdriver::ChannelErrors;
using simdriver::OutputModel;

std::vector<ChannelErrors> ErrorsToTry()
{
    std::vector<ChannelErrors> All;
    for (const simdriver::CardInfo &Card : simdriver::CardList::DemoCards())
        for (int Channel = 0; Channel < simdriver::ChannelCount(Card.DeviceID); ++Channel)
            All.push_back(OutputModel::ErrorsFor(Card, Channel));
    for (const int Zero : {-OutputModel::MaxZeroError, 0, OutputModel::MaxZeroError})
        for (const int Gain : {-OutputModel::MaxGainPpm, 0, OutputModel::MaxGainPpm})
            All.push_back({static_cast<int16_t>(Zero), static_cast<int16_t>(Gain)});
    return All;
}

// Readings of one trim point through the model, with optional noise of
// up to Noise each way.
TTrimPoint Search(int Range, ChannelErrors Errors, bool FullScale, double Noise = 0)
{
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Jitter(-Noise, Noise);
    const boardfacts::Range &Of = boardfacts::Ranges()[Range];
    const auto Out = [&](uint16_t Code) {
        const uint16_t Register = FullScale
            ? Code
            : boardfacts::ZeroCode(Range, static_cast<uint8_t>(Code));
        return OutputModel::Output(Range, Register, Errors) + Jitter(Random);
    };
    if (FullScale)
        return TTrimSearch(3840, 4095, Of.FullScale).Find(Out);
    return TTrimSearch(0, 255, Of.Zero).Find(Out);
}

TEST(TrimSearch, FindsTheBestCodeOnEveryRangeWithinEightReadings)
{
    for (int Range = 0; Range < boardfacts::NumRanges; ++Range)
        for (const ChannelErrors &Errors : ErrorsToTry()) {
            SCOPED_TRACE(testing::Message() << "range " << Range << ", zero error "
                                            << Errors.ZeroError << ", gain " << Errors.GainPpm);
            const TTrimCodes Best = BestCodes(Range, Errors);
            const TTrimPoint Zero = Search(Range, Errors, false);
            const TTrimPoint Full = Search(Range, Errors, true);
            EXPECT_EQ(Zero.Code, Best.Zero);
            EXPECT_EQ(Full.Code, Best.FullScale);
            EXPECT_LE(Zero.Readings, TTrimSearch::MaxReadings);
            EXPECT_LE(Full.Readings, TTrimSearch::MaxReadings);
            // Whole-code zero errors reach the zero point exactly.
            EXPECT_NEAR(Zero.Error, 0, 1e-9);
        }
}

TEST(TrimSearch, NoiseOfATenthOfACodeMovesTheCodeByOneAtMost)
{
    for (int Range = 0; Range < boardfacts::NumRanges; ++Range)
        for (const ChannelErrors &Errors : ErrorsToTry()) {
            const double Code = (boardfacts::Ranges()[Range].FullScale
                                 - boardfacts::Ranges()[Range].Low())
                / OutputModel::SpanCodes;
            const TTrimCodes Best = BestCodes(Range, Errors);
            const TTrimPoint Zero = Search(Range, Errors, false, Code / 10);
            const TTrimPoint Full = Search(Range, Errors, true, Code / 10);
            EXPECT_LE(std::abs(Zero.Code - Best.Zero), 1) << Range;
            EXPECT_LE(std::abs(Full.Code - Best.FullScale), 1) << Range;
            EXPECT_LE(Full.Readings, TTrimSearch::MaxReadings);
        }
}

TEST(TrimSearch, TiesGoToTheLowerCodeAndTheEndsHold)
{
    // Readings 0, 1, 2 ... per code: target 10.5 lies between codes 10 and 11.
    const auto Line = [](uint16_t Code) { return static_cast<double>(Code); };
    EXPECT_EQ(TTrimSearch(0, 255, 10.5).Find(Line).Code, 10);
    // Falling outputs work the same way.
    EXPECT_EQ(TTrimSearch(0, 255, -20.5).Find([](uint16_t Code) { return -double(Code); }).Code,
              20);
    // A target beyond the codes ends at the nearest end.
    EXPECT_EQ(TTrimSearch(0, 255, 900).Find(Line).Code, 255);
    EXPECT_EQ(TTrimSearch(3840, 4095, -5).Find(Line).Code, 3840);
    // An output that does not move gives the lowest code read and stops.
    const TTrimPoint Flat = TTrimSearch(0, 255, 1).Find([](uint16_t) { return 0.0; });
    EXPECT_LE(Flat.Readings, TTrimSearch::MaxReadings);
}

} // namespace
