#pragma once
// The straight line through a channel's readings against the values set
// (least squares), and what it says of the channel in codes of the range's
// nominal step: the offset error (the line's error at the range's zero
// point), the gain error (the slope's departure from 1, in percent and as
// the error it makes across the range) and the nonlinearity (the furthest
// reading from the line).

#include <optional>
#include <vector>

class TVerifyFit {
public:
    struct TSample {
        double Set = 0;
        double Reading = 0;
    };

    // None for fewer than two samples, or samples all at one value.
    // Zero, Span and Step are the range's zero point, its span (high end
    // minus low end) and its nominal step, in the unit of the samples.
    static std::optional<TVerifyFit> Through(const std::vector<TSample> &Samples, double Zero,
                                             double Span, double Step);

    double Slope() const { return FSlope; }
    double Intercept() const { return FIntercept; }
    // In the unit of the samples, and in codes.
    double Offset() const { return FOffset; }
    double OffsetCodes() const { return FOffset / FStep; }
    double GainPercent() const { return (FSlope - 1) * 100; }
    double GainCodes() const { return (FSlope - 1) * FSpan / FStep; }
    double NonlinearityCodes() const { return FNonlinearity / FStep; }

private:
    double FSlope = 1;
    double FIntercept = 0;
    double FOffset = 0;
    double FSpan = 1;
    double FStep = 1;
    double FNonlinearity = 0;
};
