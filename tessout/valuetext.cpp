/*
 * Parses a command-line value into its number and optional unit, and In converts it once the
 * channel's range is known. Units are case-sensitive (V, mV and mA only), with at most one space
 * before the unit.
 */
#include "valuetext.h"

#include <QRegularExpression>

#include <cmath>

std::optional<TValueText> TValueText::Parse(const QString &Text, QString &Error)
{
    static const QRegularExpression Pattern(
        QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?) ?(V|mV|mA)?$"));
    const QRegularExpressionMatch Match = Pattern.match(Text);
    bool Ok = false;
    // No match, or a number that is not finite, is an error: "2.5 v", "12  mA" and "1e999" are all
    // refused.
    const double Number = Match.hasMatch() ? Match.captured(1).toDouble(&Ok) : 0;
    if (!Ok || !std::isfinite(Number)) {
        Error = QStringLiteral("'%1' is not a value: give a number with an optional unit V, mV "
                               "or mA (2.5, 250mV, 12mA)")
                    .arg(Text);
        return std::nullopt;
    }
    return TValueText(Text, Number, Match.captured(2));
}

std::optional<double> TValueText::In(const QString &RangeUnit, QString &Error) const
{
    // A bare number is taken in the range's own unit, unchanged.
    if (FUnit.isEmpty())
        return FNumber;
    // V and mV both count as voltage, and mA as current.
    const QString Quantity = FUnit == "mA" ? QStringLiteral("mA") : QStringLiteral("V");
    if (Quantity != RangeUnit) {
        Error = QStringLiteral("'%1' is a %2, and the channel's range is in %3")
                    .arg(FText,
                         Quantity == "mA" ? QStringLiteral("current") : QStringLiteral("voltage"),
                         RangeUnit);
        return std::nullopt;
    }
    // Only mV needs scaling: "250mV" gives 0.25, and "12mA" gives 12 on a range in mA.
    return FUnit == "mV" ? FNumber / 1000 : FNumber;
}
