#pragma once
// What the automatic trim found for one channel: its range, the codes the
// card held and the codes found, the readings at the found codes, and
// whether those readings passed the checks that let the codes be written.

#include "trim/trimcard.h"
#include "trim/trimsearch.h"

#include <QString>

struct TChannelTrim {
    int Channel = 0;
    int Range = 0;
    TTrimCodes Old;
    TTrimCodes New;
    // Readings and errors in the meter's units: volts, or amperes on the
    // 4-20 mA range.
    TTrimPoint Zero;
    TTrimPoint FullScale;
    // Why the new codes must not be written (TTrimCheck); empty when they
    // may.
    QString Problem;

    bool Passed() const { return Problem.isEmpty(); }
};
