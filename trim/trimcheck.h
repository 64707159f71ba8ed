#pragma once
// Whether a channel's readings show the output the trim drives, before its
// codes may be written. A meter on another channel or card, on reversed
// leads or a loose one, on the wrong range, and readings that lag, drift or
// change under someone else's hand each break at least one rule at a trim
// point:
//   - the step between the search's first two readings rises by the range's
//     nominal step, within 5 % (the outputs' gain errors stay within 0.5 %);
//   - the code found reads within one nominal step of the target;
//   - that code, read again, agrees within half a step plus the meter's
//     noise: the spread of the readings averaged at it (--average).

#include "trim/channeltrim.h"
#include "trim/rangescale.h"

#include <QString>

class TTrimCheck {
public:
    static constexpr double StepTolerance = 0.05;
    static constexpr double MaxErrorSteps = 1.0;
    static constexpr double RepeatSteps = 0.5;

    // Range names a range; Target is the point's value in the meter's units.
    TTrimCheck(int Range, double Target);

    // Empty when the point passes, else what was expected and what was read.
    QString Problem(const TTrimPoint &Point) const;

    // The first problem of a channel's zero, then its full scale, named by
    // the point; empty when both pass.
    static QString Problem(const TChannelTrim &Trim);

private:
    QString StepProblem(const TTrimPoint &Point) const;
    QString ErrorProblem(const TTrimPoint &Point) const;
    QString RepeatProblem(const TTrimPoint &Point) const;

    TRangeScale FScale;
    double FTarget;
};
