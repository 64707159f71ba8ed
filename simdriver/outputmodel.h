#pragma once
// The analog side of a simulated card: what a channel outputs, in volts or
// milliamperes, for the code last written to its D/A register.
//
// Every range maps the codes 128..3968 onto its ends (0-10 V: 0 V at 128,
// 10 V at 3968; +/-10 V: -10 V at 128, 0 V at 2048, +10 V at 3968; 4-20 mA:
// 4 mA at 128, 20 mA at 3968), so an ideal card puts its zero point at code
// 128 (2048 on the bipolar ranges, 1920 + 128) and its full scale at 3968.
// The 128 codes left at each end are the calibration headroom: with any
// error within the bounds below, the zero point stays inside the codes the
// Zero step trims (0..255, bipolar 1920 + 0..255) and the full scale inside
// those the Full Scale step trims (3840..4095).
//
// A channel's errors are a zero error in whole codes, added before the gain,
// and a gain error in parts per million about the zero point:
//     x = (code - ZeroCode(range) + ZeroError) * (1 + GainPpm / 1e6)
//     output = ZeroPoint(range) + x * (High - Low) / 3840
// clipped at the rails, 5 % of the range's span beyond its ends. The rails lie
// beyond what codes 0 and 4095 give with any error within the bounds, so
// every step of a trim moves the reading, even from a factory code; only a
// larger error reaches them. A whole-code zero error lets the Zero step
// reach the zero point exactly.
//
// On top of that straight line a channel bows as a real converter's
// integral nonlinearity does: Bow codes added to x, a hump of at most
// MaxBow codes (Amplitude * sin^4) between the points where the channel's
// own line reaches the zero point and the full scale (x = 0 and
// x = HighCode - ZeroCode), on a bipolar range mirrored below zero down to
// the negative full scale. It is 0 within a code of those points and rises
// flat from there, so the trim, which reads near them and ends on the code
// nearest each, finds the codes and readings of the straight line, and the
// zero point stays exact. The amplitude is drawn from the card's identity
// in a stream of its own, so the errors above stay what they always were,
// and is not stored in the state file: whoever turns codes into outputs
// derives it here.

#include "simdriver/cardlist.h"

#include "boardfacts/ranges.h"

#include <cstdint>

namespace simdriver {

struct ChannelErrors {
    int16_t ZeroError = 0; // codes, -MaxZeroError..MaxZeroError
    int16_t GainPpm = 0;   // parts per million, -MaxGainPpm..MaxGainPpm

    bool operator==(const ChannelErrors &) const = default;
};

class OutputModel {
public:
    static constexpr uint16_t LowCode = 128;   // the range's low end on an ideal card
    static constexpr uint16_t HighCode = 3968; // its high end
    static constexpr int SpanCodes = HighCode - LowCode;
    static constexpr uint16_t CodeMask = 0x0FFF; // a 12-bit converter takes the low 12 bits
    static constexpr int MaxZeroError = 20;
    static constexpr int MaxGainPpm = 5000;
    static constexpr double RailMargin = 0.05; // of the span, beyond each end
    static constexpr double MaxBow = 0.5;      // codes, either way

    // Range is a range byte that names a range (boardfacts::IsRange).

    // The value the Zero step trims to (0 V, or 4 mA) and the code that gives
    // it on an ideal card (128, or 2048 on the bipolar ranges).
    static double ZeroPoint(int Range) { return boardfacts::Ranges()[Range].Zero; }
    static uint16_t ZeroCode(int Range);
    // The value the Full Scale step trims to: the range's high end.
    static double FullScalePoint(int Range) { return boardfacts::Ranges()[Range].FullScale; }
    static double LowRail(int Range);
    static double HighRail(int Range);

    // The output for a D/A register value, with the channel's errors and
    // its bow's amplitude in codes (BowFor); without one, the straight line.
    static double Output(int Range, uint16_t Register, ChannelErrors Errors,
                         double BowAmplitude = 0);
    // The bow at Code, in codes: 0 within a code of the channel's zero
    // point and full scale (and negative full scale) and beyond them, at
    // most |BowAmplitude| (halfway between them).
    static double Bow(int Range, double Code, ChannelErrors Errors, double BowAmplitude);

    // The code whose output is nearest Value (ties to the lower code); what
    // a calibration by the meter ends with.
    static uint16_t NearestCode(int Range, double Value, ChannelErrors Errors);

    // A channel's errors, derived from the card's identity alone, so that
    // they are the same in every process and run.
    static ChannelErrors ErrorsFor(const CardInfo &Card, int Channel);
    // A channel's bow amplitude in codes, -MaxBow..MaxBow, likewise from the
    // card's identity; 0 on an ideal card.
    static double BowFor(const CardInfo &Card, int Channel);
};

} // namespace simdriver
