#pragma once
// A channel's range as the outputs library reports it.

#include <QString>

struct TChannelRange {
    int Byte = -1; // the range byte, 0..6
    QString Name;  // "+/-10V"
    QString Unit;  // "V" or "mA"
    double Low = 0;
    double High = 0;
    double Zero = 0;
    bool Calibrated = false;
};
