#pragma once
// The straight line a channel's output follows through its stored
// calibration: the range's zero point at the zero code (the zero byte, plus
// 1920 on a bipolar range) and its full scale at 4095 minus the full-scale
// byte. The outputs library and the verification convert values to codes
// with it alike.
//
// A channel whose two bytes for its range are those of a card never
// calibrated (zero byte 0, or 128 on a bipolar range, with full-scale byte
// 0; or both 255) runs through the output model's nominal codes instead:
// 128 at the zero point (2048 on a bipolar range) and 3968 at full scale.

#include "boardfacts/ranges.h"

#include <cstdint>
#include <optional>

class TOutputLine {
public:
    // The line of a channel whose range byte is RangeByte; none when that
    // byte names no range.
    static std::optional<TOutputLine> For(uint8_t RangeByte, uint8_t ZeroByte,
                                          uint8_t FullScaleByte);

    int Range() const { return FRange; }
    const boardfacts::Range &RangeFacts() const { return boardfacts::Ranges()[FRange]; }
    // False when the line runs through the nominal codes.
    bool Calibrated() const { return FCalibrated; }
    double ZeroCode() const { return FZeroCode; }
    double FullScaleCode() const { return FFullScaleCode; }

    enum TRefusal {
        lrNone,
        lrNotFinite,    // NaN or an infinity
        lrOutsideRange, // beyond the range's ends
        lrCodeOutside,  // the line puts it outside 0..4095
    };
    struct TCode {
        uint16_t Code = 0;
        TRefusal Refusal = lrNone;
        double Exact = 0; // the line's value at the point, before rounding
    };
    // The nearest code to Value on the line, a value exactly halfway going to
    // the even code. Inline: the outputs library converts every value with
    // it, and a conversion costs less than a port write.
    TCode Code(double Value) const
    {
        if (!(Value >= FLow && Value <= FHigh)) [[unlikely]]
            return Refused(Value);
        const double Fast = FZeroCode + (Value - FZero) * FCodesPerUnit;
        const double Floor = Below(Fast);
        const double Fraction = Fast - Floor;
        if (Fraction > 0.499 && Fraction < 0.501) [[unlikely]]
            return Rounded(ExactCode(Value));
        return Rounded({0, lrNone, Fast}, Fraction < 0.5 ? Floor : Floor + 1);
    }
    // The value the line gives Code.
    double Value(uint16_t Code) const;

private:
    TOutputLine(int Range, bool Calibrated, double ZeroCode, double FullScaleCode);

    // The largest whole number not above X, which lies within a few
    // thousand of 0: no call into the maths library.
    static double Below(double X)
    {
        const double Truncated = static_cast<double>(static_cast<int64_t>(X));
        return Truncated > X ? Truncated - 1 : Truncated;
    }
    // Near a half, the line is worked out as the exact quotient, so that a
    // value exactly halfway between two codes comes out exactly halfway.
    double ExactCode(double Value) const;
    // Exact rounded, halves to the even code.
    static TCode Rounded(double Exact);
    static TCode Rounded(TCode Result, double Code)
    {
        if (Code < 0 || Code > 4095) [[unlikely]]
            return {0, lrCodeOutside, Result.Exact};
        Result.Code = static_cast<uint16_t>(Code);
        return Result;
    }
    TCode Refused(double Value) const;

    int FRange;
    bool FCalibrated;
    double FZeroCode;
    double FFullScaleCode;
    // The range's facts, kept here so that a conversion asks nothing else.
    double FLow, FHigh, FZero, FSpan;
    double FCodesPerUnit;
};
