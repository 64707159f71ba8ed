#include "simdriver/outputmodel.h"

#include "boardfacts/ranges.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using boardfacts::NumRanges;
using boardfacts::Ranges;
using simdriver::CardInfo;
using simdriver::ChannelErrors;
using simdriver::OutputModel;

namespace {

constexpr ChannelErrors Ideal{};

} // namespace

TEST(OutputModel, TableOfRangesCodesAndErrors)
{
    const struct {
        int Range;
        uint16_t Register;
        ChannelErrors Errors;
        double Expected;
    } Cases[] = {
        // Ideal card: the textbook values, exactly.
        {1, 128, Ideal, 0.0},
        {1, 1088, Ideal, 0.625},
        {1, 3968, Ideal, 2.5},
        {0, 3968, Ideal, 5.0},
        {2, 128, Ideal, 0.0},
        {2, 2048, Ideal, 5.0},
        {2, 3968, Ideal, 10.0},
        {3, 2048, Ideal, 0.0},
        {3, 128, Ideal, -5.0},
        {5, 128, Ideal, -10.0},
        {5, 2048, Ideal, 0.0},
        {5, 3968, Ideal, 10.0},
        {6, 128, Ideal, 4.0},
        {6, 2048, Ideal, 12.0},
        {6, 3968, Ideal, 20.0},
        // The ends of the codes, inside the rails.
        {2, 0, Ideal, -128 * 10 / 3840.0},
        {2, 4095, Ideal, 3967 * 10 / 3840.0},
        {6, 0, Ideal, 4 - 128 * 16 / 3840.0},
        // Both rails, 5 % of the span beyond the range's ends, reached by
        // errors beyond the bounds.
        {2, 0, {-200, 0}, -0.5},
        {2, 4095, {200, 0}, 10.5},
        {5, 0, {-200, 0}, -11.0},
        {5, 4095, {200, 0}, 11.0},
        {6, 0, {-200, 0}, 3.2},
        {6, 4095, {200, 0}, 20.8},
        {1, 4095, {200, 5000}, 2.625},
        // A 12-bit converter takes the low 12 bits of the register.
        {2, 0x1080, Ideal, 0.0},
        {5, 0xF800, Ideal, 0.0},
        // Zero error in codes, gain about the zero point.
        {2, 128, {20, 5000}, 20 * 1.005 * 10 / 3840},
        {2, 108, {20, 5000}, 0.0},
        {2, 3968, {20, 5000}, 3860 * 1.005 * 10 / 3840},
        {5, 2068, {-20, -5000}, 0.0},
        {5, 3968, {-20, -5000}, 1900 * 0.995 * 20 / 3840},
        {5, 128, {-20, -5000}, -1940 * 0.995 * 20 / 3840},
        {6, 121, {7, 1000}, 4.0},
        {6, 4095, {7, 1000}, 4 + 3974 * 1.001 * 16 / 3840},
        {4, 0, {-20, -5000}, -2068 * 0.995 * 5 / 3840},
    };
    for (const auto &Case : Cases)
        EXPECT_DOUBLE_EQ(OutputModel::Output(Case.Range, Case.Register, Case.Errors), Case.Expected)
            << "range " << Case.Range << ", register " << Case.Register << ", errors "
            << Case.Errors.ZeroError << " codes, " << Case.Errors.GainPpm << " ppm";
}

TEST(OutputModel, IdealZeroAndFullScaleValuesAreExact)
{
    // The range byte's meaning, as Calib lists the ranges.
    const char *Names[] = {"0-5V", "0-2.5V", "0-10V", "+/-5V", "+/-2.5V", "+/-10V", "4-20mA"};
    for (int Range = 0; Range < NumRanges; ++Range)
        EXPECT_STREQ(Ranges()[Range].Name, Names[Range]);
    for (int Range = 0; Range < NumRanges; ++Range) {
        EXPECT_EQ(OutputModel::Output(Range, OutputModel::ZeroCode(Range), Ideal),
                  OutputModel::ZeroPoint(Range));
        EXPECT_EQ(OutputModel::Output(Range, OutputModel::HighCode, Ideal),
                  OutputModel::FullScalePoint(Range));
        EXPECT_EQ(OutputModel::Output(Range, OutputModel::LowCode, Ideal), Ranges()[Range].Low());
    }
}

