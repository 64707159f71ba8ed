#pragma once
// The steps of the calibration procedure.

#include <cstdint>

enum TCalPhase : uint8_t {
    cpRanges,    // the user chooses each channel's range
    cpReady,     // every shown channel has its range set
    cpZero,      // outputs driven at the zero codes
    cpFullScale, // outputs driven at the full-scale codes
};
