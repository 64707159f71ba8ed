#pragma once
// What every handler of the calibration window shares. The window owns one,
// so that each window (and each test) starts from the values below.

#include "cardaccess/calphase.h"

#include <cstdint>

struct TCalState {
    uint32_t CardBase = 0;  // D/A registers of the selected card, as the driver reports it
    uint32_t CalBase = 0;   // its calibration block (base address register 3)
    bool CardFound = false; // at least one supported card is listed
    int LastChannel = -1;   // channel count of the selected card minus one
    TCalPhase Phase = cpRanges;
    bool FirstSelection = true; // the start-up selection has not run yet
};