// The calibration steps trim zero codes 0..255 (1920 + 0..255 on the
// bipolar ranges) and full-scale codes 3840..4095; every error within the
// bounds must leave both points inside them, on every range.
TEST(OutputModel, EveryErrorWithinBoundsIsTrimmableOnEveryRange)
{
    for (int Range = 0; Range < NumRanges; ++Range) {
        const int StepBase = Ranges()[Range].Bipolar ? 1920 : 0;
        const double Lsb = (Ranges()[Range].FullScale - Ranges()[Range].Low()) / 3840;
        for (int Zero : {-20, -7, 0, 13, 20}) {
            for (int Gain : {-5000, -1234, 0, 2500, 5000}) {
                const ChannelErrors Errors{static_cast<int16_t>(Zero), static_cast<int16_t>(Gain)};
                const auto Where = [&] {
                    return ::testing::Message()
                        << "range " << Range << ", " << Zero << " codes, " << Gain << " ppm";
                };
                const uint16_t ZeroAt = OutputModel::NearestCode(
                    Range, OutputModel::ZeroPoint(Range), Errors);
                EXPECT_GE(ZeroAt, StepBase) << Where();
                EXPECT_LE(ZeroAt, StepBase + 255) << Where();
                EXPECT_EQ(OutputModel::Output(Range, ZeroAt, Errors), OutputModel::ZeroPoint(Range))
                    << Where() << ": a whole-code zero error is met exactly";
                const double FullScale = OutputModel::FullScalePoint(Range);
                const uint16_t FullAt = OutputModel::NearestCode(Range, FullScale, Errors);
                EXPECT_GE(FullAt, 3840) << Where();
                EXPECT_LE(FullAt, 4095) << Where();
                EXPECT_LE(std::abs(OutputModel::Output(Range, FullAt, Errors) - FullScale),
                          Lsb * 1.005 / 2 + 1e-12)
                    << Where();
                // No code reaches a rail: each step of a trim moves the reading.
                EXPECT_GT(OutputModel::Output(Range, 0, Errors), OutputModel::LowRail(Range))
                    << Where();
                EXPECT_LT(OutputModel::Output(Range, 4095, Errors), OutputModel::HighRail(Range))
                    << Where();
            }
        }
    }
}

TEST(OutputModel, ErrorsAreWithinBoundsAndDifferBetweenCardsAndChannels)
{
    const CardInfo Cards[] = {
        {0x6C98, 0xE800, 0xEC00}, {0x6CB0, 0xD000, 0xD400}, {0x6CB0, 0xD100, 0xD400}};
    std::set<std::pair<int, int>> Seen;
    int Count = 0;
    for (const CardInfo &Card : Cards) {
        for (int Channel = 0; Channel < 16; ++Channel) {
            const ChannelErrors Errors = OutputModel::ErrorsFor(Card, Channel);
            EXPECT_LE(std::abs(Errors.ZeroError), OutputModel::MaxZeroError);
            EXPECT_LE(std::abs(Errors.GainPpm), OutputModel::MaxGainPpm);
            EXPECT_EQ(Errors, OutputModel::ErrorsFor(Card, Channel)) << "the same every time";
            Seen.insert({Errors.ZeroError, Errors.GainPpm});
            ++Count;
        }
    }
    // Gains come from 10001 values: a repeat among 48 channels would mean the
    // identity does not reach the errors.
    EXPECT_EQ(static_cast<int>(Seen.size()), Count);
    // The demo card's errors, pinned: the README's walkthrough and every
    // calibration made against them depend on the derivation staying put.
    EXPECT_EQ(OutputModel::ErrorsFor(Cards[1], 0), (ChannelErrors{-11, 2249}));
    EXPECT_EQ(OutputModel::ErrorsFor(Cards[1], 15), (ChannelErrors{5, 2689}));
}
