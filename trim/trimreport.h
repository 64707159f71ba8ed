#pragma once
// The results of an automatic trim for the user: a table with one line a
// channel (range, old and new codes, the error left at each point in V or
// mA and in steps of the channel's code), and the same as JSON.

#include "trim/channeltrim.h"

#include <QJsonArray>
#include <QStringList>

#include <vector>

class TTrimReport {
public:
    static QStringList Table(const std::vector<TChannelTrim> &Results);
    static QJsonArray Json(const std::vector<TChannelTrim> &Results);

    // The error at a point in the range's unit (V or mA), and in codes: the
    // error over the reading's change per code, as the search measured it.
    static double Error(int Range, const TTrimPoint &Point);
    static double ErrorLsb(const TTrimPoint &Point);
};
