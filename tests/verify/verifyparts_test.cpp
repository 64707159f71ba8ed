// The tolerance as the user writes it, and the straight line through a
// channel's readings with what it says in codes.

#include "verify/verifyfit.h"
#include "verify/verifytolerance.h"

#include "boardfacts/ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr int Volts10 = 2;   // 0-10V: 10 V / 3840 a code
constexpr int Bipolar5 = 3;  // +/-5V: 10 V / 3840 a code
constexpr int Milliamps = 6; // 4-20mA: 16 mA / 3840 a code

TEST(VerifyTolerance, FormsGiveTheLimitInCodesForTheirUnitOnly)
{
    struct TCase {
        const char *Text;
        int Range;
        std::optional<double> Codes; // none: the unit does not fit the range
    };
    const TCase Cases[] = {
        {"2", Volts10, 2},
        {"1LSB", Milliamps, 1},
        {"0.5 lsb", Volts10, 0.5},
        {"3codes", Volts10, 3},
        {"2.604166666mV", Volts10, 1.0},
        {"5.208333333mV", Bipolar5, 2.0},
        {"0.01V", Volts10, 3.84},
        {"2mV", Milliamps, std::nullopt},
        {"0.0041666666mA", Milliamps, 1.0},
        {"4.1666666uA", Milliamps, 1.0},
        {"4.1666666µA", Milliamps, 1.0},
        {"1mA", Volts10, std::nullopt},
        {"1e1", Volts10, 10},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        QString Problem;
        const auto Tolerance = TVerifyTolerance::Parse(QString::fromUtf8(Case.Text), Problem);
        ASSERT_TRUE(Tolerance) << Problem.toStdString();
        const std::optional<double> Codes = Tolerance->Codes(Case.Range);
        ASSERT_EQ(Codes.has_value(), Case.Codes.has_value());
        if (Codes) {
            EXPECT_NEAR(*Codes, *Case.Codes, 1e-6);
        }
    }
    EXPECT_EQ(*TVerifyTolerance().Codes(Volts10), 2);
}

TEST(VerifyTolerance, TextThatIsNoToleranceIsRefusedWithItsReason)
{
    struct TCase {
        const char *Text;
        const char *Reason;
    };
    const TCase Cases[] = {
        {"", "is no tolerance"},      {"mV", "is no tolerance"},      {"2kV", "is no tolerance"},
        {"2MV", "is no tolerance"},   {"2 LSB x", "is no tolerance"}, {"-1", "is no tolerance"},
        {"nan", "is no tolerance"},   {"0x10", "is no tolerance"},    {"0", "is out of range"},
        {"0mV", "is out of range"},   {"4097", "is out of range"},    {"21V", "is out of range"},
        {"1e400", "is out of range"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        QString Problem;
        EXPECT_FALSE(TVerifyTolerance::Parse(QString::fromUtf8(Case.Text), Problem));
        EXPECT_TRUE(Problem.contains(Case.Reason)) << Problem.toStdString();
    }
}

// A line with a known offset and gain, one point bent off it.
TEST(VerifyFit, OffsetGainAndNonlinearityInCodes)
{
    const double Step = 10.0 / 3840;
    std::vector<TVerifyFit::TSample> Samples;
    for (int K = 0; K <= 10; ++K) {
        const double Set = -5 + K;
        Samples.push_back({Set, 0.002 + Set * 1.001});
    }
    const auto Straight = TVerifyFit::Through(Samples, 0, 10, Step);
    ASSERT_TRUE(Straight);
    EXPECT_NEAR(Straight->Slope(), 1.001, 1e-12);
    EXPECT_NEAR(Straight->Offset(), 0.002, 1e-12);
    EXPECT_NEAR(Straight->OffsetCodes(), 0.002 / Step, 1e-9);
    EXPECT_NEAR(Straight->GainPercent(), 0.1, 1e-9);
    EXPECT_NEAR(Straight->GainCodes(), 0.001 * 10 / Step, 1e-9);
    EXPECT_NEAR(Straight->NonlinearityCodes(), 0, 1e-9);

    // One reading three codes high at mid-range: the line moves a little
    // toward it, the reading stays furthest from it.
    Samples[5].Reading += 3 * Step;
    const auto Bent = TVerifyFit::Through(Samples, 0, 10, Step);
    ASSERT_TRUE(Bent);
    EXPECT_NEAR(Bent->NonlinearityCodes(), 3 - 3.0 / 11, 1e-9);

    // The 4-20 mA range: the offset is the error at its zero point, 4 mA.
    const auto Current = TVerifyFit::Through({{4, 4.01}, {20, 20.01}}, 4, 16, 16.0 / 3840);
    ASSERT_TRUE(Current);
    EXPECT_NEAR(Current->Offset(), 0.01, 1e-12);

    EXPECT_FALSE(TVerifyFit::Through({{1, 1}}, 0, 10, Step));
    EXPECT_FALSE(TVerifyFit::Through({{1, 1}, {1, 2}}, 0, 10, Step));
}

} // namespace
