/*
 * Builds a channel's output line from its range and calibration bytes, and converts values to
 * codes and codes to values along it. For picks the calibrated or the nominal end codes. The
 * constructor caches the range's facts and the slope for the inline Code, which falls back to the
 * exact rounding here when a result lies near a half.
 */
#include "outputline.h"

#include "boardfacts/registermap.h"

#include <cmath>

namespace {

// The output model's codes for a range's zero point and full scale.
constexpr double NominalZero = 128;
constexpr double NominalBipolarZero = 2048;
constexpr double NominalFullScale = 3968;

// Both byte pairs read as never calibrated; 255 with 255 counts on either kind of range.
bool NeverCalibrated(bool Bipolar, uint8_t ZeroByte, uint8_t FullScaleByte)
{
    const uint8_t FreshZero = Bipolar ? 128 : 0;
    return (ZeroByte == FreshZero && FullScaleByte == 0)
        || (ZeroByte == 255 && FullScaleByte == 255);
}

} // namespace

TOutputLine::TOutputLine(int Range, bool Calibrated, double ZeroCode, double FullScaleCode)
    : FRange(Range), FCalibrated(Calibrated), FZeroCode(ZeroCode), FFullScaleCode(FullScaleCode),
      FLow(RangeFacts().Low()), FHigh(RangeFacts().FullScale), FZero(RangeFacts().Zero),
      FSpan(RangeFacts().FullScale - RangeFacts().Zero),
      FCodesPerUnit((FullScaleCode - ZeroCode) / FSpan)
{}

std::optional<TOutputLine> TOutputLine::For(uint8_t RangeByte, uint8_t ZeroByte,
                                            uint8_t FullScaleByte)
{
    // A byte that names no range returns none before the range table is indexed.
    if (!boardfacts::IsRange(RangeByte))
        return std::nullopt;
    const bool Bipolar = boardfacts::Ranges()[RangeByte].Bipolar;
    if (NeverCalibrated(Bipolar, ZeroByte, FullScaleByte))
        return TOutputLine(RangeByte, false, Bipolar ? NominalBipolarZero : NominalZero,
                           NominalFullScale);
    return TOutputLine(RangeByte, true, boardfacts::ZeroCode(RangeByte, ZeroByte),
                       boardfacts::MaxCode - FullScaleByte);
}

double TOutputLine::ExactCode(double Value) const
{
    // Multiplied before it is divided: a quotient exactly halfway between
    // two whole numbers is then computed exactly.
    return FZeroCode + (Value - FZero) * (FFullScaleCode - FZeroCode) / FSpan;
}

TOutputLine::TCode TOutputLine::Rounded(double Exact)
{
    const double Floor = Below(Exact);
    const double Fraction = Exact - Floor; // exact for numbers this small
    // Halves go to the even code: 10.5 rounds to 10, and 11.5 rounds to 12.
    const bool Up = Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Floor, 2) != 0);
    return Rounded({0, lrNone, Exact}, Up ? Floor + 1 : Floor);
}

TOutputLine::TCode TOutputLine::Refused(double Value) const
{
    // A NaN fails isfinite and is reported as not finite; any finite value that gets here lay
    // outside the range.
    return {0, std::isfinite(Value) ? lrOutsideRange : lrNotFinite, 0};
}

// The inverse of ExactCode; the code is not checked against 0..4095.
double TOutputLine::Value(uint16_t Code) const
{
    return FZero + (Code - FZeroCode) * FSpan / (FFullScaleCode - FZeroCode);
}
