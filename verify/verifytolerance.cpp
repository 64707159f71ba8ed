/*
 * Turns a --tolerance argument into either a count of codes or a value scaled to V or mA, and
 * converts it to codes for a given range. Parse matches one number and an optional unit word,
 * looks the word up in UnitWords, checks the amount's range and stores it in the base unit. Codes
 * divides a value tolerance by the size of one step of the range.
 */
#include "verifytolerance.h"

#include "trim/rangescale.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

struct TUnitWord {
    const char *Word;
    // True when the amount counts codes; these words match in any case.
    bool Codes;
    boardfacts::Unit Unit;
    double Scale; // to V or mA
};

// SI prefixes keep their case ("MV" is no millivolt); the code words do not.
constexpr std::array<TUnitWord, 10> UnitWords{{
    {"", true, boardfacts::Unit::Volt, 1},
    {"lsb", true, boardfacts::Unit::Volt, 1},
    {"codes", true, boardfacts::Unit::Volt, 1},
    {"V", false, boardfacts::Unit::Volt, 1},
    {"mV", false, boardfacts::Unit::Volt, 1e-3},
    {"uV", false, boardfacts::Unit::Volt, 1e-6},
    {"µV", false, boardfacts::Unit::Volt, 1e-6},
    {"mA", false, boardfacts::Unit::Milliampere, 1},
    {"uA", false, boardfacts::Unit::Milliampere, 1e-3},
    {"µA", false, boardfacts::Unit::Milliampere, 1e-3},
}};

const TUnitWord *FindUnit(const QString &Word)
{
    for (const TUnitWord &Unit : UnitWords) {
        const QString Name = QString::fromUtf8(Unit.Word);
        if (Unit.Codes ? Word.compare(Name, Qt::CaseInsensitive) == 0 : Word == Name)
            return &Unit;
    }
    return nullptr;
}

} // namespace

std::optional<TVerifyTolerance> TVerifyTolerance::Parse(const QString &Text, QString &Problem)
{
    // A missing unit word captures as empty and finds the "" entry, so a bare "2" means two codes.
    static const QRegularExpression Pattern(
        R"(^\s*([0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*(\S*)\s*$)");
    const QRegularExpressionMatch Match = Pattern.match(Text);
    const TUnitWord *Unit = Match.hasMatch() ? FindUnit(Match.captured(2)) : nullptr;
    if (!Unit) {
        Problem = QStringLiteral("--tolerance \"%1\" is no tolerance: give codes (2, 2LSB) or a "
                                 "value with its unit (2mV, 0.01mA, 5uA)")
                      .arg(Text);
        return std::nullopt;
    }
    const double Amount = Match.captured(1).toDouble();
    // Values are capped at 20 V or 20 mA in the written unit, e.g. for mV 20 / 1e-3 = 20000.
    const double Limit = Unit->Codes ? 4096 : 20 / Unit->Scale;
    if (!std::isfinite(Amount) || Amount <= 0 || Amount > Limit) {
        Problem = QStringLiteral("--tolerance \"%1\" is out of range: above 0 and at most %2")
                      .arg(Text)
                      .arg(Unit->Codes ? QStringLiteral("4096 codes")
                                       : QStringLiteral("%1 %2").arg(Limit).arg(
                                           QString::fromUtf8(Unit->Word)));
        return std::nullopt;
    }
    TVerifyTolerance Tolerance;
    Tolerance.FInCodes = Unit->Codes;
    Tolerance.FUnit = Unit->Unit;
    // E.g. "5uA" stores 5 * 1e-3 = 0.005 mA.
    Tolerance.FAmount = Amount * Unit->Scale;
    // The number keeps the user's digits, so "2.50mV" reads "2.50 mV"; "2LSB" reads "2 codes".
    Tolerance.FText = Unit->Codes
        ? QStringLiteral("%1 codes").arg(Match.captured(1))
        : QStringLiteral("%1 %2").arg(Match.captured(1), Match.captured(2));
    return Tolerance;
}

std::optional<double> TVerifyTolerance::Codes(int Range) const
{
    if (FInCodes)
        return FAmount;
    if (boardfacts::Ranges()[Range].Unit != FUnit)
        return std::nullopt;
    const TRangeScale Scale(Range);
    // E.g. 0.002 V over a 0.001 V step gives 2 codes.
    return FAmount / Scale.UserValue(Scale.Step());
}
