/*
 * A point passes three checks in turn: step, error and repeat. All of them are measured against
 * the range's nominal step, never a measured one. The static Problem checks the zero point first,
 * then full scale, and puts the point's name before the text, which shows expected and read values
 * in the user's units.
 */
#include "trimcheck.h"

#include <cmath>

TTrimCheck::TTrimCheck(int Range, double Target) : FScale(Range), FTarget(Target) {}

QString TTrimCheck::Problem(const TTrimPoint &Point) const
{
    // The step first: when it is wrong, the other two say nothing more.
    QString Found = StepProblem(Point);
    if (Found.isEmpty())
        Found = ErrorProblem(Point);
    if (Found.isEmpty())
        Found = RepeatProblem(Point);
    return Found;
}

QString TTrimCheck::Problem(const TChannelTrim &Trim)
{
    const TRangeScale Scale(Trim.Range);
    // A zero failure returns before full scale is checked, so only one problem is reported.
    const QString Zero = TTrimCheck(Trim.Range, Scale.Zero()).Problem(Trim.Zero);
    if (!Zero.isEmpty())
        return "zero: " + Zero;
    const QString Full = TTrimCheck(Trim.Range, Scale.FullScale()).Problem(Trim.FullScale);
    return Full.isEmpty() ? Full : "full scale: " + Full;
}

// Written so that a NaN fails too.
QString TTrimCheck::StepProblem(const TTrimPoint &Point) const
{
    const double Nominal = FScale.Step();
    // With a 2.604 mV step, a rise of 2.474 to 2.734 mV a code passes.
    if (std::fabs(Point.Step - Nominal) <= StepTolerance * Nominal)
        return {};
    return QString("expected the reading to rise by %1 a code (within 5 %), read %2 a code from "
                   "code %3 to code %4")
        .arg(FScale.Fine(Nominal), FScale.Fine(Point.Step))
        .arg(Point.First)
        .arg(Point.Second);
}

QString TTrimCheck::ErrorProblem(const TTrimPoint &Point) const
{
    // One nominal step either side: with 2.604 mV a code, an error of 2.604 mV still passes.
    const double Allowed = MaxErrorSteps * FScale.Step();
    if (std::fabs(Point.Error) <= Allowed)
        return {};
    return QString("expected a code that reads within %1 (one code) of %2, read %3 at the "
                   "closest, code %4")
        .arg(FScale.Fine(Allowed), FScale.Text(FTarget), FScale.Text(Point.Reading))
        .arg(Point.Code);
}

QString TTrimCheck::RepeatProblem(const TTrimPoint &Point) const
{
    // Half a step, widened by the noise at the code: with 2.604 mV a code and 0.3 mV noise, the
    // second reading may differ by 1.602 mV.
    const double Allowed = RepeatSteps * FScale.Step() + Point.Noise;
    if (std::fabs(Point.Again - Point.Reading) <= Allowed)
        return {};
    return QString("expected code %1 to read %2 again, within %3 (half a code and the meter's "
                   "noise of %4), read %5")
        .arg(Point.Code)
        .arg(FScale.Text(Point.Reading), FScale.Fine(Allowed), FScale.Fine(Point.Noise),
             FScale.Text(Point.Again));
}
