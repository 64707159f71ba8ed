#pragma once
// What the verification found on one channel: the values set through the
// channel's stored calibration, the code each became and the meter's
// reading of it, and the verdict against the tolerance. Values are in the
// range's unit (V, or mA on the 4-20 mA range); errors in that unit and in
// codes of the range's nominal step.

#include "verify/verifyfit.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TVerifyPoint {
    double Set = 0;
    uint16_t Code = 0;
    // False when the stored calibration puts the value outside the codes
    // 0..4095: the channel cannot give it.
    bool Reachable = true;
    bool Read = false;
    double Reading = 0;
    double Error = 0;
    double ErrorCodes = 0;
};

struct TChannelVerify {
    int Channel = 0;
    int Range = 0;
    // False when the channel's bytes are a never-calibrated card's, and its
    // values go through the nominal codes.
    bool Calibrated = false;
    double ToleranceCodes = 0;
    std::vector<TVerifyPoint> Points;

    std::optional<TVerifyFit> Fit;
    // The point furthest from its value, signed.
    double Worst = 0;
    double WorstCodes = 0;
    bool Passed = false;
};
