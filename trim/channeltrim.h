#pragma once
// What the automatic trim found for one channel: its range, the codes the
// card held and the codes found, and the readings at the found codes.

#include "trim/trimcard.h"
#include "trim/trimsearch.h"

struct TChannelTrim {
    int Channel = 0;
    int Range = 0;
    TTrimCodes Old;
    TTrimCodes New;
    // Readings and errors in the meter's units: volts, or amperes on the
    // 4-20 mA range.
    TTrimPoint Zero;
    TTrimPoint FullScale;
};
