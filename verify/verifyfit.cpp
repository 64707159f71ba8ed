/*
 * Fits readings against set values by least squares, working about the means, and keeps the line's
 * slope and intercept along with its offset at the range's zero point. The span and step are
 * stored for the accessors' conversions to codes. The nonlinearity is the largest vertical
 * distance of any reading from the line, in the readings' unit.
 */
#include "verifyfit.h"

#include <algorithm>
#include <cmath>

std::optional<TVerifyFit> TVerifyFit::Through(const std::vector<TSample> &Samples, double Zero,
                                              double Span, double Step)
{
    if (Samples.size() < 2)
        return std::nullopt;
    const double Count = static_cast<double>(Samples.size());
    double MeanSet = 0;
    double MeanReading = 0;
    for (const TSample &Sample : Samples) {
        MeanSet += Sample.Set / Count;
        MeanReading += Sample.Reading / Count;
    }
    // About the means, so that a line far from the origin loses no digits.
    double Sxx = 0;
    double Sxy = 0;
    for (const TSample &Sample : Samples) {
        Sxx += (Sample.Set - MeanSet) * (Sample.Set - MeanSet);
        Sxy += (Sample.Set - MeanSet) * (Sample.Reading - MeanReading);
    }
    // All samples at one set value leave Sxx at zero and the slope undefined, so there is no fit.
    if (Sxx <= 0)
        return std::nullopt;
    TVerifyFit Fit;
    Fit.FSlope = Sxy / Sxx;
    Fit.FIntercept = MeanReading - Fit.FSlope * MeanSet;
    // For example, intercept -0.02 and slope 1.01 with Zero 4 (mA) give -0.02 + 4.04 - 4 = 0.02.
    Fit.FOffset = Fit.FIntercept + Fit.FSlope * Zero - Zero;
    Fit.FSpan = Span;
    Fit.FStep = Step;
    for (const TSample &Sample : Samples)
        Fit.FNonlinearity = std::max(
            Fit.FNonlinearity,
            std::fabs(Sample.Reading - (Fit.FIntercept + Fit.FSlope * Sample.Set)));
    return Fit;
}
