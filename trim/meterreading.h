#pragma once
// One settled reading of an output: the mean of the readings averaged at
// it (--average), and how far they spread, the meter's noise there.

struct TMeterReading {
    double Mean = 0;
    double Spread = 0;
};
