#pragma once
// A VALUE as the command line gives it: a number with an optional unit,
// "2.5", "2.5V", "250mV", "12mA", "-1.5V". A bare number is in the unit of
// the channel's range.

#include <QString>

#include <optional>

class TValueText {
public:
    // nullopt, with Error saying why, for text of another form.
    static std::optional<TValueText> Parse(const QString &Text, QString &Error);

    // The value in a range's unit ("V" or "mA"); nullopt, with Error saying
    // why, when the given unit measures the other quantity.
    std::optional<double> In(const QString &RangeUnit, QString &Error) const;

    QString Text() const { return FText; }
    bool Negative() const { return FNumber < 0; }

private:
    TValueText(const QString &Text, double Number, const QString &Unit)
        : FText(Text), FNumber(Number), FUnit(Unit)
    {}

    QString FText;
    double FNumber;
    QString FUnit; // "", "V", "mV" or "mA"
};
