// The outputs' bow (integral nonlinearity): zero where each channel's line
// reaches its zero point and full scale, never beyond half a code, drawn
// per channel and card, and none on an ideal card.

#include "simdriver/outputmodel.h"

#include "boardfacts/ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using boardfacts::NumRanges;
using boardfacts::Ranges;
using simdriver::CardInfo;
using simdriver::ChannelErrors;
using simdriver::OutputModel;

namespace {

const CardInfo Cards[] = {
    {0x6C98, 0xE800, 0xEC00}, {0x6CB0, 0xD000, 0xD400}, {0x6CB0, 0xD100, 0xD400}};

// The code, fractional, at Codes from the channel's zero point along its line.
double CodeAt(int Range, ChannelErrors Errors, double Codes)
{
    return OutputModel::ZeroCode(Range) - Errors.ZeroError + Codes / (1.0 + Errors.GainPpm / 1e6);
}

double FullScaleCodes(int Range) { return OutputModel::HighCode - OutputModel::ZeroCode(Range); }

} // namespace

// On every channel and range: exactly 0 at the zero point (whose reading
// stays exact) and at the full scale (and the negative one), the whole
// amplitude halfway, and never more than MaxBow anywhere.
TEST(OutputBow, ZeroAtTheTrimPointsAndBoundedBetween)
{
    for (const CardInfo &Card : Cards)
        for (int Channel = 0; Channel < 16; ++Channel)
            for (int Range = 0; Range < NumRanges; ++Range) {
                SCOPED_TRACE(testing::Message() << "card " << std::hex << Card.Base << std::dec
                                                << " channel " << Channel << " range " << Range);
                const ChannelErrors Errors = OutputModel::ErrorsFor(Card, Channel);
                const double Amplitude = OutputModel::BowFor(Card, Channel);
                ASSERT_LE(std::fabs(Amplitude), OutputModel::MaxBow);
                const double Full = FullScaleCodes(Range);
                const auto ZeroAt = static_cast<uint16_t>(CodeAt(Range, Errors, 0));
                EXPECT_EQ(OutputModel::Bow(Range, ZeroAt, Errors, Amplitude), 0.0);
                EXPECT_EQ(OutputModel::Output(Range, ZeroAt, Errors, Amplitude),
                          OutputModel::ZeroPoint(Range));
                EXPECT_EQ(OutputModel::Bow(Range, CodeAt(Range, Errors, Full), Errors, Amplitude),
                          0.0);
                EXPECT_NEAR(
                    OutputModel::Bow(Range, CodeAt(Range, Errors, Full / 2), Errors, Amplitude),
                    Amplitude, 1e-9);
                if (Ranges()[Range].Bipolar) {
                    EXPECT_EQ(
                        OutputModel::Bow(Range, CodeAt(Range, Errors, -Full), Errors, Amplitude),
                        0.0);
                    EXPECT_NEAR(OutputModel::Bow(Range, CodeAt(Range, Errors, -Full / 2), Errors,
                                                 Amplitude),
                                -Amplitude, 1e-9);
                }
                double Largest = 0;
                for (int Code = 0; Code <= OutputModel::CodeMask; ++Code) {
                    const auto Register = static_cast<uint16_t>(Code);
                    const double Bow = OutputModel::Bow(Range, Code, Errors, Amplitude);
                    Largest = std::max(Largest, std::fabs(Bow));
                    // The output is the line plus the bow, in codes of the range.
                    const double Line = OutputModel::Output(Range, Register, Errors);
                    EXPECT_NEAR(OutputModel::Output(Range, Register, Errors, Amplitude) - Line,
                                Bow * (Ranges()[Range].FullScale - Ranges()[Range].Low())
                                    / OutputModel::SpanCodes,
                                1e-12);
                }
                EXPECT_LE(Largest, std::fabs(Amplitude));
            }
}

// The trim ends on the code nearest each point, within half a code of it,
// where the bow is exactly 0, and reads codes up to some hundred codes away
// on its way, where the bow stays far below what a meter resolves (a
// millionth of its range: 0.002 code on +/-10V, 0.015 on 0-2.5V).
TEST(OutputBow, FlatNearTheTrimPoints)
{
    constexpr double Amplitude = OutputModel::MaxBow;
    const struct {
        double Within; // codes from the point
        double Most;   // the largest bow there, in codes
    } Cases[] = {{0.5, 0.0}, {1.0, 0.0}, {100, 5e-4}};
    for (const auto &Case : Cases)
        for (int Range = 0; Range < NumRanges; ++Range) {
            const double Full = FullScaleCodes(Range);
            for (const double Point : {0.0, Full, Ranges()[Range].Bipolar ? -Full : 0.0})
                for (const double Offset : {-Case.Within, Case.Within}) {
                    const double Bow = OutputModel::Bow(Range, CodeAt(Range, {}, Point + Offset),
                                                        {}, Amplitude);
                    EXPECT_LE(std::fabs(Bow), Case.Most)
                        << "range " << Range << ", " << Offset << " codes from " << Point;
                }
        }
}

TEST(OutputBow, DrawnPerChannelAndCardAndTheSameEveryTime)
{
    std::set<double> Seen;
    int Negative = 0;
    for (const CardInfo &Card : Cards)
        for (int Channel = 0; Channel < 16; ++Channel) {
            const double Amplitude = OutputModel::BowFor(Card, Channel);
            EXPECT_EQ(Amplitude, OutputModel::BowFor(Card, Channel));
            Seen.insert(Amplitude);
            Negative += Amplitude < 0;
        }
    // 2001 amplitudes to draw from: 48 channels share a few at most, and
    // both signs come up.
    EXPECT_GE(Seen.size(), 40u);
    EXPECT_GT(Negative, 8);
    EXPECT_LT(Negative, 40);
    // Pinned, as the errors are: the demo card's bows stay put.
    EXPECT_EQ(OutputModel::BowFor(Cards[1], 0), -0.118);
    EXPECT_EQ(OutputModel::BowFor(Cards[1], 2), 0.386);
}

TEST(OutputBow, NoneOnAnIdealCard)
{
    for (CardInfo Card : Cards) {
        Card.Ideal = true;
        for (int Channel = 0; Channel < 16; ++Channel)
            EXPECT_EQ(OutputModel::BowFor(Card, Channel), 0.0);
    }
    // Halfway up, where a bow is largest, an ideal output is the textbook value.
    EXPECT_EQ(OutputModel::Output(2, 2048, {}, 0.0), 5.0);
}
