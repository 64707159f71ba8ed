/*
 * Each call looks the range up in boardfacts::Ranges. Milliampere figures become amperes for the
 * meter and go back to milliamperes for the user; volt ranges pass through unchanged.
 */
#include "rangescale.h"

#include "boardfacts/ranges.h"

TRangeScale::TRangeScale(int Range) : FRange(Range) {}

bool TRangeScale::Current() const
{
    return boardfacts::Ranges()[FRange].Unit == boardfacts::Unit::Milliampere;
}

double TRangeScale::MeterValue(double Value) const { return Current() ? Value / 1000.0 : Value; }

double TRangeScale::Zero() const { return MeterValue(boardfacts::Ranges()[FRange].Zero); }

double TRangeScale::FullScale() const { return MeterValue(boardfacts::Ranges()[FRange].FullScale); }

double TRangeScale::Step() const
{
    const boardfacts::Range &Of = boardfacts::Ranges()[FRange];
    // From the range's low end to full scale over 3840 codes: a 10 V span gives 2.604 mV.
    return MeterValue(Of.FullScale - Of.Low()) / SpanCodes;
}

double TRangeScale::UserValue(double Value) const { return Current() ? Value * 1000.0 : Value; }

QString TRangeScale::Text(double Value) const
{
    return QString::asprintf(Current() ? "%+.5f mA" : "%+.6f V", UserValue(Value));
}

QString TRangeScale::Fine(double Value) const
{
    // Fine takes meter units: amperes ×1e6, volts ×1e3.
    return Current() ? QString::asprintf("%.3f µA", Value * 1e6)
                     : QString::asprintf("%.3f mV", Value * 1e3);
}
