#include "outputmodel.h"

#include <algorithm>
#include <cmath>

namespace simdriver {

namespace {

using boardfacts::Ranges;

// Spreads a key's bits over the whole word (splitmix64's finaliser), so
// that neighbouring channels and cards get unrelated errors.
uint64_t Mix(uint64_t Key)
{
    Key += 0x9E3779B97F4A7C15ull;
    Key = (Key ^ (Key >> 30)) * 0xBF58476D1CE4E5B9ull;
    Key = (Key ^ (Key >> 27)) * 0x94D049BB133111EBull;
    return Key ^ (Key >> 31);
}

double Span(int Range) { return Ranges()[Range].FullScale - Ranges()[Range].Low(); }

// The output without rails: ZeroPoint at the zero code, plus the error
// terms. Multiplied before it is divided, so the ideal card's values at the
// codes 128, 2048 and 3968 come out exact.
double Unclipped(int Range, double Code, ChannelErrors Errors)
{
    const double Codes = (Code - OutputModel::ZeroCode(Range) + Errors.ZeroError)
        * (1.0 + Errors.GainPpm / 1e6);
    return OutputModel::ZeroPoint(Range) + Codes * Span(Range) / OutputModel::SpanCodes;
}

} // namespace

uint16_t OutputModel::ZeroCode(int Range)
{
    return Ranges()[Range].Bipolar ? (LowCode + HighCode) / 2 : LowCode;
}

double OutputModel::LowRail(int Range) { return Ranges()[Range].Low() - RailMargin * Span(Range); }

double OutputModel::HighRail(int Range)
{
    return Ranges()[Range].FullScale + RailMargin * Span(Range);
}

double OutputModel::Output(int Range, uint16_t Register, ChannelErrors Errors)
{
    return std::clamp(Unclipped(Range, Register & CodeMask, Errors), LowRail(Range),
                      HighRail(Range));
}

uint16_t OutputModel::NearestCode(int Range, double Value, ChannelErrors Errors)
{
    uint16_t Best = 0;
    double BestDistance = INFINITY;
    for (int Code = 0; Code <= CodeMask; ++Code) {
        const double Distance = std::fabs(Output(Range, static_cast<uint16_t>(Code), Errors)
                                          - Value);
        if (Distance < BestDistance) {
            Best = static_cast<uint16_t>(Code);
            BestDistance = Distance;
        }
    }
    return Best;
}

ChannelErrors OutputModel::ErrorsFor(const CardInfo &Card, int Channel)
{
    const uint64_t Key = (uint64_t{Card.DeviceID} << 48) ^ (uint64_t{Card.Base} << 32)
        ^ (uint64_t{Card.Bar3Base} << 16) ^ static_cast<uint64_t>(Channel);
    const uint64_t Bits = Mix(Key);
    ChannelErrors Errors;
    Errors.ZeroError = static_cast<int16_t>(static_cast<int>(Bits % (2 * MaxZeroError + 1))
                                            - MaxZeroError);
    Errors.GainPpm = static_cast<int16_t>(static_cast<int>((Bits >> 32) % (2 * MaxGainPpm + 1))
                                          - MaxGainPpm);
    return Errors;
}

} // namespace simdriver
