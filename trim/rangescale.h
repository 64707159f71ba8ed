#pragma once
// A range as the meter sees it: the trim's two targets and the step of one
// code in the meter's units (volts, or amperes on the 4-20 mA range), and
// those values as the user reads them (volts, or milliamperes). The step is
// the nominal one, the range's span over the 3840 codes an ideal card spreads
// it over: a measured step would hide a meter that reads the wrong thing.

#include <QString>

class TRangeScale {
public:
    static constexpr int SpanCodes = 3840;

    explicit TRangeScale(int Range);

    bool Current() const;
    double Zero() const;
    double FullScale() const;
    double Step() const;

    // A meter value in the unit the user reads: V, or mA.
    double UserValue(double Value) const;
    // "+0.000012 V", "+4.00160 mA": a microvolt, a hundredth of a microampere.
    QString Text(double Value) const;
    // A small amount such as a step: "2.604 mV", "4.167 µA".
    QString Fine(double Value) const;

private:
    double MeterValue(double Value) const;

    int FRange;
};
