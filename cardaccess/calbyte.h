#pragma once
// The two calibration bytes a channel keeps for each range.

#include <cstdint>

enum TCalByte : uint8_t {
    cbZero,      // the zero code itself (counted from 1920 on a bipolar range)
    cbFullScale, // the full-scale complement: the code is 4095 minus it
};
