// The checks a trim point's readings must pass before its code is written,
// at their edges, and the report's error in codes, which comes from the
// range's nominal step whatever the readings were.

#include "trim/trimcheck.h"
#include "trim/trimreport.h"

#include <gtest/gtest.h>

namespace {

constexpr int ZeroToTen = 2; // 0-10V: 2.604 mV a code
constexpr int Current = 6;   // 4-20mA: 4.167 µA a code

// A zero point of 0-10V whose readings are as good as a sound bench gives:
// the nominal step, code 128 reading 0 V, and the same again.
TTrimPoint GoodZero()
{
    TTrimPoint Point;
    Point.Code = 128;
    Point.First = 63;
    Point.Second = 192;
    Point.Step = 10.0 / 3840;
    return Point;
}

TEST(TrimCheck, EachRuleHoldsUpToItsLimit)
{
    const double Step = 10.0 / 3840;
    struct TCase {
        const char *Name;
        void (*Change)(TTrimPoint &, double Step);
        const char *Problem; // the start of it; empty: passes
    };
    const TCase Cases[] = {
        {"sound", [](TTrimPoint &, double) {}, ""},
        {"step 4.9 % high", [](TTrimPoint &P, double S) { P.Step = S * 1.049; }, ""},
        {"step 4.9 % low", [](TTrimPoint &P, double S) { P.Step = S * 0.951; }, ""},
        {"step 5.1 % high", [](TTrimPoint &P, double S) { P.Step = S * 1.051; },
         "expected the reading to rise by 2.604 mV a code (within 5 %), read 2.737 mV a code "
         "from code 63 to code 192"},
        {"step 5.1 % low", [](TTrimPoint &P, double S) { P.Step = S * 0.949; }, "expected the"},
        {"reversed", [](TTrimPoint &P, double S) { P.Step = -S; }, "expected the"},
        {"flat", [](TTrimPoint &P, double) { P.Step = 0; }, "expected the"},
        {"error of one code", [](TTrimPoint &P, double S) { P.Error = P.Reading = P.Again = S; },
         ""},
        {"error beyond one code",
         [](TTrimPoint &P, double S) { P.Error = P.Reading = P.Again = -1.01 * S; },
         "expected a code that reads within 2.604 mV (one code) of +0.000000 V, read -0.002630 "
         "V at the closest, code 128"},
        {"again within half a code", [](TTrimPoint &P, double S) { P.Again = 0.49 * S; }, ""},
        {"again beyond half a code", [](TTrimPoint &P, double S) { P.Again = -0.51 * S; },
         "expected code 128 to read +0.000000 V again, within 1.302 mV (half a code and the "
         "meter's noise of 0.000 mV), read -0.001328 V"},
        {"noise widens the limit",
         [](TTrimPoint &P, double S) {
             P.Noise = S;
             P.Again = 1.49 * S;
         },
         ""},
        {"beyond the noise too",
         [](TTrimPoint &P, double S) {
             P.Noise = S;
             P.Again = 1.51 * S;
         },
         "expected code 128 to read"},
    };
    for (const TCase &Case : Cases) {
        TTrimPoint Point = GoodZero();
        Case.Change(Point, Step);
        const QString Problem = TTrimCheck(ZeroToTen, 0).Problem(Point);
        EXPECT_TRUE(*Case.Problem ? Problem.startsWith(Case.Problem) : Problem.isEmpty())
            << Case.Name << ": " << Problem.toStdString();
    }
}

TEST(TrimCheck, AChannelNamesItsFirstFailingPointInItsOwnUnit)
{
    TChannelTrim Trim;
    Trim.Range = Current;
    const double Step = 0.016 / 3840;
    Trim.Zero = GoodZero();
    Trim.Zero.Step = Step;
    Trim.FullScale = Trim.Zero;
    EXPECT_EQ(TTrimCheck::Problem(Trim), "");

    Trim.FullScale.Step = 0;
    EXPECT_EQ(TTrimCheck::Problem(Trim),
              "full scale: expected the reading to rise by 4.167 µA a code (within 5 %), read "
              "0.000 µA a code from code 63 to code 192");
    Trim.Zero.Error = 2 * Step;
    Trim.Zero.Reading = Trim.Zero.Again = 0.004 + 2 * Step;
    EXPECT_EQ(TTrimCheck::Problem(Trim),
              "zero: expected a code that reads within 4.167 µA (one code) of +4.00000 mA, read "
              "+4.00833 mA at the closest, code 128");
}

// A flat reading once made every error look like +0.00 codes.
TEST(TrimReport, ErrorsInCodesComeFromTheNominalStep)
{
    TTrimPoint Point = GoodZero();
    Point.Error = 0.5 * 10.0 / 3840;
    for (const double Measured : {0.0, 10.0 / 3840, 1.0}) {
        Point.Step = Measured;
        EXPECT_NEAR(TTrimReport::ErrorLsb(ZeroToTen, Point), 0.5, 1e-9) << Measured;
    }
    Point.Error = -2 * 0.016 / 3840;
    EXPECT_NEAR(TTrimReport::ErrorLsb(Current, Point), -2, 1e-9);
}

} // namespace
