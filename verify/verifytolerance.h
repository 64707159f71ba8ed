#pragma once
// How far a verified output may be off: a number of codes of the range's
// nominal step ("2", "2LSB"), or a value in the range's unit ("2mV",
// "0.01mA", "5uA"). A value tolerance holds only for channels whose range
// has that unit; Codes says so by returning none.

#include "boardfacts/ranges.h"

#include <QString>

#include <optional>

class TVerifyTolerance {
public:
    // Two codes.
    TVerifyTolerance() = default;

    // nullopt, with Problem set, for text that is no tolerance.
    static std::optional<TVerifyTolerance> Parse(const QString &Text, QString &Problem);

    bool InCodes() const { return FInCodes; }
    // The unit of a value tolerance (V or mA).
    boardfacts::Unit Unit() const { return FUnit; }
    // Codes, or the value in V or mA.
    double Amount() const { return FAmount; }
    // The limit in codes of Range's nominal step; none when the tolerance is
    // a value in another unit than the range's.
    std::optional<double> Codes(int Range) const;
    // "2 codes", "2 mV", "0.01 mA", as the user wrote the amount.
    QString Text() const { return FText; }

private:
    bool FInCodes = true;
    boardfacts::Unit FUnit = boardfacts::Unit::Volt;
    double FAmount = 2;
    QString FText = QStringLiteral("2 codes");
};
