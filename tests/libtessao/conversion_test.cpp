// The code the outputs library writes for a value, against the line through
// the channel's calibration worked out here in exact integer arithmetic:
// every value that is a multiple of 1/256 of the unit, in every range, with
// chosen calibration bytes and with a new card's.

#include "outputfixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A range in 1/256 of its unit: zero point, full scale, bipolar or not.
struct TRangeCase {
    int Range;
    int64_t Zero, FullScale;
    bool Bipolar;
};

constexpr int64_t Unit = 256;
const TRangeCase Ranges[] = {
    {0, 0, 5 * Unit, false},         {1, 0, Unit * 5 / 2, false}, {2, 0, 10 * Unit, false},
    {3, 0, 5 * Unit, true},          {4, 0, Unit * 5 / 2, true},  {5, 0, 10 * Unit, true},
    {6, 4 * Unit, 20 * Unit, false},
};

struct TBytes {
    uint8_t Zero, FullScale;
};

int64_t FloorDivide(int64_t Numerator, int64_t Denominator)
{
    const int64_t Quotient = Numerator / Denominator;
    return Quotient * Denominator > Numerator ? Quotient - 1 : Quotient;
}

// The nearest code to the exact line, halves to the even code.
int64_t ExpectedCode(const TRangeCase &Range, int64_t ZeroCode, int64_t FullScaleCode,
                     int64_t Value)
{
    const int64_t Span = Range.FullScale - Range.Zero;
    const int64_t Numerator = ZeroCode * Span + (Value - Range.Zero) * (FullScaleCode - ZeroCode);
    const int64_t Below = FloorDivide(Numerator, Span);
    const int64_t Twice = 2 * (Numerator - Below * Span);
    if (Twice > Span || (Twice == Span && Below % 2 != 0))
        return Below + 1;
    return Below;
}

class OutputConversionTest : public OutputTest {};

TEST_F(OutputConversionTest, EveryValueGoesToTheNearestCodeOnTheCalibratedLine)
{
    for (const TRangeCase &Range : Ranges) {
        const uint8_t FreshZero = Range.Bipolar ? 128 : 0;
        const struct {
            TBytes Bytes;
            bool Calibrated;
        } Cases[] = {
            {{37, 201}, true}, {{250, 3}, true}, {{FreshZero, 0}, false}, {{255, 255}, false}};
        for (const auto &Case : Cases) {
            SCOPED_TRACE(testing::Message()
                         << "range " << Range.Range << ", bytes " << int(Case.Bytes.Zero) << "/"
                         << int(Case.Bytes.FullScale));
            SetChannel(1, Range.Range, Case.Bytes.Zero, Case.Bytes.FullScale);
            ASSERT_NE(Open(), nullptr);
            EXPECT_EQ(tessao_calibrated(Card, 1), Case.Calibrated ? 1 : 0);
            const int64_t ZeroCode = Case.Calibrated ? Case.Bytes.Zero + (Range.Bipolar ? 1920 : 0)
                                                     : (Range.Bipolar ? 2048 : 128);
            const int64_t FullScaleCode = Case.Calibrated ? 4095 - Case.Bytes.FullScale : 3968;

            const int64_t Low = Range.Bipolar ? -Range.FullScale : Range.Zero;
            int Differ = 0, Ties = 0;
            for (int64_t Value = Low; Value <= Range.FullScale; ++Value) {
                const int64_t Expected = ExpectedCode(Range, ZeroCode, FullScaleCode, Value);
                const double Volts = static_cast<double>(Value) / Unit;
                const int Status = tessao_set(Card, 1, Volts);
                if (Expected < 0 || Expected > 4095) {
                    EXPECT_EQ(Status, TESSAO_E_CODE) << Volts;
                    continue;
                }
                ASSERT_EQ(Status, TESSAO_OK) << Volts << ": " << tessao_error_message(Card);
                Differ += Register(1) != static_cast<unsigned>(Expected);
                const int64_t Span = Range.FullScale - Range.Zero;
                Ties += 2
                        * ((ZeroCode * Span + (Value - Range.Zero) * (FullScaleCode - ZeroCode))
                           % Span)
                    == Span;
                if (Register(1) != static_cast<unsigned>(Expected))
                    ADD_FAILURE() << Volts << " gave " << Register(1) << ", not " << Expected;
                if (Differ > 3)
                    break;
            }
            EXPECT_EQ(Differ, 0);
            // The table holds values exactly halfway between two codes.
            if (Case.Calibrated) {
                EXPECT_GT(Ties, 0);
            }
        }
    }
}

} // namespace
