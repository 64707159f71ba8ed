#include "outputmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// The bows get a stream of their own, so that drawing them left every
// card's zero and gain errors as they were.
constexpr uint64_t BowStream = 0xB0B0'5EED'0000'0001ull;
// Amplitudes are drawn in thousandths of a code.
constexpr int BowSteps = 1000;
// Codes either side of the zero point and full scale where the bow is 0.
constexpr double BowMargin = 1.0;

double Span(int Range) { return Ranges()[Range].FullScale - Ranges()[Range].Low(); }

uint64_t IdentityKey(const CardInfo &Card, int Channel)
{
    return (uint64_t{Card.DeviceID} << 48) ^ (uint64_t{Card.Base} << 32)
        ^ (uint64_t{Card.Bar3Base} << 16) ^ static_cast<uint64_t>(Channel);
}

// The code's place on the channel's straight line, in codes from its zero
// point, the gain applied.
double LinePosition(int Range, double Code, ChannelErrors Errors)
{
    return (Code - OutputModel::ZeroCode(Range) + Errors.ZeroError) * (1.0 + Errors.GainPpm / 1e6);
}

// The bow at Position codes from the zero point: a sin^4 hump, which
// leaves the line with a flat tangent, starting a code in from either
// point, so that the codes a trim ends on (within half a code of a point)
// read exactly as on the straight line and those it reads on the way there
// (within some hundred codes) by far less than a meter resolves.
double BowAt(int Range, double Position, double Amplitude)
{
    if (Position < 0 && !Ranges()[Range].Bipolar)
        return 0;
    const double Along = (std::fabs(Position) - BowMargin)
        / (OutputModel::HighCode - OutputModel::ZeroCode(Range) - 2 * BowMargin);
    if (Along <= 0 || Along >= 1)
        return 0;
    const double Sine = std::sin(std::numbers::pi * Along);
    return (Position < 0 ? -Amplitude : Amplitude) * Sine * Sine * Sine * Sine;
}

// The output without rails: ZeroPoint at the zero code, plus the error
// terms. Multiplied before it is divided, so the ideal card's values at the
// codes 128, 2048 and 3968 come out exact.
double Unclipped(int Range, double Code, ChannelErrors Errors, double BowAmplitude)
{
    const double Position = LinePosition(Range, Code, Errors);
    const double Codes = Position + BowAt(Range, Position, BowAmplitude);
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

double OutputModel::Output(int Range, uint16_t Register, ChannelErrors Errors, double BowAmplitude)
{
    return std::clamp(Unclipped(Range, Register & CodeMask, Errors, BowAmplitude), LowRail(Range),
                      HighRail(Range));
}

double OutputModel::Bow(int Range, double Code, ChannelErrors Errors, double BowAmplitude)
{
    return BowAt(Range, LinePosition(Range, Code, Errors), BowAmplitude);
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
    const uint64_t Bits = Mix(IdentityKey(Card, Channel));
    ChannelErrors Errors;
    Errors.ZeroError = static_cast<int16_t>(static_cast<int>(Bits % (2 * MaxZeroError + 1))
                                            - MaxZeroError);
    Errors.GainPpm = static_cast<int16_t>(static_cast<int>((Bits >> 32) % (2 * MaxGainPpm + 1))
                                          - MaxGainPpm);
    return Errors;
}

double OutputModel::BowFor(const CardInfo &Card, int Channel)
{
    if (Card.Ideal)
        return 0;
    const uint64_t Bits = Mix(Mix(IdentityKey(Card, Channel)) ^ BowStream);
    const int Step = static_cast<int>(Bits % (2 * BowSteps + 1)) - BowSteps;
    return MaxBow * Step / BowSteps;
}

} // namespace simdriver
